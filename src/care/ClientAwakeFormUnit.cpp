/*
 * Shows the reminders as a list steered by two inputs: the date period selected in the tree and
 * the condition from the search dialog. Both meet in OpenPeriod, which builds the statement and
 * reopens Query; the grid, the editor, the status change and the report all work on that one
 * Query. The constructor builds and wires the widgets, FormCreate gives them columns and nodes,
 * and FormShow opens the first list, so FindCondition, StartNodeIndex and ShowValidOnlyCaption
 * must be set before the window is shown.
 */
#include "ClientAwakeFormUnit.h"
#include "CareListUnit.h"

#include "EditRoomAwakeFormUnit.h"
#include "ReminderEntryUnit.h"
#include "ReminderRules.h"
#include "RepAwakeUnit.h"
#include "SetAwakeAutoIDFormUnit.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/ReminderPeriods.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "reports/fixed/PrevFormUnit.h"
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

TClientAwakeForm::TClientAwakeForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("ClientAwakeForm"));
    setWindowTitle(QStringLiteral("事务提醒资料管理窗口"));
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设置"));
    Button_Other->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);
    // The status button goes with the add button.
    DS->ButtonNew = button_check;
    // button_check now sits in the ButtonNew slot, so its own slot is emptied; the save and cancel
    // buttons hidden above are detached as well.
    DS->ButtonCheck = nullptr;
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    TreeWindow::AddTreePanel(Panel1, body, TreeView1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setRootIsDecorated(false);

    // The grid is created by the lambda, which also stores it in DBGrid1. The connections, the
    // hook and the paint handler below need that pointer, so they have to come after this call.
    const ConfiguredList::TRightColumn column = ConfiguredList::AddRightColumn(
        Panel1, body,
        CareList::RightColumn({{QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料")}}, kConditionHead),
        [this](QWidget* at) { return DBGrid1 = CareList::AddGrid(at, DS, Query); });
    QX3DLabel1 = column.Label;
    Panel_Bottom = column.Strip;
    SpeedButton1 = column.Buttons[0];

    FindFormDialog = new TFindFormDialog(this);
    QyClientFieldName = new db::DataSet(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    ClientCaptions::PrepareFieldQuery(*QyClientFieldName);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    // The grid's right mouse button drops the user's stored layout.
    m_rightClick = new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        // The hook sees other viewport events too. The type is tested first because the cast to
        // QMouseEvent is valid only for a mouse event.
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(this, [this] { DBGrid1->RestoreUserDefaults(); });
    });
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        PaintReminderRow(DBGrid1, Query, canvas, state);
    };
    TreeView1->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { TreeView1Change(node); };
}

// A destructor body runs before the base classes destroy the child widgets, so the hook is gone
// while the grid and this window's members still exist.
TClientAwakeForm::~TClientAwakeForm() {
    // The hook calls into this window, which is going.
    delete m_rightClick;
}

void TClientAwakeForm::FormCreate() {
    // The window is a little smaller than the main window's client area: 1280 by 800 gives 1270 by
    // 765. Where a size is not known (zero or less), 1014 or 700 stands in, each decided
    // separately.
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    TQXDForm::FormCreate();
    GroupCaption = QString::fromUtf8(ReminderRules::kGroup);
    ProgramCaption = QString::fromUtf8(ReminderRules::kProgram);
    Query->SetTableName(QStringLiteral("QX_CLIENT_AWAKE_TABLE"));
    ReminderRules::SetStatements(UpdateSQL1);
    // One column list serves the query, the grid and, further down, the search dialog. The grid's
    // copy is also what OpenEditor puts back into Query, so it must stay the list's own
    // description.
    const TFieldsDataArray columns = ReminderRules::Columns();
    Query->SetFieldsData(columns);
    DBGrid1->SetFieldsData(columns);
    Query->SetCheckData(ReminderRules::Checks());
    // This name differs from the window's object name, ClientAwakeForm; neither can be derived
    // from the other.
    DBGrid1->FormName = QStringLiteral("SelectCarAwakeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_AWAKE_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    TreeView1->HookEvents();
    // The nodes are added at top level in number order, so a node's position in the tree is its
    // period number. FormShow, TreeView1Change and button_findClick rely on that when they turn
    // positions into periods and back; a node inserted elsewhere would shift the periods after it.
    for (int node = 0; node < ReminderPeriods::kNodeCount; ++node)
        TreeView1->AddNode(nullptr, ReminderPeriods::Caption(node), QString::number(node));

    FindFormDialog->SetFields(columns);
    FindFormDialog->Caption = QStringLiteral("事务提醒资料");
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QX_CLIENT_AWAKE_TABLE  ");
    FindFormDialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    FindFormDialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    FindFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    // Three columns get a pick list; for other columns the value and the id stay as they were. The
    // employee picker is fetched inside the handler, so it is not created until somebody searches
    // by employee.
    FindFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        if (fieldName == u"AWAKE_NAME") QXFun::SelectAwakeName(value, id);
        else if (fieldName == u"AWAKE_RESULT") QXFun::SelectAwakeResult(value, id);
        else if (fieldName == u"AWAKE_EMPLOYEE_NAME") QXFun::SelectEmployeeNames(EmployeePicker()->Window(), value, id);
    };
}

void TClientAwakeForm::FormShow() {
    TQXDForm::FormShow();
    // A reminder added from this list starts with kNoClient as its client, the same value
    // SpeedButton1Click tests for before it opens a client.
    Query->SetInsertData(ReminderRules::Inserts(QString::fromLatin1(ReminderRules::kNoClient)));
    Query->SetEditData(ReminderRules::Edits());
    // StartNodeIndex counts only when a condition was set beforehand; otherwise the list starts at
    // node 0. The clamp keeps the index on an existing node: -3 becomes 0, and kNodeCount becomes
    // kNodeCount - 1.
    const int node = FindCondition.empty() ? 0 : std::clamp(StartNodeIndex, 0, ReminderPeriods::kNodeCount - 1);
    TreeView1->setCurrentItem(TreeView1->topLevelItem(node));
    // Selecting the node may already have opened the list through TreeView1Change, in which case
    // m_node equals node and a second query is spared. If no change was reported, for instance
    // because the node was current already, the list is opened here.
    if (m_node != node) OpenPeriod(node);
}

// ---- the list --------------------------------------------------------------------

void TClientAwakeForm::ShowCondition(const QString& text) {
    // The label gets the width of its parent less 10, but at least 100: a parent of 800 gives 790,
    // one of 60 gives 100.
    ConfiguredList::ShowConditionLabel(QX3DLabel1, text, std::max(100, QX3DLabel1->parentWidget()->width() - 10));
}

void TClientAwakeForm::OpenPeriod(int node) {
    // The start-up caption is shown once, with the first list. Were the flag not cleared, each
    // later change of period would overwrite the text of the user's own search.
    if (ShowValidOnlyCaption) {
        ShowValidOnlyCaption = false;
        ShowCondition(kConditionHead + QStringLiteral("状态 等于 有效提醒"));
    }
    m_node = node;
    // Today by the clock at each rebuild: a window left open over midnight
    // lists the new day's reminders.
    ConfiguredList::OpenList(Query, ReminderPeriods::ListStatement(FindCondition, node, Now().date()));
}

void TClientAwakeForm::TreeView1Change(QTreeWidgetItem* node) {
    if (!node) return;
    const int index = TreeView1->indexOfTopLevelItem(node);
    // indexOfTopLevelItem returns -1 for an item that is not at top level, which leaves the
    // present list standing.
    if (index >= 0) OpenPeriod(index);
}

void TClientAwakeForm::button_findClick() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A current item need not be selected, so both are tested; the search narrows a period and
    // needs to know which one.
    if (!node || !node->isSelected()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个事务提醒日期范围(节点)"));
        return;
    }
    if (!FindFormDialog->Execute()) return;
    // Asking for all data empties the condition, so only the period limits the list. Cancelling
    // the dialog returned above, with the former condition and caption kept.
    FindCondition = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    ShowCondition(kConditionHead + FindFormDialog->GetConditionText());
    OpenPeriod(TreeView1->indexOfTopLevelItem(node));
}

// ---- commands ----------------------------------------------------------------------

TEmployeePicker* TClientAwakeForm::EmployeePicker() {
    // Created at the first request and then reused, so the search dialog and the editor share one
    // picker.
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

// The editor gets the list's own Query, not a copy, so it works on the record that is current in
// the grid. With append set it is told to start a new record when shown. A closed query opens no
// editor.
void TClientAwakeForm::OpenEditor(bool append) {
    if (!Query->Active()) return;
    std::unique_ptr<TEditRoomAwakeForm> editor(TForm::Create<TEditRoomAwakeForm>(this));
    editor->DataSet = Query;
    editor->Rights = Rights;
    editor->EmployeePicker = EmployeePicker();
    editor->QyClientFieldName = QyClientFieldName;
    editor->AppendOnShow = append;
    // The editor installs its own descriptions; the list's come back after.
    const auto restore = qScopeGuard([this] { Query->SetFieldsData(DBGrid1->FieldsData()); });
    if (OnEditor) OnEditor(editor.get());
    QXFun::ForceFocus(editor.get());
    editor->ShowModal();
}

void TClientAwakeForm::button_addClick() { OpenEditor(true); }

void TClientAwakeForm::button_editClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    if (!MayChangeReminder(Rights, Query, ReminderRules::kRefuseEdit)) return;
    OpenEditor(false);
}

void TClientAwakeForm::DBGrid1DblClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // Anyone may read; the editor applies the rule to each change.
    OpenEditor(false);
}

void TClientAwakeForm::button_deleteClick() {
    // A refusal returns before the inherited handler, which carries out the deletion, is reached.
    if (!MayChangeReminder(Rights, Query, ReminderRules::kRefuseDelete)) return;
    TQXDForm::button_deleteClick();
}

void TClientAwakeForm::Button_OtherClick() {
    // The dialog can live on the stack because exec() returns only after it has closed.
    TSetAwakeAutoIDForm dialog;
    QXFun::ForceFocus(&dialog);
    dialog.exec();
}

void TClientAwakeForm::button_checkClick() { ChangeReminderStatus(this, Rights, Query, OnStatusDialog); }

void TClientAwakeForm::button_printClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // The preview is built inside the callback and reads the list's own Query, which is why an
    // inactive or empty list is turned away first.
    Query->PrintRecords([this] { RepAwakePrevForm(this, *Query, RunContext.Company)->ShowModal(); });
}

void TClientAwakeForm::SpeedButton1Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有事务提醒记录"));
        return;
    }
    const QString client = Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
    if (client == QLatin1String(ReminderRules::kNoClient)) {
        QXFun::ShowPrompt(QStringLiteral("该事务提醒记录没有指定客户"));
        return;
    }
    SpeedButton1->setEnabled(false);
    // The button stays disabled while ShowClientRecord runs, so a second click cannot open the
    // client again. The guard enables it on each way out, an exception included.
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ShowClientRecord(this, client, QyClientFieldName);
}
