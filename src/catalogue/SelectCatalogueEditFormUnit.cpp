/*
 * Lets a user choose a catalogue record, or add and edit one, from a grid beside the type tree.
 * The tree's selection is kept in m_selected; BuildQuery turns it into a filtered list and
 * remembers the node it read in m_lastBuiltNode, so the same list is not read twice. FormCreate
 * prepares the query, fields and tree before the first showing. Each FormShow then applies the
 * cost right, and the first one also loads the tree. After OK the query's current row is the
 * choice.
 */
#include "SelectCatalogueEditFormUnit.h"

#include "CatalogueDelete.h"
#include "CatalogueListFormUnit.h"
#include "CostPriceFormUnit.h"
#include "EditCatalogueFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXSearchUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindSimpleDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace CatalogueList {

// The join is wrapped in a subquery that carries the table's own name, so conditions and sorting
// can use the type name like any stored column. The left join keeps records whose type is missing,
// with a null type name. The trailing space lets further clauses be appended.
QString PickerSource(const TCatalogueProfile& p) {
    return QStringLiteral("SELECT * FROM (SELECT P.*, T.%1 AS %1 FROM %2 P LEFT JOIN %3 T ON T.%4 = P.%4) %2 ")
        .arg(p.TypeNameColumn, p.Table, p.Types->Table, p.TypeIdColumn);
}

// The warranty is added after the first five fields, so those keep their indexes in both
// catalogues: 0 type name, 1 name, 2 stock, 3 cost price, 4 selling price. The total is 12 fields,
// or 13 with a warranty.
TFieldsDataArray PickerFields(const TCatalogueProfile& p, bool costRight) {
    using RecordRules::Described;
    QList<TFieldsData> l{
        Described(p.TypeNameColumn, p.TypeCaption(), QStringLiteral("C"), true),
        Described(p.NameColumn, p.NameCaption(), QStringLiteral("C"), true, true, QStringLiteral("T")),
        // Unlike the list, the picker requires a stock.
        Described(p.StoreColumn, QStringLiteral("库存数量"), QStringLiteral("N"), true, true, QStringLiteral("T")),
        Described(QStringLiteral("COST_PRICE"), QStringLiteral("成本价格"), QStringLiteral("N"), false, costRight),
        Described(QStringLiteral("SELL_PRICE"), QStringLiteral("销售价格"), QStringLiteral("N"), false, true,
                  QStringLiteral("T")),
    };
    if (!p.WarrantyColumn.isEmpty())
        l.append(Described(p.WarrantyColumn, QStringLiteral("保修期限"), QStringLiteral("C"), false, true,
                           QStringLiteral("DT")));
    l.append(Described(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), false, true,
                       QStringLiteral("T")));
    l.append(Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false, true,
                       QStringLiteral("T")));
    l.append(Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false, true,
                       QStringLiteral("D")));
    l.append(Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false, true,
                       QStringLiteral("T")));
    l.append(Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false, true,
                       QStringLiteral("D")));
    l.append(Described(p.TypeIdColumn, p.TypeIdColumn, QStringLiteral("C"), true, false));
    l.append(Described(p.IdColumn, QStringLiteral("记录编号"), QStringLiteral("C"), true, false));
    TFieldsDataArray a(static_cast<int>(l.size()));
    for (int i = 0; i < a.size(); ++i) a[i] = l[i];
    // Without the cost right the column stays hidden even where a stored
    // layout names it.
    if (!costRight) a[3].Width = -2;
    return a;
}

}  // namespace CatalogueList

TSelectCatalogueEditForm::TSelectCatalogueEditForm(const TCatalogueProfile& profile, QWidget* owner)
    : TQXAppPopForm(owner), m_profile(profile) {
    setObjectName(QStringLiteral("SelectCatalogueEditForm"));
    setWindowTitle(m_profile.PickerCaption);
    resize(860, 560);
    // The tree at the left of the grid.
    auto* clientLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    // The grid's panel leaves the vertical layout before it joins the horizontal one. The tree
    // panel is added to that first, which puts it on the left.
    clientLayout->removeWidget(Panel1000);
    clientLayout->insertLayout(0, body, 1);
    Panel_Tree = TreeWindow::AddTreePanel(Panel1, body, QXTreeView);
    body->addWidget(Panel1000, 1);
    auto* grid = new QGridLayout(Panel3);
    // There is no path label here, so the edits start at row 0.
    const TCatalogueEdits edits = AddCatalogueEdits(Panel3, grid, 0, DS, m_profile);
    QXDBEdit_NAME = edits.Name;
    QXDBComboEdit_SELL_PRICE = edits.SellPrice;
    QXDBEdit_STORE_NUMBER = edits.Store;
    QXDBComboEdit_REPAIR_DATE = edits.Warranty;
    QXDBEdit_NOTE = edits.Note;
    edits.Connect(this, [this] { CostPriceButtonClick(); }, [this] { WarrantyButtonClick(); },
                  [this](bool& keep) { WarrantySelect(keep); });
    Button_Print->setVisible(false);
    Button_Print->setEnabled(false);
    DS->ButtonPrint = nullptr;
    FindSimpleFormDialog = new TFindSimpleFormDialog(this);
}

TSelectCatalogueEditForm::~TSelectCatalogueEditForm() = default;

void TSelectCatalogueEditForm::FormCreate() {
    // Both captions are set before the base FormCreate so that they are in place when it runs.
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = m_profile.RightsProgram;
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // The query is given the addresses of m_profile and m_selected, so these members must stay in
    // place as long as it may use them.
    CatalogueList::PrepareQuery(Query, UpdateSQL1, &m_profile, m_profile.PickerNameDuplicate, &m_selected);
    // The cost column starts hidden; FormShow opens it through ApplyCostRight once the rights can
    // be read.
    m_fields = CatalogueList::PickerFields(m_profile, false);
    Query->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    FindSimpleFormDialog->Caption = m_profile.FindCaption;
    FindSimpleFormDialog->SetFields(m_fields);
    FindSimpleFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        // Only the warranty has a choice window here; for other fields the value and the condition
        // stay as they were.
        if (fieldName == m_profile.WarrantyColumn) QXFun::SelectRepairPeriod(value, id);
    };
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    // A node's statements are set when it is about to expand, so the tree can be read level by
    // level.
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) {
        TreeWindow::SetLevelStatements(QXTreeView, node, m_profile.Types->Tree());
    };
    TreeWindow::PrepareLevelTree(QXTreeView, m_profile.Types->Tree());
}

void TSelectCatalogueEditForm::FormShow() {
    TQXAppPopForm::FormShow();
    raise();
    CatalogueList::StartRecords(Query, m_profile);
    ApplyCostRight();
    // The tree is loaded at the first showing only, so later ones find its branches and selection
    // as the user left them.
    if (!m_treeLoaded) {
        m_treeLoaded = true;
        QXTreeView->LoadRoot();
        if (QXTreeView->topLevelItemCount() > 0) {
            // Taken here: the first list is read below, once.
            const QSignalBlocker quiet(QXTreeView);
            QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
            m_selected.Take(QXTreeView, QXTreeView->currentItem());
        }
    }
    BuildQuery();
}

void TSelectCatalogueEditForm::showEvent(QShowEvent* e) {
    // Set by the first showing's FormShow.
    const bool again = m_treeLoaded;
    // The flag was copied before this call because the base may run the first FormShow inside it,
    // which sets m_treeLoaded. The first showing thus has again = false and does not run FormShow
    // twice; a second showing has again = true and runs it below. Spontaneous events, such as a
    // restore from minimised, are left out.
    TQXAppPopForm::showEvent(e);
    if (again && !e->spontaneous()) RunGuarded(this, [this] { FormShow(); });
}

void TSelectCatalogueEditForm::ApplyCostRight() {
    const bool cost = Rights.Currency != 0;
    const TFieldsDataArray shown = CatalogueList::PickerFields(m_profile, cost);
    // Both arrays come from the same profile, and the cost right changes values but not the number
    // of fields, so the indexes match.
    for (int i = 0; i < m_fields.size(); ++i) m_fields[i] = shown[i];
    DBGrid->SetFieldsData(m_fields);
    const int column = DBGrid->ColumnOf(QStringLiteral("COST_PRICE"));
    // The column is negative when the grid has no cost column. Hiding it here acts on the grid
    // itself, in addition to the field settings.
    if (column >= 0) DBGrid->setColumnHidden(column, !cost);
    ApplyCostButton(QXDBComboEdit_SELL_PRICE, cost);
}

// Reads the list of the selected type unless it is already shown. With node A listed, choosing B
// reads, and a second call for B returns early; a closed query is read again even for the same
// node.
void TSelectCatalogueEditForm::BuildQuery() {
    // Reopening would discard the row being edited. m_lastBuiltNode stays unchanged, so a later
    // call still reads the new node.
    if (Query->Editing()) return;
    if (Query->Active() && m_selected.Id == m_lastBuiltNode) return;
    m_lastBuiltNode = m_selected.Id;
    ConfiguredList::OpenList(Query, ConfiguredList::ListStatement(CatalogueList::PickerSource(m_profile), {},
                                                                  CatalogueList::TypeFilter(m_profile, m_selected.Id),
                                                                  m_profile.PickerOrder));
}

void TSelectCatalogueEditForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        // Closing also makes the next BuildQuery read, even if the node chosen then equals
        // m_lastBuiltNode.
        Query->CloseQuery();
        m_selected.Name = m_profile.TypeCaption();
        return;
    }
    BuildQuery();
}

void TSelectCatalogueEditForm::button_addClick() {
    const QTreeWidgetItem* top = QXTreeView->topLevelItemCount() > 0 ? QXTreeView->topLevelItem(0) : nullptr;
    // The top node may have children that are not loaded yet; its forced expand indicator then
    // counts as a sign that types exist. With neither children nor indicator there is no type to
    // put a record under.
    if (!top || (top->childCount() == 0 && top->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)) {
        QXFun::ShowPrompt(m_profile.NoTypes());
        return;
    }
    // The top node stands for the whole tree and is not a type, so a new record cannot be placed
    // there.
    if (!m_selected.Node || m_selected.Id == QLatin1String(TreeWindow::kTopId)) {
        QXFun::ShowPrompt(m_profile.NodeRequired());
        return;
    }
    TQXAppPopForm::button_addClick();
    QXDBEdit_NAME->setFocus(Qt::OtherFocusReason);
}

void TSelectCatalogueEditForm::button_findClick() {
    // Searching needs a node too, but the top node is accepted here, unlike for adding.
    if (!m_selected.Node) {
        QXFun::ShowPrompt(m_profile.NodeRequiredFind());
        return;
    }
    if (!FindSimpleFormDialog->Execute()) return;
    // Asking for all data gives an empty condition. The type filter in the statement below still
    // applies, so the result stays within the selected node, sorted by name instead of by
    // PickerOrder.
    const TSqlCondition search = FindSimpleFormDialog->GetAllData() ? TSqlCondition() : FindSimpleFormDialog->GetWhere();
    QXFun::SearchWithProgress(*Query, ConfiguredList::ListStatement(CatalogueList::PickerSource(m_profile), search,
                                                                    CatalogueList::TypeFilter(m_profile, m_selected.Id),
                                                                    QStringLiteral(" ORDER BY ") + m_profile.NameColumn));
    // The next node chosen reads its list again.
    m_lastBuiltNode.clear();
}

void TSelectCatalogueEditForm::button_OkClick() {
    // Callers read the choice from the current row, so the form must not close with OK without
    // one.
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个%1").arg(m_profile.Word));
        return;
    }
    TQXAppPopForm::button_OkClick();
}

void TSelectCatalogueEditForm::CostPriceButtonClick() {
    // Checked here as well as on the button, because the handler could be reached by other means
    // than a visible button.
    if (!Rights.Currency) return;
    EditCostPrice(this, *Query, m_profile.CostCaption, m_profile.NoCostRecord());
}

void TSelectCatalogueEditForm::WarrantyButtonClick() {
    // The focus goes on to the note only after a phrase was written; a cancelled list leaves it
    // alone.
    if (CatalogueWarranty::ByButton(Query, m_profile)) QXDBEdit_NOTE->setFocus(Qt::OtherFocusReason);
}

void TSelectCatalogueEditForm::WarrantySelect(bool& keepFocus) {
    if (!QXDBComboEdit_REPAIR_DATE) return;
    // ByEnter has already set keepFocus when the list opens, so Enter itself does not move on.
    // After a choice the focus is therefore moved to the note explicitly; without one it stays in
    // the warranty field.
    if (CatalogueWarranty::ByEnter(Query, QXDBComboEdit_REPAIR_DATE, m_profile, keepFocus)) {
        QXDBEdit_NOTE->setFocus(Qt::OtherFocusReason);
    }
}

TSelectEndproductEditForm::TSelectEndproductEditForm(QWidget* owner)
    : TSelectCatalogueEditForm(CatalogueProfiles::Endproduct(), owner) {
    // Replaces the shared object name set by the base constructor, so the two pickers can be told
    // apart by name.
    setObjectName(QStringLiteral("SelectEndproductEditForm"));
}

TSelectAdjunctEditForm::TSelectAdjunctEditForm(QWidget* owner)
    : TSelectCatalogueEditForm(CatalogueProfiles::Adjunct(), owner) {
    setObjectName(QStringLiteral("SelectAdjunctEditForm"));
}
