/*
 * Runs the payments list window: the selected region and the search together decide which rows
 * Query holds, and the commands work on its current row. m_state carries search, sort and node
 * from one build to the next, and BuildQuery is the one place that turns them into an opened list.
 * FormCreate has to run first, because it fills the field descriptions, the list source and
 * UpStatus that searching, printing and verifying read. Editing and verifying share Query but save
 * through different update objects, so verifying puts the ordinary one back when it ends.
 */
#include "ClientSellPayMoneyFormUnit.h"

#include "PaymentRecord.h"
#include "SaleDocumentsUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"
#include "SelectClientMneyShowEditFormUnit.h"
#include "ShowClientEndproductNameFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientRecordsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"
#include "staff/StaffServices.h"

#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr int kButtonWidth = 137;
const QColor kUnverifiedRow(255, 210, 255);
// Used as object name, print form key and launch table key. The grid's FormName set in FormCreate
// is a different string.
const QString kFormKey = QStringLiteral("ClientSellPayMoneyForm");

}  // namespace

TClientSellPayMoneyForm::TClientSellPayMoneyForm(QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关产品销售资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("相关电子文档资料")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("相关客户资料")},
                           {QStringLiteral("SpeedButton4"), QStringLiteral("事务提醒资料")}},
                          kButtonWidth, 22) {
    setObjectName(kFormKey);
    setWindowTitle(QStringLiteral("客户付款资料管理窗口"));
    ShowListCommands(true, QStringLiteral("审核"));
    // No settings of its own.
    Button_Other->setVisible(false);
    // The indexes follow the order of the captions handed to the base constructor; reordering
    // those without these lines would put a handler behind the wrong caption.
    SpeedButton1 = StripButtons()[0];
    SpeedButton2 = StripButtons()[1];
    SpeedButton3 = StripButtons()[2];
    SpeedButton4 = StripButtons()[3];
    ConnectHandlers<TClientSellPayMoneyForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton1, &TClientSellPayMoneyForm::SpeedButton1Click},
        {SpeedButton2, &TClientSellPayMoneyForm::SpeedButton2Click},
        {SpeedButton3, &TClientSellPayMoneyForm::SpeedButton3Click},
        {SpeedButton4, &TClientSellPayMoneyForm::SpeedButton4Click},
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    ColourUnverifiedRows(DBGrid1, Query, kUnverifiedRow);
    QyClientField = new db::DataSet(this);
    QyClientField->setObjectName(QStringLiteral("QyClientField"));
    // Only prepared here; FormCreate opens it before reading the client captions.
    ClientCaptions::PrepareFieldQuery(*QyClientField);
    m_sortCaptions = PaymentList::SortCaptions();
}

TClientSellPayMoneyForm::~TClientSellPayMoneyForm() = default;

void TClientSellPayMoneyForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户付款资料管理");
    TQXDForm::FormCreate();
    // Kept apart from UpdateSQL1: this one saves a status change, that one an ordinary edit.
    UpStatus = PaymentRecord::PrepareQuery(*Query, UpdateSQL1);
    QyClientField->Open();
    // Needs QyClientField open, since the client captions come from its rows. The result then
    // feeds the list source, query, grid, find dialog and printing, so it is built before all of
    // them.
    m_fields = PaymentList::Fields(ClientCaptions::ReadFieldRows(QyClientField));
    m_source = PaymentList::ListSource(m_fields);
    Query->SetFieldsData(m_fields);
    DBGrid1->SetFieldsData(m_fields);
    DBGrid1->FormName = QStringLiteral("ClientServerPayMoneyForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;
    DBGrid1->SetHundredRows(true);

    PrepareFindDialog(QStringLiteral("客户付款资料"), QStringLiteral("SELECT * FROM QX_CLIENT_PAY_MONEY_TABLE"));
    FindFormDialog->SetFields(m_fields);

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
    // Gives BuildQuery a region even if no tree selection has arrived yet.
    m_selected.Id = QString::fromLatin1(ClientRegionTree::kTopId);
    ClientRecords::EnableForOpener(SpeedButton4, TClientRecordKind::Reminders);
}

void TClientSellPayMoneyForm::FormShow() {
    TQXDForm::FormShow();
    Query->SetEditData(RecordRules::AuditEdits());
    // Payments are entered per sale.
    button_add->setVisible(false);
    button_add->setEnabled(false);
    // The tree's first selection belongs to the showing: the list is built
    // once the search is answered.
    m_suspended = true;
    LoadTreeTop();
    // A cancelled search still leads to a build, with the condition and order for an empty list.
    // Filling SortText matters because a blank one is how RunSearch has the sort asked again.
    if (!RunSearch()) {
        m_state.Search = PaymentList::NoRows();
        m_state.SortText = PaymentList::NoRowsOrder();
        m_conditionText = QStringLiteral("查找条件：不显示资料");
    }
    // Also lifts the suspension, so from here on a change of node rebuilds the list by itself.
    BuildQuery();
}

void TClientSellPayMoneyForm::FormActivate() { RunContext.HelpContext = 19; }

// Leaves a 10 pixel margin but never goes negative: a panel 300 wide gives 290, one 6 wide gives 0
// rather than -4.
int TClientSellPayMoneyForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

// Made at the first call, then shared by the search, the editor and the sale view.
TEmployeePicker* TClientSellPayMoneyForm::EmployeePicker() {
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

// ---- the list ------------------------------------------------------------------------

bool TClientSellPayMoneyForm::RunSearch() {
    // Returns before m_state is touched, so cancelling a later search leaves the list as it was.
    if (!FindFormDialog->Execute()) return false;
    m_state.Search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    // The brackets hold an OR together when another condition is joined with AND: (a OR b) AND c,
    // not a OR (b AND c). An empty search stays empty, because a bare () is not valid SQL.
    if (!m_state.Search.empty()) m_state.Search.text = QLatin1Char('(') + m_state.Search.text + QLatin1Char(')');
    // The sort is asked again, and the search covers every region until
    // the node changes.
    m_state.SortText.clear();
    m_state.LastBuiltNode.clear();
    m_conditionText = QStringLiteral("查找条件：") + FindFormDialog->GetConditionText();
    return true;
}

void TClientSellPayMoneyForm::button_findClick() {
    if (!RunSearch()) return;
    BuildQuery();
}

void TClientSellPayMoneyForm::BuildQuery() {
    // Runs on every way out, including when nothing is built or opening throws; otherwise the tree
    // could stay suspended after FormShow.
    const auto finally = qScopeGuard([this] {
        m_suspended = false;
        ShowConditionLabel();
    });
    m_state.Node = m_selected.Id;
    m_state.Open = Query->Active();
    // The sort question is passed as a function, so the user sees it only when
    // SalesList::BuildQuery calls for it. The chosen caption is turned into an order clause that
    // also depends on the date direction setting.
    const SalesList::TListBuild build = SalesList::BuildQuery(m_source, m_state, [this] {
        return PaymentList::SortClause(ChooseOneOf4(0, m_sortCaptions[0], m_sortCaptions[1], m_sortCaptions[2],
                                                    m_sortCaptions[3], QStringLiteral("排序方式选择")),
                                       RunContext.DateDescending);
    });
    // Without a build the sort and the last built node stay untouched, so they keep describing the
    // list that is on screen.
    if (!build.Build) return;
    m_state.SortText = build.SortText;
    m_state.LastBuiltNode = m_state.Node;
    ConfiguredList::OpenList(Query, build.Statement);
}

void TClientSellPayMoneyForm::QXTreeViewChange(QTreeWidgetItem* node) {
    // Take runs even while suspended, so the build at the end of FormShow already sees the tree's
    // first selection. When it refuses the node the query is closed, lest the previous region's
    // rows stay under a different selection.
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    if (!m_suspended) BuildQuery();
}

void TClientSellPayMoneyForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

// Picks the helper by field name; for other fields value and id go back unchanged.
void TClientSellPayMoneyForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (fieldName == u"PAY_EMPLOYEE_NAME") QXFun::SelectEmployeeNames(EmployeePicker()->Window(), value, id);
    else if (fieldName == u"PAY_MONEY_NAME") QXFun::SelectPayMoneyName(value, id);
    else if (fieldName == u"CLIENT_PHONE") BuildPhoneFilter(value, id, QStringLiteral("B"));
}

// ---- the payments ----------------------------------------------------------------------

bool TClientSellPayMoneyForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// Not the opposite of ListEmpty: an open query without rows counts as browsing, one with an edit
// under way does not.
bool TClientSellPayMoneyForm::Browsing() const { return Query->Active() && !Query->Editing(); }

// Reads the current row, so callers check ListEmpty first.
QString TClientSellPayMoneyForm::Text(const char* column) const {
    return Query->FieldByName(QLatin1String(column))->AsString();
}

// Shared by the edit button and the double click. The editor gets Query itself, not a copy, so
// both work on the same current row; an edit already under way is not entered a second time.
void TClientSellPayMoneyForm::OpenEditor() {
    if (ListEmpty() || Query->Editing()) return;
    Query->SetUpdateObject(UpdateSQL1);
    TSelectClientMneyShowEditForm editor(this);
    editor.EmployeePicker = EmployeePicker();
    editor.ClientNumber = Text("CLIENT_ID");
    editor.ClientName = Text("CLIENT_NAME");
    editor.DataSet = Query;
    editor.Rights = Rights;
    editor.UpStatus = UpStatus;
    editor.UpdateSQL1 = UpdateSQL1;
    // Every right off: the sale is only looked at from here.
    editor.ShowSale = [this](QWidget* owner) {
        OpenSaleView({owner, Text("SELL_RECORD_ID"), Text("CLIENT_ID"), Text("CLIENT_NAME"), TQXRights{},
                      EmployeePicker(), nullptr});
    };
    editor.Verify = [this](QWidget* owner) {
        return VerifyCurrent(owner, [this](TSetStatusForm* f) {
            if (OnStatusDialog) OnStatusDialog(f);
        });
    };
    button_edit->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    if (OnEditWindow) OnEditWindow(&editor);
    QXFun::ForceFocus(&editor);
    editor.ShowModal();
}

void TClientSellPayMoneyForm::button_editClick() { OpenEditor(); }

void TClientSellPayMoneyForm::DBGrid1DblClick() { OpenEditor(); }

bool ChangeListedPaymentStatus(QWidget* owner, TQXQuery* payments, db::UpdateSql* upStatus, db::UpdateSql* ordinary,
                               const QString& chosen) {
    // Runs after success, refusal or an exception. A record still in edit is cancelled first, then
    // the ordinary update object returns; without that the next edit would be saved through the
    // status statements.
    const auto restore = qScopeGuard([payments, ordinary] {
        if (payments->Editing()) payments->CancelRecord();
        payments->SetUpdateObject(ordinary);
    });
    return SaleVerification::ChangePaymentStatus(owner, {payments, upStatus, nullptr, nullptr, {}}, chosen);
}

// Gives false when there is no row, an edit is under way or no status is chosen, otherwise the
// result of the change. An edit must be refused here, because the clean-up in
// ChangeListedPaymentStatus would cancel it.
bool TClientSellPayMoneyForm::VerifyCurrent(QWidget* owner, const std::function<void(TSetStatusForm*)>& beforeShow) {
    if (ListEmpty() || Query->Editing()) return false;
    const QString chosen =
        SaleVerification::ChooseStatus(owner, Query->FieldByName(QStringLiteral("STATUS"))->AsString(), beforeShow);
    if (chosen.isEmpty()) return false;
    return ChangeListedPaymentStatus(owner, Query, UpStatus, UpdateSQL1, chosen);
}

void TClientSellPayMoneyForm::button_checkClick() {
    // The hook is looked up when the dialog is about to show, so one assigned late still runs and
    // an unset one is skipped.
    VerifyCurrent(this, [this](TSetStatusForm* f) {
        if (OnStatusDialog) OnStatusDialog(f);
    });
}

void TClientSellPayMoneyForm::button_printClick() {
    Query->PrintRecords([this] {
        // One field list serves both the print template and the Excel columns, so the two agree.
        const QList<TPrintFields> fields = PaymentList::PrintFields(m_fields);
        TPrintTableRequest r = ListPrintRequest(kFormKey, QStringLiteral("D,ClientSellPayMoneyForm.Query"), Query);
        r.NewTemplateCaption = QStringLiteral("设置产品销售收款资料报表(报表模版)");
        r.PrintFieldsM = PrintFieldsArray(fields);
        r.ExcelReportName = QStringLiteral("产品销售收款资料报表");
        r.ExcelColumns = ConfiguredList::ExcelColumns(fields);
        // Keeps the grid from following Query while the chooser is at work; the guard switches it
        // back on even after an exception.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, r);
    });
}

// ---- the strip ------------------------------------------------------------------------

void TClientSellPayMoneyForm::SpeedButton1Click() {
    // A closed query or an edit under way ends silently; the prompt is for an open list without
    // rows.
    if (!Browsing()) return;
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户付款记录"));
        return;
    }
    // The window's rights: its edit right lets the sale's documents change.
    OpenSaleView({this, Text("SELL_RECORD_ID"), Text("CLIENT_ID"), Text("CLIENT_NAME"), Rights, EmployeePicker(),
                  SpeedButton1});
}

void TClientSellPayMoneyForm::SpeedButton2Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户付款记录,不能有相关电子文档"));
        return;
    }
    const QString sale = Text("SELL_RECORD_ID");
    // The product name is read from the sale's own record, with the sale number bound to the
    // placeholder rather than written into the SQL.
    const QString product = QXFun::GetString(
        QString::fromLatin1(kDatabaseName),
        QStringLiteral("SELECT ENDPRODUCT_NAME FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"), {sale});
    // Stays off until the call returns, so a second click cannot start it again meanwhile.
    SpeedButton2->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    // The list's edit right decides adding, editing and deleting documents.
    OpenSaleFiles(this, {sale, SaleFileHeader(Text("CLIENT_ID"), Text("CLIENT_NAME"), product), bool(Rights.Edit)});
}

void TClientSellPayMoneyForm::SpeedButton3Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有产品销售收款记录"));
        return;
    }
    SpeedButton3->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton3->setEnabled(true); });
    // Looks the client up by CLIENT_RECORD_ID, not the CLIENT_ID used for headers, and reuses the
    // caption query already open.
    ShowClientRecord(this, Text("CLIENT_RECORD_ID"), QyClientField);
}

void TClientSellPayMoneyForm::SpeedButton4Click() {
    ClientRecords::TButtonRule rule = ClientRecords::Rule(TClientRecordKind::Reminders);
    rule.EmptyPrompt = QStringLiteral("没有客户付款记录");
    // The call data is built in a function, so the current row is read only if Run asks for it; an
    // empty list has none to read.
    ClientRecords::Run(SpeedButton4, rule, ListEmpty(), QXChild,
                       [this] { return ClientRecords::CurrentClientCall(this, Query, Rights, SpeedButton4); });
}

void RegisterPaymentWindows(TLaunchTable& table) {
    table.Register(kFormKey, &MakeLaunchedWindow<TClientSellPayMoneyForm>);
}
