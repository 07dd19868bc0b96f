/*
 * Builds the widgets, row colours and guarded actions that the sale windows share, as free
 * functions that work on widgets and queries handed in by the caller. Pieces are mostly made as
 * children of the given parent and returned in small structs, so a window can place, bind and fill
 * them itself. Larger builders rest on smaller ones: the sale head and the pop-up bands both start
 * from the header band, and both sale colourings go through one painting hook. Temporary changes,
 * such as a disabled button or a swapped update object, are undone by scope guards, also when an
 * exception passes through. The search pickers at the end are the one part that keeps state
 * between calls.
 */
#include "SaleFormParts.h"

#include "SaleEditorUnit.h"
#include "SaleVerification.h"

#include "catalogue/CatalogueServices.h"
#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientQueryUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "core/AppExceptionUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXAnalyzeFormUnit.h"
#include "framework/forms/QXAppPopFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"
#include "staff/StaffServices.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <tuple>

// The extern declaration in the header is what gives this constant external linkage; a
// namespace-level const would otherwise be local to this unit.
const QColor kUnverifiedPopRow(208, 255, 220);

// The array is sized once from the table and filled by index, so grid order is table order.
TFieldsDataArray DescribeColumns(std::span<const TSaleColumn> columns) {
    TFieldsDataArray out(int(columns.size()));
    int i = 0;
    for (const TSaleColumn& c : columns) {
        TFieldsData d = RecordRules::Described(QLatin1String(c.name), QString::fromUtf8(c.caption),
                                               QLatin1String(c.kind), c.required, c.shown);
        if (!c.shown) d.Width = -2;
        d.FooterKind = QString::fromUtf8(c.footer);
        // The footer field is set only together with a footer kind; a column with an empty footer
        // keeps what Described gave it.
        if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
        if (c.ledger) {
            d.IsMoney = 1;
            d.Width = 21;
            d.MinDigits = 12;
        }
        out[i++] = d;
    }
    return out;
}

// The band is a child of `parent` but is not put in any layout here; the caller has to place it.
TSaleHeaderBand NewSaleHeaderBand(QWidget* parent) {
    auto* top = new QFrame(parent);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* header = new QHBoxLayout(top);
    header->setContentsMargins(6, 2, 6, 2);
    return {top, header};
}

// The stretch after the labels keeps them at the left edge. The editor comes back unbound and
// without pickers, so the window still has to call Bind and hand it the pickers.
TSaleHead NewSaleHead(QWidget* parent) {
    const auto [top, header] = NewSaleHeaderBand(parent);
    const TSaleClientLabels client = AddSaleClientLabels(top, header);
    header->addStretch(1);
    auto* editor = new TSaleEditPanel(parent);
    editor->setObjectName(QStringLiteral("Editor"));
    return {top, client, editor};
}

TSalePopBands AddSalePopBands(QWidget* form) {
    const auto [top, header] = NewSaleHeaderBand(form);
    auto* entry = new QFrame(form);
    entry->setObjectName(QStringLiteral("Panel_Entry"));
    auto* boxes = new QGridLayout(entry);
    boxes->setContentsMargins(6, 2, 6, 2);
    boxes->setVerticalSpacing(2);
    // Inserting at 0 and then at 1 puts the header above the boxes and moves the existing contents
    // down to index 2 and beyond. On a form whose layout is not a QVBoxLayout the bands are made
    // and returned but not placed.
    if (auto* layout = qobject_cast<QVBoxLayout*>(form->layout())) {
        layout->insertWidget(0, top);
        layout->insertWidget(1, entry);
    }
    return {top, header, entry, boxes};
}

// A total of a single value, so the text follows the same reading of stored amounts as the owing
// test in ColourSaleRows.
QString PlainAmount(const QVariant& value) {
    MoneyTotal t;
    t.Add(value);
    return t.Sum().ToText();
}

// Takes over the grid's one cell-attribute handler, so a second colouring on the same grid
// replaces the first. The handler is stored in the grid it captures. An invalid QColor from
// `colourOf` means the row keeps its normal look.
void ColourRows(TQXNDBGrid* grid, std::function<QColor(int row)> colourOf) {
    grid->OnApplyCellAttr = [grid, colourOf = std::move(colourOf)](TQXNDBGrid*, db::Field*, QPainter* canvas,
                                                                   TGridDrawState state) {
        const int row = grid->PaintingRow();
        if (row < 0) return;
        const QColor colour = colourOf(row);
        if (!colour.isValid()) return;
        // A selected row changes only the pen, which leaves the selection background visible;
        // other rows get the colour as background and an explicit text colour.
        if (state & gdSelected) {
            canvas->setPen(colour);
        } else {
            canvas->setBrush(colour);
            canvas->setPen(grid->palette().color(QPalette::WindowText));
        }
    };
}

// The data set is captured as a bare pointer and read at every paint, so it must outlive the
// painting of the grid. The unverified test comes first: an unverified sale owing 50 gets
// `unverified`, a verified one owing 50 gets the red, and a verified one owing 0 or less gets no
// colour.
void ColourSaleRows(TQXNDBGrid* grid, const db::DataSet* sales, const QColor& unverified) {
    static const QColor owing(255, 215, 215);
    ColourRows(grid, [sales, unverified](int row) {
        // Fields are looked up by name for each row painted, so no field pointer is kept across a
        // reopening of the query; without either field the row stays uncoloured.
        const db::Field* status = sales->FindField(QStringLiteral("STATUS"));
        const db::Field* owed = sales->FindField(QStringLiteral("ENDPRODUCT_OWE_MONEY"));
        if (!status || !owed) return QColor();
        if (sales->ValueAt(row, status->Index()).toString() == QString::fromUtf8(SaleVerification::kUnverified))
            return unverified;
        MoneyTotal t;
        t.Add(sales->ValueAt(row, owed->Index()));
        return t.Sum() > Money() ? owing : QColor();
    });
}

void ColourUnverifiedRows(TQXNDBGrid* grid, const db::DataSet* rows, const QColor& colour) {
    ColourRows(grid, [rows, colour](int row) {
        const db::Field* status = rows->FindField(QStringLiteral("STATUS"));
        if (!status ||
            rows->ValueAt(row, status->Index()).toString() != QString::fromUtf8(SaleVerification::kUnverified))
            return QColor();
        return colour;
    });
}

// The hook sits on the viewport because a scroll area receives its mouse presses there, not on the
// grid itself. A failing restore is reported through RunGuarded for `form`.
QObject* RightClickRestoresLayout(QWidget* form, TQXNDBGrid* grid) {
    return new TEventHook(grid->viewport(), [form, grid](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(form, [grid] { grid->RestoreUserDefaults(); });
    });
}

void WithClientMoneyStatements(TQXQuery& clients, const std::function<void(db::UpdateSql* money)>& body) {
    db::UpdateSql money;
    SetClientMoneyStatements(&money);
    db::UpdateSql* before = clients.UpdateObject();
    clients.SetUpdateObject(&money);
    // Declared after `money`, so it runs first on leaving: the query gets its former update object
    // back before the local one is destroyed. For the same reason `body` must not keep the pointer
    // it is given.
    const auto restore = qScopeGuard([&clients, before] { clients.SetUpdateObject(before); });
    body(&money);
}

TSaleClientLabels AddSaleClientLabels(QWidget* parent, QHBoxLayout* row) {
    TSaleClientLabels labels{};
    // Each tuple carries the address of a struct member, so the loop body fills ClientId and then
    // ClientName.
    for (auto [label, caption, name] : {std::tuple{&labels.ClientId, "客户编号:", "Label_ClientId"},
                                        std::tuple{&labels.ClientName, "客户名称:", "Label_ClientName"}}) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), parent));
        *label = new QLabel(parent);
        (*label)->setObjectName(QString::fromLatin1(name));
        row->addWidget(*label);
        row->addSpacing(24);
    }
    return labels;
}

QLabel* MakeReadOnlyList(TQXAppPopForm* form, QList<QObject*>& hooks) {
    auto* heading = new QLabel(form);
    heading->setObjectName(QStringLiteral("Label_Heading"));
    heading->setAlignment(Qt::AlignCenter);
    // The cast is unchecked: the form's layout must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(form->layout())->insertWidget(0, heading);
    for (QPushButton* b : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                           form->button_cancel, form->Button_Print, form->button_find, form->button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    // Clears the data source's own pointer to the find button, so the source can no longer reach
    // the button hidden above.
    form->DS->Button_Find = nullptr;
    form->DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    form->DBGrid->SetHundredRows(true);
    hooks << RightClickRestoresLayout(form, form->DBGrid);
    return heading;
}

// The heading takes its width from the form's width at this moment, 790 for a form 800 wide and
// never below 0, so the form should have its size before the call. The query is closed before its
// text and parameters are replaced, which lets the same pop-up be loaded again with another
// statement.
void LoadReadOnlyList(TQXAppPopForm* form, QLabel* heading, const QString& text, const TSqlCondition& select) {
    heading->setText(text);
    heading->setFixedWidth(qMax(0, form->width() - 10));
    form->Query->CloseQuery();
    form->Query->SetSQLText(select.text);
    form->Query->SetParams(select.params);
    form->Query->OpenQuery();
}

// The button comes back as soon as `open` returns, so this covers only an opening that blocks,
// such as a modal dialog. The button must still exist at that point.
void WhileOpen(QPushButton* button, const std::function<void()>& open) {
    button->setEnabled(false);
    const auto restore = qScopeGuard([button] { button->setEnabled(true); });
    open();
}

TStatisticsBody AddStatisticsBody(TQXAnalyzeForm* form, TQXTreeView*& tree,
                                  const QList<QPair<QString, QString>>& buttons,
                                  const QList<QPair<QString, TQXDataSource*>>& grids,
                                  const QList<QPair<QString, QString>>& radios) {
    auto* body = new QFrame(form);
    body->setObjectName(QStringLiteral("Panel1"));
    form->ClientLayout()->addWidget(body, 1);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    TreeWindow::AddTreePanel(body, row, tree);
    tree->setObjectName(QStringLiteral("QXTreeView"));

    ConfiguredList::TRightColumnParts parts;
    parts.LabelName = QStringLiteral("QX3DLabel1");
    parts.StripName = QStringLiteral("Panel_Bottom");
    parts.StripHeight = 26;
    parts.ButtonTop = 2;
    parts.ButtonGap = 6;
    parts.OddPixelRight = true;
    parts.Buttons = buttons;
    TStatisticsBody out;
    // The callback builds the content of the right column and fills `out.Grids` by reference,
    // which is why `out` is declared before this call.
    const ConfiguredList::TRightColumn column = ConfiguredList::AddRightColumn(body, row, parts, [&](QWidget* at) {
        auto* stacked = new QWidget(at);
        auto* stack = new QVBoxLayout(stacked);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        for (const auto& [name, source] : grids) {
            auto* grid = new TQXNDBGrid(stacked);
            grid->setObjectName(name);
            grid->SetDataSource(source);
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            grid->SetHundredRows(true);
            // Gives the query a link back to its grid. When two grids share one query, the later
            // one is kept. Each source must be non-null, as it is dereferenced here.
            if (auto* query = qobject_cast<TQXQuery*>(source->GetDataSet())) query->DBNGride = grid;
            // The list is still empty for the first grid, so that one stays visible and every
            // later one starts hidden.
            if (!out.Grids.isEmpty()) grid->hide();
            stack->addWidget(grid, 1);
            out.Grids << grid;
        }
        return stacked;
    });
    out.Label = column.Label;
    out.Buttons = column.Buttons;
    if (radios.isEmpty()) return out;
    auto* choices = new QHBoxLayout();
    choices->setContentsMargins(0, 2, 0, 4);
    choices->addStretch(1);
    for (const auto& [name, caption] : radios) {
        auto* radio = new QRadioButton(caption, column.Panel);
        radio->setObjectName(name);
        if (!out.Radios.isEmpty()) choices->addSpacing(40);
        choices->addWidget(radio);
        out.Radios << radio;
    }
    // Safe to index because an empty radio list has returned earlier. The radios share the column
    // panel as parent, so Qt makes them exclude one another.
    out.Radios[0]->setChecked(true);
    choices->addStretch(1);
    static_cast<QVBoxLayout*>(column.Panel->layout())->addLayout(choices);
    return out;
}

void FixStatisticsSize(QWidget* form) {
    // A main window area of 1920 by 1000 gives 1910 by 965; a dimension not yet recorded (0 or
    // less) falls back on its own to 1014 or 700.
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    form->setFixedSize(width, height);
}

// The number and name captions are overwritten even with an empty text, while the other three are
// stored only when non-empty, so an earlier entry for them survives. The rows read are returned,
// which spares the caller a second read.
QList<QPair<QString, QString>> ShareClientCaptions() {
    const ClientCaptions::TFieldRows rows = ClientCaptions::ReadFieldRows();
    RunContext.ClientIdCaption = ClientCaptions::ClientFieldCaption(rows, QStringLiteral("CLIENT_ID"));
    RunContext.ClientNameCaption = ClientCaptions::ClientFieldCaption(rows, QStringLiteral("CLIENT_NAME"));
    for (const char* c : {"CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
        const QString text = ClientCaptions::ClientFieldCaption(rows, QLatin1String(c));
        if (!text.isEmpty()) RunContext.ClientCaptions.insert(QLatin1String(c), text);
    }
    return rows;
}

void PrepareStatisticsSearch(TFindFormDialog* dialog, const QString& caption, const QString& allDataSql,
                             const TFieldsDataArray& fields,
                             const std::function<void(QString&, TSqlCondition&, QString&)>& popup) {
    dialog->Caption = caption;
    dialog->AllDataSQL = allDataSql;
    dialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    dialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    dialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    dialog->PopupWindow = popup;
    dialog->SetFields(fields);
}

TSaleSearchPickers::TSaleSearchPickers(QWidget* owner, std::function<TEmployeePicker*()> employees)
    : m_owner(owner), m_employees(std::move(employees)) {}

// True means the picker kind was handled here, not that something was chosen; a cancelled region
// dialog also gives true.
bool TSaleSearchPickers::Run(SaleSearch::TPicker picker, QString& value, TSqlCondition& id) {
    using SaleSearch::TPicker;
    switch (picker) {
    case TPicker::Region:
        // Made once and reused on later calls; the bare pointer relies on `m_owner` keeping the
        // picker alive.
        if (!m_regionPicker) m_regionPicker = CreateClientRegionPicker(m_owner);
        QXFun::ForceFocus(m_regionPicker);
        if (m_regionPicker->exec() == QDialog::Accepted) {
            value = m_regionPicker->RegionName;
            id = ClientRegionTree::RegionFilter(m_regionPicker->RegionId);
        }
        return true;
    case TPicker::Phone: BuildPhoneFilter(value, id, QLatin1String(SaleSearch::kPhoneClientAlias)); return true;
    case TPicker::Product:
        if (!m_productPicker) m_productPicker = CreateEndproductPicker(m_owner);
        QXFun::SelectEndProductNames(m_productPicker, value, id);
        return true;
    // The employee picker is asked for on each use and not cached here, so the supplied function
    // has to return a usable picker every time.
    case TPicker::Employee: QXFun::SelectEmployeeNames(m_employees()->Window(), value, id); return true;
    // Listed without a default case, so a compiler that checks switches can point out a newly
    // added picker kind.
    case TPicker::None:
    case TPicker::Adjunct:
    case TPicker::RepairPeriod: break;
    }
    return false;
}
