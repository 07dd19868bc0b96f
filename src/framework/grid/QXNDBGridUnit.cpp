/*
 * Shows a dataset in a table with column widths stored per user, optional blank filler rows,
 * ledger-style money cells and a footer strip of totals. Data goes from the dataset through a
 * DataSetModel and TQXGridModel, which adds the blank rows, to a delegate that hands painting back
 * to the grid. m_columns holds width, hidden state and footer by field and restores the view after
 * a reset. ApplyColumnSettings joins fields, descriptions and stored layout; SaveColumnSettings
 * writes changed widths back. Changes of the data mark the totals dirty, and one queued recount
 * follows, from memory or by SQL.
 */
#include "QXNDBGridUnit.h"

#include "framework/FrameworkSchema.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/db/DisplayFormat.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

constexpr const char* kDeleteFieldError = "隐藏字段删除过程发生错误";
constexpr const char* kRestoreQuestion = "是否恢复默认显示设置";
constexpr const char* kRestoreDone = "请关闭窗口后再重新打开";
constexpr const char* kRestoreError = "恢复默认显示设置过程发生错误";
// The fixed-row mode counts the title row among its 100.
constexpr int kHundredRecordRows = 99;

// Characters of a width in layout pixels, rounded (0.16 characters a pixel).
int Chars(int layoutPixels) { return static_cast<int>(std::lround(layoutPixels * 0.16)); }

// A column with one of these kinds is not hidden by a small stored width in ApplyColumnSettings.
bool IsSumOrCount(const QString& kind) {
    return kind == QLatin1String("@Sum") || kind == QLatin1String("@Count");
}

// Sets a flag for the length of a scope and gives back what it held.
class TFlagScope {
public:
    // The old value is read before the body sets the flag. Scopes can therefore nest:
    // LayOutFromFields run inside a model reset gives back true, and the rest of the reset still
    // counts as internal.
    explicit TFlagScope(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
    ~TFlagScope() { m_flag = m_was; }
    // A copy would give the old value back a second time, at the end of its own life.
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Passes each cell on to the grid, which holds the descriptions, the events and the painted row
// that the drawing needs.
class TQXGridDelegate : public QStyledItemDelegate {
public:
    explicit TQXGridDelegate(TQXNDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_grid->PaintCell(painter, option, index);
    }

private:
    TQXNDBGrid* m_grid;
};

// A child of the grid that updateGeometries places below the viewport. It has no background of its
// own to fill because PaintFooter fills the whole strip.
class TQXGridFooter : public QWidget {
public:
    explicit TQXGridFooter(TQXNDBGrid* grid) : QWidget(grid), m_grid(grid) {
        setObjectName(QStringLiteral("FooterStrip"));
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_grid->PaintFooter(&p);
    }

private:
    TQXNDBGrid* m_grid;
};

}  // namespace

// ---- TQXGridModel ---------------------------------------------------------------

TQXGridModel::TQXGridModel(db::DataSetModel* source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {
    // Both halves of a source reset are passed on, so this model's reset opens before the source's
    // rows change and closes after.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { SourceAboutToInsert(first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { SourceInserted(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { SourceAboutToRemove(first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { SourceRemoved(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
                // Rows and columns have the same numbers in both models, but an index belongs to
                // the model that made it, so it is built anew for the views of this one.
                emit dataChanged(index(a.row(), a.column()), index(b.row(), b.column()), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

// The change is announced as a reset, after which the grid's ModelReset finds the same fields and
// keeps the columns. A negative number counts as 0.
void TQXGridModel::SetMinimumRows(int rows) {
    if (rows == m_minRows) return;
    beginResetModel();
    m_minRows = rows < 0 ? 0 : rows;
    endResetModel();
}

// Below the minimum, new records fill blank rows in place and removed ones
// leave blank rows behind. A change across the minimum first drops (or
// afterwards adds) the blank rows, so every row that moves is announced as
// a row and no row changes its content unannounced.
void TQXGridModel::SourceAboutToInsert(int first, int last) {
    // With a minimum of 99, going from 50 to 60 records announces nothing here, as blank rows are
    // filled in place. Going from 90 to 140 first takes out blank rows 90 to 98 and then inserts
    // the new ones. From 99 on, the insertion is passed on as it is.
    const int records = m_source->rowCount();
    const int after = records + last - first + 1;
    m_change = Change{records, after, first};
    if (records >= m_minRows) {
        m_change.plain = true;
        beginInsertRows(QModelIndex(), first, last);
    } else if (after > m_minRows) {
        m_change.structural = true;
        beginRemoveRows(QModelIndex(), records, m_minRows - 1);
        // The flag makes rowCount drop to the bare record count. It has to change between the
        // begin and end calls, so that the count agrees with what each of them announces.
        m_suppressBlanks = true;
        endRemoveRows();
        beginInsertRows(QModelIndex(), first, last);
    }
}

void TQXGridModel::SourceInserted() {
    // Taking the change out leaves an empty one behind, so nothing of this insertion carries over
    // to the next.
    const Change c = std::exchange(m_change, Change{});
    if (c.plain || c.structural) {
        endInsertRows();
        // The records now exceed the minimum, so lifting the suppression changes no row count.
        m_suppressBlanks = false;
    } else {
        // Records behind the new ones have moved too. One row inserted at 3 among 10 records
        // refreshes rows 3 to 10.
        RowsFilledInPlace(c.first, c.after - 1);
    }
}

void TQXGridModel::SourceAboutToRemove(int first, int last) {
    const int records = m_source->rowCount();
    const int remaining = records - (last - first + 1);
    m_change = Change{records, remaining, first};
    // With a minimum of 99, going from 120 to 110 records is passed on as it is. Going from 105 to
    // 95 removes the rows and then adds blank rows 95 to 98. Below the minimum the row count does
    // not change at all.
    if (remaining >= m_minRows) {
        m_change.plain = true;
        beginRemoveRows(QModelIndex(), first, last);
    } else if (records > m_minRows) {
        m_change.structural = true;
        // Set while the records still exceed the minimum, so the count is the same at this moment.
        // It keeps blank rows from showing up before they are announced.
        m_suppressBlanks = true;
        beginRemoveRows(QModelIndex(), first, last);
    }
}

void TQXGridModel::SourceRemoved() {
    const Change c = std::exchange(m_change, Change{});
    if (c.plain) {
        endRemoveRows();
    } else if (c.structural) {
        endRemoveRows();
        // The blank rows are announced while still suppressed, and the flag is cleared before the
        // end call, when the view may count them.
        beginInsertRows(QModelIndex(), c.after, m_minRows - 1);
        m_suppressBlanks = false;
        endInsertRows();
    } else {
        // The refresh runs to the last blank row, because the records behind the removed ones
        // moved up and their old places are now empty.
        RowsFilledInPlace(c.first, m_minRows - 1);
    }
}

void TQXGridModel::RowsFilledInPlace(int first, int last) {
    // Without columns there is no valid index to announce.
    if (columnCount() > 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

int TQXGridModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a cell has no rows below it.
    if (parent.isValid()) return 0;
    return m_suppressBlanks ? m_source->rowCount() : Shown(m_source->rowCount());
}

int TQXGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_source->columnCount();
}

QVariant TQXGridModel::data(const QModelIndex& index, int role) const {
    // A blank row has a valid index but no source row, so each role gets an empty value.
    if (!index.isValid() || index.row() >= m_source->rowCount()) return QVariant();
    return m_source->data(m_source->index(index.row(), index.column()), role);
}

QVariant TQXGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) return m_source->headerData(section, orientation, role);
    // Vertical headers come from the base class, since the source has no section for a blank row.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TQXGridModel::flags(const QModelIndex& index) const {
    // Without flags a blank row can be neither selected nor used.
    if (!index.isValid() || index.row() >= m_source->rowCount()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TQXGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_source->canFetchMore(QModelIndex());
}

void TQXGridModel::fetchMore(const QModelIndex& parent) {
    // The fetched rows come back as the source's insert signals, so they fill or replace blank
    // rows by the same rules as other new records.
    if (!parent.isValid()) m_source->fetchMore(QModelIndex());
}

// ---- TQXNDBGrid: creation ----------------------------------------------------------

TQXNDBGrid::TQXNDBGrid(QWidget* parent)
    : QTableView(parent),
      DataBaseName(QString::fromLatin1(kDatabaseName)),
      UserId(RunContext.UserId),
      m_dataModel(new db::DataSetModel(this)),
      m_model(new TQXGridModel(m_dataModel, this)),
      m_footer(new TQXGridFooter(this)) {
    setModel(m_model);
    setItemDelegate(new TQXGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);

    QFontMetrics fm(font());
    // At least 1, because LayoutPixels divides by it.
    m_charWidth = qMax(1, fm.horizontalAdvance(QLatin1Char('0')));
    // Fixed row height: the view never measures rows, so 100,000 rows scroll
    // as cheaply as ten.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Columns may be set to width 0, which a larger minimum would prevent.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    // Moving a section changes its place on screen but not its logical index, so m_columns stays
    // in field order.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TQXNDBGrid::SectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, [this] { m_footer->update(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TQXNDBGrid::ModelAboutToReset);
    // Connected after setModel, so the view and its header have finished their own reset when
    // ModelReset sets the widths.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TQXNDBGrid::ModelReset);
    // The list starts present but empty. ColWidthsChanged records nothing without a list, and an
    // empty one tells the loading methods that they may still read the table.
    m_layoutList.emplace();
}

TQXNDBGrid::~TQXNDBGrid() {
    // The window normally saves through its per-form component first; this
    // covers windows without one. A failure must not escape a destructor.
    try {
        SaveColumnSettings();
    } catch (...) {
    }
    // QObject would drop these connections by itself, but not until the members of this class are
    // gone; a signal in between would reach a half-destroyed grid.
    for (const auto& c : m_dataConnections) disconnect(c);
}

void TQXNDBGrid::SetDataSource(db::DataSource* source) {
    m_source = source;
    // m_dataSet is set before the model gets the dataset, because a reset of the model runs
    // ModelReset, which compares the columns with the fields of m_dataSet.
    m_dataSet = source ? source->GetDataSet() : nullptr;
    m_dataModel->SetDataSet(m_dataSet);
    ConnectDataSet();
}

db::DataSet* TQXNDBGrid::GetDataSet() const { return m_dataSet; }

void TQXNDBGrid::ConnectDataSet() {
    for (const auto& c : m_dataConnections) disconnect(c);
    // Dropping the former connections first keeps a repeated call from connecting a slot twice and
    // an old dataset from changing these totals.
    m_dataConnections.clear();
    if (!m_dataSet) return;
    db::DataSet* d = m_dataSet;
    m_dataConnections << connect(d, &db::DataSet::Scrolled, this, &TQXNDBGrid::DataSetScrolled);
    m_dataConnections << connect(d, &db::DataSet::DataSetChanged, this, &TQXNDBGrid::MarkSumsDirty);
    m_dataConnections << connect(d, &db::DataSet::ActiveChanged, this, &TQXNDBGrid::MarkSumsDirty);
    m_dataConnections << connect(d, &db::DataSet::RowChanged, this, &TQXNDBGrid::MarkSumsDirty);
    // These two slots work as a pair: the first takes the row's values out of the totals if it
    // can, and the second recounts if it could not.
    m_dataConnections << connect(d, &db::DataSet::RowsAboutToBeRemoved, this, &TQXNDBGrid::RowsAboutToGo);
    m_dataConnections << connect(d, &db::DataSet::RowsRemoved, this, &TQXNDBGrid::RowsRemovedFromSums);
    // Batches fetched while scrolling change no sum; a single row inserted does.
    m_dataConnections << connect(d, &db::DataSet::RowsInserted, this, [this](int, int count) {
        if (count == 1) MarkSumsDirty();
    });
}

void TQXNDBGrid::SetHundredRows(bool on) {
    m_hundredRows = on;
    m_model->SetMinimumRows(on ? kHundredRecordRows : 0);
}

void TQXNDBGrid::SetFieldsData(const TFieldsDataArray& descriptions) {
    m_descriptions = descriptions;
    // The columns refer to their descriptions by position in the array, so a new array needs a new
    // match.
    MatchDescriptions();
}

// ---- columns -----------------------------------------------------------------------

void TQXNDBGrid::ModelAboutToReset() { m_internalResize = true; }

// A reset that keeps the same fields (a refresh, the fixed-row switch, the
// controls resumed) keeps the columns as they are; new fields are laid out
// from their display widths.
void TQXNDBGrid::ModelReset() {
    db::DataSet* d = m_dataSet;
    int n = m_model->columnCount();
    // Number, order and exact spelling of the field names must agree. A result with the same
    // fields in another order is laid out anew.
    bool same = n > 0 && n == static_cast<int>(m_columns.size());
    for (int i = 0; same && i < n; ++i)
        if (!d || m_columns[static_cast<size_t>(i)].name != d->Fields(i)->FieldName()) same = false;
    if (same) {
        for (int i = 0; i < n; ++i) {
            const Column& c = m_columns[static_cast<size_t>(i)];
            // The widths and hidden states come from m_columns, which keeps them through the reset
            // of the header.
            horizontalHeader()->resizeSection(i, c.width);
            QTableView::setColumnHidden(i, c.hidden);
        }
    } else {
        LayOutFromFields();
    }
    // Cleared after the widths are set, since each resize above is reported to SectionResized as
    // well.
    m_internalResize = false;
    if (d && d->Active() && d->CurrentRow() >= 0) DataSetScrolled();
    // The source refuses to fetch while its reset is being announced.
    QTimer::singleShot(0, this, &TQXNDBGrid::FillViewport);
    // A new layout may have gained or lost its footers, which decides whether the strip takes any
    // height.
    updateGeometries();
    m_footer->update();
}

void TQXNDBGrid::LayOutFromFields() {
    std::vector<Column> old;
    // The former columns are kept aside so that a field found again by name brings its footer
    // settings with it.
    old.swap(m_columns);
    db::DataSet* d = m_dataSet;
    // A closed dataset leaves no columns.
    int n = d && d->Active() ? m_model->columnCount() : 0;
    m_columns.resize(static_cast<size_t>(n));
    const TFlagScope internal(m_internalResize);
    for (int i = 0; i < n; ++i) {
        db::Field* f = d->Fields(i);
        Column& c = m_columns[static_cast<size_t>(i)];
        for (const Column& o : old)
            if (o.name == f->FieldName()) c = o;
        c.name = f->FieldName();
        // Width and hidden state are taken from the field even when the column was known before. A
        // display width of 12 at 7 pixels a character gives 84 pixels.
        c.width = f->DisplayWidth() > 0 ? f->DisplayWidth() * m_charWidth : 0;
        c.hidden = !f->Visible();
        horizontalHeader()->resizeSection(i, c.width);
        QTableView::setColumnHidden(i, c.hidden);
    }
    MatchDescriptions();
}

void TQXNDBGrid::MatchDescriptions() {
    for (Column& c : m_columns) {
        // -1 stands for no description. Otherwise the first one with the column's name counts,
        // whatever its letter case; descriptions without a name match nothing.
        c.desc = -1;
        for (int i = 0; i < m_descriptions.size(); ++i) {
            if (!m_descriptions[i].FieldName.isEmpty() && SameName(m_descriptions[i].FieldName, c.name)) {
                c.desc = i;
                break;
            }
        }
    }
}

// Sets a width from code. The flag keeps SectionResized from recording it as a change by the user.
// The column must exist in m_columns, as no range is checked here.
void TQXNDBGrid::SetColumnWidth(int column, int width) {
    m_columns[static_cast<size_t>(column)].width = width;
    const TFlagScope internal(m_internalResize);
    horizontalHeader()->resizeSection(column, width);
}

// A description's width -1 drops the column (no width), -2 hides it; true
// when the width was one of these.
bool TQXNDBGrid::HideByWidth(int column, int width) {
    if (width == -1) SetColumnWidth(column, 0);
    else if (width != -2) return false;
    // Width -2 leaves the recorded width as it is, while -1 has just set it to 0.
    SetColumnHidden(column, true);
    return true;
}

void TQXNDBGrid::SetColumnHidden(int column, bool hidden) {
    m_columns[static_cast<size_t>(column)].hidden = hidden;
    // Hiding a section makes the header report a resize to 0, which must not go into the stored
    // layout.
    const TFlagScope internal(m_internalResize);
    QTableView::setColumnHidden(column, hidden);
}

int TQXNDBGrid::ColumnOf(const QString& fieldName) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (SameName(m_columns[i].name, fieldName)) return static_cast<int>(i);
    return -1;
}

db::Field* TQXNDBGrid::ColumnField(int column) const {
    if (!m_dataSet || !m_dataSet->Active() || column < 0 || column >= m_dataSet->FieldCount()) return nullptr;
    return m_dataSet->Fields(column);
}

const TFieldsData* TQXNDBGrid::ColumnDescription(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return nullptr;
    // The index is checked against the array before use. The pointer refers into m_descriptions
    // and ends with the next SetFieldsData.
    int d = m_columns[static_cast<size_t>(column)].desc;
    return d >= 0 && d < m_descriptions.size() ? &m_descriptions[d] : nullptr;
}

int TQXNDBGrid::ViewPixels(int layoutPixels) const {
    // With 7 pixels a character, 100 layout pixels are 16 characters and give 112 pixels on
    // screen; LayoutPixels turns 112 back into 100.
    return static_cast<int>(std::lround(layoutPixels * 0.16 * m_charWidth));
}

int TQXNDBGrid::LayoutPixels(int viewPixels) const {
    return static_cast<int>(std::lround(viewPixels / (0.16 * m_charWidth)));
}

int TQXNDBGrid::ColumnWidthOf(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    return m_columns[static_cast<size_t>(column)].width;
}

void TQXNDBGrid::SectionResized(int logical, int, int newSize) {
    // The footer follows resizes made by code too, because its cells stand under the columns.
    m_footer->update();
    if (m_internalResize || logical < 0 || logical >= static_cast<int>(m_columns.size())) return;
    Column& c = m_columns[static_cast<size_t>(logical)];
    // A hidden column keeps the width it had, so that it can be shown with it again.
    if (c.hidden) return;
    c.width = newSize;
    ColWidthsChanged();
}

// Records the user's widths; a change of at most one character on a column
// wider than ten is not worth a write.
void TQXNDBGrid::ColWidthsChanged() {
    if (!m_layoutList || !m_dataSet || !m_dataSet->Active() || !SetColWidthChange) return;
    // The whole set of columns is gone through, not just the resized one, so the first change also
    // enters the columns that had no entry yet.
    for (const Column& col : m_columns) {
        int px = LayoutPixels(col.width);
        int c = Chars(px);
        TLayoutEntry* found = nullptr;
        for (TLayoutEntry& e : *m_layoutList) {
            if (e.Name == col.name) {
                found = &e;
                break;
            }
        }
        if (found) {
            // A recorded width of 100 is 16 characters. A new one of 106 is 17 and is passed over,
            // while 113 is 18 and is recorded. At ten characters or fewer even the smallest change
            // counts.
            int diff = Chars(found->Width) - c;
            if (diff >= 2 || diff <= -2 || c <= 10) found->Width = px;
        } else {
            // The loaded name differs from the column's own, which marks the entry as not read
            // from the table: StoredColumns leaves it out, and SaveColumnSettings finds no loaded
            // width to compare it with.
            m_layoutList->append(TLayoutEntry{col.name, px, QStringLiteral("1"), 1});
        }
    }
}

// ---- stored layout -------------------------------------------------------------------

QString TQXNDBGrid::CheckedLayoutTable() const {
    // A table name cannot be a bound parameter and goes into the SQL text itself, so anything but
    // a plain SQL name is refused with an exception.
    if (!IsSqlName(LayoutTable))
        throw EDatabaseError(QStringLiteral("Invalid layout table name '%1'").arg(LayoutTable));
    return LayoutTable;
}

bool TQXNDBGrid::SelectLayoutRows(QList<TLayoutEntry>& rows) const {
    db::DataSet q;
    q.SetDatabaseName(DataBaseName);
    q.SetSQLText(QStringLiteral("SELECT FIELD_WIDTH, FIELD_NAME FROM %1 WHERE USE_ID = ? AND FORM_NAME = ? AND "
                                "DBGRID_NAME = ? ORDER BY FIELD_NAME")
                     .arg(CheckedLayoutTable()));
    q.SetParams({UserId, FormName, GridName()});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.Fields(1)->AsString();
        if (name.isEmpty()) continue;
        int width = static_cast<int>(q.Fields(0)->AsInteger());
        // The first pair changes with the user's resizing, while the loaded pair keeps what the
        // table held, for comparison when saving.
        rows.append(TLayoutEntry{name, width, name, width});
    }
    q.Close();
    return true;
}

void TQXNDBGrid::LoadColumnSettings() {
    if (FormName.isEmpty()) return;
    // A list with entries is kept, so widths changed in this session are not replaced by stored
    // ones.
    if (m_layoutList && !m_layoutList->isEmpty()) return;
    if (!m_layoutList) m_layoutList.emplace();
    m_layoutList->clear();
    SelectLayoutRows(*m_layoutList);
}

QList<QPair<QString, int>> TQXNDBGrid::StoredColumns() const {
    QList<QPair<QString, int>> out;
    // The widths handed out are those read from the table, not later changes; entries recorded in
    // this session are left out.
    if (!m_layoutList) return out;
    for (const TLayoutEntry& e : *m_layoutList)
        if (e.LoadedName == e.Name) out.append({e.Name, e.LoadedWidth});
    return out;
}

void TQXNDBGrid::ApplyFieldsData() {
    // Clearing the flag makes the call below do a full pass instead of returning early.
    m_layoutApplied = false;
    ApplyColumnSettings();
}

void TQXNDBGrid::ApplyColumnSettings() {
    // A call that finds the layout applied just clears the flag; the next one lays the columns out
    // again.
    if (m_layoutApplied) {
        m_layoutApplied = false;
        return;
    }
    // Off until the layout stands, so that ColWidthsChanged records none of the widths set here.
    SetColWidthChange = false;
    // The widths come from the fields' display widths, which the query has
    // just set from the stored layout.
    LayOutFromFields();
    const int n = static_cast<int>(m_columns.size());
    // A result with fewer than two columns keeps the plain layout of its fields, without
    // descriptions or footers.
    if (n >= 2) {
        MatchDescriptions();
        for (const TFieldsData& d : m_descriptions) {
            int col = ColumnOf(d.FieldName);
            if (d.FieldName.isEmpty() || col < 0) continue;
            if (db::Field* f = ColumnField(col)) f->SetDisplayLabel(d.DisplayName);
            // The special widths come before Visible: a column with width -1 or -2 is hidden even
            // if its description is visible.
            if (!HideByWidth(col, d.Width)) SetColumnHidden(col, !d.Visible);
            Column& c = m_columns[static_cast<size_t>(col)];
            if (d.FooterKind == QLatin1String("@Sum")) {
                c.footer = FooterKind::Sum;
                // A sum may total another field than the one it stands under; without a footer
                // field it takes its own column's.
                c.footerField = d.FooterField.isEmpty() ? c.name : d.FooterField;
                c.footerAlign = Qt::AlignRight;
            } else if (d.FooterKind == QLatin1String("@Count")) {
                c.footer = FooterKind::Count;
                c.footerField = c.name;
                c.footerFormat = d.FooterFormat;
                // The count belongs to the column's own field. A kind that is neither @Sum nor
                // @Count is itself the text to show, so "Total" appears as written. An empty kind
                // leaves the footer the column already had.
                c.footerAlign = Qt::AlignRight;
            } else if (!d.FooterKind.isEmpty()) {
                c.footer = FooterKind::Text;
                c.footerText = d.FooterKind;
                c.footerAlign = d.FieldKind == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft;
            }
        }
        if (!FormName.isEmpty()) {
            if (!m_layoutList) m_layoutList.emplace();
            if (m_layoutList->isEmpty()) SelectLayoutRows(*m_layoutList);
            // Only rows read from the table count here: an entry recorded in
            // this session carries no stored width.
            for (const TFieldsData& d : m_descriptions) {
                if (!d.Visible || d.FieldName.isEmpty()) continue;
                for (int col = 0; col < n; ++col) {
                    if (!SameName(m_columns[static_cast<size_t>(col)].name, d.FieldName)) continue;
                    const TLayoutEntry* e = nullptr;
                    for (const TLayoutEntry& x : *m_layoutList)
                        if (SameName(x.LoadedName, d.FieldName)) {
                            e = &x;
                            break;
                        }
                    if (!e) continue;
                    // The width itself has come in through the field's display width; here it just
                    // decides between shown and closed. A stored 80 shows the column and a stored
                    // 8 closes it, though a column with a sum or count stays unhidden at width 0.
                    if (e->LoadedWidth > 10) {
                        SetColumnHidden(col, false);
                    } else {
                        SetColumnWidth(col, 0);
                        SetColumnHidden(col, !IsSumOrCount(d.FooterKind));
                    }
                }
            }
        }
        // This pass comes last because the stored layout may have just shown a column again. A
        // description width of -1 or -2 has the final word and hides it.
        for (const TFieldsData& d : m_descriptions) {
            if (d.FieldName.isEmpty()) continue;
            for (int col = 0; col < n; ++col) {
                if (!SameName(m_columns[static_cast<size_t>(col)].name, d.FieldName)) continue;
                if (db::Field* f = ColumnField(col)) f->SetDisplayLabel(d.DisplayName);
                HideByWidth(col, d.Width);
            }
        }
        if (n > 0) emit m_model->headerDataChanged(Qt::Horizontal, 0, n - 1);
    }
    m_layoutApplied = true;
    SetColWidthChange = true;
    // The footer strip takes its height from the viewport, so it is placed before FillViewport
    // works out how many rows fit.
    updateGeometries();
    FillViewport();
    // Totals of a long result need a pass over every row: they follow right
    // after the first frame instead of holding it up.
    if (FooterSumsActive()) {
        if (AllRowsAtHand()) RecalculateFooterSums();
        else MarkSumsDirty();
    }
    m_footer->update();
}

// Fetches the rows of the first screen now, so the first frame is whole
// and not filled in by the view's own deferred fetching.
void TQXNDBGrid::FillViewport() {
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // Two rows are added for those cut off at the top and bottom: 400 pixels at 20 a row ask for
    // 22.
    const int wanted = viewport()->height() / rowHeight + 2;
    // Records are counted here, not shown rows, because blank rows would make an empty screen look
    // full. The guard ends the loop if fetching brings no rows.
    for (int guard = 0; guard < 64 && m_model->RecordRows() < wanted && m_model->canFetchMore(QModelIndex()); ++guard)
        m_model->fetchMore(QModelIndex());
}

void TQXNDBGrid::SaveColumnSettings() {
    // After a restore of the defaults nothing is written, or the deleted widths would come back
    // when the window closes. A list of fewer than two entries is not written either.
    if (FormName.isEmpty() || m_layoutDropped || !m_layoutList || m_layoutList->size() < 2) return;
    // The list is dropped on every way out from here, an exception included. A second call, as
    // from the destructor after the window has saved, then finds no list and returns.
    struct Discard {
        std::optional<QList<TLayoutEntry>>& list;
        ~Discard() { list.reset(); }
    } discard{m_layoutList};
    const QList<TLayoutEntry> entries = *m_layoutList;
    const QString table = CheckedLayoutTable();
    for (const TLayoutEntry& e : entries) {
        if (e.Name.isEmpty()) continue;
        bool unchanged = false;
        for (const TLayoutEntry& k : entries) {
            if (k.LoadedName != e.Name) continue;
            // Loaded 100 and now 106 are 16 and 17 characters, which counts as unchanged. Loaded
            // 50 and now 56 are 8 and 9; with ten characters or fewer the entry goes on to the
            // table.
            int d = Chars(k.LoadedWidth) - Chars(e.Width);
            unchanged = d >= -1 && d <= 1 && Chars(e.Width) > 10;
            break;
        }
        if (!unchanged) {
            db::DataSet q;
            q.SetDatabaseName(DataBaseName);
            q.SetSQLText(QStringLiteral("SELECT FIELD_WIDTH FROM %1 WHERE USE_ID = ? AND FORM_NAME = ? AND "
                                        "DBGRID_NAME = ? AND FIELD_NAME = ?")
                             .arg(table));
            q.SetParams({UserId, FormName, GridName(), e.Name});
            q.Open();
            // The row is looked up first because it decides between insert and update, and a
            // stored width equal to the new one needs no write.
            bool found = !q.IsEmpty();
            QString stored = found ? q.Fields(0)->AsString() : QString();
            q.Close();
            // A failed write keeps the width stored before; nothing to tell.
            if (!found) {
                QXFun::ExecSql(DataBaseName,
                               QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                              "FIELD_WIDTH) VALUES (?, ?, ?, ?, ?)")
                                   .arg(table),
                               {UserId, FormName, GridName(), e.Name, e.Width});
            } else if (stored != QString::number(e.Width)) {
                QXFun::ExecSql(DataBaseName,
                               QStringLiteral("UPDATE %1 SET FIELD_WIDTH = ? WHERE USE_ID = ? AND FORM_NAME = ? "
                                              "AND DBGRID_NAME = ? AND FIELD_NAME = ?")
                                   .arg(table),
                               {e.Width, UserId, FormName, GridName(), e.Name});
            }
        }
    }
}

void TQXNDBGrid::DeleteFieldSetting(const QString& fieldName) {
    if (FormName.isEmpty()) return;
    // A name that is no plain SQL name ends the expression before any statement is built, and the
    // user gets the same message as for a failed delete.
    bool ok = IsSqlName(LayoutTable) &&
              QXFun::ExecSql(DataBaseName,
                             QStringLiteral("DELETE FROM %1 WHERE USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ? "
                                            "AND FIELD_NAME = ?")
                                 .arg(LayoutTable),
                             {UserId, FormName, GridName(), fieldName});
    if (!ok) QXFun::ShowPrompt(QString::fromUtf8(kDeleteFieldError));
}

void TQXNDBGrid::RestoreUserDefaults() {
    if (FormName.isEmpty()) return;
    // Declining the question leaves both the table and the columns as they are.
    if (!QXFun::AskYesNo(QString::fromUtf8(kRestoreQuestion))) return;
    bool ok = IsSqlName(LayoutTable) &&
              QXFun::ExecSql(DataBaseName,
                             QStringLiteral("DELETE FROM %1 WHERE USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ?")
                                 .arg(LayoutTable),
                             {UserId, FormName, GridName()});
    if (ok) {
        QXFun::ShowPrompt(QString::fromUtf8(kRestoreDone));
        // The columns on screen stay unchanged, hence the request to reopen the window. The flag
        // stops SaveColumnSettings from writing the old widths back when it closes.
        m_layoutDropped = true;
    } else {
        QXFun::ShowPrompt(QString::fromUtf8(kRestoreError));
    }
}

void TQXNDBGrid::RestoreAllDefaults() {
    if (FormName.isEmpty()) return;
    // The condition names no user, so the layout of this grid is deleted for each of them, and
    // without a question at this point.
    bool ok = IsSqlName(LayoutTable) &&
              QXFun::ExecSql(DataBaseName,
                             QStringLiteral("DELETE FROM %1 WHERE FORM_NAME = ? AND DBGRID_NAME = ?").arg(LayoutTable),
                             {FormName, GridName()});
    if (ok) {
        m_layoutDropped = true;
        // The next ApplyColumnSettings then does a full pass instead of just clearing the flag.
        m_layoutApplied = false;
    } else {
        QXFun::ShowPrompt(QString::fromUtf8(kRestoreError));
    }
    // The list goes even when the delete failed, so the next layout reads the table again.
    m_layoutList.reset();
}

// ---- footer sums ------------------------------------------------------------------

bool TQXNDBGrid::FooterSumsActive() const {
    // The recount methods use m_dataSet without a check of their own and rely on this test having
    // passed.
    if (!m_dataSet || !m_dataSet->Active()) return false;
    for (const Column& c : m_columns)
        if (c.HasTotal()) return true;
    return false;
}

void TQXNDBGrid::MarkSumsDirty() {
    m_sumsDirty = true;
    m_removalCounted = false;
    // Values prepared for a removal belong to the totals as they were and cannot be used after
    // another change.
    m_takenOut.reset();
    m_footer->update();
    // Many changes in one event lead to one recount, run when control is back in the event loop.
    if (m_recalcQueued) return;
    m_recalcQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the recount, so that a change made during it can queue another.
        m_recalcQueued = false;
        RecountIfDirty();
    });
}

// A recount that fails keeps the totals at hand instead of failing again
// on every paint.
void TQXNDBGrid::RecountIfDirty() {
    // The totals may have been counted already, by a footer paint or a call that asked for them.
    if (!m_sumsDirty) return;
    try {
        RecalculateFooterSums();
    } catch (...) {
        m_sumsDirty = false;
    }
}

void TQXNDBGrid::RecalculateFooterSums() {
    m_sumsDirty = false;
    // Stays false until the recount has ended. If it fails halfway, FooterSumsCurrent is false and
    // no removed row is subtracted from half-made totals.
    m_sumsCounted = false;
    for (Column& c : m_columns) c.footerCounted = false;
    if (!FooterSumsActive()) {
        // With the dataset closed the former totals are emptied rather than left standing.
        for (Column& c : m_columns)
            if (c.HasTotal()) c.footerText.clear();
    } else {
        if (AllRowsAtHand()) RecalculateFromRows();
        else RecalculateBySql();
        m_sumsCounted = true;
    }
    m_footer->update();
}

// True when the totals on hand are complete and no change is waiting, which is what taking a
// single row out of them requires.
bool TQXNDBGrid::FooterSumsCurrent() const { return m_sumsCounted && !m_sumsDirty && FooterSumsActive(); }

namespace {

// An empty string is no value, but a zero is one. The count in RecalculateBySql compares with ''
// and leaves out nulls and empty texts in the same way.
bool HasValue(const QVariant& v) {
    return !v.isNull() && v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString CountText(qint64 count, const QString& format) {
    return format.isEmpty() ? QString::number(count) : db::FormatFloat(format, static_cast<double>(count));
}

}  // namespace

// A short result is read to its end, so its totals include rows only held
// in memory; a long one is summed by the database.
bool TQXNDBGrid::AllRowsAtHand() {
    db::DataSet* d = m_dataSet;
    // At most one batch is fetched here. A result still not at its end after it goes to the
    // database for its totals.
    if (!d->AllFetched() && d->FetchedCount() < db::DataSetModel::kFetchBatch) d->FetchMore(db::DataSetModel::kFetchBatch);
    return d->AllFetched();
}

void TQXNDBGrid::RecalculateFromRows() {
    db::DataSet* d = m_dataSet;
    struct Item {
        Column* column;
        int field;
        qint64 count = 0;
        MoneyTotal total;
    };
    std::vector<Item> items;
    for (Column& c : m_columns) {
        if (!c.HasTotal()) continue;
        db::Field* f = d->FindField(c.footerField);
        // Emptied before the field is looked up, so a footer whose field is missing from the
        // result shows nothing instead of an old total.
        c.footerText.clear();
        // The items point into m_columns, which must not be resized during the pass.
        if (f) items.push_back(Item{&c, f->Index(), 0, MoneyTotal()});
    }
    const int rows = d->FetchedCount();
    db::RowStore::CellView cell;
    for (int r = 0; r < rows; ++r) {
        for (Item& it : items) {
            const bool sum = it.column->footer == FooterKind::Sum;
            // Stored numbers and texts are read in place: a long result's
            // pass then builds no QVariant. Each counts as its QVariant would.
            if (d->StoredValueAt(r, it.field, cell) && cell.kind != db::RowStore::CellView::Other) {
                // A null adds to neither sum nor count. In a count each number adds one, zero
                // included, and a text adds one if it is not empty.
                switch (cell.kind) {
                case db::RowStore::CellView::Null: break;
                case db::RowStore::CellView::Integer:
                    if (sum) it.total.AddInteger(cell.integer);
                    else ++it.count;
                    break;
                case db::RowStore::CellView::Real:
                    if (sum) it.total.AddNumber(cell.real);
                    else ++it.count;
                    break;
                default:
                    if (sum) it.total.AddText(QString::fromUtf8(cell.text, cell.size));
                    else if (cell.size > 0) ++it.count;
                    break;
                }
                continue;
            }
            // Values that cannot be read in place go through a QVariant, with HasValue deciding
            // the count.
            QVariant v = d->ValueAt(r, it.field);
            if (sum) it.total.Add(v);
            else if (HasValue(v)) ++it.count;
        }
    }
    for (Item& it : items) {
        Column& c = *it.column;
        // Marks the total as one that TakeRowOutOfSums may reduce; columns without the mark are
        // passed over there.
        c.footerCounted = true;
        c.footerCount = it.count;
        c.footerText = c.footer == FooterKind::Count ? CountText(it.count, c.footerFormat) : it.total.Sum().ToText();
    }
}

// A stored row that the query's delete removed leaves totals that are
// those of the rows held now with its own values taken out, as a recount
// without it would count them (a recount of a long result is a pass over
// all its rows in the database). A value that cannot be counted leaves the
// recount.
void TQXNDBGrid::TakeRowOutOfSums(int row) {
    // What an earlier call prepared is dropped first, so a return below leaves nothing behind and
    // the removal ends in a recount.
    m_takenOut.reset();
    m_takenRow = -1;
    if (!FooterSumsCurrent() || row < 0 || row >= m_dataSet->FetchedCount()) return;
    std::vector<TakenOut> changes;
    try {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            if (!c.footerCounted) continue;
            const db::Field* f = m_dataSet->FindField(c.footerField);
            if (!f) return;
            const QVariant v = m_dataSet->ValueAt(row, f->Index());
            if (c.footer == FooterKind::Count) {
                // A count of 12 becomes 11 when the row holds a value and stays 12 when it is null
                // or empty.
                const qint64 left = c.footerCount - (HasValue(v) ? 1 : 0);
                changes.push_back({i, CountText(left, c.footerFormat), left});
            } else {
                MoneyTotal taken;
                taken.Add(v);
                // The total is read back from footerText, which is possible because rounding is
                // left to FooterText: 100.50 less 20.25 gives 80.25.
                changes.push_back({i, (MoneyTotal::FromText(c.footerText).Sum() - taken.Sum()).ToText(), 0});
            }
        }
    } catch (const Exception&) {
        return;
    }
    // Stored once each column has been worked out; the totals themselves change when the dataset
    // announces the removal.
    m_takenOut = std::move(changes);
    m_takenRow = row;
}

// Only the row the query's delete named goes out of the totals by its
// values; any other removal (a row never stored, which totals summed by
// the database never held) is recounted.
void TQXNDBGrid::RowsAboutToGo(int row, int count) {
    m_removalCounted = false;
    // Taken out whether used or not, so the prepared values serve one removal at most.
    const std::optional<std::vector<TakenOut>> taken = std::exchange(m_takenOut, std::nullopt);
    const int takenRow = std::exchange(m_takenRow, -1);
    if (!taken || count != 1 || row != takenRow || !FooterSumsCurrent()) return;
    // Each index is checked before any total is written, so the footers are not left half changed
    // if the columns have been laid out anew since.
    for (const TakenOut& change : *taken) {
        if (change.column >= m_columns.size()) return;
    }
    for (const TakenOut& change : *taken) {
        m_columns[change.column].footerText = change.text;
        m_columns[change.column].footerCount = change.count;
    }
    // Tells RowsRemovedFromSums that a repaint is enough.
    m_removalCounted = true;
}

void TQXNDBGrid::RowsRemovedFromSums() {
    // Without the mark the row's values are still in the totals, and a recount has to follow.
    if (!m_removalCounted) {
        MarkSumsDirty();
        return;
    }
    m_removalCounted = false;
    m_footer->update();
}

// One aggregate over the whole statement, so a grid that has fetched only
// its first screen still shows the totals of every row. The database sums
// with QX_MONEY_SUM, which reads each value exactly as the row-by-row sum
// reads it, so the two give the same total.
void TQXNDBGrid::RecalculateBySql() {
    db::DataSet* d = m_dataSet;
    std::vector<Column*> items;
    QStringList totals;
    for (Column& c : m_columns) {
        if (!c.HasTotal()) continue;
        c.footerText.clear();
        db::Field* f = d->FindField(c.footerField);
        // The name is placed in the SQL text between quotes, so a field whose name is not a plain
        // SQL name is left out and its footer stays empty.
        if (!f || !IsSqlName(f->FieldName())) continue;
        // The column and its aggregate are added together, so value i of the result belongs to
        // item i.
        items.push_back(&c);
        // The count compares rather than NULLIF, which copies each row's text.
        totals << (c.footer == FooterKind::Count ? QStringLiteral("COUNT(CASE WHEN \"%1\" <> '' THEN 1 END)")
                                                 : QStringLiteral("QX_MONEY_SUM(\"%1\")"))
                      .arg(f->FieldName());
    }
    if (items.empty()) return;
    db::DataSet q;
    q.SetDatabaseName(d->DatabaseName());
    // The dataset's own statement becomes the inner query with its placeholders, so it needs the
    // same parameters.
    q.CopyParamsFrom(*d);
    // The order of rows makes no difference to a sum or count, so the sorting is spared. The
    // result looks like SELECT COUNT(...), QX_MONEY_SUM(...) FROM (the statement).
    q.SetSQLText(QStringLiteral("SELECT %1 FROM (%2)")
                     .arg(totals.join(QStringLiteral(", ")), StatementWithoutOrderBy(d->SQLText())));
    q.Open();
    std::vector<QVariant> values;
    // The values are copied out before the query is closed.
    for (int i = 0; i < q.FieldCount(); ++i) values.push_back(q.Fields(i)->Value());
    q.Close();
    for (size_t i = 0; i < items.size(); ++i) {
        Column& c = *items[i];
        c.footerCounted = true;
        c.footerCount = values[i].toLongLong();
        // The sum goes through MoneyTotal once more, so its text has the same form as one counted
        // from the rows.
        c.footerText = c.footer == FooterKind::Count ? CountText(c.footerCount, c.footerFormat)
                                                     : MoneyTotal::FromText(values[i].toString()).Sum().ToText();
    }
}

const TQXNDBGrid::Column* TQXNDBGrid::FooterColumn(int column) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return nullptr;
    // A pending recount is done now, so callers read current totals without waiting for the event
    // loop.
    RecountIfDirty();
    return &m_columns[static_cast<size_t>(column)];
}

QString TQXNDBGrid::FooterTotal(int column) {
    const Column* c = FooterColumn(column);
    // Gives the total as counted, without the rounding that FooterText applies.
    return c && c->HasTotal() ? c->footerText : QString();
}

QString TQXNDBGrid::FooterText(int column) {
    const Column* found = FooterColumn(column);
    if (!found || found->footer == FooterKind::None) return QString();
    const Column& c = *found;
    QString text = c.footerText;
    const TFieldsData* desc = ColumnDescription(column);
    // Rounding applies to totals under numeric columns; a fixed footer text is returned as
    // written.
    if (desc && c.footer != FooterKind::Text && desc->FieldKind == QLatin1String("N"))
        text = GridLedger::RoundFooterText(text, desc->RoundDigits, desc->RoundRule);
    return text;
}

// ---- drawing -------------------------------------------------------------------------

void TQXNDBGrid::ApplyCellAttr(db::Field* Field, QPainter* Canvas, TGridDrawState State) {
    if (OnApplyCellAttr) OnApplyCellAttr(this, Field, Canvas, State);
}

void TQXNDBGrid::PaintLedger(QPainter* painter, const QRect& rect, const QString& digits, bool negative, bool draw,
                             int minDigits, int width) {
    QFontMetrics fm(painter->font());
    // The caller's brush is the background and its pen colour the digit colour, so both have to be
    // set before this call, and so does the font that is measured.
    painter->fillRect(rect, painter->brush());
    const GridLedger::Cell cell =
        GridLedger::Layout(digits, negative, draw, minDigits, rect.x() + rect.width(), rect.y(), rect.height(), width,
                           fm.horizontalAdvance(QLatin1Char('0')), fm.height());
    PaintLedgerBoxes(*painter, cell, rect, fm.ascent(), painter->pen().color(),
                     palette().color(QPalette::Disabled, QPalette::Text));
}

void TQXNDBGrid::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    const int column = index.column();
    // Rows from RecordRows() on are blank filler rows and are drawn without a field value.
    const bool record = index.row() < m_model->RecordRows();
    db::Field* field = ColumnField(column);
    const TFieldsData* desc = ColumnDescription(column);
    TGridDrawState state = 0;
    if (option.state & QStyle::State_Selected) state |= gdSelected;
    // The focused state goes to the current cell alone and lasts while the grid has the keyboard
    // focus, although the whole row is selected.
    if (index == currentIndex() && hasFocus()) state |= gdFocused;

    const QPalette pal = palette();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setBrush((state & gdSelected) ? pal.color(group, QPalette::Highlight) : pal.color(QPalette::Base));
    painter->setPen((state & gdSelected) ? pal.color(group, QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    const bool money = desc && desc->IsMoney;
    if (record) {
        // The painted row is known to the grid just while the handler runs, because the dataset's
        // current row is usually a different one.
        m_paintingRow = index.row();
        ApplyCellAttr(field, painter, state);
        m_paintingRow = -1;
        // The fill comes after the handler, so that a background it chose is used for the whole
        // cell.
        painter->fillRect(option.rect, painter->brush());
        const QString text = index.data(Qt::DisplayRole).toString();
        // A money cell's boxes fill the cell again with the same brush: its
        // text would be painted over, unless the brush lets it through.
        const bool boxed = money && field;
        if (!boxed || !painter->brush().isOpaque()) {
            const int align = index.data(Qt::TextAlignmentRole).toInt();
            painter->drawText(option.rect.adjusted(2, 2, -2, -2), align, text);
        }
        // Raised after the text but before the boxes: in a money cell with an opaque brush, the
        // boxes cover what the handler paints.
        if (OnDrawDataCell) OnDrawDataCell(this, option.rect, field, state);
        if (boxed) {
            bool negative = false;
            const QString digits = GridLedger::CellDigitText(index.data(db::DataSetModel::ValueRole), &negative);
            PaintLedger(painter, option.rect, digits, negative, !text.isEmpty(), desc->MinDigits, option.rect.width());
        }
    } else {
        // A blank row raises no event and has the base colour. Its money columns get empty boxes,
        // so the ruling runs down through the filler rows.
        painter->setBrush(pal.color(QPalette::Base));
        painter->fillRect(option.rect, painter->brush());
        if (money) PaintLedger(painter, option.rect, QString(), false, false, desc->MinDigits, option.rect.width());
    }
    painter->restore();
}

void TQXNDBGrid::PaintFooter(QPainter* painter) {
    // Totals of rows all at hand are summed in memory, so the frame shows
    // this result's totals rather than the last one's; only a pass over the
    // database waits for the frame after.
    if (m_dataSet && m_dataSet->Active() && m_dataSet->AllFetched()) RecountIfDirty();
    const QPalette pal = palette();
    const QRect all = m_footer->rect();
    painter->fillRect(all, pal.color(QPalette::Button));
    QHeaderView* h = horizontalHeader();
    for (int col = 0; col < static_cast<int>(m_columns.size()); ++col) {
        if (h->isSectionHidden(col) || h->sectionSize(col) <= 0) continue;
        // The header's viewport position already includes scrolling and moved sections. The strip
        // has the viewport's left edge and width, so the same x values hold in it.
        const QRect rect(h->sectionViewportPosition(col), 0, h->sectionSize(col), all.height());
        if (rect.right() < 0 || rect.left() > all.right()) continue;
        painter->save();
        painter->setClipRect(rect);
        painter->setBrush(pal.color(QPalette::Button));
        painter->setPen(pal.color(QPalette::ButtonText));
        painter->setFont(font());
        // Painting shows the totals at hand; a pending recalculation repaints.
        const bool dirty = m_sumsDirty;
        // FooterText recounts when the totals are dirty. Clearing the flag for this one call keeps
        // a pass over the database out of painting, and the old value is then put back so the
        // queued recount still runs.
        m_sumsDirty = false;
        const QString text = FooterText(col);
        m_sumsDirty = dirty;
        const Column& c = m_columns[static_cast<size_t>(col)];
        painter->drawText(rect.adjusted(2, 0, -2, 0), int(c.footerAlign | Qt::AlignVCenter), text);
        const TFieldsData* desc = ColumnDescription(col);
        if (desc && desc->IsMoney) {
            QString digits;
            bool negative = false;
            bool draw = GridLedger::FooterDigitText(text, &digits, &negative);
            // The boxes stand where the cells' do; the column's last pixel
            // is its separator, as in the rows above.
            const QRect boxes = rect.adjusted(0, 0, -1, 0);
            // The boxes fill the area again and cover the text drawn above; footers of columns
            // that are not money keep that text.
            PaintLedger(painter, boxes, digits, negative, draw, desc->MinDigits, boxes.width());
        }
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter->restore();
    }
    // The top line is drawn last, as the column fills would cover it.
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(all.left(), all.top(), all.right(), all.top());
}

// ---- view behaviour ---------------------------------------------------------------

void TQXNDBGrid::focusInEvent(QFocusEvent* e) {
    if (FocusColorChange) {
        QPalette p = palette();
        // The colour in use is saved before it is replaced, for focusOutEvent to put back.
        m_savedBase = p.color(QPalette::Base);
        p.setColor(QPalette::Base, ColorOnFocus);
        setPalette(p);
    }
    QTableView::focusInEvent(e);
}

void TQXNDBGrid::focusOutEvent(QFocusEvent* e) {
    // The saved colour is invalid until a focus-in has stored one, so switching the option on
    // while the grid has the focus does not set an invalid background.
    if (FocusColorChange && m_savedBase.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Base, m_savedBase);
        setPalette(p);
    }
    QTableView::focusOutEvent(e);
}

// The footer takes a strip of the viewport's bottom margin, above the
// horizontal scroll bar. The base resets the margins on every call; setting
// ours right after converges, since the resize it causes comes back here.
void TQXNDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    bool footers = false;
    for (const Column& c : m_columns)
        if (c.footer != FooterKind::None) footers = true;
    const int fh = footers ? verticalHeader()->defaultSectionSize() : 0;
    const QMargins m = viewportMargins();
    // Setting the margins causes a resize that calls this method again. The comparison ends that
    // round once the height is right.
    if (m.bottom() != fh) setViewportMargins(m.left(), m.top(), m.right(), fh);
    const QRect vg = viewport()->geometry();
    // QRect's bottom is the last pixel inside, so the strip starts one below it. Without footers
    // its height is 0 and it is hidden.
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
    m_footer->setVisible(fh > 0);
}

void TQXNDBGrid::DataSetScrolled() {
    if (m_syncing || !m_dataSet || !m_dataSet->Active()) return;
    const int row = m_dataSet->CurrentRow();
    // A current row that the model has not fetched yet cannot be selected, and the view stays
    // where it is.
    if (row < 0 || row >= m_model->RecordRows()) return;
    // The user's column is kept. Without a current cell the first column not hidden is taken, and
    // with none the selection is left alone.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0)
        for (int i = 0; i < static_cast<int>(m_columns.size()) && column < 0; ++i)
            if (!m_columns[static_cast<size_t>(i)].hidden) column = i;
    if (column < 0) return;
    // setCurrentIndex calls currentChanged, which would otherwise move the dataset in answer to
    // its own move.
    m_syncing = true;
    setCurrentIndex(m_model->index(row, column));
    m_syncing = false;
}

void TQXNDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid() || !m_dataSet || !m_dataSet->Active()) return;
    const int records = m_model->RecordRows();
    if (current.row() >= records) {
        // A blank row of the fixed-row mode holds no record to stand on.
        if (records > 0) {
            m_syncing = true;
            setCurrentIndex(m_model->index(records - 1, current.column()));
            m_syncing = false;
        }
        return;
    }
    if (m_dataSet->CurrentRow() == current.row()) return;
    if (m_dataSet->State() != db::DataSetState::Browse) {
        // While a row is being added or edited the dataset stays on it, and the selection is put
        // back there.
        DataSetScrolled();
        return;
    }
    // SetRecNo makes the dataset report the move, and DataSetScrolled returns while this flag is
    // set. The rollback clears it even if the move throws.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    // View rows count from 0, record numbers from 1.
    m_dataSet->SetRecNo(current.row() + 1);
}
