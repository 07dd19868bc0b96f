/*
 * Shows one row per client with the record count and the sums of the configured number columns for
 * one kind of service record. FormCreate turns the field rows and client captions into
 * m_statistics, whose parts serve the grid, the search dialog, the SELECT source and printing.
 * FormShow switches off the commands that change records, asks for a search and calls BuildQuery;
 * ChooseListOrder settles the order and ListOpened fills the footer. The strip buttons start from
 * the current client row and open the client, its records or its reminders.
 */
#include "ServiceStatisticsFormUnit.h"

#include "OneClientRecordsFormUnit.h"
#include "ServiceRecordListFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientRecordsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace {
constexpr int kButtonWidth = 137;
}  // namespace

// The second caption is built from the parameter and not from m_profile, because the base class is
// constructed before the members and m_profile does not exist yet at that point.
TServiceStatisticsForm::TServiceStatisticsForm(const TRecordKindProfile& profile, QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("相关") + RecordKind::Title(profile) +
                                                                QStringLiteral("资料")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("事务提醒资料")}},
                          kButtonWidth, 22),
      m_profile(profile) {
    setObjectName(profile.ReportFormKey);
    ShowListCommands(false, QStringLiteral("审核"));
    SpeedButton1 = StripButtons()[0];
    SpeedButton2 = StripButtons()[1];
    SpeedButton3 = StripButtons()[2];
    ConnectHandlers<TServiceStatisticsForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton1, &TServiceStatisticsForm::SpeedButton1Click},
        {SpeedButton2, &TServiceStatisticsForm::SpeedButton2Click},
        {SpeedButton3, &TServiceStatisticsForm::SpeedButton3Click},
    });
    // FormCreate opens this set, so its statement has to be prepared by then.
    QyClientField = new db::DataSet(this);
    QyClientField->setObjectName(QStringLiteral("QyClientField"));
    ClientCaptions::PrepareFieldQuery(*QyClientField);
}

TServiceStatisticsForm::~TServiceStatisticsForm() = default;

// The field table is opened and the search dialog prepared before m_statistics is built, because
// the build reads QyFieldName and its descriptions go to that dialog. The region tree follows
// last.
void TServiceStatisticsForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("数据统计报表");
    ProgramCaption = RecordKind::ReportCaption(m_profile);
    TQXDForm::FormCreate();
    DBGrid1->FormName = m_profile.ReportFormKey;
    DBGrid1->LayoutTable = m_profile.ReportLayoutTable;
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;
    const QString title = RecordKind::Title(m_profile);
    setWindowTitle(title + QStringLiteral("资料统计报表窗口"));

    OpenFieldTable(QStringLiteral("SELECT  *  FROM  %1 ORDER BY FIELD_ORDER").arg(m_profile.FieldTable),
                   [this] { SeedOrAbort([this] { RecordKind::SeedFieldTable(m_profile); }); });
    PrepareFindDialog(title + QStringLiteral("资料"), QStringLiteral("SELECT * FROM ") + m_profile.RecordTable);

    // The fields are taken once: a change of them shows at the next opening.
    QyClientField->Open();
    const QList<ServiceList::TClientCaption> clients = ServiceList::ClientCaptions(QyClientField);
    for (const ServiceList::TClientCaption& c : clients) RunContext.ClientCaptions.insert(c.Column, c.Caption);
    // Taken by position: client number first, client name second. A missing entry gives a default
    // caption and no access past the end.
    RunContext.ClientIdCaption = clients.value(0).Caption;
    RunContext.ClientNameCaption = clients.value(1).Caption;
    m_statistics = ServiceList::BuildStatistics(m_profile, ServiceList::ReadFieldRows(QyFieldName), clients);
    RecordKind::TKindState& state = RecordKind::State(m_profile);
    // Only fields that are columns of the kind pass on their captions. They go into the state kept
    // for the kind, which the list window fills as well.
    for (const ServiceList::TFieldRow& r : ServiceList::ReadFieldRows(QyFieldName))
        if (m_profile.IsColumn(r.FieldName)) state.FieldCaptions.insert(r.FieldName, r.DisplayName);
    // Query, grid and search dialog get the same descriptions, so a column has one meaning in all
    // three.
    Query->SetFieldsData(m_statistics.Descriptions);
    DBGrid1->SetFieldsData(m_statistics.Descriptions);
    FindFormDialog->SetFields(m_statistics.Descriptions);

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
    m_selected.Id = QString::fromLatin1(ClientRegionTree::kTopId);
    ClientRecords::EnableForOpener(SpeedButton3, TClientRecordKind::Reminders);
}

void TServiceStatisticsForm::FormShow() {
    TQXDForm::FormShow();
    // Nothing here changes a record: the commands that would are hidden and
    // disabled, so that their keys do nothing either.
    for (QAction* a : {button_add, button_edit, button_delete, button_save, button_cancel, button_check, Button_Other}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Has to be set before LoadTreeTop: loading selects a node, and the list must not be built
    // before the search is answered.
    m_suspended = true;
    LoadTreeTop();
    // After a cancelled search the list is built under a condition that shows nothing. The order
    // is set here too, so that ChooseListOrder finds one and does not ask about an empty list.
    if (!RunSearch()) {
        m_search = ServiceList::NoRows(m_profile);
        m_conditionText = QStringLiteral("查找条件：不显示资料");
        m_sortText = ServiceList::StatisticsOrder(m_profile, 1);
    }
    BuildQuery();
}

void TServiceStatisticsForm::FormActivate() { RunContext.HelpContext = 19; }

// The grid goes back to its defaults only when the side list mark of the kind was set, after the
// base class has closed.
void TServiceStatisticsForm::FormClose(TCloseAction& action) {
    TQXDForm::FormClose(action);
    if (RecordKind::ConsumeSideListMark(m_profile)) DBGrid1->RestoreAllDefaults();
}

int TServiceStatisticsForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

// Put together at each call from the SumList that FormCreate stored, so it is of use only once
// FormCreate has run.
QString TServiceStatisticsForm::ListSource() const {
    return ServiceList::StatisticsSource(m_profile, m_statistics.SumList);
}

// An order that is already set is kept, so the user is asked only while m_sortText is empty. The
// answer goes straight into StatisticsOrder: 1 stands for the first choice, the client number.
void TServiceStatisticsForm::ChooseListOrder() {
    if (!m_sortText.isEmpty()) return;
    // Cancelled: no order, and the question comes again at the next build.
    m_sortText = ServiceList::StatisticsOrder(
        m_profile, ChooseOneOf2(1, QStringLiteral("按客户编号排序"),
                                QStringLiteral("按") + RecordKind::Title(m_profile) + QStringLiteral("排序"),
                                QStringLiteral("排序方式选择")));
}

void TServiceStatisticsForm::ListOpened() {
    // One row per client: read them all now, so that the footer sums come
    // from the rows instead of running the grouping a second time.
    Query->RecordCount();
    // Must follow RecordCount, which brings in the rows these sums are taken from.
    Query->RefreshFooterSums();
}

// Returns false on cancel without changing a member; FormShow then sets the texts itself. Choosing
// all data leaves the condition empty.
bool TServiceStatisticsForm::RunSearch() {
    if (!FindFormDialog->Execute()) return false;
    m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    m_conditionText = QStringLiteral("查找条件：") + FindFormDialog->GetConditionText();
    return true;
}

void TServiceStatisticsForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

void TServiceStatisticsForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    PickKindTextValue(m_profile, value, id, fieldName);
}

// ---- client rows ------------------------------------------------------------------------

bool TServiceStatisticsForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// Reads the row the query stands on, so there must be one: the callers check ListEmpty first or
// hand its result to ClientRecords::Run.
QString TServiceStatisticsForm::Current(const char* column) const {
    return Query->FieldByName(QLatin1String(column))->AsString();
}

void TServiceStatisticsForm::SpeedButton1Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有") + RecordKind::Title(m_profile) + QStringLiteral("记录"));
        return;
    }
    SpeedButton1->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ShowClientRecord(this, Current("CLIENT_RECORD_ID"), QyClientField);
}

// An empty list ends this without a message, while the client button shows a prompt. The window is
// filled from the current row, then shown modally, and is freed when the method returns.
void TServiceStatisticsForm::SpeedButton2Click() {
    if (ListEmpty()) return;
    SpeedButton2->setEnabled(false);
    // Declared before the window's unique_ptr and so destroyed after it: the button comes back
    // only when the records window is gone.
    const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    const QString recordId = Current("CLIENT_RECORD_ID");
    std::unique_ptr<TOneClientRecordsForm> list(NewRecordsList());
    list->ClientRecordId = recordId;
    // Read afresh: another seat may have moved the client meanwhile.
    list->ClientRegionId =
        QXFun::GetString(QString::fromLatin1(kDatabaseName),
                         QStringLiteral("SELECT CLIENT_REGION_ID FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"), {recordId});
    list->ClientId = Current("CLIENT_ID");
    list->ClientName = Current("CLIENT_NAME");
    // The window gets this list's own query, not a copy, together with a name made of the form key
    // and ".Query"; printing below builds its name the same way.
    list->ClientData = Query;
    list->ClientDataName = m_profile.ReportFormKey + QStringLiteral(".Query");
    // Runs when the window has all its values, so a test sees it just as it will be shown.
    if (OnRecordsWindow) OnRecordsWindow(list.get());
    QXFun::ForceFocus(list.get());
    list->ShowModal();
}

// The call is filled inside the callback, so the client fields are not read before Run has been
// given the empty flag.
void TServiceStatisticsForm::SpeedButton3Click() {
    ClientRecords::Run(SpeedButton3, ClientRecords::Rule(TClientRecordKind::Reminders), ListEmpty(), QXChild, [this] {
        TClientRecordCall call;
        call.Owner = this;
        call.RecordId = Current("CLIENT_RECORD_ID");
        call.ClientId = Current("CLIENT_ID");
        call.ClientName = Current("CLIENT_NAME");
        call.Button = SpeedButton3;
        return call;
    });
}

// With a form key K the second argument reads "D,K.Query". Template and Excel export both take
// their columns from m_statistics.PrintFields, so they list the same fields.
void TServiceStatisticsForm::button_printClick() {
    Query->PrintRecords([this] {
        const QString title = RecordKind::Title(m_profile);
        TPrintTableRequest r = ListPrintRequest(
            m_profile.ReportTemplateKey, QStringLiteral("D,") + m_profile.ReportFormKey + QStringLiteral(".Query"), Query);
        r.NewTemplateCaption = QStringLiteral("设置") + title + QStringLiteral("统计报表(报表模版)");
        r.PrintFieldsM = PrintFieldsArray(m_statistics.PrintFields);
        r.ExcelReportName = title + QStringLiteral("统计报表");
        r.ExcelSerial = true;
        r.ExcelColumns = ConfiguredList::ExcelColumns(m_statistics.PrintFields);
        Query->DisableControls();
        // Each DisableControls needs its EnableControls. The guard supplies it also when the
        // chooser throws, so the grid does not stay cut off from the query.
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, r);
    });
}
