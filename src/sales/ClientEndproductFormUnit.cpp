/*
 * Manages the product sales of the client region selected in the tree. FormCreate reads the client
 * field captions and derives from them one set of descriptions for the query, the grid and the
 * search dialog; FormShow then loads the tree, asks for a search and calls BuildQuery, which opens
 * the list only when SalesList finds that it must. The buttons act on the current row and open
 * windows for the client, documents, reminders, payments and accessories. Several of them share
 * Query with the window they open, so update objects and button states are put back by scope
 * guards when that window closes.
 */
#include "ClientEndproductFormUnit.h"

#include "SaleDelete.h"
#include "SaleDocumentsUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"
#include "SelectClientSellEndProductFormUnit.h"
#include "SelectClientSellMneyEditFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "catalogue/CatalogueServices.h"
#include "clients/ClientRecordsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/Money.h"
#include "reports/chooser/PrintTableRequest.h"
#include "staff/StaffServices.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr int kButtonWidth = 137;
const QColor kUnverifiedRow(255, 210, 255);
// Shared by the client, reminder and accessory buttons when the list has no row.
const char* const kNoSale = "没有没有客户购买产品记录";
const char* const kAdjunctsFailed = "有该产品的配件记录删除过程发生错误";

// The opener lives in a function-local static, created at first use, so it can be registered
// before any window exists. It is returned by reference because RegisterSalePopup assigns to it; a
// later registration replaces the earlier one.
TSalePopupOpener& PopupOpener() {
    static TSalePopupOpener opener;
    return opener;
}

// A stored amount read with the money parser, as plain number text.
QString PlainAmount(const db::Field* field) {
    // The total takes a single value: adding the field to an empty sum is what runs it through the
    // parser.
    MoneyTotal t;
    t.Add(field->Value());
    return t.Sum().ToText();
}

}  // namespace

void RegisterSalePopup(TSalePopupOpener opener) { PopupOpener() = std::move(opener); }

TClientEndproductForm::TClientEndproductForm(QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料")},
                           {QStringLiteral("SpeedButton4"), QStringLiteral("相关电子文档资料")},
                           {QStringLiteral("SpeedButton6"), QStringLiteral("事务提醒资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("收款记录")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("配件资料")}},
                          kButtonWidth, 22) {
    setObjectName(QStringLiteral("ClientEndproductForm"));
    setWindowTitle(QStringLiteral("产品销售资料管理窗口"));
    ShowListCommands(true, QStringLiteral("审核"));
    const QList<QPushButton*> strip = StripButtons();
    // The strip returns its buttons in the order of the list given to the base, which is 1, 4, 6,
    // 2, 3 and not numerical: index 2 is SpeedButton6. Change the list and these indices together.
    SpeedButton1 = strip[0];
    SpeedButton4 = strip[1];
    SpeedButton6 = strip[2];
    SpeedButton2 = strip[3];
    SpeedButton3 = strip[4];
    ConnectHandlers<TClientEndproductForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton1, &TClientEndproductForm::SpeedButton1Click},
        {SpeedButton4, &TClientEndproductForm::SpeedButton4Click},
        {SpeedButton6, &TClientEndproductForm::SpeedButton6Click},
        {SpeedButton2, &TClientEndproductForm::SpeedButton2Click},
        {SpeedButton3, &TClientEndproductForm::SpeedButton3Click},
    });
    // Off while a sale is being edited; the reminders also while no window
    // for them is registered, and the settings button always.
    DS->SpeedButton1 = SpeedButton1;
    // The slot numbers of the data source are not the button numbers of this window; slot 2 takes
    // SpeedButton4, for example.
    DS->SpeedButton2 = SpeedButton4;
    DS->SpeedButton3 = SpeedButton2;
    DS->SpeedButton4 = SpeedButton3;
    DS->ButtonOther = nullptr;
    // SpeedButton6 has no slot because it depends on more than the editing state: it also needs a
    // registered opener for reminders.
    DS->OnStateChange = [this](db::DataSource&) {
        SpeedButton6->setEnabled(!RecordPickers::Editing(Query) && HasClientRecordOpener(TClientRecordKind::Reminders));
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ColourSaleRows(DBGrid1, Query, kUnverifiedRow);
    // Both helper datasets have this window as their parent, which deletes them; they are opened
    // in FormCreate.
    QyClientFieldName = new db::DataSet(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    ClientCaptions::PrepareFieldQuery(*QyClientFieldName);
    QyClientRegion = new db::DataSet(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyClientRegion->SetSQLText(
        QStringLiteral("SELECT CLIENT_REGION_NAME,CLIENT_REGION_ID   FROM  QX_CLIENT_REGION_TABLE"));
}

// The handler captures this window and uses its members, so it is removed before they are
// destroyed; a state change during the rest of the destruction would otherwise call into a window
// already partly gone.
TClientEndproductForm::~TClientEndproductForm() { DS->OnStateChange = nullptr; }

void TClientEndproductForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("产品销售资料管理");
    TQXDForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // The returned update objects are kept because later steps need them separately: UpStatus for
    // changing the status and UpMoney while payments are open.
    Updates = SaleRecord::PrepareQuery(*Query, UpdateSQL1, QStringLiteral("S"));
    // Runs before a sale row is deleted from this query; the text is handed over for a failure in
    // deleting the sale's accessory records.
    Query->BeforeDelete = [](db::DataSet& sales) {
        SaleDelete::BeforeSaleRowDelete(sales, QString::fromUtf8(kAdjunctsFailed));
    };
    DBGrid1->FormName = QStringLiteral("ClientEndproductForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    // The captions must be read first, since the descriptions, the print fields and the captions
    // in the run context are made from them.
    QyClientFieldName->Open();
    const ClientCaptions::TFieldRows captions = ClientCaptions::ReadFieldRows(QyClientFieldName);
    m_descriptions = SalesList::SaleListFields(captions);
    m_printFields = SalesList::SaleListPrintFields(captions);
    // The other windows read the client captions from the run context.
    for (const char* column : {"CLIENT_ID", "CLIENT_NAME"}) {
        const QString caption = ClientCaptions::ClientFieldCaption(captions, QLatin1String(column));
        RunContext.ClientCaptions.insert(QLatin1String(column), caption);
    }
    // The same two captions are stored again as single values beside the map entries, so both
    // forms have to be kept equal.
    RunContext.ClientIdCaption = ClientCaptions::ClientFieldCaption(captions, QStringLiteral("CLIENT_ID"));
    RunContext.ClientNameCaption = ClientCaptions::ClientFieldCaption(captions, QStringLiteral("CLIENT_NAME"));
    Query->SetFieldsData(m_descriptions);
    DBGrid1->SetFieldsData(m_descriptions);
    FindFormDialog->SetFields(m_descriptions);
    PrepareFindDialog(QStringLiteral("产品销售资料"), QStringLiteral("SELECT * FROM QX_CLIENT_BUY_TABLE"));

    QyClientRegion->Open();
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
    // The top node counts as selected from the start, so the first build has a node even before
    // the tree reports one.
    m_selected.Id = QString::fromLatin1(ClientRegionTree::kTopId);
    ClientRecords::EnableForOpener(SpeedButton6, TClientRecordKind::Reminders);
    Button_Other->setEnabled(false);
}

void TClientEndproductForm::FormShow() {
    TQXDForm::FormShow();
    // The settings button has no action in this window: shown to
    // administrators, never enabled.
    Button_Other->setVisible(RunContext.IsAdministrator);
    // The tree's first selection belongs to the showing: the list is built
    // once the search is answered.
    m_suspended = true;
    // Loading the top selects a node, which would build the list before the search is known; the
    // flag set above holds that back until BuildQuery clears it.
    LoadTreeTop();
    if (FindFormDialog->Execute()) {
        // An answer of all data becomes an empty condition, so nothing left over in the dialog's
        // fields restricts the list.
        m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
        m_conditionText = QStringLiteral("查找条件：") + FindFormDialog->GetConditionText();
    } else {
        // A cancelled search still goes through BuildQuery: the no-row condition and its own order
        // take the place of an answer.
        m_search = SalesList::SaleNoRows();
        m_conditionText = QStringLiteral("查找条件：不显示资料");
        m_sortText = QString::fromLatin1(SalesList::kSaleNoRowsOrder);
    }
    BuildQuery();
}

void TClientEndproductForm::FormActivate() { RunContext.HelpContext = 19; }

// Leaves 10 pixels of the panel free and does not go below zero: a width of 300 gives 290, a width
// of 6 gives 0 and not -4.
int TClientEndproductForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

void TClientEndproductForm::BuildQuery() {
    // Runs on each way out, also when nothing is built or the select throws, so the tree is not
    // left suspended and the condition label is refreshed.
    const auto finally = qScopeGuard([this] {
        m_suspended = false;
        ShowConditionLabel();
    });
    // SalesList decides from the selected node, the node last built, whether the query is open,
    // the search and the order. The order question is passed as a function, so whether the user is
    // asked is decided there and not here.
    const SalesList::TListBuild b =
        SalesList::BuildQuery(SalesList::SaleSource(m_descriptions), {m_selected.Id, m_lastBuiltNode, Query->Active(), m_search, m_sortText},
                              [] { return SalesList::ChooseSaleOrder(RunContext.DateDescending); });
    if (!b.Build) return;
    // The node and the order are noted only when a build takes place; they are the values the next
    // call compares with and reuses.
    m_lastBuiltNode = m_selected.Id;
    m_sortText = b.SortText;
    ConfiguredList::OpenList(Query, b.Statement);
}

void TClientEndproductForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

// Chooses the picker by the exact field name, upper case included; the picker fills the shown text
// and the condition through the references. For a field not named here nothing happens and both
// stay as they were.
void TClientEndproductForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (fieldName == u"ENDPRODUCT_TYPE_NAME") QXFun::SelectEndProductTypeFilter(TypePicker(), value, id, QStringLiteral("A"));
    else if (fieldName == u"ENDPRODUCT_NAME") QXFun::SelectEndProductNames(ProductPicker(), value, id);
    else if (fieldName == u"SELL_EMPLOYEE_NAME") QXFun::SelectEmployeeNames(EmployeePicker()->Window(), value, id);
    else if (fieldName == u"CLIENT_PHONE") BuildPhoneFilter(value, id, QStringLiteral("B"));
}

// ---- pickers -----------------------------------------------------------------------

TEmployeePicker* TClientEndproductForm::EmployeePicker() {
    // Like the three pickers below, fetched at first need and then kept, so opening the window
    // does not pay for pickers that are not used.
    if (!m_employees) m_employees = TEmployeePicker::Of(this);
    return m_employees;
}

TTreeNodePicker* TClientEndproductForm::TypePicker() {
    if (!m_types) m_types = CreateEndproductTypePicker(this);
    return m_types;
}

TForm* TClientEndproductForm::ProductPicker() {
    if (!m_products) m_products = CreateEndproductPicker(this);
    return m_products;
}

TSelectClientRegionForm* TClientEndproductForm::RegionPicker() {
    if (!m_regions) m_regions = CreateClientRegionPicker(this);
    return m_regions;
}

// ---- records ------------------------------------------------------------------------

bool TClientEndproductForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// Reads the current row, so callers first rule out a closed or empty list with ListEmpty.
QString TClientEndproductForm::RowText(const char* column) const {
    return Query->FieldByName(QLatin1String(column))->AsString();
}

// Opens the registered sale window to add (true, false), to edit (false, true) or with neither
// flag, as a double click does. Without a registered opener it does nothing.
void TClientEndproductForm::OpenPopup(bool add, bool edit) {
    const TSalePopupOpener& opener = PopupOpener();
    if (!opener) return;
    RefreshToday();
    button_add->setEnabled(false);
    button_edit->setEnabled(false);
    // The two buttons are not simply switched on again: the data source works out their state
    // anew, since the row or the editing state may have changed meanwhile.
    const auto enableAgain = qScopeGuard([this] { DS->StateChanged(); });
    opener({this, add, edit});
}

void TClientEndproductForm::button_addClick() { OpenPopup(true, false); }

void TClientEndproductForm::button_editClick() {
    if (ListEmpty()) return;
    OpenPopup(false, true);
}

// Also on an empty list.
void TClientEndproductForm::DBGrid1DblClick() { OpenPopup(false, false); }

void TClientEndproductForm::button_checkClick() {
    if (ListEmpty() || RecordPickers::Editing(Query)) return;
    // An empty answer means that no status was chosen, and the sale stays as it is.
    const QString chosen = SaleVerification::ChooseStatus(this, RowText("STATUS"), OnStatusDialog);
    if (chosen.isEmpty()) return;
    // No client dataset here: the totals go to the client's row by statement.
    SaleVerification::ChangeSaleStatus(this, {Query, Updates.UpStatus, {}}, chosen);
}

void TClientEndproductForm::button_printClick() {
    Query->PrintRecords([this] {
        TPrintTableRequest r = ListPrintRequest(QStringLiteral("ClientEndproductForm"),
                                                QStringLiteral("M,ClientEndproductForm.Query"), Query);
        // The same query serves as master and as detail: templates reach it under "M" and under
        // "D".
        r.DetailDataSet = QStringLiteral("D,ClientEndproductForm.Query");
        r.NewTemplateCaption = QStringLiteral("设置产品销售资料报表(报表模版)");
        r.PrintFieldsM = PrintFieldsArray(m_printFields);
        r.ExcelReportName = QStringLiteral("产品销售资料报表");
        r.ExcelSerial = true;
        // The currency right is passed on because it has a say in which columns are exported.
        r.ExcelColumns = SalesList::SaleListExportColumns(m_printFields, Rights.Currency != 0);
        // Keeps the grid from following the query while the print window works with it; the guard
        // also covers an exception.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, r);
    });
}

// ---- the strip ------------------------------------------------------------------------

void TClientEndproductForm::SpeedButton1Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QString::fromUtf8(kNoSale));
        return;
    }
    // Blocks a second click while the record is open; the guard enables the button again even when
    // opening it throws.
    SpeedButton1->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ShowClientRecord(this, RowText("CLIENT_RECORD_ID"), QyClientFieldName);
}

void TClientEndproductForm::SpeedButton4Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买产品记录,不能有相关电子文档"));
        return;
    }
    SpeedButton4->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton4->setEnabled(true); });
    // The window's edit right decides adding, editing and deleting documents.
    OpenSaleFiles(this, {RowText("SELL_RECORD_ID"),
                         SaleFileHeader(RowText("CLIENT_ID"), RowText("CLIENT_NAME"), RowText("ENDPRODUCT_NAME")),
                         Rights.Edit != 0});
}

void TClientEndproductForm::SpeedButton6Click() {
    // Starts from the common rule for reminders and changes only the prompt for an empty list. The
    // call data is built by a function, so the current row need not be read when the list is
    // empty.
    ClientRecords::TButtonRule rule = ClientRecords::Rule(TClientRecordKind::Reminders);
    rule.EmptyPrompt = QString::fromUtf8(kNoSale);
    ClientRecords::Run(SpeedButton6, rule, ListEmpty(), QXChild,
                       [this] { return ClientRecords::CurrentClientCall(this, Query, Rights, SpeedButton6); });
}

void TClientEndproductForm::SpeedButton2Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    // Created once and reused, so the values of the current sale are assigned anew at each click;
    // a field left out here would keep the value of the sale shown before.
    if (!m_payments) m_payments.reset(TForm::Create<TSelectClientSellMneyEditForm>(this));
    TSelectClientSellMneyEditForm& p = *m_payments;
    p.ClientNumber = RowText("CLIENT_ID");
    p.ClientName = RowText("CLIENT_NAME");
    p.ClientRecordId = RowText("CLIENT_RECORD_ID");
    p.SellRecordId = RowText("SELL_RECORD_ID");
    p.RealMoney = PlainAmount(Query->FieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY")));
    p.PayMoney = PlainAmount(Query->FieldByName(QStringLiteral("ENDPRODUCT_PAY_MONEY")));
    p.OweMoney = PlainAmount(Query->FieldByName(QStringLiteral("ENDPRODUCT_OWE_MONEY")));
    p.EmployeePicker = EmployeePicker();
    p.Sales = Query;
    p.SaleMoneyUpdate = Updates.UpMoney;
    // No client query: the client totals go by statement.
    p.Clients = nullptr;
    p.ClientMoneyUpdate = nullptr;
    // Has to follow the assignments above, because the payments are loaded for the sale named
    // there.
    p.LoadPayments();
    SpeedButton2->setEnabled(false);
    // While the payment window is open, changes to the sale row are written through the money
    // update object; the guard puts back UpdateSQL1, so that later edits in the list use the
    // normal one again.
    Query->SetUpdateObject(Updates.UpMoney);
    const auto restore = qScopeGuard([this] {
        SpeedButton2->setEnabled(true);
        Query->SetUpdateObject(UpdateSQL1);
    });
    // Called before ShowModal, which does not return until the window is closed; a hook placed
    // after it could not reach the open window.
    if (OnPayments) OnPayments(&p);
    p.ShowModal();
}

void TClientEndproductForm::SpeedButton3Click() {
    // Unlike the empty list, a sale being edited is passed over without a prompt.
    if (RecordPickers::Editing(Query)) return;
    if (ListEmpty()) {
        QXFun::ShowPrompt(QString::fromUtf8(kNoSale));
        return;
    }
    const TSaleAdjunctOpener& opener = SaleAdjunctOpener();
    if (!opener) return;
    SpeedButton3->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton3->setEnabled(true); });
    // The list's query is the lines' master and, for their printing, the
    // sale dataset the templates know as ClientEndproductForm.Query.
    opener({this, Rights, RowText("SELL_RECORD_ID"), RowText("ENDPRODUCT_NAME"), Query, Query,
            QStringLiteral("M,ClientEndproductForm.Query")});
}

// The name is the key under which the launch table creates this window.
void RegisterSaleWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientEndproductForm"), &MakeLaunchedWindow<TClientEndproductForm>);
}
