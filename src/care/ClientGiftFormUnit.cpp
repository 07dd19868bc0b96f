/*
 * Keeps the gift register as a list that depends on three things: the region selected in the tree,
 * the search condition and the sort order. BuildQuery joins them into one statement and skips the
 * work when nothing has changed. FormShow loads the tree, runs the search dialog and then builds
 * the first list; until then m_creating keeps the tree from building. Later a change of region
 * keeps the condition and the order, while a new search asks for the order again. The editor, the
 * status change and the printing share the list's Query.
 */
#include "ClientGiftFormUnit.h"
#include "CareListUnit.h"

#include "CareServices.h"
#include "GiftEntryUnit.h"
#include "GiftRules.h"
#include "SelectClientGiftShowEditFormUnit.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"
#include "staff/StaffServices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kConditionHead = QStringLiteral("查找条件：");

}  // namespace

TClientGiftForm::TClientGiftForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("ClientGiftForm"));
    setWindowTitle(QStringLiteral("客户礼品赠送管理窗口"));
    // The register starts from the top region, so SelectedRegion has a value even before a tree
    // node reports one.
    SelectedRegion = QString::fromLatin1(GiftRules::kTopRegion);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);
    // Records are saved in the editor, never here.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    TreeView1 = AddRegionTree(Panel1, body);

    // The two entries fix the order of column.Buttons, read by index below: 0 is the client
    // button, 1 the reminder button. The lambda stores the new grid in DBGrid1, which the wiring
    // further down needs.
    const ConfiguredList::TRightColumn column = ConfiguredList::AddRightColumn(
        Panel1, body,
        CareList::RightColumn({{QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料")},
                               {QStringLiteral("SpeedButton2"), QStringLiteral("事务提醒资料")}}),
        [this](QWidget* at) { return DBGrid1 = CareList::AddGrid(at, DS, Query); });
    QX3DLabel1 = column.Label;
    Panel_Bottom = column.Strip;
    SpeedButton1 = column.Buttons[0];
    SpeedButton2 = column.Buttons[1];

    FindFormDialog = new TFindFormDialog(this);
    QyClientFieldName = new db::DataSet(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    ClientCaptions::PrepareFieldQuery(*QyClientFieldName);
    // A second update object holds the statements for status changes, apart from the ones in
    // UpdateSQL1 that the editor uses.
    UpStatus = new db::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton2Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    // The grid's right mouse button drops the user's stored layout.
    m_rightClick = new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(this, [this] { DBGrid1->RestoreUserDefaults(); });
    });
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        const int row = DBGrid1->PaintingRow();
        const db::Field* status = Query->FindField(QStringLiteral("STATUS"));
        // With no row being painted, or no STATUS field in the query, the cell keeps the grid's
        // own colours.
        if (row < 0 || !status) return;
        const GiftRules::TRowColour colour =
            GiftRules::RegisterRowColour(Query->ValueAt(row, status->Index()).toString(), state & gdSelected);
        // An invalid colour means no change, so background and text can be set independently of
        // each other.
        if (colour.Background.isValid()) canvas->setBrush(colour.Background);
        if (colour.Text.isValid()) canvas->setPen(colour.Text);
    };
    TreeView1->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { TreeView1Change(node); };
}

// This body runs before the child widgets are destroyed, so the hook goes while the grid it
// watches still exists.
TClientGiftForm::~TClientGiftForm() {
    // The hook calls into this window, which is going.
    delete m_rightClick;
}

// Being static, it can be passed to GiftRules as a plain function, for the list's columns and for
// the print fields. It asks for the field rows at each call.
QString TClientGiftForm::ClientFieldCaption(const QString& column) {
    return ClientCaptions::ClientFieldCaption(ClientCaptions::ReadFieldRows(), column);
}

void TClientGiftForm::FormCreate() {
    // Follows the main window's client area: 1280 by 800 gives 1270 by 765, and a size of zero or
    // less falls back to 1014 or 700.
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    TQXDForm::FormCreate();
    GroupCaption = QString::fromUtf8(GiftRules::kGroup);
    ProgramCaption = QString::fromUtf8(GiftRules::kProgram);
    Query->SetTableName(QStringLiteral("QX_CLIENT_GIFT_TABLE"));
    GiftRules::SetStatements(UpdateSQL1);
    GiftRules::SetStatusStatements(UpStatus);
    // The same columns go to the query, the grid and the search. OpenEditor later takes them back
    // from the grid, so the grid's copy has to remain the list's description.
    const TFieldsDataArray columns = GiftRules::RegisterColumns(&TClientGiftForm::ClientFieldCaption);
    Query->SetFieldsData(columns);
    DBGrid1->SetFieldsData(columns);
    Query->SetCheckData(GiftRules::Checks());
    Query->ActiveStatus = true;
    for (const QString& status : GiftRules::EditAllowedStatuses()) Query->SetStatusEditValue(status);
    DBGrid1->FormName = QStringLiteral("ClientGiftForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_GIFT_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;
    // Read once per window; the insert data set in FormShow and the editor both use this value, so
    // the two agree on whether numbers are given automatically.
    AutoNumbering = IsSettingOn(QString::fromUtf8(GiftRules::kProgram));

    PrepareGiftSearch(FindFormDialog, columns, QStringLiteral("会员礼品赠送资料"), [this] { return EmployeePicker(); });
    // Set before the tree is prepared: while it holds, a node change only records the region and
    // runs no query. BuildQuery clears it.
    m_creating = true;
    ClientRegionTree::Prepare(TreeView1);
}

void TClientGiftForm::FormShow() {
    TQXDForm::FormShow();
    Query->SetInsertData(GiftRules::Inserts(AutoNumbering));
    Query->SetEditData(GiftRules::Edits());
    // The tree is loaded and its first node selected before the search, so SelectedRegion is
    // settled by the time BuildQuery runs at the end. An empty tree leaves the region as it was.
    TreeView1->LoadRoot();
    if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    if (FindFormDialog->Execute()) {
        TakeSearch();
    } else {
        // Opens empty, and asks no sort order until a search is confirmed.
        FindCondition = {GiftRules::NoRowCondition(), {}};
        // BuildQuery asks for an order only when SortOrder is empty, so filling it here avoids the
        // question for a list that has no rows.
        SortOrder = GiftRules::DefaultOrder();
        ConditionText.clear();
    }
    BuildQuery();
}

void TClientGiftForm::FormActivate() { RunContext.HelpContext = 19; }

// Only takes over the dialog's answer and runs no query; the callers follow it with BuildQuery.
// Choosing all data gives an empty condition, which leaves the region as the only limit.
void TClientGiftForm::TakeSearch() {
    FindCondition = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    ConditionText = kConditionHead + FindFormDialog->GetConditionText();
}

void TClientGiftForm::ShowCondition() {
    ConfiguredList::ShowConditionLabel(QX3DLabel1, ConditionText,
                                       std::max(100, QX3DLabel1->parentWidget()->width() - 10));
}

void TClientGiftForm::BuildQuery() {
    m_creating = false;
    // The guard refreshes the condition label on each way out, including the early return just
    // below.
    const auto condition = qScopeGuard([this] { ShowCondition(); });
    // Nothing is reopened while the list is open, was built before and still shows the same
    // region. The region alone would not be enough: a new search within the same region changes
    // the condition, which is why button_findClick resets m_built.
    if (Query->Active() && BuiltRegion == SelectedRegion && m_built) return;
    // The region part comes from the selected node at every build, so the
    // list always matches the tree.
    BuiltRegion = SelectedRegion;
    if (SortOrder.isEmpty()) {
        const QList<GiftRules::TSortEntry> entries = GiftRules::SortEntries(RunContext.DateDescending);
        // The answer counts from 1, the entries from 0: a choice of 3 takes entries[2]. The result
        // is kept in SortOrder, so moving to another region does not ask again.
        const int chosen = ChooseOneOf5(1, entries[0].Caption, entries[1].Caption, entries[2].Caption,
                                        entries[3].Caption, entries[4].Caption, QStringLiteral("排序方式选择"));
        // Cancelled: by date, then number.
        SortOrder = chosen > 0 ? entries[chosen - 1].OrderBy : GiftRules::DefaultOrder();
    }
    ConfiguredList::OpenList(Query, GiftRules::RegisterStatement(FindCondition, SelectedRegion, SortOrder));
    m_built = true;
}

void TClientGiftForm::TreeView1Change(QTreeWidgetItem* node) {
    SelectedRegion = node ? TreeView1->GetNodeId(node) : QString::fromLatin1(GiftRules::kTopRegion);
    // Without a node the list is closed rather than shown for the top region. Selecting a node
    // afterwards builds again even if its region equals BuiltRegion, because the query is no
    // longer active.
    if (!node) {
        Query->CloseQuery();
        return;
    }
    if (!m_creating) BuildQuery();
}

void TClientGiftForm::button_findClick() {
    if (!FindFormDialog->Execute()) return;
    TakeSearch();
    // Emptying the order makes BuildQuery ask for it again, and resetting m_built gets past its
    // early return. Both are needed when the region has not changed. A cancelled dialog returns
    // earlier and leaves the list alone.
    SortOrder.clear();
    m_built = false;
    BuildQuery();
}

// ---- commands ----------------------------------------------------------------------

TEmployeePicker* TClientGiftForm::EmployeePicker() {
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

void TClientGiftForm::OpenEditor(bool append) {
    if (!Query->Active()) return;
    // Status changes are given UpStatus for the same Query, so the editor's statements are put in
    // place before each edit.
    Query->SetUpdateObject(UpdateSQL1);
    std::unique_ptr<TSelectClientGiftShowEditForm> editor(TForm::Create<TSelectClientGiftShowEditForm>(this));
    editor->DataSet = Query;
    editor->Rights = Rights;
    editor->EmployeePicker = EmployeePicker();
    editor->ClientFieldQuery = QyClientFieldName;
    editor->AutoNumbering = AutoNumbering;
    editor->StartWithAdd = append;
    button_edit->setEnabled(false);
    // However the editor ends, the list gets its column descriptions back from the grid, and the
    // edit button follows the user's edit right again instead of simply being enabled. The guard
    // was declared after the editor, so it runs while the editor still exists.
    const auto restore = qScopeGuard([this] {
        Query->SetFieldsData(DBGrid1->FieldsData());
        button_edit->setEnabled(Rights.Edit);
    });
    if (OnEditor) OnEditor(editor.get());
    QXFun::ForceFocus(editor.get());
    editor->ShowModal();
}

void TClientGiftForm::button_addClick() { OpenEditor(true); }

void TClientGiftForm::button_editClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    OpenEditor(false);
}

// A double click takes the same way as the edit button, so an inactive or empty list opens nothing
// here either.
void TClientGiftForm::DBGrid1DblClick() { button_editClick(); }

void TClientGiftForm::button_checkClick() { ChangeGiftStatus(this, Query, UpStatus, false, OnStatusDialog); }

void TClientGiftForm::button_printClick() {
    if (!Query->Active()) return;
    Query->PrintRecords([this] {
        TPrintTableRequest r =
            ListPrintRequest(QStringLiteral("ClientGiftForm"), QStringLiteral("M,ClientGiftForm.Query"), Query);
        r.NewTemplateCaption = QStringLiteral("设置客户礼品赠送资料报表(报表模版)");
        r.DetailDataSet = QStringLiteral("D,ClientGiftForm.Query");
        const TPrintFieldsArray fields = GiftRules::RegisterPrintFields(&TClientGiftForm::ClientFieldCaption);
        r.PrintFieldsM = fields;
        r.ExcelReportName = QStringLiteral("客户礼品赠送资料报表");
        QList<TPrintFields> named;
        // Fields without a name stay in PrintFieldsM but are left out of the Excel columns.
        for (const TPrintFields& f : fields)
            if (!f.FieldName.isEmpty()) named << f;
        r.ExcelColumns = ConfiguredList::ExcelColumns(named);
        // The controls bound to Query are switched off while the chooser runs, and the guard
        // switches them on again even if it throws.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, r);
    });
}

void TClientGiftForm::SpeedButton1Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户礼品记录"));
        return;
    }
    SpeedButton1->setEnabled(false);
    // The button is disabled for as long as the client is being shown, so it cannot be opened
    // twice; the guard enables it again on each way out.
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ShowClientRecord(this, Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString(), QyClientFieldName);
}

void TClientGiftForm::SpeedButton2Click() {
    if (!Query->Active() || Query->IsEmpty()) return;
    SpeedButton2->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    // The record's client is passed in the field order of TClientRemindersCall, with this window's
    // own picker as the last value. The browse right is checked inside OpenClientReminders, so a
    // user without it gets the prompt from there.
    OpenClientReminders({this, Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString(),
                         Query->FieldByName(QStringLiteral("CLIENT_ID"))->AsString(),
                         Query->FieldByName(QStringLiteral("CLIENT_NAME"))->AsString(), EmployeePicker()});
}
