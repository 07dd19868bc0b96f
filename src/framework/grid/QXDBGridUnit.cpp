/*
 * Shows a dataset as a table painted by its own delegate, keeps the view's current row and the
 * dataset's current row together, and opens the shared memo window on a click. A model reset lays
 * the columns out from the fields, puts the field descriptions on top and then moves to the
 * current row. The delegate chooses the drawing by field type and lays ledger boxes over money
 * cells. m_following keeps one direction of row syncing from setting off the other, and
 * m_drawingRow names the painted row while the cell-attribute handler runs.
 */
#include "QXDBGridUnit.h"

#include "core/AppExceptionUnit.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

bool IsMemoField(const db::Field* field) {
    // A null field gives false, so CellClick can pass on the result of ColumnField unchecked.
    return field && field->DataType() == db::FieldType::String && field->Size() == 0;
}

QString MemoPreview(const QString& text, const QFontMetrics& metrics, int cellWidth) {
    // In a cell 100 pixels wide with "..." taking 9, the limit is 89. Letters of 7 pixels are then
    // cut back to 12, because 13 would take 91.
    const int limit = qMax(2, cellWidth - metrics.horizontalAdvance(QStringLiteral("...")) - 2);
    QString s = text;
    // A carriage return and line feed pair becomes two spaces, one for each character.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // This character goes even when the text fits: "abc" is shown as "ab...". Chopping an empty
    // string does nothing, so an empty memo is shown as "...".
    s.chop(1);
    while (!s.isEmpty() && metrics.horizontalAdvance(s) >= limit) s.chop(1);
    return s + QStringLiteral("...");
}

// Digit width and height are measured with the painter's current font, so the caller sets the font
// first. The right edge given to Layout is x + width, one pixel past the cell's last one.
void DrawLedgerBoxes(QPainter& painter, const QRect& cell, const QString& digits, bool negative, int boxCount,
                     bool drawDigits, const QColor& fill) {
    painter.fillRect(cell, fill);
    const QFontMetrics fm = painter.fontMetrics();
    const GridLedger::Cell boxes =
        GridLedger::Layout(digits, negative, drawDigits, boxCount, cell.x() + cell.width(), cell.top(), cell.height(),
                           cell.width(), fm.horizontalAdvance(QLatin1Char('0')), fm.height(),
                           GridLedger::BoxCountRule::ExactlyMinDigits);
    PaintLedgerBoxes(painter, boxes, cell, fm.ascent(), Qt::black,
                     QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
}

namespace {

// Draws every data cell: the cell-attribute event first, then the cell by
// its field's type, money columns as ledger boxes.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TQXDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        db::Field* f = m_grid->ColumnField(index.column());
        // ColumnField gives null when the dataset is closed or the column is out of range. Such a
        // cell has no field to pick a drawing by and gets the standard one.
        if (!f) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        TQXDBGrid::TGridDrawState state = 0;
        if (selected) state |= TQXDBGrid::gdSelected;
        if (option.state & QStyle::State_HasFocus) state |= TQXDBGrid::gdFocused;
        const QPalette& pal = option.palette;
        // The handler may change brush, pen and font. The matching restore keeps one cell's look
        // from running into the next.
        painter->save();
        painter->setBrush(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        painter->setFont(option.font);
        // The row is set just around the handler, so that CellValue reads the row being drawn
        // there. Once it is -1 again, CellValue returns the value of the dataset's current row.
        m_grid->SetDrawingRow(index.row());
        m_grid->ApplyCellAttr(f, painter, state);
        m_grid->SetDrawingRow(-1);
        const QRect r = option.rect;
        // A brush without a pattern still carries a colour, which is not meant to be painted, so
        // the base colour takes its place.
        const QColor fill = painter->brush().style() == Qt::NoBrush ? pal.color(QPalette::Base) : painter->brush().color();
        painter->fillRect(r, fill);
        const QVariant value = index.data(db::DataSetModel::ValueRole);
        const QString text = index.data(Qt::DisplayRole).toString();
        const TFieldsData* money = m_grid->MoneyDescription(f);
        const int mark = m_grid->PageMarkY();
        // The mark colour goes to the boxes of the row whose top lies exactly on the mark. Text
        // and picture cells keep the fill chosen above.
        const QColor boxFill = mark >= 0 && r.top() == mark ? m_grid->MarkColor : fill;
        if (IsMemoField(f)) {
            // TextOf formats the value of the row being drawn; the field's own text would be that
            // of the dataset's current row.
            painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              MemoPreview(f->TextOf(value, false), painter->fontMetrics(), r.width()));
        } else if (f->DataType() == db::FieldType::Blob) {
            const QImage picture = PictureFromBytes(value.toByteArray());
            // The picture is stretched to the cell rectangle and does not keep its proportions
            // here.
            if (!picture.isNull()) painter->drawImage(r, picture);
        } else if (!money || boxFill.alpha() != 255) {
            // A money cell's boxes fill the cell again: its text would be
            // painted over, unless the fill lets it through.
            const Qt::Alignment a = f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
            painter->drawText(r.adjusted(2, 0, -2, 0), a | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        if (money) {
            bool negative = false;
            // The digits set the sign: they are made before the call reads it.
            const QString digits = GridLedger::CellDigitText(value, &negative);
            // An empty display text, as of a null amount, still gets its boxes, but no digits in
            // them.
            DrawLedgerBoxes(*painter, r, digits, negative, money->MinDigits, !text.isEmpty(), boxFill);
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Assigning through the base class copies the shared part, such as rectangle, state
            // and palette, and leaves the focus option's own type and background alone.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = fill;
            m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
        }
        painter->restore();
    }

private:
    TQXDBGrid* m_grid;
};

// The indicator column, with the page mark.
class TIndicatorHeader : public QHeaderView {
public:
    explicit TIndicatorHeader(TQXDBGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {}

protected:
    // The mark is laid over the finished section. It goes to the section whose top is at the mark
    // or up to 4 pixels above it: with the mark at 420, tops from 416 to 420 qualify.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        const int y = m_grid->PageMarkY();
        if (y >= 0 && rect.top() <= y && y < rect.top() + 5) painter->fillRect(rect.adjusted(0, 0, 1, 1), m_grid->MarkColor);
    }

private:
    TQXDBGrid* m_grid;
};

}  // namespace

TQXDBGrid::TQXDBGrid(QWidget* parent)
    : QTableView(parent), m_model(new db::DataSetModel(this)), m_closeLink(new db::FieldDataLink(this)) {
    m_focus.ColorOnFocus = Qt::black;
    m_focus.FocusColorChange = false;
    setVerticalHeader(new TIndicatorHeader(this));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setModel(m_model);
    // The connections below need the model in place: setModel creates the selection model they
    // use, and since the view connected itself to the model first, its own reset work is done
    // before the columns are laid out.
    setItemDelegate(new TDBGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        LayOutColumns();
        // With the flag still set, ApplyFieldDescriptions would return at once and the columns
        // would keep the plain widths LayOutColumns has just given them.
        DescriptionsApplied = false;
        ApplyFieldDescriptions();
        FollowCurrentRow();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChosen(current.row()); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { CellClick(i); });
    m_closeLink->OnActiveChange = [this] {
        db::DataSet* ds = m_source ? m_source->GetDataSet() : nullptr;
        // The shared window is closed only if this grid opened it; it may be showing a cell of
        // another grid.
        if (!(ds && ds->Active()) && m_memoOpened) CloseMemo();
    };
}

// Without the check, CloseMemo would call Instance() and create the window just to close it. When
// the grid did open it, the controls are unbound here because the window outlives the grid.
TQXDBGrid::~TQXDBGrid() {
    if (m_memoOpened) CloseMemo();
}

void TQXDBGrid::setDataSource(db::DataSource* source) {
    // Connections to the former source go first, or its changes would still move this grid. A null
    // source leaves the grid without a dataset.
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_source = source;
    m_closeLink->SetDataSource(source);
    m_model->SetDataSet(source ? source->GetDataSet() : nullptr);
    if (source) {
        m_connections << connect(source, &db::DataSource::DataChanged, this, [this](db::Field* f) {
            // A signal that names a field concerns that field alone and does not move the row.
            if (!f) FollowCurrentRow();
        });
    }
}

db::Field* TQXDBGrid::ColumnField(int column) const {
    db::DataSet* ds = m_model->GetDataSet();
    if (!ds || !ds->Active() || column < 0 || column >= ds->FieldCount()) return nullptr;
    return ds->Fields(column);
}

QVariant TQXDBGrid::CellValue(const db::Field* field) const {
    db::DataSet* ds = m_model->GetDataSet();
    // The field's index is used to address a column of this dataset, so a field of another dataset
    // gets an invalid value instead of a wrong column's.
    if (!field || !ds || !ds->Active() || field->Owner() != ds) return {};
    return m_drawingRow >= 0 ? ds->ValueAt(m_drawingRow, field->Index()) : field->Value();
}

const TFieldsData* TQXDBGrid::MoneyDescription(const db::Field* field) const {
    if (!field) return nullptr;
    // The first money description with the field's name wins, whatever its letter case. The
    // pointer refers into m_fieldsData and must not be kept after the array is replaced.
    for (const TFieldsData& d : m_fieldsData)
        if (d.IsMoney && d.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

int TQXDBGrid::PageMarkY() const {
    if (PageRowCount <= 1 && !PageMarking) return -1;
    // The scroll offset plays no part, so the mark stays in place while rows scroll beneath it.
    // With PageRowCount 20 and rows of 20 pixels it is at 420.
    return PageRowCount * (verticalHeader()->defaultSectionSize() + 1);
}

void TQXDBGrid::ApplyCellAttr(db::Field* field, QPainter* canvas, TGridDrawState state) {
    if (OnApplyCellAttr) OnApplyCellAttr(this, field, canvas, state);
}

void TQXDBGrid::LayOutColumns() {
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const db::Field* f = ColumnField(c);
        if (!f) continue;
        setColumnHidden(c, !f->Visible());
        // A display width of 10 at 7 pixels a character gives 74 pixels; a width of 2 gives 18 and
        // is raised to 24.
        setColumnWidth(c, qMax(24, f->DisplayWidth() * charWidth + 4));
    }
}

// Column widths are set when the query lays the grid out and when the rows
// are read anew, not while cells are drawn.
void TQXDBGrid::ApplyFieldDescriptions() {
    if (DescriptionsApplied || m_fieldsData.empty()) return;
    const int columns = m_model->columnCount();
    for (const TFieldsData& d : m_fieldsData) {
        // A result of a single column keeps its field's own label and width.
        if (columns <= 1) break;
        int column = -1;
        for (int c = 0; c < columns && column < 0; ++c) {
            const db::Field* f = ColumnField(c);
            if (f && f->FieldName().compare(d.FieldName, Qt::CaseInsensitive) == 0) column = c;
        }
        if (column < 0) continue;
        ColumnField(column)->SetDisplayLabel(d.DisplayName);
        if (d.Visible) {
            // A positive width is taken as pixels. Width -1 gives 200 pixels when the grid's tag
            // is 100; otherwise the width from LayOutColumns stays.
            if (d.Width > 0) setColumnWidth(column, d.Width);
            else if (d.Width == -1 && Tag(this) == 100) setColumnWidth(column, 200);
        }
        setColumnHidden(column, !d.Visible);
    }
    // The labels were changed on the fields, which the view does not watch here, so the header is
    // told to read them again.
    if (columns > 0) emit m_model->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    DescriptionsApplied = true;
}

void TQXDBGrid::ApplyFieldsData() {
    // A grid without descriptions of its own shows its query's.
    if (m_fieldsData.empty())
        if (auto* q = qobject_cast<TQXQuery*>(m_model->GetDataSet())) m_fieldsData = q->FieldsData();
    // The widths are first set back to those of the fields, so a description without a width does
    // not keep what an earlier pass left.
    DescriptionsApplied = false;
    LayOutColumns();
    ApplyFieldDescriptions();
}

void TQXDBGrid::FollowCurrentRow() {
    db::DataSet* ds = m_model->GetDataSet();
    if (m_following || !ds || !ds->Active()) return;
    const int row = ds->CurrentRow();
    if (row < 0) return;
    // setCurrentIndex below makes the selection model call RowChosen, which returns while this
    // flag is set. The rollback restores it on every way out, exceptions included.
    const QScopedValueRollback<bool> following(m_following, true);
    while (row >= m_model->rowCount() && m_model->canFetchMore(QModelIndex())) m_model->fetchMore(QModelIndex());
    // The row can still be missing when the model has no more to fetch; the selection then stays
    // where it was.
    if (row < m_model->rowCount() && currentIndex().row() != row) {
        // The user's column is kept if there is one, and hidden columns are passed over to the
        // right: with 0 and 1 hidden, 0 becomes 2. The search ends at the last column.
        int column = qMax(0, currentIndex().column());
        while (column < m_model->columnCount() - 1 && isColumnHidden(column)) ++column;
        setCurrentIndex(m_model->index(row, column));
    }
}

void TQXDBGrid::RowChosen(int row) {
    db::DataSet* ds = m_model->GetDataSet();
    if (m_following || row < 0 || !ds || !ds->Active() || row == ds->CurrentRow()) return;
    // A row being added or edited stays current; the grid follows it back.
    if (ds->State() != db::DataSetState::Browse) {
        // The call is queued because this runs inside the view's own change of current row; moving
        // the selection back at once would nest a second change in the first.
        QMetaObject::invokeMethod(this, [this] { FollowCurrentRow(); }, Qt::QueuedConnection);
        return;
    }
    m_following = true;
    try {
        // Rows of the view count from 0 and record numbers from 1. DataChanged may arrive during
        // the call, and m_following keeps it from moving the view meanwhile.
        ds->SetRecNo(row + 1);
    } catch (...) {
        // The slot was entered from a Qt signal, which an exception must not pass through. It is
        // reported here, and the flag is still cleared below.
        AppException::HandleCurrentException(this);
    }
    m_following = false;
}

void TQXDBGrid::CellClick(const QModelIndex& index) {
    db::DataSet* ds = m_model->GetDataSet();
    if (!ds || !ds->Active() || !index.isValid()) return;
    db::Field* f = ColumnField(index.column());
    const bool picture = f && f->DataType() == db::FieldType::Blob;
    // Past this line f is not null, since a null field is neither a picture nor a memo.
    if (!picture && !IsMemoField(f)) return;
    TFormMemo* memo = TFormMemo::Instance();
    // From here on, the grid is the one to close the window when its dataset closes or the grid is
    // destroyed.
    m_memoOpened = true;
    memo->setWindowTitle(m_model->headerData(index.column(), Qt::Horizontal).toString());
    if (picture) {
        memo->DBMemo1->hide();
        memo->DBImage1->setDataSource(m_source);
        memo->DBImage1->setDataField(f->FieldName());
        memo->DBImage1->show();
    } else {
        // Text typed into the memo for another cell goes into its row first.
        if (memo->DBMemo1->DataSource() != m_source.data() ||
            memo->DBMemo1->DataField().compare(f->FieldName(), Qt::CaseInsensitive) != 0)
            memo->DBMemo1->Data().UpdateRecord();
        memo->DBImage1->hide();
        memo->DBMemo1->setDataSource(m_source);
        memo->DBMemo1->setDataField(f->FieldName());
        memo->DBMemo1->setFont(font());
        memo->DBMemo1->setEnabled(MemoEditable);
        memo->DBMemo1->show();
    }
    memo->show();
    memo->raise();
}

// Both controls are unbound, not just hidden, so that the shared window keeps no link to this
// grid's data source.
void TQXDBGrid::CloseMemo() {
    m_memoOpened = false;
    TFormMemo* memo = TFormMemo::Instance();
    memo->DBMemo1->setDataSource(nullptr);
    memo->DBMemo1->setDataField(QString());
    memo->DBImage1->setDataSource(nullptr);
    memo->DBImage1->setDataField(QString());
    memo->close();
}

void TQXDBGrid::focusInEvent(QFocusEvent* event) {
    // A popup that takes the focus for a moment neither ends nor restarts the focus colour. Both
    // handlers leave this reason out, so Enter and Exit stay paired.
    if (event->reason() != Qt::PopupFocusReason) m_focus.Enter(this);
    QTableView::focusInEvent(event);
}

void TQXDBGrid::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason) m_focus.Exit(this);
    QTableView::focusOutEvent(event);
}
