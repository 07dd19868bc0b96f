/*
 * Edits the client region tree: the selected node decides which row is shown, where a new row goes
 * and what is printed. FormCreate connects query, data source and tree to the handlers here, while
 * the shared tree-form base supplies selection, numbering and saving. An insert takes its parent
 * from m_selected, and the tree panel is disabled while a row is being edited so that this parent
 * cannot change. Printing first collects rows in m_printRows, then hands them to one of two
 * previews.
 */
#include "ClientRegionFormUnit.h"

#include "ClientRegionTreeUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/CodePage.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/TreeListReportUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("QX_CLIENT_REGION_TABLE");
const QString kKey = QStringLiteral("CLIENT_REGION_ID");
// A print row's text keeps at most this many GBK bytes.
constexpr int kPrintTextBytes = 20;

// Built on the first call and shared by both previews, so the returned reference stays valid
// between prints.
const TTreeListReport& RegionReport() {
    static const TTreeListReport report{
        QStringLiteral("RepRegion"),
        QStringLiteral("RepRegionOrder"),
        QStringLiteral("客户区域列表"),
        {{QStringLiteral("客户区域"), QStringLiteral("CLIENT_REGION_NAME"), 90, 80},
         {QStringLiteral("备注"), QStringLiteral("NOTE"), 100, 95}},
        {{QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域")}, {QStringLiteral("NOTE"), QStringLiteral("备注")}}};
    return report;
}

}  // namespace

TClientRegionForm::TClientRegionForm(QWidget* owner) : TTreeRecordForm(owner, kTable, kKey) {
    setObjectName(QStringLiteral("ClientRegionForm"));
    setWindowTitle(QStringLiteral("客户区域资料录入编辑窗口"));
    resize(720, 420);

    auto* box = new QGroupBox(QStringLiteral("客户区域资料"), Panel1);
    box->setObjectName(QStringLiteral("Panel_Region"));
    auto* grid = new QGridLayout(box);
    using TreeWindow::AddFieldEdit;
    QXDBEdit_CLIENT_REGION_NAME = AddFieldEdit(box, grid, 0, 0, QStringLiteral("QXDBEdit_CLIENT_REGION_NAME"),
                                               QStringLiteral("区域名称"), QStringLiteral("CLIENT_REGION_NAME"), DS);
    QXDBEdit_NOTE = AddFieldEdit(box, grid, 1, 0, QStringLiteral("QXDBEdit_NOTE"), QStringLiteral("备注"),
                                 QStringLiteral("NOTE"), DS);
    QXDBEdit_ORDER_ID = AddFieldEdit(box, grid, 2, 0, QStringLiteral("QXDBEdit_ORDER_ID"), QStringLiteral("序号"),
                                     QStringLiteral("ORDER_ID"), DS);
    const auto audit = TreeWindow::AddAuditEdits(box, grid, 3, DS);
    QXDBEdit_EDIT_NAME = audit[0];
    QXDBEdit_EDIT_DATE = audit[1];
    QXDBEdit_CREATE_NAME = audit[2];
    QXDBEdit_CREATE_DATE = audit[3];
    // Name and note span columns 1 to 3. The stretch on row 5 takes the surplus height, so the
    // rows above are not pulled apart.
    grid->addWidget(QXDBEdit_CLIENT_REGION_NAME, 0, 1, 1, 3);
    grid->addWidget(QXDBEdit_NOTE, 1, 1, 1, 3);
    grid->setRowStretch(5, 1);
    Body->addWidget(box, 1);
}

// Both handlers capture this form. A state change raised while the base class is being torn down
// would otherwise call into members that are already destroyed.
TClientRegionForm::~TClientRegionForm() {
    // The query and the data source outlive this part of the window.
    Query->AfterInsert = nullptr;
    DS->OnStateChange = nullptr;
}

void TClientRegionForm::FormCreate() {
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = QStringLiteral("客户区域资料录入编辑");
    TQXDForm::FormCreate();
    Query->SetTableName(kTable);
    ClientRegionTree::SetWriteStatements(UpdateSQL1);

    // A typed order number that a sibling holds is refused, not replaced.
    DescribeNodeRows(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域"), QXDBEdit_ORDER_ID, true);

    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    // Has to follow the two tree handlers above, because Prepare puts its own handlers in front of
    // those it finds. The top node is loaded last, when the whole chain is in place.
    ClientRegionTree::Prepare(QXTreeView);
    LoadTreeTop();
}

void TClientRegionForm::FormShow() {
    TQXDForm::FormShow();
    SetNodeRowValues();
    QXTreeView->setFocus(Qt::OtherFocusReason);
}

void TClientRegionForm::FormActivate() { RunContext.HelpContext = 7; }

// ---- the tree ------------------------------------------------------------------

void TClientRegionForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    // Runs for each node as it opens, so a level's statements are set only when that level is
    // needed.
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

void TClientRegionForm::QueryAfterInsert() {
    // The new row hangs below the node selected when the insert began. This is the column the tree
    // loads children by, so without it the region would not appear under its parent.
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(m_selected.Id);
    QXDBEdit_CLIENT_REGION_NAME->setFocus(Qt::OtherFocusReason);
}

void TClientRegionForm::DSStateChange() {
    // While a row is added or edited the selection cannot move away from it.
    Panel_Tree->setEnabled(!Query->Editing());
}

// ---- commands ------------------------------------------------------------------

void TClientRegionForm::button_addClick() {
    // Must come first, since the level test reads m_selected.Node.
    RequireNode();
    // Counting the top node as level 0, a region on level 3 can still take a child on level 4,
    // while one on level 4 is refused.
    if (TQXTreeView::Level(m_selected.Node) >= ClientRegionTree::kDeepestLevel) {
        QXFun::ShowPrompt(QStringLiteral("客户区域只能有四级"));
        return;
    }
    NumberWithinSelected();
    TQXDForm::button_addClick();
}

void TClientRegionForm::button_editClick() {
    RequireNode();
    // The top node is fixed and has no table row, so editing it does nothing.
    if (!TopSelected()) EditNodeRow();
}

// An empty result allows the delete; any other text is the reason for refusing it. Only direct
// children and clients filed directly under the region are counted, which is enough because a
// region with children is already refused by the first test. A child present in the tree settles
// that test without a query.
QString TClientRegionForm::DeleteRefusal(const QString& id) const {
    auto count = [&id](const char* sql) {
        return QXFun::GetNumber(QString::fromLatin1(kDatabaseName), QString::fromLatin1(sql), {id});
    };
    // The table as well as the tree: a region added below it from another
    // seat counts.
    if (m_selected.Node->childCount() > 0 ||
        count("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ?") > 0)
        return QStringLiteral("请先删除该客户区域的下级客户区域");
    if (count("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = ?") > 0)
        return QStringLiteral("客户资料管理窗口里有该客户区域下的客户资料,不能删除该客户区域");
    return QString();
}

void TClientRegionForm::button_saveClick() {
    // With no row being added or edited there is no node row to store, so the base handler deals
    // with the click.
    if (!Query->Active() || !Query->Editing()) {
        TQXDForm::button_saveClick();
        return;
    }
    SaveNodeRow(QXDBEdit_CLIENT_REGION_NAME->text(), true);
}

// ---- printing -------------------------------------------------------------------

namespace {
const TreeWindow::TTreePrintTable& RegionPrintTable() {
    static const TreeWindow::TTreePrintTable table{kTable, kKey, QStringLiteral("CLIENT_REGION_NAME"),
                                                   {QStringLiteral("NOTE")}, kPrintTextBytes};
    return table;
}
}  // namespace

void TClientRegionForm::AddNodePrintRows(const QString& indent, bool numbered, const QString& name,
                                         const QString& nodeId, const QString& note) {
    // Appends without clearing, so the caller decides when a list starts. The limit counts GBK
    // bytes, two for a Chinese character: a name of twelve such characters (24 bytes) is cut to
    // ten. The note is passed on uncut.
    if (!name.isEmpty()) m_printRows.push_back({CodePage::LeftGbk(name, kPrintTextBytes), note});
    TreeWindow::AddTreePrintRows(m_printRows, RegionPrintTable(), indent, numbered, nodeId);
}

void TClientRegionForm::button_printClick() {
    PrintTreeList(
        [this](bool numbered) {
            // The rows of the previous print are kept for PrintRows, so they must be dropped
            // before collecting again. The result tells PrintTreeList whether there is anything to
            // print.
            m_printRows.clear();
            AddSelectedPrintRows(m_printRows, RegionPrintTable(), numbered);
            return !m_printRows.empty();
        },
        [this](bool withSerial) {
            if (withSerial) RepRegionOrderPreview();
            else RepRegionPreview();
        });
}

void TClientRegionForm::RepRegionPreview() {
    // The temporary owner of the preview lives to the end of this statement, so the window is
    // freed only after ShowModal returns.
    RepRegionPrevForm(this, m_printRows, false, RunContext.Company)->ShowModal();
}

void TClientRegionForm::RepRegionOrderPreview() {
    RepRegionPrevForm(this, m_printRows, true, RunContext.Company)->ShowModal();
}

std::unique_ptr<TPrevForm> RepRegionPrevForm(QWidget* owner, const std::vector<QStringList>& rows, bool withSerial,
                                             const QString& company) {
    return TreeListPrevForm(owner, RegionReport(), rows, withSerial, company);
}
