/*
 * Runs the client chooser: a search decides which clients are listed, the configured columns
 * decide how, and the accepted current row is copied out as a TChosenClient. Showing the form goes
 * in a fixed order: insert rules, columns, the search, then the sorted query, since the search
 * dialog takes its fields from the columns. Search, condition text and sort order live in members
 * that TakeSearch and BuildQuery share. ChooseClient wraps this in one modal call, and the edit
 * window works on the same dataset as the grid.
 */
#include "SelectClientFormUnit.h"

#include "ClientCaptionsUnit.h"
#include "ClientDelete.h"
#include "ClientFormUnit.h"
#include "ClientQueryUnit.h"
#include "ClientRecordsUnit.h"
#include "ClientServices.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

const QString kConditionHead = QStringLiteral("查找条件：");
const QString kFallbackOrder = QStringLiteral(" ORDER BY CLIENT_ID");
constexpr int kHeaderWidth = 769;

// The required mark is not copied into the field row; ChooserColumns sets it again after the
// columns are built. The caption is read as UTF-8, the other texts as Latin-1.
struct TDefaultColumn {
    const char* name;
    const char* caption;
    const char* type;
    int width;
    const char* find;
    bool required;
};
// What an empty field table leaves, in this order.
const TDefaultColumn kDefaultColumns[] = {
    {"CLIENT_ID", "客户编号", "String", 6, "T", false},
    {"CLIENT_NAME", "客户名称", "String", 20, "T", false},
    {"CLIENT_REGION_NAME", "客户区域", "String", 20, "", true},
    {"TEXT_FIELD1", "客户类别", "String", 6, "DT", false},
    {"DATE_FIELD1", "往来日期", "Date", 20, "D", true},
    {"CLIENT_PHONE", "联系电话", "String", 10, "DT", false},
    {"TEXT_FIELD3", "联系人员", "String", 10, "DT", false},
    {"TEXT_FIELD4", "邮编", "String", 10, "T", true},
    {"CLIENT_ADD", "客户地址", "String", 80, "T", false},
    {"TEXT_NOTE", "备注", "String", 120, "T", false},
};

}  // namespace

namespace ClientList {

// Configured rows are used as they come and keep their sort choices. Without them the default
// table is turned into field rows and sent through the same BuildColumns, so callers get the same
// kind of result either way.
TColumns ChooserColumns(const QList<ClientFields::TFieldRow>& rows, const QStringList& tableColumns) {
    if (!rows.isEmpty()) {
        TColumns c = BuildColumns(rows, tableColumns, false);
        for (TFieldsData& d : c.Descriptions)
            if (d.FieldName == u"CLIENT_ID") d.FooterKind = QStringLiteral("合计:");
        return c;
    }
    QList<ClientFields::TFieldRow> defaults;
    for (const TDefaultColumn& d : kDefaultColumns) {
        ClientFields::TFieldRow r;
        r.FieldName = QLatin1String(d.name);
        r.DisplayName = QString::fromUtf8(d.caption);
        r.FieldType = QLatin1String(d.type);
        r.FindType = QLatin1String(d.find);
        r.DisplayWidth = d.width;
        // The size is read before the row is appended, so CLIENT_ID gets 1 and TEXT_NOTE, the
        // tenth, gets 10.
        r.Order = double(defaults.size() + 1);
        defaults << r;
    }
    TColumns c = BuildColumns(defaults, tableColumns, false);
    // Matched by name and not by position, since the built list also holds the audit and hidden
    // columns. CLIENT_REGION_NAME, DATE_FIELD1 and TEXT_FIELD4 are the ones marked required.
    for (TFieldsData& x : c.Descriptions) {
        if (x.FieldName == u"CLIENT_ID") x.FooterKind = QStringLiteral("合计:");
        for (const TDefaultColumn& d : kDefaultColumns)
            if (x.FieldName == QLatin1String(d.name) && d.required) x.Required = true;
    }
    // With no sort captions BuildQuery asks nothing and falls back to ordering by CLIENT_ID.
    c.SortCaptions.clear();
    c.SortTerms.clear();
    return c;
}

// Not the same as an empty condition, which TakeSearch uses for all clients and FormShow takes for
// no search yet.
TSqlCondition NoClient() { return {QStringLiteral("(1 = 0)"), {}}; }

}  // namespace ClientList

TSelectClientForm::TSelectClientForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientForm"));
    setWindowTitle(QStringLiteral("客户资料选择窗口"));
    resize(790, 500);
    Label_Condition = new QLabel(kConditionHead, Panel1);
    Label_Condition->setObjectName(QStringLiteral("Label_Condition"));
    Label_Condition->setAlignment(Qt::AlignCenter);
    Label_Condition->setFixedWidth(kHeaderWidth);
    // The layout casts here and below are unchecked: the base form must give Panel1 a vertical box
    // layout and Panel2 a horizontal one.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, Label_Condition, 0, Qt::AlignHCenter);
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    Button_File = AddBitButton(Panel2, row, QStringLiteral("Button_File"),
                               ClientRecords::ChooserRule(TClientRecordKind::Documents).Caption);
    Button_Picture = AddBitButton(Panel2, row, QStringLiteral("Button_Picture"),
                                  ClientRecords::ChooserRule(TClientRecordKind::Pictures).Caption);
    Button_Print->setVisible(false);
    connect(Button_File, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_FileClick(); }); });
    connect(Button_Picture, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { Button_PictureClick(); }); });
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        DBGridApplyCellAttr(canvas, state);
    };
    // A right press on the grid's viewport puts back the grid's user defaults. The hook is kept in
    // a member so that the destructor can remove it.
    m_gridHook = new TEventHook(DBGrid->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(this, [this] { DBGrid->RestoreUserDefaults(); });
    });
    FindFormDialog = new TFindFormDialog(this);
    m_conditionText = kConditionHead;
}

// BeforePost captures this form, so it is cleared here, before the base parts are destroyed and
// while the query could otherwise still call back into it.
TSelectClientForm::~TSelectClientForm() {
    delete m_gridHook;
    Query->BeforePost = nullptr;
    Query->BeforeDelete = nullptr;
}

void TSelectClientForm::FormCreate() {
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户资料录入编辑");
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    SetClientStatements(Query, UpdateSQL1);
    Query->SetCheckData(ClientFormUnit::ClientUniqueChecks());
    Query->BeforePost = [this](db::DataSet&) { QueryBeforePost(); };
    Query->BeforeDelete = ClientDelete::BeforeClientRowDelete;
    DBGrid->FormName = QStringLiteral("SelectClientForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    // Read at creation and used again whenever OrderQueryFields builds the columns.
    m_tableColumns = RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), QString::fromLatin1(ClientList::kTable));

    FindFormDialog->Caption = QStringLiteral("客户资料");
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QX_CLIENT_TABLE");
    FindFormDialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    FindFormDialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    FindFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    FindFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
}

void TSelectClientForm::FormShow() {
    TQXAppPopForm::FormShow();
    // The fourth rule depends on the setting: on, it becomes the CLIENT_ID rule; off, the list is
    // cut to the first three. RecordInserts must therefore return at least four rules, as index 3
    // is written directly.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("CLIENT_RECORD_ID"), 1);
    inserts[0].Prefix = QStringLiteral("S");
    if (IsSettingOn(QStringLiteral("客户资料编号")))
        inserts[3] = RecordRules::Rule(QStringLiteral("CLIENT_ID"), QStringLiteral("Y"), QString(), 10);
    else
        inserts.resize(3);
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
    ClientRecords::EnableForOpener(Button_File, TClientRecordKind::Documents);
    ClientRecords::EnableForOpener(Button_Picture, TClientRecordKind::Pictures);

    Label_Condition->setText(m_conditionText);
    // The columns come first: SetupFixedColumns hands them to the search dialog, which TakeSearch
    // may open next.
    OrderQueryFields();
    SetupFixedColumns();
    // The order is asked once per showing.
    m_sortText.clear();
    // A condition left from an earlier showing is used again without asking. After a cancel the
    // list opens with no rows instead of showing all clients.
    if (m_search.empty() && !TakeSearch()) m_search = ClientList::NoClient();
    BuildQuery();
}

void TSelectClientForm::OrderQueryFields() {
    // The query is closed before its columns change. Without a FieldTable the rows are empty,
    // which leads to the default columns.
    Query->CloseQuery();
    m_columns = ClientList::ChooserColumns(FieldTable ? ClientFields::ReadFieldRows(FieldTable)
                                                      : QList<ClientFields::TFieldRow>(),
                                           m_tableColumns);
    m_source = ClientList::ListSource(m_columns.SelectColumns);
}

void TSelectClientForm::SetupFixedColumns() {
    for (const auto& [column, caption] : m_columns.Captions) TClientForm::StoreFieldCaption(column, caption);
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid->SetFieldsData(m_columns.Descriptions);
    FindFormDialog->SetFields(m_columns.Descriptions);
}

// On a cancel nothing is changed, so the earlier condition and its text stay. An all-data search
// leaves the bare head as the text; otherwise the dialog's own wording is added after it.
bool TSelectClientForm::TakeSearch() {
    if (!FindFormDialog->Execute()) return false;
    if (FindFormDialog->GetAllData()) {
        m_search = {};
        m_conditionText = kConditionHead;
    } else {
        m_search = FindFormDialog->GetCondition();
        m_conditionText = kConditionHead + FindFormDialog->GetConditionText();
    }
    return true;
}

// The fallback is stored in m_sortText as well, so SortText() reports the order in force. With
// none or one sortable column the question is skipped and a cleared order becomes CLIENT_ID.
void TSelectClientForm::BuildQuery() {
    Label_Condition->setText(m_conditionText);
    // With one sortable column there is nothing to choose.
    if (m_columns.SortCaptions.size() > 1)
        ConfiguredList::ChooseOrder(m_sortText, m_columns.SortCaptions, m_columns.SortTerms, kFallbackOrder);
    if (m_sortText.isEmpty()) m_sortText = kFallbackOrder;
    ConfiguredList::OpenList(Query, ConfiguredList::ListStatement(m_source, m_search, {}, m_sortText));
}

void TSelectClientForm::button_findClick() {
    if (!TakeSearch()) return;
    // A new search asks for the order again; a cancelled one has returned above and leaves the
    // list as it is.
    m_sortText.clear();
    BuildQuery();
}

// The client call is handed over as a function and not built here, so the current row is not read
// for it unless Run calls that function.
void TSelectClientForm::OpenAttachment(QPushButton* button, int kind) {
    ClientRecords::Run(button, ClientRecords::ChooserRule(TClientRecordKind(kind)), Query->IsEmpty(), QXChild,
                       [this, button] { return ClientRecords::CurrentClientCall(this, Query, Rights, button); });
}

void TSelectClientForm::Button_FileClick() { OpenAttachment(Button_File, int(TClientRecordKind::Documents)); }
void TSelectClientForm::Button_PictureClick() { OpenAttachment(Button_Picture, int(TClientRecordKind::Pictures)); }

void TSelectClientForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    ClientFindHelp(value, id, fieldName);
}

void TSelectClientForm::DBGridApplyCellAttr(QPainter* canvas, int state) { PaintOwingRow(DBGrid, Query, canvas, state); }

// The edit window gets this same Query, so a row it posts through it passes here and has its phone
// copy written too.
void TSelectClientForm::QueryBeforePost() { ClientFormUnit::WritePhoneCopy(Query); }

// Returns false and leaves chosen untouched unless the form ends with mrOk. The field dataset is
// declared before the form because the form keeps a pointer to it: locals are destroyed in reverse
// order, so the form goes first. The row is copied out while the form and its query still exist.
bool ChooseClient(QWidget* owner, TChosenClient& chosen) {
    db::DataSet fields;
    ClientCaptions::PrepareFieldQuery(fields);
    fields.Open();
    std::unique_ptr<TSelectClientForm> form(TForm::Create<TSelectClientForm>(owner));
    form->FieldTable = &fields;
    if (form->ShowModal() != mrOk) return false;
    chosen = ChosenClientOf(*form->Query);
    return true;
}

// Index i here pairs with index i of ChosenClientMembers: 4, for example, joins CLIENT_PHONE to
// Phone. A column added here needs its member there and a larger array, as the loops run over this
// list's length.
QStringList ChosenClientColumns() {
    return {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_ID"),        QStringLiteral("CLIENT_NAME"),
            QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD"),
            QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_NAME")};
}

namespace {

// The members of TChosenClient in the order of ChosenClientColumns.
std::array<QString TChosenClient::*, 8> ChosenClientMembers() {
    return {&TChosenClient::RecordId, &TChosenClient::ClientId, &TChosenClient::ClientName,
            &TChosenClient::RelationName, &TChosenClient::Phone, &TChosenClient::Address,
            &TChosenClient::RegionId, &TChosenClient::RegionName};
}

}  // namespace

// A column the dataset lacks leaves its member as default-constructed, so a narrower query can be
// passed in.
TChosenClient ChosenClientOf(const db::DataSet& row) {
    TChosenClient client;
    const QStringList columns = ChosenClientColumns();
    const auto members = ChosenClientMembers();
    for (int i = 0; i < columns.size(); ++i)
        if (const db::Field* f = row.FindField(columns[i])) client.*members[size_t(i)] = f->AsString();
    return client;
}

// The mirror of ChosenClientOf: columns the row lacks are skipped. It sets field values but
// neither starts editing nor posts, which is left to the caller.
void WriteChosenClient(db::DataSet& row, const TChosenClient& client) {
    const QStringList columns = ChosenClientColumns();
    const auto members = ChosenClientMembers();
    for (int i = 0; i < columns.size(); ++i)
        if (db::Field* f = row.FindField(columns[i])) f->SetAsString(client.*members[size_t(i)]);
}

// ---- add, edit and delete ----------------------------------------------------------

void TSelectClientForm::button_addClick() { OpenEditWindow(TClientEditRequest::Add); }

// Editing needs a current row, so a closed or empty list stops with a prompt; adding has no such
// need.
void TSelectClientForm::button_editClick() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户资料"));
        return;
    }
    OpenEditWindow(TClientEditRequest::Edit);
}

// Shared by adding and editing, and both ask for the same right, Rights.Add. The edit window gets
// the chooser's own Query with its unique checks, so it works on the listed dataset and not on a
// copy.
void TSelectClientForm::OpenEditWindow(TClientEditRequest::TOpening opening) {
    // Reached by key as well as by button: the right is checked here too.
    if (!Rights.Add) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        return;
    }
    if (!RegionPicker) RegionPicker = CreateClientRegionPicker(this);  // the caller handed none
    if (!m_employeePicker) m_employeePicker = TEmployeePicker::Of(this);
    // No current region: a new client takes the current row's, or the edit
    // window asks for one.
    EditClientRecord(this, {.Clients = Query,
                            .Fields = FieldTable,
                            .Rights = Rights,
                            .RegionId = QString(),
                            .Opening = opening,
                            .Checks = Query->CheckData(),
                            .RegionPicker = RegionPicker,
                            .EmployeePicker = m_employeePicker});
}
