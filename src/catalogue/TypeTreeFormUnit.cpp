/*
 * Runs the record window of a type tree, with tables, columns and wording taken from the profile,
 * so that products and accessories share the code. FormCreate prepares the query and its write
 * statements, wires the handlers and loads the tree last. From then on the selected node steers
 * the commands: a new row is hung below it, a deletion is tested against it and a print starts
 * from it. The tree is disabled while a row is being edited. The profile is kept by reference and
 * must outlive the window.
 */
#include "TypeTreeFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/TreeListReportUnit.h"

#include <QGridLayout>
#include <QGroupBox>

namespace {

// Each printed row is (text, note), in the order of the two columns here. The column entries give
// the caption before the field, the last list the field before the caption.
TTreeListReport ListReport(const TTypeProfile& p) {
    return {QStringLiteral("RepRegion"),
            QStringLiteral("RepRegionOrder"),
            p.PrintTitle,
            {{p.TypeWord, p.NameColumn, 90, 80}, {QStringLiteral("备注"), QStringLiteral("NOTE"), 100, 95}},
            {{p.NameColumn, p.TypeWord}, {QStringLiteral("NOTE"), QStringLiteral("备注")}}};
}

}  // namespace

TTypeTreeForm::TTypeTreeForm(QWidget* owner, const TTypeProfile& profile)
    : TTreeRecordForm(owner, profile.Table, profile.IdColumn), m_profile(profile) {
    setObjectName(profile.FormName);
    setWindowTitle(profile.Caption);
    resize(720, 420);

    auto* box = new QGroupBox(profile.TypeWord + QStringLiteral("资料"), Panel1);
    box->setObjectName(QStringLiteral("Panel_Type"));
    auto* grid = new QGridLayout(box);
    using TreeWindow::AddFieldEdit;
    QXDBEdit_ORDER_ID = AddFieldEdit(box, grid, 0, 0, QStringLiteral("QXDBEdit_ORDER_ID"), QStringLiteral("序号"),
                                     QStringLiteral("ORDER_ID"), DS);
    QXDBEdit_TYPE_NAME = AddFieldEdit(box, grid, 1, 0, QStringLiteral("QXDBEdit_TYPE_NAME"), profile.TypeWord,
                                      profile.NameColumn, DS);
    QXDBEdit_NOTE = AddFieldEdit(box, grid, 2, 0, QStringLiteral("QXDBEdit_NOTE"), QStringLiteral("备注"),
                                 QStringLiteral("NOTE"), DS);
    const auto audit = TreeWindow::AddAuditEdits(box, grid, 3, DS);
    QXDBEdit_EDIT_NAME = audit[0];
    QXDBEdit_EDIT_DATE = audit[1];
    QXDBEdit_CREATE_NAME = audit[2];
    QXDBEdit_CREATE_DATE = audit[3];
    // Name and note are placed a second time to span grid columns 1 to 3; Qt moves a widget that
    // is already in the layout.
    grid->addWidget(QXDBEdit_TYPE_NAME, 1, 1, 1, 3);
    grid->addWidget(QXDBEdit_NOTE, 2, 1, 1, 3);
    // Row 5 takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(5, 1);
    Body->addWidget(box, 1);
}

// Both handlers capture this window, so they are cleared before its members go; a later insert or
// state change would otherwise call into a destroyed object.
TTypeTreeForm::~TTypeTreeForm() {
    // The query and the data source outlive this part of the window.
    Query->AfterInsert = nullptr;
    DS->OnStateChange = nullptr;
}

void TTypeTreeForm::FormCreate() {
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = m_profile.RightsProgram;
    TQXDForm::FormCreate();
    Query->SetTableName(m_profile.Table);
    // Rows are written by their old identifier. arg() fills both places of %1, so products get
    // "where ENDPRODUCT_TYPE_ID = :OLD_ENDPRODUCT_TYPE_ID".
    RecordRules::SetWriteStatements(
        UpdateSQL1, m_profile.Table,
        {m_profile.IdColumn, QStringLiteral("PRIOR_ID"), m_profile.NameColumn, QStringLiteral("ORDER_ID"),
         QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"),
         QStringLiteral("CREATE_DATE")},
        QStringLiteral("where %1 = :OLD_%1").arg(m_profile.IdColumn));
    // A sibling's order number typed on add or edit is renumbered.
    DescribeNodeRows(m_profile.NameColumn, m_profile.TypeWord, QXDBEdit_ORDER_ID, false);

    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    TreeWindow::PrepareLevelTree(QXTreeView, m_profile.Tree());
    // Comes last, so that a selection or expansion raised by the loading finds the table set and
    // the handlers in place.
    LoadTreeTop();
}

void TTypeTreeForm::FormShow() {
    TQXDForm::FormShow();
    SetNodeRowValues();
    QXTreeView->setFocus(Qt::OtherFocusReason);
}

void TTypeTreeForm::FormActivate() { RunContext.HelpContext = 7; }

// ---- the tree ------------------------------------------------------------------

void TTypeTreeForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    TreeWindow::SetLevelStatements(QXTreeView, node, m_profile.Tree());
}

void TTypeTreeForm::QueryAfterInsert() {
    // The parent link makes the new type a child of the selected node. It is set here, after the
    // insert, because the row does not exist earlier.
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(m_selected.Id);
    QXDBEdit_TYPE_NAME->setFocus(Qt::OtherFocusReason);
}

void TTypeTreeForm::DSStateChange() {
    // While a row is added or edited the selection cannot move away from it.
    Panel_Tree->setEnabled(!Query->Editing());
}

// ---- commands ------------------------------------------------------------------

void TTypeTreeForm::button_addClick() {
    // Must come first, since the level test reads the selected node.
    RequireNode();
    // With a deepest level of 4, a node on level 3 still takes a child, which lands on level 4; a
    // node on level 4 gets the prompt and no row is inserted.
    if (TQXTreeView::Level(m_selected.Node) >= m_profile.Tree().DeepestLevel) {
        QXFun::ShowPrompt(m_profile.DepthRefusal);
        return;
    }
    NumberWithinSelected();
    TQXDForm::button_addClick();
}

void TTypeTreeForm::button_editClick() {
    RequireNode();
    // The top node is left alone without a message.
    if (TopSelected()) return;
    EditNodeRow();
    // The focus moves only if the query really entered the edit state.
    if (Query->Editing()) QXDBEdit_TYPE_NAME->setFocus(Qt::OtherFocusReason);
}

// Returns the first reason against deleting the type, or an empty string when there is none.
QString TTypeTreeForm::DeleteRefusal(const QString& id) const {
    // Table and column names come from the profile and go into the text; the identifier is bound.
    // The child test becomes "SELECT COUNT(PRIOR_ID) FROM BOM_ENDPRODUCT_TYPE_TABLE WHERE PRIOR_ID
    // = ?" for products.
    auto count = [&id](const QString& table, const QString& column) {
        return QXFun::GetNumber(QString::fromLatin1(kDatabaseName),
                                QStringLiteral("SELECT COUNT(%1) FROM %2 WHERE %3 = ?").arg(column, table, column), {id});
    };
    // The table as well as the tree: a type added below it from another
    // seat counts.
    if (m_selected.Node->childCount() > 0 || count(m_profile.Table, QStringLiteral("PRIOR_ID")) > 0)
        return m_profile.ChildrenRefusal;
    // No child type is left at this point, so counting the rows of this one identifier covers the
    // whole branch.
    if (count(m_profile.CatalogueTable, m_profile.CatalogueColumn) > 0) return m_profile.CatalogueRefusal;
    if (count(m_profile.SalesTable, m_profile.SalesColumn) > 0) return m_profile.SalesRefusal;
    return QString();
}

void TTypeTreeForm::button_saveClick() {
    // With no row being edited, the inherited save handles the button; SaveNodeRow needs an open
    // edit.
    if (!Query->Active() || !Query->Editing()) {
        TQXDForm::button_saveClick();
        return;
    }
    SaveNodeRow(QXDBEdit_TYPE_NAME->text(), true);
}

// ---- printing -------------------------------------------------------------------

void TTypeTreeForm::AddNodePrintRows(const QString& indent, bool numbered, const QString& parentId) {
    TreeWindow::AddTreePrintRows(m_printRows, m_profile.PrintTable(), indent, numbered, parentId);
}

void TTypeTreeForm::button_printClick() {
    PrintTreeList(
        [this](bool numbered) {
            // Emptied first, or a second print would repeat the rows of the one before. Returning
            // false reports that there is nothing to print.
            m_printRows.clear();
            AddSelectedPrintRows(m_printRows, m_profile.PrintTable(), numbered);
            return !m_printRows.empty();
        },
        [this](bool withSerial) {
            if (withSerial) RepRegionOrderPreview();
            else RepRegionPreview();
        });
}

void TTypeTreeForm::RepRegionPreview() {
    // The form is a temporary that lives to the end of this statement, so it stays alive until
    // ShowModal returns.
    TypeListPrevForm(this, m_profile, m_printRows, false, RunContext.Company)->ShowModal();
}

void TTypeTreeForm::RepRegionOrderPreview() {
    TypeListPrevForm(this, m_profile, m_printRows, true, RunContext.Company)->ShowModal();
}

std::unique_ptr<TPrevForm> TypeListPrevForm(QWidget* owner, const TTypeProfile& profile,
                                            const std::vector<QStringList>& rows, bool withSerial,
                                            const QString& company) {
    return TreeListPrevForm(owner, ListReport(profile), rows, withSerial, company);
}
