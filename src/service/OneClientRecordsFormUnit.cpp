/*
 * Lists the service records of one client in a grid, either editable or read-only according to the
 * mode given at construction. FormCreate binds the query to the kind's table and works out the
 * columns from the configured field rows; FormShow then applies the insert and edit rules, fills
 * the banner and opens the list. Adding, editing and double-clicking go through one editor call
 * that works on this same query, so its changes appear in the grid. The settings command rebuilds
 * columns, order and query in place. The caller has to hand over client, rights and print fields
 * between creation and show.
 */
#include "OneClientRecordsFormUnit.h"

#include "EditServiceRecordFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"
#include "ServiceWindowPartsUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListFormUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kBannerWidth = 892;

}  // namespace

// Builds the widgets and callbacks without touching the database; the tables and statements are
// set in FormCreate. The mode is fixed here for the life of the window, and the command handlers
// test it again before they act.
TOneClientRecordsForm::TOneClientRecordsForm(const TRecordKindProfile& profile, TMode mode, QWidget* owner)
    : TQXAppPopForm(owner), m_profile(profile), m_mode(mode) {
    resize(900, 520);
    Label_Banner = new QLabel(this);
    Label_Banner->setObjectName(QStringLiteral("Label_Banner"));
    Label_Banner->setAlignment(Qt::AlignCenter);
    Label_Banner->setFixedWidth(kBannerWidth);
    // The unchecked casts here and on Panel2 rely on the base form having a vertical main layout
    // and a horizontal button row. With another layout type the behaviour would be undefined.
    // Index 0 puts the banner above everything the base form placed.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Label_Banner, 0, Qt::AlignHCenter);

    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    Button_Files = AddBitButton(Panel2, row, QStringLiteral("Button_Files"), QStringLiteral("电子文档"));
    Button_Check = AddBitButton(Panel2, row, QStringLiteral("Button_Check"), QStringLiteral("审核"));
    Button_Settings = AddBitButton(Panel2, row, QStringLiteral("Button_Settings"), QStringLiteral("设置"));
    ConnectHandlers<TOneClientRecordsForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Files, &TOneClientRecordsForm::Button_FilesClick},
        {Button_Check, &TOneClientRecordsForm::Button_CheckClick},
        {Button_Settings, &TOneClientRecordsForm::Button_SettingsClick},
    });
    button_find->hide();
    button_find->setEnabled(false);
    button_Ok->hide();
    button_Ok->setEnabled(false);
    if (mode == TMode::ReadOnly) {
        // Nothing here changes a record: hidden and disabled, so that their
        // keys do nothing either.
        for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Check,
                               Button_Settings}) {
            b->hide();
            b->setEnabled(false);
        }
        // The button is merely hidden here; FormShow disables it through MayPrint, and the click
        // handler tests the same condition.
        if (!profile.BrowsePrints) Button_Print->hide();
    }
    // Each state change of the data source re-evaluates which commands are allowed, so they lock
    // during an edit and come back after it. The lambda holds this window, which is why the
    // destructor clears it first.
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        ServiceWindows::PaintUnverified(DBGrid, Query, canvas, state);
    };
    // The hook sits on the viewport because a Qt scroll area receives its mouse presses there, not
    // on the outer widget. A right press restores the user's grid defaults at once, without a
    // question.
    m_hooks << new TEventHook(DBGrid->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(this, [this] { DBGrid->RestoreUserDefaults(); });
    });

    QyFieldName = new db::DataSet(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyFieldName->SetCachedUpdates(true);
    QyClientField = new db::DataSet(this);
    QyClientField->setObjectName(QStringLiteral("QyClientField"));
    ClientCaptions::PrepareFieldQuery(*QyClientField);
}

TOneClientRecordsForm::~TOneClientRecordsForm() {
    // Datasets may still change state while the base class and child objects are torn down.
    // Without this line such a change would call StateChanged on a window already partly
    // destroyed.
    DS->OnStateChange = nullptr;
    qDeleteAll(m_hooks);
    // The layouts went stale with a change of the fields in a window of
    // the kind: this grid's stored layout goes for every user.
    if (m_mode == TMode::Editable && RecordKind::ConsumeSideListMark(m_profile)) {
        // The mode is tested before the mark, so a read-only window closing leaves the mark for an
        // editable one. The restore is guarded because an exception leaving a destructor ends the
        // program.
        try {
            DBGrid->RestoreAllDefaults();
        } catch (const std::exception&) {
            // The layout stays; it is only a column order.
        }
    }
}

// Has to run before FormShow, which uses the numbering flag and the columns prepared here. Rights
// are reset in this step, so anything assigned earlier is lost; until the caller assigns its own,
// an editable window carries just the right to add.
void TOneClientRecordsForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    // The caller hands the rights after creation; the read-only list has
    // none of its own.
    Rights = TQXRights();
    if (m_mode == TMode::Editable) Rights.Add = 1;
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SetTableName(m_profile.RecordTable);
    // The read-only list keeps its layout apart where the kind says so.
    DBGrid->FormName = m_mode == TMode::Editable ? m_profile.SideFormKey : m_profile.BrowseFormKey;
    DBGrid->LayoutTable = m_profile.SideLayoutTable;
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    RecordKind::SetRecordStatements(Query, UpdateSQL1, m_profile);
    ServiceList::FollowMoments(*Query, m_profile, QStringLiteral("  "));
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    if (m_mode == TMode::Editable)
        Query->BeforeDelete = [this](db::DataSet& records) { DeleteRecordDocuments(m_profile, records); };
    setWindowTitle(RecordKind::Title(m_profile) + QStringLiteral("录入编辑窗口"));
    // Seeding comes before the field query is opened, so that the rows it writes are among those
    // read. SetupColumns comes last because it reads that open query.
    RecordKind::SeedFieldTable(m_profile);
    QyFieldName->SetSQLText(QStringLiteral("SELECT  *  FROM  %1 ORDER BY FIELD_ORDER").arg(m_profile.FieldTable));
    QyFieldName->Open();
    m_autoNumber = RecordKind::NumberingOn(m_profile);
    SetupColumns();
}

// Derives everything that depends on the field configuration: grid columns, print and export
// fields, shared captions and the record checks. It runs at creation and again after a settings
// change, and needs QyFieldName open.
void TOneClientRecordsForm::SetupColumns() {
    // Closing first makes a repeated call read the client fields afresh instead of reusing the
    // rows of the earlier opening.
    if (QyClientField->Active()) QyClientField->Close();
    QyClientField->Open();
    const QList<ServiceList::TClientCaption> clients = ServiceList::ClientCaptions(QyClientField);
    m_columns = ServiceList::BuildColumns(m_profile, ServiceList::ReadFieldRows(QyFieldName), clients, false,
                                          m_mode == TMode::Editable ? ServiceList::TRecordsWindow::OneClient
                                                                    : ServiceList::TRecordsWindow::ReadOnlyClient);
    QString numberCaption;
    RecordKind::TKindState& state = RecordKind::State(m_profile);
    for (const ServiceList::TFieldRow& r : m_columns.Taken) {
        state.FieldCaptions.insert(r.FieldName, r.DisplayName);
        if (r.FieldName == m_profile.NumberColumn) numberCaption = r.DisplayName;
    }
    // The message of the duplicate check is built from the configured caption: a number column
    // shown as 编号 gives 编号重复. If that column is not among the taken ones, the caption stays empty
    // and an empty text is passed, not a bare 重复.
    Query->SetCheckData(RecordKind::RecordChecks(
        m_profile, numberCaption.isEmpty() ? QString() : numberCaption + QStringLiteral("重复")));
    // Query and grid get the same descriptions, and BuildQuery selects from them too; changing one
    // without the others would let columns and data drift apart.
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid->SetFieldsData(m_columns.Descriptions);
}

void TOneClientRecordsForm::FormShow() {
    TQXAppPopForm::FormShow();
    if (!MayPrint()) Button_Print->setEnabled(false);
    Query->SetInsertData(RecordKind::InsertRules(m_profile, QString(), m_autoNumber));
    Query->SetEditData(RecordRules::AuditEdits());
    // The parts are joined with two spaces, as in caption:id, caption:name, 客户区域:path. A client
    // without a region keeps the label with nothing after the colon, and no path is looked up.
    QStringList banner{RunContext.ClientIdCaption + QStringLiteral(":") + ClientId,
                       RunContext.ClientNameCaption + QStringLiteral(":") + ClientName,
                       QStringLiteral("客户区域:") + (ClientRegionId.isEmpty() ? QString() : QXFun::GetRegionPath(ClientRegionId))};
    Label_Banner->setText(banner.join(QStringLiteral("  ")));
    if (m_mode == TMode::Editable) Button_Settings->setVisible(RunContext.IsAdministrator);
    BuildQuery();
    StateChanged();
}

void TOneClientRecordsForm::BuildQuery() {
    // Chosen once for the life of the window (and again after a change of
    // the fields).
    if (m_sortText.isEmpty()) {
        // The editable list asks for an order qualified with the alias A, the read-only one for an
        // unqualified order, each with its own default from the profile.
        m_sortText = m_mode == TMode::Editable
                         ? ServiceList::ClientRecordsOrder(m_columns, QStringLiteral("A"), m_profile.DefaultOrder)
                         : ServiceList::ClientRecordsOrder(m_columns, QString(), m_profile.BrowseDefaultOrder);
    }
    ConfiguredList::OpenList(Query, ServiceList::ClientRecordsStatement(
                                        m_profile, ServiceList::DescribedColumns(m_columns.Descriptions),
                                        ClientRecordId, m_sortText,
                                        m_mode == TMode::Editable ? m_profile.SideMomentGap : m_profile.BrowseMomentGap));
}

void TOneClientRecordsForm::StateChanged() {
    // A closed query counts as browsing, so the buttons stay enabled then; the handlers themselves
    // deal with an empty list.
    const bool browsing = !Query->Active() || !Query->Editing();
    Button_Files->setEnabled(browsing);
    if (m_mode == TMode::Editable) {
        Button_Check->setEnabled(browsing);
        Button_Settings->setEnabled(browsing);
    }
}

// ---- records ------------------------------------------------------------------------

bool TOneClientRecordsForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// The two flags choose how the editor starts: add true begins a new record, edit true begins
// editing the current one, and both false, as on a double click, just shows it.
void TOneClientRecordsForm::OpenEditor(bool add, bool edit) {
    ServiceWindows::TEditorCall call;
    call.Records = Query;
    call.Fields = QyFieldName;
    call.ClientFields = QyClientField;
    // The client is this window's: no chooser.
    call.Client = ClientData;
    // Read-only: the editor only shows the record.
    if (m_mode == TMode::Editable) call.Rights = Rights;
    call.Add = add;
    call.Edit = edit;
    // The raw pointer from NewEditor is wrapped at once and ownership passes to ShowEditor, so
    // nothing is left to delete here.
    ServiceWindows::ShowEditor(std::unique_ptr<TEditServiceRecordForm>(NewEditor()), call, OnEditWindow);
}

void TOneClientRecordsForm::button_addClick() {
    if (m_mode != TMode::Editable) return;
    OpenEditor(true, false);
}

void TOneClientRecordsForm::button_editClick() {
    if (m_mode != TMode::Editable || ListEmpty()) return;
    OpenEditor(false, true);
}

bool TOneClientRecordsForm::MayPrint() const { return m_mode == TMode::Editable || m_profile.BrowsePrints; }

// An editable list opens the editor in any case, a read-only one only where the profile allows it.
// An empty list has no current record to show.
void TOneClientRecordsForm::DBGridDblClick() {
    if (ListEmpty()) return;
    if (m_mode == TMode::ReadOnly && !m_profile.BrowseOpensEditor) return;
    OpenEditor(false, false);
}

void TOneClientRecordsForm::Button_CheckClick() {
    if (m_mode != TMode::Editable || ListEmpty()) return;
    VerifyServiceRecord(this, Query);
}

void TOneClientRecordsForm::Button_FilesClick() {
    TAttachmentHandOver handOver;
    // The edit right the caller handed decides adding, editing and
    // deleting documents (none from the statistics).
    if (!ServiceWindows::DocumentsHandOver(m_profile, Query, ClientId, ClientName, Rights, Rights.Edit, handOver)) return;
    handOver.FixedHeight = 360;
    // The button is locked while the documents window is opened, against a second click. The guard
    // enables it again on every way out, including an exception.
    Button_Files->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { Button_Files->setEnabled(true); });
    OpenFiles(handOver);
}

// ---- settings and printing ---------------------------------------------------------------

void TOneClientRecordsForm::Button_SettingsClick() {
    if (m_mode != TMode::Editable) return;
    if (!RunContext.IsAdministrator) {
        QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    const bool changed = ServiceWindows::RunSettings([this] { return NewSettings(); }, QyFieldName, OnSettingsWindow);
    // Done before the test for changes, so the caller's button takes the kind's current title
    // whatever the settings window reports.
    if (CallerButton) CallerButton->setText(RecordKind::Title(m_profile) + QStringLiteral("资料"));
    if (!changed) return;
    DBGrid->hide();
    const auto gridAgain = qScopeGuard([this] { DBGrid->show(); });
    // The order matters: the field rows are reread first, the record query is closed before its
    // columns are replaced, and SetupColumns then works from the new rows. The grid stays hidden
    // meanwhile, and its guard shows it again even if a step throws.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->CloseQuery();
    RecordKind::ResetKindLayouts(m_profile, DBGrid, RecordKind::TResetCaller::SideList);
    SetupColumns();
    // An emptied sort text makes BuildQuery choose the order anew; otherwise it could still name a
    // column that the settings removed.
    m_sortText.clear();
    BuildQuery();
}

void TOneClientRecordsForm::Button_PrintClick() {
    if (!MayPrint()) return;
    Query->PrintRecords([this] {
        const QString title = RecordKind::Title(m_profile);
        const QList<TPrintFields> combined =
            ServiceList::CallerPrintArray(CallerPrintFields ? *CallerPrintFields : QList<TPrintFields>(),
                                          m_columns.PrintFields, m_profile.CallerPrintFirst);
        // The merged list goes back to the caller, so the next print starts from it. Without a
        // caller list the merge starts from an empty one and the result serves this print alone.
        if (CallerPrintFields) *CallerPrintFields = combined;
        TPrintTableRequest r;
        r.PrintIndex = m_profile.SideTemplateKey;
        r.NewTemplateType = 2;
        r.NewTemplateCaption = QStringLiteral("设置") + title + QStringLiteral("报表(主从报表模版)");
        r.PrintFieldsM = PrintFieldsArray(combined);
        r.PrintFieldsMD = r.PrintFieldsM;
        // The line's text is what the templates know; the dataset it names
        // is the one the caller handed.
        r.MasterDataSet = QStringLiteral("M,") + ClientDataName;
        // The dataset is registered under the same name that the master line carries after its M,
        // prefix; both have to come from ClientDataName for the template to find it.
        r.DataSets = {{ClientDataName, ClientData}};
        r.MasterQuery = Query;
        r.ExcelEnabled = true;
        r.ExcelDataSet = Query;
        r.ExcelReportName = title + QStringLiteral("报表");
        r.ExcelSerial = true;
        r.ExcelColumns = ConfiguredList::ExcelColumns(m_columns.ExportFields);
        // Keeps the grid from following the query while the chooser and its reports move through
        // the records; the guard reconnects it when the callback ends.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, r);
    });
}
