/*
 * Runs the window that lists one kind of service record beside a tree of client regions.
 * FormCreate binds the query, grid and search dialog to the tables the profile names, then
 * OrderQueryFields builds the SELECT source and SetupGridColumns the column descriptions, both
 * from the rows in QyFieldName. FormShow asks for a search, leaves its outcome in m_search,
 * m_conditionText and, on cancel, m_sortText, and ends in BuildQuery. The handlers work on the
 * current row of Query, which is also handed to the editor and to the verification. After a change
 * of the field settings the column steps and BuildQuery run again in the same order.
 */
#include "ServiceRecordListFormUnit.h"

#include "EditServiceRecordFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"
#include "ServiceWindowPartsUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientRecordsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

namespace {

constexpr int kButtonWidth = 137;

}  // namespace

// The profile is copied into m_profile, so the caller's object need not outlive the window.
// NewEditor, NewSettings and OpenFiles are pure virtual and are reached only from the handlers,
// when the subclass is complete; a call from this constructor could not reach the subclass.
TServiceRecordListForm::TServiceRecordListForm(const TRecordKindProfile& profile, QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("相关电子文档资料")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("事务提醒资料")}},
                          kButtonWidth, 22),
      m_profile(profile) {
    setObjectName(profile.ListFormKey);
    ShowListCommands(true, QStringLiteral("审核"));
    // The indexes follow the order of the captions passed to the base constructor, so a caption
    // moved there has to move here too.
    SpeedButton1 = StripButtons()[0];
    SpeedButton2 = StripButtons()[1];
    SpeedButton3 = StripButtons()[2];
    ConnectHandlers<TServiceRecordListForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton1, &TServiceRecordListForm::SpeedButton1Click},
        {SpeedButton2, &TServiceRecordListForm::SpeedButton2Click},
        {SpeedButton3, &TServiceRecordListForm::SpeedButton3Click},
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        ServiceWindows::PaintUnverified(DBGrid1, Query, canvas, state);
    };
    // Only prepared here. SetupGridColumns opens it, so its statement has to be in place before
    // FormCreate runs.
    QyClientField = new db::DataSet(this);
    QyClientField->setObjectName(QStringLiteral("QyClientField"));
    ClientCaptions::PrepareFieldQuery(*QyClientField);
}

TServiceRecordListForm::~TServiceRecordListForm() = default;

// The order counts: OpenFieldTable comes before OrderQueryFields and SetupGridColumns because both
// read QyFieldName, and PrepareFindDialog comes before SetupGridColumns hands the dialog its
// fields.
void TServiceRecordListForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = RecordKind::ManageCaption(m_profile);
    TQXDForm::FormCreate();
    Query->SetTableName(m_profile.RecordTable);
    DBGrid1->FormName = m_profile.ListFormKey;
    DBGrid1->LayoutTable = m_profile.ListLayoutTable;
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    RecordKind::SetRecordStatements(Query, UpdateSQL1, m_profile);
    ServiceList::FollowMoments(*Query, m_profile);
    Query->SetCheckData(RecordKind::RecordChecks(m_profile, QString()));
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->BeforeDelete = [this](db::DataSet& records) { QueryBeforeDelete(records); };
    setWindowTitle(RecordKind::ManageCaption(m_profile) + QStringLiteral("窗口"));

    // The rows come in FIELD_ORDER, which is the slot order of the columns. The seeding is passed
    // along as a callback and does not run at this point by itself.
    OpenFieldTable(QStringLiteral("SELECT  *  FROM  %1 ORDER BY FIELD_ORDER").arg(m_profile.FieldTable),
                   [this] { SeedOrAbort([this] { RecordKind::SeedFieldTable(m_profile); }); });
    PrepareFindDialog(RecordKind::Title(m_profile) + QStringLiteral("资料"),
                      QStringLiteral("SELECT * FROM ") + m_profile.RecordTable);
    // Read once for the window; FormShow passes the value on to the insert rules.
    m_autoNumber = RecordKind::NumberingOn(m_profile);
    OrderQueryFields();
    SetupGridColumns();

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
    // Starts at the top of the region tree, so that a region is set before the tree reports a
    // selection.
    m_selected.Id = QString::fromLatin1(ClientRegionTree::kTopId);
    ClientRecords::EnableForOpener(SpeedButton3, TClientRecordKind::Reminders);
}

// The insert and edit rules are set again at each showing. Then the tree top is loaded, the search
// is asked for, and only after its answer is the list built.
void TServiceRecordListForm::FormShow() {
    TQXDForm::FormShow();
    Query->SetInsertData(RecordKind::InsertRules(m_profile, QStringLiteral("S"), m_autoNumber));
    Query->SetEditData(RecordRules::AuditEdits());
    Button_Other->setVisible(RunContext.IsAdministrator);
    // The tree's first selection belongs to the showing: the list is built
    // once the search is answered.
    m_suspended = true;
    LoadTreeTop();
    // A cancelled search still builds the list, but under a condition that shows no records. The
    // banner says so, and the order falls back to the kind's number column.
    if (!RunSearch()) {
        m_search = ServiceList::NoRows(m_profile);
        m_conditionText = QStringLiteral("查找条件：不显示资料");
        m_sortText = QStringLiteral(" ORDER BY A.") + m_profile.NumberColumn;
    }
    BuildQuery();
}

void TServiceRecordListForm::FormActivate() { RunContext.HelpContext = 19; }

// The grid returns to its defaults only if the kind's list mark was set, and only after the base
// class has done its own closing work.
void TServiceRecordListForm::FormClose(TCloseAction& action) {
    TQXDForm::FormClose(action);
    if (RecordKind::ConsumeListMark(m_profile)) DBGrid1->RestoreAllDefaults();
}

// Leaves 10 pixels of the panel free and never goes negative: a panel 300 wide gives 290, one 6
// wide gives 0.
int TServiceRecordListForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

// On cancel it returns before touching any member, so the caller decides what the list shows.
// Choosing all data gives an empty condition, which means no restriction.
bool TServiceRecordListForm::RunSearch() {
    if (!FindFormDialog->Execute()) return false;
    m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    // The brackets keep the search one operand when it is joined with other conditions: "a OR b"
    // becomes "(a OR b)", so a following AND cannot bind to b alone. An empty text stays empty,
    // since "()" is not valid SQL.
    if (!m_search.empty()) m_search.text = QLatin1Char('(') + m_search.text + QLatin1Char(')');
    m_conditionText = QStringLiteral("查找条件：") + FindFormDialog->GetConditionText();
    return true;
}

// ---- columns ---------------------------------------------------------------------

void TServiceRecordListForm::OrderQueryFields() {
    Query->CloseQuery();
    // The grid shows the query's columns in their order: the configured
    // ones in slot order with what the descriptions put between them.
    const QList<ServiceList::TFieldRow> rows = ServiceList::ReadFieldRows(QyFieldName);
    // This first build serves only the SELECT source, so it goes without client captions and with
    // the date flag off. SetupGridColumns builds the columns that are kept in m_columns.
    const ServiceList::TColumns columns = ServiceList::BuildColumns(m_profile, rows, {}, false);
    m_source =
        ServiceList::ListSource(m_profile, ServiceList::DescribedColumns(columns.Descriptions), m_profile.ListMomentGap);
}

// Reads the client captions afresh, rebuilds m_columns with them and gives the same descriptions
// to query, grid and search dialog, so that the three agree on the columns.
void TServiceRecordListForm::SetupGridColumns() {
    // This method also runs after a settings change, when the set is still open from the last
    // time; closing it first makes Open read the captions again.
    if (QyClientField->Active()) QyClientField->Close();
    QyClientField->Open();
    const QList<ServiceList::TClientCaption> clients = ServiceList::ClientCaptions(QyClientField);
    m_columns = ServiceList::BuildColumns(m_profile, ServiceList::ReadFieldRows(QyFieldName), clients,
                                          RunContext.DateDescending);
    // The other windows read the captions from the run context.
    for (const ServiceList::TClientCaption& c : clients) RunContext.ClientCaptions.insert(c.Column, c.Caption);
    // The captions are taken by position: the first entry must be the client number and the second
    // the client name. With a shorter list, value() yields a default entry instead of reading past
    // the end.
    RunContext.ClientIdCaption = clients.value(0).Caption;
    RunContext.ClientNameCaption = clients.value(1).Caption;
    // A reference to the state kept for the kind, not a copy, so the captions inserted below stay
    // there after this method returns.
    RecordKind::TKindState& state = RecordKind::State(m_profile);
    for (const ServiceList::TFieldRow& r : m_columns.Taken) state.FieldCaptions.insert(r.FieldName, r.DisplayName);
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid1->SetFieldsData(m_columns.Descriptions);
    FindFormDialog->SetFields(m_columns.Descriptions);
}

void TServiceRecordListForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

// The phone column is answered here and returns at once, so it never reaches the pick lists of the
// kind's own columns. The "B" is the table alias its filter is built with.
void TServiceRecordListForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (fieldName == u"CLIENT_PHONE") {
        BuildPhoneFilter(value, id, QStringLiteral("B"));
        return;
    }
    PickKindTextValue(m_profile, value, id, fieldName);
}

// Shared with the statistics window. A field the profile does not know, or one whose role is not
// Text, leaves value and id as they were.
void PickKindTextValue(const TRecordKindProfile& profile, QString& value, TSqlCondition& id, const QString& fieldName) {
    const TKindColumn* column = profile.FindColumn(fieldName);
    if (!column || column->Role != TKindColumnRole::Text) return;
    QXFun::SelectTextField(profile.PickLists, column->Index, value, id, RecordKind::FieldCaption(profile, fieldName));
}

// ---- records ------------------------------------------------------------------------

bool TServiceRecordListForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// The two flags select the mode: add is (true, false), edit is (false, true), and a double click
// passes (false, false) for neither. The editor gets pointers to this window's own data sets, so
// it works on the row that is current in the list.
void TServiceRecordListForm::OpenEditor(bool add, bool edit) {
    ServiceWindows::TEditorCall call;
    call.Records = Query;
    call.Fields = QyFieldName;
    call.ClientFields = QyClientField;
    call.Rights = Rights;
    call.Add = add;
    call.Edit = edit;
    // The new editor goes straight into a unique_ptr, so this method keeps no pointer to it that
    // would have to be deleted.
    ServiceWindows::ShowEditor(std::unique_ptr<TEditServiceRecordForm>(NewEditor()), call, OnEditWindow);
}

void TServiceRecordListForm::button_addClick() { OpenEditor(true, false); }

void TServiceRecordListForm::button_editClick() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有") + RecordKind::Title(m_profile) + QStringLiteral("资料"));
        return;
    }
    OpenEditor(false, true);
}

void TServiceRecordListForm::DBGrid1DblClick() {
    if (ListEmpty()) return;
    OpenEditor(false, false);
}

void TServiceRecordListForm::button_checkClick() {
    if (ListEmpty()) return;
    VerifyServiceRecord(this, Query);
}

void TServiceRecordListForm::QueryBeforeDelete(db::DataSet& records) { DeleteRecordDocuments(m_profile, records); }

// ---- settings and printing ---------------------------------------------------------------

void TServiceRecordListForm::Button_OtherClick() {
    // A false answer from the settings window leaves the list, its columns and its layouts
    // untouched.
    if (!ServiceWindows::RunSettings([this] { return NewSettings(); }, QyFieldName, OnSettingsWindow)) return;
    Panel_Grid->setCurrentWidget(Panel_Wait);
    // Brings the grid back however the method ends, also when one of the rebuilding steps throws;
    // otherwise the waiting panel would stay in front.
    const auto gridAgain = qScopeGuard([this] { Panel_Grid->setCurrentWidget(DBGrid1); });
    // Closing and opening again reads the changed field rows; the two column steps below would
    // otherwise work from the old ones.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->CloseQuery();
    RecordKind::ResetKindLayouts(m_profile, DBGrid1, RecordKind::TResetCaller::List);
    // The source comes first, then the descriptions, then the list, as at creation. The search and
    // its banner text are not touched here, so they carry over to the new columns.
    OrderQueryFields();
    SetupGridColumns();
    BuildQuery();
}

// The request is put together inside the callback. The same PrintFields feed the template and the
// Excel columns, so both offer the same fields in the same order.
void TServiceRecordListForm::button_printClick() {
    Query->PrintRecords([this] {
        const ServiceList::TPrintRequest p = ServiceList::PrintRequest(m_profile, m_columns.PrintFields);
        TPrintTableRequest r = ListPrintRequest(p.PrintIndex, QString(), Query);
        r.NewTemplateCaption = p.NewTemplateCaption;
        r.PrintFieldsM = PrintFieldsArray(p.PrintFields);
        r.ExcelReportName = p.ExportName;
        r.ExcelSerial = true;
        r.ExcelColumns = ConfiguredList::ExcelColumns(p.PrintFields);
        ShowPrintTableChooser(this, r);
    });
}

// ---- the strip ------------------------------------------------------------------------

void TServiceRecordListForm::SpeedButton1Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有") + RecordKind::Title(m_profile) + QStringLiteral("记录"));
        return;
    }
    // A second click cannot start another client window while this one is being shown. The guard
    // enables the button on every way out.
    SpeedButton1->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ShowClientRecord(this, Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString(), QyClientField);
}

// Unlike the client button, this one goes on with an empty list: number and name are then empty
// strings, and DocumentsHandOver decides whether there is anything to open. The button is disabled
// only after that decision.
void TServiceRecordListForm::SpeedButton2Click() {
    TAttachmentHandOver handOver;
    const bool listed = Query->Active() && !Query->IsEmpty();
    auto text = [this, listed](const char* column) {
        return listed ? Query->FieldByName(QLatin1String(column))->AsString() : QString();
    };
    // The list's add right decides adding, editing and deleting documents.
    if (!ServiceWindows::DocumentsHandOver(m_profile, Query, text("CLIENT_ID"), text("CLIENT_NAME"), Rights, Rights.Add,
                                           handOver))
        return;
    SpeedButton2->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    OpenFiles(handOver);
}

// The client is read in the callback and not here, so Run can look at the empty flag before any
// field of the query is touched.
void TServiceRecordListForm::SpeedButton3Click() {
    ClientRecords::Run(SpeedButton3, ClientRecords::Rule(TClientRecordKind::Reminders), ListEmpty(), QXChild,
                       [this] { return ClientRecords::CurrentClientCall(this, Query, Rights, SpeedButton3); });
}
