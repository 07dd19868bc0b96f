/*
 * Runs the client list window: a region tree on the left, a grid of clients on the right, and
 * commands to add, edit, move, batch-process, import and print clients. The constructor builds the
 * widgets and connects them, FormCreate prepares the queries, checks and configured columns, and
 * FormShow applies the user's rights before the tree and the list are loaded. Commands share
 * m_selected, the current region node, with Query, the client list, and QyClientRegion, the region
 * table behind the region menu. Column settings pass from QyFieldName through BuildColumns into
 * m_columns, which feeds the grid, the search dialog, the printing and the related windows. A
 * cancelled or failed region edit takes its row back before the command ends.
 */
#include "ClientFormUnit.h"

#include "ClientCaptionsUnit.h"
#include "ClientDelete.h"
#include "ClientQueryUnit.h"
#include "ClientRecordsUnit.h"
#include "ClientRegionTreeUnit.h"
#include "ClientServices.h"
#include "SelectClientExcelIntoFormUnit.h"
#include "SelectClientRegionFormUnit.h"
#include "SetClientFieldFormUnit.h"
#include "SetClientFormUnit.h"
#include "SetClientRegionFormUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/PickListTables.h"
#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "platform/Exceptions.h"
#include "platform/db/Database.h"
#include "staff/StaffServices.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include <functional>

using namespace ClientList;

namespace {

// The setting is looked up by this very text, so changing the text would lose track of the stored
// choice. FormCreate reads it into m_autoNumber.
const QString kNumberingKey = QStringLiteral("客户资料编号");
constexpr int kButtonWidth = 120;
// Light pink, RGB(255, 215, 215): the rows of clients who still owe money.
const QColor kOwingColour(255, 215, 215);

const QString kRegionTable = QStringLiteral("QX_CLIENT_REGION_TABLE");
// Names the key of the region table and also the column of a client row that holds its region, so
// one constant serves LocateRegion and both move commands.
const QString kRegionKey = QStringLiteral("CLIENT_REGION_ID");

}  // namespace

TClientForm::TClientForm(QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关电子文档资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("客户购买商品资料")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("客户付款资料")},
                           {QStringLiteral("SpeedButton5"), QStringLiteral("客户礼品赠送")},
                           {QStringLiteral("SpeedButton6"), QString()},
                           {QStringLiteral("SpeedButton7"), QString()},
                           {QStringLiteral("SpeedButton8"), QStringLiteral("事务提醒资料")}},
                          kButtonWidth, 24) {
    setObjectName(QStringLiteral("ClientForm"));
    setWindowTitle(QStringLiteral("客户资料录入编辑窗口"));
    // The inherited save and cancel buttons get other work: button_saveClick runs the batch menu
    // and button_cancelClick moves one client. Neither of them saves or cancels an edit.
    button_save->setText(QStringLiteral("批处理"));
    button_cancel->setText(QStringLiteral("移动"));
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    button_check->setVisible(false);
    // Paired by position with the captions given to the base constructor, so both lists must keep
    // the same order. Index 3, for example, is SpeedButton5, because SpeedButton4 is not in the
    // strip and is created separately under the tree.
    QPushButton** strip[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton5,
                             &SpeedButton6, &SpeedButton7, &SpeedButton8};
    for (int i = 0; i < int(std::size(strip)); ++i) *strip[i] = StripButtons()[i];

    SpeedButton4 = new QPushButton(QStringLiteral("客户区域录入编辑"), Panel_Tree);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    Panel_Tree->layout()->addWidget(SpeedButton4);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"MenuItem1", "增加客户区域"}, {"MenuItem20", "修改客户区域"}, {"MenuItem3", "删除客户区域"}};
    // The object name set here is what findChild uses below to connect the action, so the names in
    // both tables must match.
    for (const auto& i : items) PopupMenu1->addAction(QString::fromUtf8(i.caption))->setObjectName(QLatin1String(i.name));

    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(canvas, state);
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    QyClientRegion = new TQXQuery(this, this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    // The batch command follows the add button (DSStateChange); the move
    // and the settings keep their own enabling. None of them follows the
    // data source's switching.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonCheck = nullptr;
    DS->ButtonOther = nullptr;

    const std::pair<QPushButton*, void (TClientForm::*)()> related[] = {
        {SpeedButton1, &TClientForm::SpeedButton1Click}, {SpeedButton2, &TClientForm::SpeedButton2Click},
        {SpeedButton3, &TClientForm::SpeedButton3Click}, {SpeedButton5, &TClientForm::SpeedButton5Click},
        {SpeedButton6, &TClientForm::SpeedButton6Click}, {SpeedButton7, &TClientForm::SpeedButton7Click},
        {SpeedButton8, &TClientForm::SpeedButton8Click}, {SpeedButton4, &TClientForm::SpeedButton4Click}};
    // The member pointer is copied into the lambda with an init capture, so the connection does
    // not depend on the local table, which is gone when the constructor ends.
    for (const auto& [button, handler] : related)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { RunGuarded(this, [&] { (this->*h)(); }); });
    const std::pair<const char*, void (TClientForm::*)()> menu[] = {{"MenuItem1", &TClientForm::MenuItem1Click},
                                                                   {"MenuItem20", &TClientForm::MenuItem20Click},
                                                                   {"MenuItem3", &TClientForm::MenuItem3Click}};
    for (const auto& [name, handler] : menu)
        connect(PopupMenu1->findChild<QAction*>(QLatin1String(name)), &QAction::triggered, this,
                [this, h = handler] { RunGuarded(this, [&] { (this->*h)(); }); });
    // Without tracking, Qt reports mouse moves only while a button is held down, and m_menuAt
    // would not follow the pointer up to the click.
    SpeedButton4->setMouseTracking(true);
    // Records the pointer's position within the button, which SpeedButton4Click turns into the
    // place of the menu. The destructor deletes the hook.
    m_menuHook = new TEventHook(SpeedButton4, [this](QEvent* e) {
        if (e->type() == QEvent::MouseMove) SpeedButton4MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
    });
}

// The callbacks capture this and call members of this class. They are detached first, so that a
// state change while the base part is torn down cannot call into a part that no longer exists.
TClientForm::~TClientForm() {
    DS->OnStateChange = nullptr;
    Query->BeforePost = nullptr;
    Query->BeforeDelete = nullptr;
    delete m_menuHook;
}

// The order matters: the base set-up comes first, then statements and callbacks, then the field
// rows and the columns made from them, and the tree last. The list itself is not built until
// FormShow.
void TClientForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户资料录入编辑");
    TQXDForm::FormCreate();
    SetClientStatements(Query, UpdateSQL1);
    // The phone copy is written at post time, so it follows the phone number whichever command
    // changed the row.
    Query->BeforePost = [this](db::DataSet&) { QueryBeforePost(); };
    Query->BeforeDelete = [this](db::DataSet& clients) {
        // A batch delete has deleted the client already; the query only
        // takes the row out of the list.
        if (!m_batchDelete) ClientDelete::BeforeClientRowDelete(clients);
    };
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
    PrepareRegionQuery();
    SpeedButton6->setText(ClientRecords::Rule(TClientRecordKind::SecondKind).Caption);
    SpeedButton7->setText(ClientRecords::Rule(TClientRecordKind::FirstKind).Caption);

    DBGrid1->FormName = QStringLiteral("ClientForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_DBGRID_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    const QString table = QString::fromLatin1(kTable);
    // This set stays in force until a spreadsheet import replaces it; BatchImport leaves a
    // different one behind.
    Query->SetCheckData(ClientFormUnit::ClientUniqueChecks());
    // The tree's first selection builds no list; the show builds it.
    m_suspended = true;

    // The table's own columns decide what a configuration row may name.
    m_tableColumns = RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), table);
    OpenFieldTable(ClientCaptions::FieldQueryText(),
                   [] { SeedOrAbort([] { ClientFields::SeedDefaultRows(QString::fromLatin1(kDatabaseName)); }); });
    PrepareFindDialog(QStringLiteral("客户资料"), QStringLiteral("SELECT * FROM QX_CLIENT_TABLE"));
    // Read once while the window is created. FormShow works from the stored value when it sets the
    // insert rules.
    m_autoNumber = IsSettingOn(kNumberingKey);
    // OrderQueryFields closes the query and derives the source from the field rows;
    // SetupFixedColumns then hands the descriptions to the query, the grid and the search dialog.
    // SetClientFields repeats the same pair after a change of fields.
    OrderQueryFields();
    SetupFixedColumns();

    // Both callbacks are set before Prepare, so that they are in place when the tree gets its
    // first nodes and its first selection.
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
}

// Sets up the second query of the window, through which the region menu adds, changes and deletes
// regions. The write statements, field descriptions, checks and insert rules are all given before
// the query is opened at the end.
void TClientForm::PrepareRegionQuery() {
    QyClientRegion->SetStatusEditValue(QStringLiteral("未审核"));
    QyClientRegion->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyClientRegion->SetTableName(QStringLiteral("QX_CLIENT_REGION_TABLE"));
    auto* update = new db::UpdateSql(this);
    ClientRegionTree::SetWriteStatements(update);
    QyClientRegion->SetUpdateObject(update);
    using RecordRules::Described;
    TFieldsDataArray fields(8);
    fields[0] = Described(QStringLiteral("ORDER_ID"), QStringLiteral("记录编号"), QStringLiteral("C"), true);
    fields[1] = Described(QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("记录编号"));
    fields[2] = Described(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域"), QStringLiteral("C"), true,
                          true, QStringLiteral("T"));
    fields[3] = Described(QStringLiteral("NOTE"), QStringLiteral("备注"));
    fields[4] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"));
    fields[5] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"));
    fields[6] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"));
    fields[7] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"));
    QyClientRegion->SetFieldsData(fields);
    const QString table = QStringLiteral("QX_CLIENT_REGION_TABLE"), key = QStringLiteral("CLIENT_REGION_ID");
    TCheckDataArray checks(2);
    // The order number must be unique among the regions under one parent, not in the whole table.
    // Two regions numbered 2 may exist under different parents, while a second number 2 under the
    // same parent is refused.
    checks[0] = RecordRules::Unique(table, key, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                    QStringLiteral("序号重复"));
    // A typed order number that a sibling holds is refused, not replaced.
    checks[0].KeepValue = true;
    checks[1] = RecordRules::Unique(table, key, {key}, QStringLiteral("纪录编号重复"));
    QyClientRegion->SetCheckData(checks);
    // The counter has no condition: a region added from this window is
    // proposed the largest ORDER_ID of all regions plus one.
    TInsertDataArray inserts = RecordRules::RecordInserts(key, 1);
    // Slot 3 is the extra place asked for with the 1 in the call above; the places before it hold
    // the common record rules.
    inserts[3] = RecordRules::Rule(QStringLiteral("ORDER_ID"), QStringLiteral("C"));
    QyClientRegion->SetInsertData(inserts);
    QyClientRegion->OpenQuery();
}

// Does what depends on the user and on the settings read in FormCreate: insert rules, rights and
// visible commands. The tree top is loaded before the list is built, since the list shows the
// clients of the selected region.
void TClientForm::FormShow() {
    TQXDForm::FormShow();
    // The second argument reserves one extra rule. It is 1 only under automatic numbering, so the
    // write to inserts[3] on the next line must stay under the same condition.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("CLIENT_RECORD_ID"), m_autoNumber ? 1 : 0);
    if (m_autoNumber) inserts[3] = RecordRules::Rule(QStringLiteral("CLIENT_ID"), QStringLiteral("Y"), QString(), 10);
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
    // Regions take over the audit rules of the client query, so both tables record an edit in the
    // same way.
    QyClientRegion->SetEditData(Query->EditData());
    Button_Other->setVisible(RunContext.IsAdministrator);
    SetupQuery(QyClientRegion);
    // These rights belong to the region program, not to this window. They decide whether the
    // button and the context menu appear, while the menu commands themselves test this window's
    // Rights.Add, so a user needs both to change regions.
    const TQXRights regions = QXChild->GetRights(QStringLiteral("基本数据录入编辑"),
                                                 QStringLiteral("客户区域资料录入编辑"), RunContext.UserId);
    SpeedButton4->setVisible(regions.Add);
    QXTreeView->setContextMenuPolicy(regions.Add ? Qt::CustomContextMenu : Qt::NoContextMenu);
    if (regions.Add)
        connect(QXTreeView, &QWidget::customContextMenuRequested, PopupMenu1,
                [this](const QPoint& at) { PopupMenu1->popup(QXTreeView->viewport()->mapToGlobal(at)); });
    EnableCommands();

    LoadTreeTop();
    BuildQuery();
}

// The batch button copies the state of the add button each time the data source changes state. The
// constructor took it away from the data source, so nothing else in that switching touches it.
void TClientForm::DSStateChange() { button_save->setEnabled(button_add->isEnabled()); }

void TClientForm::EnableCommands() {
    // Called directly, so that the batch button is right at the start without waiting for a state
    // change.
    DSStateChange();
    // A move is an edit of the client.
    button_cancel->setEnabled(Rights.Add);
    Button_Other->setEnabled(true);
    using K = TClientRecordKind;
    ClientRecords::EnableForOpener(SpeedButton1, K::Documents, true);
    ClientRecords::EnableForOpener(SpeedButton2, K::Purchases);
    ClientRecords::EnableForOpener(SpeedButton3, K::Payments);
    ClientRecords::EnableForOpener(SpeedButton5, K::Gifts);
    ClientRecords::EnableForOpener(SpeedButton6, K::SecondKind);
    ClientRecords::EnableForOpener(SpeedButton7, K::FirstKind);
    ClientRecords::EnableForOpener(SpeedButton8, K::Reminders);
}

// The help context is held in the shared RunContext, so it is set again on each activation;
// another window may have put its own number there in between.
void TClientForm::FormActivate() { RunContext.HelpContext = 19; }

// ---- configuration -----------------------------------------------------------

void TClientForm::OrderQueryFields() {
    // The query is closed before its columns are worked out anew, because the select list it was
    // opened with no longer holds.
    Query->CloseQuery();
    m_columns = BuildColumns(ClientFields::ReadFieldRows(QyFieldName), m_tableColumns, RunContext.DateDescending);
    m_source = ClientList::ListSource(m_columns.SelectColumns);
}

void TClientForm::SetupGridColumns() {
    // Reads the field rows again, then passes the captions on to RunContext and prepares the print
    // request. Both therefore match the columns the grid gets.
    m_columns = BuildColumns(ClientFields::ReadFieldRows(QyFieldName), m_tableColumns, RunContext.DateDescending);
    for (const auto& [column, caption] : m_columns.Captions) StoreFieldCaption(column, caption);
    m_printRequest = ClientList::PrintRequest(m_columns.PrintFields);
}

// Gives the query, the grid and the search dialog the same descriptions, so that they agree on
// names, types and captions. SetupGridColumns has to run first, because it fills m_columns.
void TClientForm::SetupFixedColumns() {
    SetupGridColumns();
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid1->SetFieldsData(m_columns.Descriptions);
    FindFormDialog->SetFields(m_columns.Descriptions);
}

// ---- printing ------------------------------------------------------------------

void TClientForm::button_printClick() {
    // The chooser is opened from the callback that PrintRecords is given. The request is built at
    // that moment from m_printRequest, so a change of the field settings shows in the next print.
    Query->PrintRecords([this] {
        TPrintTableRequest r = ListPrintRequest(m_printRequest.PrintIndex, m_printRequest.SetData.value(0), Query);
        r.NewTemplateCaption = m_printRequest.Caption;
        r.PrintFieldsM = PrintFieldsArray(m_printRequest.PrintFieldsM);
        r.ExcelReportName = m_printRequest.ExportName;
        r.ExcelSerial = m_printRequest.ExportSerial;
        r.ExcelColumns = m_printRequest.ExcelColumns;
        ShowPrintTableChooser(this, r);
    });
}

QString TClientForm::FieldTypeLetter(const QString& type) { return ConfiguredList::FieldTypeLetter(type); }

// Publishes a configured caption for use outside this window; a column that is not a caption
// column is ignored. CLIENT_NAME, for example, goes into the map and also into ClientNameCaption,
// while a column other than the number and the name goes into the map only.
void TClientForm::StoreFieldCaption(const QString& column, const QString& caption) {
    if (!IsCaptionColumn(column)) return;
    RunContext.ClientCaptions.insert(column, caption);
    if (column == u"CLIENT_ID") RunContext.ClientIdCaption = caption;
    else if (column == u"CLIENT_NAME") RunContext.ClientNameCaption = caption;
}

// ---- the list ------------------------------------------------------------------

// As wide as its panel, less 10.
int TClientForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

// Runs just before a node opens and gives it the statements for its sub-regions, so lower levels
// are read only when someone opens them.
void TClientForm::QXTreeViewExpanding(QTreeWidgetItem* node) { ClientRegionTree::SetLoadingStatements(QXTreeView, node); }

// Offers help with a search value according to the field. A phone number becomes a filter, a
// numbered text field opens its selection list, and for other fields value and id are left as they
// came.
void ClientFindHelp(QString& value, TSqlCondition& id, const QString& fieldName) {
    if (fieldName == u"CLIENT_PHONE") {
        BuildPhoneFilter(value, id, QString());
        return;
    }
    if (!fieldName.startsWith(QLatin1String("TEXT_FIELD"))) return;
    bool ok = false;
    // The prefix TEXT_FIELD is 10 characters long, so TEXT_FIELD3 gives "3" and n becomes 3. A
    // bare TEXT_FIELD or a suffix that is not a number leaves ok false and ends the help.
    const int n = fieldName.mid(10).toInt(&ok);
    // Only numbers from 1 up to the count of client text fields are accepted, so no list is asked
    // for that does not exist.
    if (!ok || n < 1 || n > TextFieldCount(TTextFieldKind::Client)) return;
    QXFun::SelectTextField(TTextFieldKind::Client, n, value, id, RunContext.ClientCaptions.value(fieldName));
}

void TClientForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    ClientFindHelp(value, id, fieldName);
}

// Colours the row being painted when its client owes money. It reads the amount by row index
// instead of moving the query to that row, because painting must not change the current client.
void PaintOwingRow(TQXNDBGrid* grid, db::DataSet* clients, QPainter* canvas, int state) {
    const int row = grid->PaintingRow();
    const db::Field* owed = clients->FindField(QStringLiteral("CLIENT_OWE_MONEY"));
    // A configuration without the CLIENT_OWE_MONEY column is valid and simply gives uncoloured
    // rows.
    if (row < 0 || !owed) return;
    // Zero and negative amounts count as not owing, so only a positive balance is coloured.
    if (QXFun::MoneyTextToFloat(clients->ValueAt(row, owed->Index()).toString()) <= 0) return;
    // A selected row gets the pink as its text colour, so that the selection stays visible. Other
    // rows get it as background, with the pen set to the normal text colour.
    if (state & gdSelected) {
        canvas->setPen(kOwingColour);
    } else {
        canvas->setBrush(kOwingColour);
        canvas->setPen(grid->palette().color(QPalette::WindowText));
    }
}

void TClientForm::DBGrid1ApplyCellAttr(QPainter* canvas, int state) { PaintOwingRow(DBGrid1, Query, canvas, state); }

// Stores the phone text again with one space on each side: "555 777" becomes " 555 777 ". The
// first and last numbers are then enclosed by spaces like those in the middle, and a search for "
// 777 " can match a whole number. An empty phone gives two spaces.
void ClientFormUnit::WritePhoneCopy(db::DataSet* clients) {
    clients->FieldByName(QStringLiteral("CLIENT_PHONE_NEW"))
        ->SetAsString(QLatin1Char(' ') + clients->FieldByName(QStringLiteral("CLIENT_PHONE"))->AsString() +
                      QLatin1Char(' '));
}

void TClientForm::QueryBeforePost() { ClientFormUnit::WritePhoneCopy(Query); }

namespace {

// Shared by the starting set and the set after an import; the latter adds KeepValue to its own
// copy.
TCheckData NumberCheck() {
    return RecordRules::Unique(QString::fromLatin1(kTable), QStringLiteral("CLIENT_ID"), {QStringLiteral("CLIENT_ID")},
                               QStringLiteral("客户编号重复"));
}

// Generated anew when taken; refused only when the new one is taken too.
TCheckData RecordIdCheck() {
    return RecordRules::Unique(QString::fromLatin1(kTable), QStringLiteral("CLIENT_RECORD_ID"),
                               {QStringLiteral("CLIENT_RECORD_ID")}, QStringLiteral("纪录编号重复"));
}

// What a spreadsheet import leaves the list window with, for the rest of
// its life: the number refused, a name or phone that another client has
// asked about (under the column's current caption; an empty one never
// is), the record identifier generated anew.
TCheckDataArray ClientChecksAfterImport() {
    // Slot 0 is the client number, 1 the name, 2 the phone and 3 the record identifier. The loop
    // writes to i + 1 and so fills slots 1 and 2.
    TCheckDataArray checks(4);
    checks[0] = NumberCheck();
    // Refused as typed, also under automatic numbering.
    checks[0].KeepValue = true;
    const QString columns[] = {QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_PHONE")};
    for (int i = 0; i < 2; ++i) {
        checks[i + 1] = RecordRules::Unique(QString::fromLatin1(kTable), QStringLiteral("CLIENT_ID"), {columns[i]},
                                            RunContext.ClientCaptions.value(columns[i]) + QStringLiteral("重复,是否保存"));
        checks[i + 1].AskUser = true;
        // Clients without a name or phone are no duplicates of each other.
        checks[i + 1].SkipWhenEmpty = true;
    }
    checks[3] = RecordIdCheck();
    return checks;
}

// The one check in force while an import runs: the record identifier.
TCheckDataArray ClientChecksDuringImport() {
    TCheckDataArray checks(1);
    checks[0] = RecordIdCheck();
    return checks;
}

}  // namespace

// The set the window starts with. A duplicate name is only asked about, and the phone is not
// checked at all until an import has installed the larger set.
TCheckDataArray ClientFormUnit::ClientUniqueChecks() {
    TCheckDataArray checks(3);
    checks[0] = NumberCheck();
    checks[1] = RecordRules::Unique(QString::fromLatin1(kTable), QStringLiteral("CLIENT_NAME"),
                                    {QStringLiteral("CLIENT_NAME")}, QStringLiteral("客户名称重复,是否保存"));
    checks[1].AskUser = true;
    checks[2] = RecordIdCheck();
    return checks;
}

// ---- related records -------------------------------------------------------------

bool TClientForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// PrintFields is a pointer into m_columns, so the returned call must not outlive this form.
TClientRecordCall TClientForm::RelatedCall(QPushButton* button) {
    TClientRecordCall call = ClientRecords::CurrentClientCall(this, Query, Rights, button);
    call.RegionQuery = QyClientRegion;
    call.ServiceFields = m_columns.ServiceFields;
    call.PrintFields = &m_columns.ServiceFields;
    return call;
}

// The call is passed as a function, not as a finished value. Nothing is read from the current
// client before Run has been told whether the list is empty.
void TClientForm::OpenRelated(QPushButton* button, TClientRecordKind kind) {
    ClientRecords::Run(button, ClientRecords::Rule(kind), ListEmpty(), QXChild,
                       [this, button] { return RelatedCall(button); });
}

// One button serves two kinds of record, documents and pictures, so it does not go through
// OpenRelated. An empty list is reported first, to spare the user a choice that leads nowhere.
void TClientForm::SpeedButton1Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(ClientRecords::Rule(TClientRecordKind::Documents).EmptyPrompt);
        return;
    }
    const int choice = ChooseQueryOf2(QStringLiteral("显示保存文档资料"), QStringLiteral("显示保存图片资料"),
                                      QStringLiteral("操作选择"));
    // 0 means that neither answer was chosen.
    if (choice == 0) return;
    ClientRecords::TButtonRule rule = ClientRecords::Rule(TClientRecordKind::Documents);
    // Only the kind changes; the rest of the documents rule also applies to pictures. Run gets
    // false for the empty flag, because that case has returned above.
    rule.Kind = choice == 1 ? TClientRecordKind::Documents : TClientRecordKind::Pictures;
    ClientRecords::Run(SpeedButton1, rule, false, QXChild, [this] { return RelatedCall(SpeedButton1); });
}

void TClientForm::SpeedButton2Click() { OpenRelated(SpeedButton2, TClientRecordKind::Purchases); }
void TClientForm::SpeedButton3Click() { OpenRelated(SpeedButton3, TClientRecordKind::Payments); }
void TClientForm::SpeedButton5Click() { OpenRelated(SpeedButton5, TClientRecordKind::Gifts); }
void TClientForm::SpeedButton6Click() { OpenRelated(SpeedButton6, TClientRecordKind::SecondKind); }
void TClientForm::SpeedButton7Click() { OpenRelated(SpeedButton7, TClientRecordKind::FirstKind); }
void TClientForm::SpeedButton8Click() { OpenRelated(SpeedButton8, TClientRecordKind::Reminders); }

// ---- the region menu -----------------------------------------------------------------

void TClientForm::SpeedButton4MouseMove(const QPoint& at) { m_menuAt = at; }

void TClientForm::SpeedButton4Click() {
    // Converts the last recorded pointer position to screen coordinates. With the button's corner
    // at (300, 500) and m_menuAt at (20, 8), the menu opens at (320, 508). A press from the
    // keyboard uses the last position the mouse had.
    m_menuPoint = SpeedButton4->mapToGlobal(m_menuAt);
    PopupMenu1->popup(m_menuPoint);
}

// Created at first use and then kept, with this form as its parent. Both move commands and the
// edit window share the one picker.
TSelectClientRegionForm* TClientForm::RegionPicker() {
    if (!m_regionPicker) m_regionPicker = new TSelectClientRegionForm(this);
    return m_regionPicker;
}

// Empties the picker's tree after a region was added, changed or deleted, so that it does not go
// on offering old regions. The move commands call LoadRegionTree before they show it. A picker not
// yet created, or already empty, needs nothing.
void TClientForm::ReloadRegionPicker() {
    if (m_regionPicker && m_regionPicker->QXTreeView->topLevelItemCount() > 0) m_regionPicker->QXTreeView->ClearAll();
}

// order and name carry the proposal in and the answer out. On cancel they keep their old values;
// on acceptance they come back without surrounding blanks.
bool TClientForm::AskRegion(QString& order, QString& name) {
    TSetClientRegionForm dialog(this);
    dialog.QXEdit_ORDER_ID->setText(order);
    dialog.QXEdit_CLIENT_REGION_NAME->setText(name);
    if (dialog.exec() != QDialog::Accepted) return false;
    order = dialog.QXEdit_ORDER_ID->text().trimmed();
    name = dialog.QXEdit_CLIENT_REGION_NAME->text().trimmed();
    return true;
}

// Puts the region query on the given region, reading the table again if the first search fails.
// Returns false only when the region is missing from the fresh data as well. Call it before
// EditRecord, since it may close the query.
bool TClientForm::LocateRegion(const QString& id) {
    if (QyClientRegion->Active() && QyClientRegion->Locate({kRegionKey}, {id})) return true;
    // Regions added in another window since the query was read.
    QyClientRegion->CloseQuery();
    QyClientRegion->OpenQuery();
    return QyClientRegion->Locate({kRegionKey}, {id});
}

void TClientForm::FillRegionRow(const QString& order, const QString& name, bool isNew) {
    try {
        QyClientRegion->FieldByName(QStringLiteral("ORDER_ID"))->SetAsString(order);
        QyClientRegion->FieldByName(QStringLiteral("CLIENT_REGION_NAME"))->SetAsString(name);
        // A new region goes directly below the selected node. An edit leaves PRIOR_ID alone, so a
        // region keeps its place in the tree.
        if (isNew) QyClientRegion->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(m_selected.Id);
    } catch (...) {  // by hand: CancelRecord emits, and a slot that throws must not run while unwinding
        // An order number such as "5-" is no number: the row is taken back
        // before the error shows, or the next command would post it as it is.
        QyClientRegion->CancelRecord();
        throw;
    }
}

// Returns true only when the row is no longer being edited after the save. In the other cases the
// row is cancelled, so the query is never left in edit state for the next command.
bool TClientForm::SaveRegionRow() {
    try {
        QyClientRegion->SaveRecord();
    } catch (const EAbort&) {
        // An abort ends quietly, without a second message; only other errors bring up the prompt
        // below.
        QyClientRegion->CancelRecord();
        return false;
    } catch (const std::exception&) {
        QyClientRegion->CancelRecord();
        QXFun::ShowPrompt(QStringLiteral("客户区域数据保存过程发生错误"));
        return false;
    }
    // SaveRecord can also come back without an exception while the row is still in edit. That
    // counts as not saved, and the row is taken back.
    if (!QyClientRegion->Editing()) return true;
    QyClientRegion->CancelRecord();
    return false;
}

void TClientForm::MenuItem1Click() {
    if (!Rights.Add) {
        QXFun::ShowPrompt(QStringLiteral("您没有编辑权限，不能增加新的客户区域"));
        return;
    }
    // A node at the deepest level cannot have children. Without a selected node this test is
    // passed over.
    if (m_selected.Node && TQXTreeView::Level(m_selected.Node) >= ClientRegionTree::kDeepestLevel) {
        QXFun::ShowPrompt(QStringLiteral("客户区域只能有四级"));
        return;
    }
    if (!QyClientRegion->Active()) QyClientRegion->OpenQuery();
    // The row is appended before the dialog opens, because the insert rules then supply the order
    // number that the dialog proposes. Cancelling the dialog must therefore cancel the row too.
    QyClientRegion->AppendRecord();
    QString order = QyClientRegion->FieldByName(QStringLiteral("ORDER_ID"))->AsString(), name;
    if (!AskRegion(order, name)) {
        QyClientRegion->CancelRecord();
        return;
    }
    FillRegionRow(order, name, true);
    if (!SaveRegionRow()) return;
    ReloadRegionPicker();
    // The identifier is read from the row after the save, so the tree node gets the one that was
    // stored.
    const QString id = QyClientRegion->FieldByName(kRegionKey)->AsString();
    TreeWindow::ShowSavedNode(QXTreeView, m_selected, true, id, name);
}

// Common gate for changing and deleting a region: the right, then a selected node, then its level.
// Level 0 is the top node, which stands for no region of its own. The caller supplies only the
// text for the missing right.
bool TClientForm::RegionSelectedFor(const QString& noRight) {
    if (!Rights.Add) {
        QXFun::ShowPrompt(noRight);
        return false;
    }
    if (!m_selected.Node) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户区域(节点)"));
        return false;
    }
    if (TQXTreeView::Level(m_selected.Node) == 0) {
        QXFun::ShowPrompt(QStringLiteral("当前节点不是客户区域(节点)"));
        return false;
    }
    return true;
}

void TClientForm::MenuItem20Click() {
    if (!RegionSelectedFor(QStringLiteral("您没有编辑权限，不能修改客户区域"))) return;
    // The identifier is copied before the dialog opens, so the search, the save and the tree
    // update all refer to the same region.
    const QString id = m_selected.Id;
    QString order = ClientRegionTree::StoredOrder(id);
    QString name = m_selected.Name;
    if (!AskRegion(order, name)) return;
    // The row is looked up and put into edit only after the dialog was accepted, so cancelling
    // leaves nothing to take back, unlike when a region is added.
    if (!LocateRegion(id)) {
        QXFun::ShowPrompt(QStringLiteral("客户区域数据查找过程发生错误"));
        return;
    }
    QyClientRegion->EditRecord();
    FillRegionRow(order, name, false);
    if (!SaveRegionRow()) return;
    TreeWindow::ShowSavedNode(QXTreeView, m_selected, false, id, name);
    ReloadRegionPicker();
}

void TClientForm::MenuItem3Click() {
    if (!RegionSelectedFor(QStringLiteral("您没有编辑权限，不能删除客户区域"))) return;
    QTreeWidgetItem* node = m_selected.Node;
    const QString id = m_selected.Id;
    // Returns the reason why the region must stay, or an empty text. It is run once here, before
    // any question, and is also given to DeleteNodeRow so that the reasons can be tested again
    // around the deletion.
    const auto refusal = [node, id] {
        // The table as well as the tree: regions not loaded yet, or added
        // below it from another seat, count.
        if (node->childCount() > 0 || ClientRegionTree::HasSubRegions(id))
            return QStringLiteral("请先删除该客户区域(节点)的下级客户区域(节点)");
        if (ClientRegionTree::HasClients(id)) return QStringLiteral("有该客户区域下的客户资料,该客户区域不能删除");
        return QString();
    };
    if (const QString why = refusal(); !why.isEmpty()) {
        QXFun::ShowPrompt(why);
        return;
    }
    // DeleteNodeRow works on the query's current row, so the query has to stand on this region
    // first.
    if (!LocateRegion(id)) {
        QXFun::ShowPrompt(QStringLiteral("客户区域数据查找过程发生错误"));
        return;
    }
    bool deleted = false;
    try {
        deleted = TreeWindow::DeleteNodeRow(QXTreeView, node, QyClientRegion, true, refusal,
                                            QStringLiteral("是否删除客户区域：") + node->text(0));
    } catch (const EAbort&) {
        // An abort is passed on unchanged and gets no error prompt; the handler after it deals
        // with real failures.
        throw;
    } catch (const std::exception&) {
        if (QyClientRegion->Editing()) QyClientRegion->CancelRecord();
        QXFun::ShowPrompt(QStringLiteral("客户区域数据删除过程发生错误"));
        return;
    }
    // If nothing was deleted, the regions are unchanged and the picker keeps its tree.
    if (deleted) ReloadRegionPicker();
}

// ---- moving one client ------------------------------------------------------------------

void TClientForm::button_cancelClick() {
    if (!Rights.Add) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        return;
    }
    // An empty list and a client without a region both give an empty identifier and end with the
    // same prompt.
    const QString regionId = ListEmpty() ? QString() : Query->FieldByName(kRegionKey)->AsString();
    if (regionId.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户记录"));
        return;
    }
    TSelectClientRegionForm* picker = RegionPicker();
    picker->LoadRegionTree();
    // Choosing the region the client already has ends the command without a save, so no edit is
    // recorded.
    if (picker->exec() != QDialog::Accepted || picker->RegionId == regionId) return;
    Query->InternalChange = true;
    try {
        Query->EditRecord();
        Query->FieldByName(kRegionKey)->SetAsString(picker->RegionId);
        // The region's name is written along with its key, so the row shows the new region at
        // once. The list is not read again, and the client stays in view even if it now belongs to
        // another region.
        Query->FieldByName(QString::fromLatin1(kRegionName))->SetAsString(picker->RegionName);
        Query->SaveRecord();
    } catch (...) {
        // The edit is taken back first, so that the message shows the row
        // as it is stored.
        Query->InternalChange = false;
        if (Query->Editing()) Query->CancelRecord();
        AppException::HandleCurrentException(this);
        return;
    }
    Query->InternalChange = false;
    // Deleted in another seat meanwhile: the query has said so.
    if (Query->Editing()) Query->CancelRecord();
}

// ---- batch operations ----------------------------------------------------------------------

using ConfiguredList::RunBatch;
using ConfiguredList::TBatchRun;

// The batch commands depend on Rights.Currency, not on Rights.Add, which governs single edits.
// Answers 1, 2 and 3 start the move, the deletion and the import; any other answer does nothing.
void TClientForm::button_saveClick() {
    // Reached by key as well as by button: the right is checked there.
    switch (ConfiguredList::ChooseBatch(Rights.Currency != 0, QStringLiteral("有管理权限才能批处理客户资料"))) {
    case 1: BatchMove(); break;
    case 2: BatchDelete(); break;
    case 3: BatchImport(); break;
    default: break;
    }
}

void TClientForm::BatchMove() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户记录"));
        return;
    }
    TSelectClientRegionForm* picker = RegionPicker();
    picker->LoadRegionTree();
    if (picker->exec() != QDialog::Accepted) return;
    // Taken once before the run, so the progress and the loop share the same limit.
    const int count = Query->RecordCount();
    const bool completed = RunBatch(Query, QStringLiteral("正在移动....."), TOptionKind::crCopy, count, [&](TBatchRun& run) {
        for (int i = 1; i <= count; ++i) {
            if (run.StopAt(i)) return false;
            // Every listed client is saved, one already in the region too;
            // each save commits on its own.
            Query->InternalChange = true;
            Query->EditRecord();
            Query->FieldByName(kRegionKey)->SetAsString(picker->RegionId);
            Query->FieldByName(QString::fromLatin1(kRegionName))->SetAsString(picker->RegionName);
            Query->SaveRecord();
            Query->Next();
        }
        return true;
    });
    // After a stop the clients already moved stay moved, but the list is not read again and keeps
    // showing them.
    if (!completed) return;
    // Clients moved out of the selected regions leave the list.
    Query->CloseQuery();
    Query->OpenQuery();
}

void TClientForm::BatchDelete() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户记录"));
        return;
    }
    if (!QXFun::AskYesNo(QStringLiteral("客户资料删除时，客户的电子文件记录也同时被删除，是否开始删除(有商品购买记录或收款记录等 的不删除)")))
        return;
    db::Database* database = &db::Database::Require(Query->DatabaseName());
    const int count = Query->RecordCount();
    // Tells the BeforeDelete handler that the client is already gone from the database. The old
    // value comes back on every way out, exceptions included; otherwise later single deletions
    // would skip their own work.
    const QScopedValueRollback<bool> batch(m_batchDelete, true);
    RunBatch(Query, QStringLiteral("正在删除....."), TOptionKind::crDelete, count, [&](TBatchRun& run) {
        int skipped = 0;
        for (int i = 1; i <= count; ++i) {
            if (run.StopAt(i)) return false;
            // Each client goes whole, in its own transaction, or not at all:
            // a stop or a failure keeps those deleted before it.
            const ClientDelete::TOutcome outcome = ClientDelete::DeleteClient(
                *database, Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString());
            // A client that must stay is counted and stepped over with Next, while a deleted row
            // makes the next one current by itself. With three clients and the second one
            // restricted, pass 1 deletes, pass 2 steps on, pass 3 deletes the third, and skipped
            // is 1.
            if (!outcome.deleted && ClientDelete::IsRestriction(outcome.step)) {
                ++skipped;
                Query->Next();
                continue;
            }
            // Any other failure ends the whole run with its own message, as it may well hit the
            // following clients too.
            if (!outcome.deleted) {
                QXFun::ShowPrompt(outcome.prompt);
                return false;
            }
            // Out of the list only; the next row becomes current.
            Query->InternalChange = true;
            Query->LocalOnly = true;
            // The user has answered one question for the whole batch and is not asked again for
            // each row.
            Query->SkipDeleteQuestion = true;
            Query->DeleteRecord();
        }
        // Reached only when the run got to the end; a stop or a failure returns earlier without
        // this summary.
        if (skipped > 0)
            QXFun::ShowPrompt(QStringLiteral("有 ") + QString::number(skipped) +
                              QStringLiteral(" 个客户资料有购买产品记录或收款记录等不能删除"));
        return true;
    });
}

void TClientForm::BatchImport() {
    // Imported clients are entered under m_selected.Id, so a real region is needed and the top
    // node is not enough.
    if (!RegionBelowTopChosen(QStringLiteral("必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    Query->SetCheckData(ClientChecksDuringImport());
    // The destructor installs the later checks on every way out, also after an exception. The
    // guard is declared before the import dialog, so the dialog is destroyed first, while the
    // import check is still in force.
    struct ChecksAfter {
        TQXQuery* clients;
        ~ChecksAfter() { clients->SetCheckData(ClientChecksAfterImport()); }
    } after{Query};
    TSelectClientExcelIntoForm import(this, *Query, m_selected.Id);
    QXFun::ForceFocus(&import);
    // Imported clients show their region's name once the list is read
    // again; a failed import has closed it.
    if (import.exec() != QDialog::Accepted && Query->Active()) return;
    Query->CloseQuery();
    Query->OpenQuery();
}

// ---- settings -------------------------------------------------------------------------------

void TClientForm::Button_OtherClick() {
    // FormShow hides the button from other users; the test is repeated here so that the command
    // itself also keeps the rule.
    if (!RunContext.IsAdministrator) {
        QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    const int choice = ChooseQueryOf2(QStringLiteral("设置客户资料字段"), QStringLiteral("设置客户生日提醒字段"),
                                      QStringLiteral("操作选择"));
    if (choice == 1) SetClientFields();
    else if (choice == 2) ChooseBirthdayField(this, &PostBirthdayEntry);
}

void TClientForm::SetClientFields() {
    TSetClientFieldForm dialog(this);
    dialog.FieldsQuery = QyFieldName;
    dialog.exec();
    // Nothing was changed, so the open list and the stored grid layouts are left as they are.
    if (!dialog.FieldsChanged) return;
    Panel_Grid->setCurrentWidget(Panel_Wait);
    // Brings the grid back in place of the waiting page however the method ends, also when a step
    // below throws.
    struct GridBack {
        TClientForm* form;
        ~GridBack() { form->Panel_Grid->setCurrentWidget(form->DBGrid1); }
    } back{this};
    // Reopened so that the field rows just edited in the dialog are the ones read below.
    QyFieldName->Close();
    QyFieldName->Open();
    bool hasDate = false;
    for (const ClientFields::TFieldRow& r : ClientFields::ReadFieldRows(QyFieldName))
        hasDate = hasDate || r.FieldType == u"Date";
    // Without any Date field left, a birthday reminder has no field to work from, so its entry is
    // withdrawn and its setting is switched off.
    if (!hasDate) {
        PostBirthdayEntry(false);
        SetSetting(QString::fromUtf8(kBirthdayReminderKey), QStringLiteral("否"));
    }
    Query->CloseQuery();
    // The columns changed under every user's stored layout.
    DBGrid1->RestoreAllDefaults();
    OrderQueryFields();
    SetupFixedColumns();
    // Comes last, because the list is built from the source and the descriptions renewed by the
    // two calls above.
    BuildQuery();
}

// ---- add, edit and delete ----------------------------------------------------------

void TClientForm::button_addClick() {
    // The top node is accepted here; only the import asks for a region below it.
    if (!RegionChosen(QStringLiteral("必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料"))) return;
    OpenEditWindow(TClientEditRequest::Add);
}

void TClientForm::button_editClick() {
    if (!RegionChosen(QStringLiteral("必须先在“客户区域录入编辑”按钮下打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户资料"));
        return;
    }
    OpenEditWindow(TClientEditRequest::Edit);
}

void TClientForm::DBGrid1DblClick() {
    if (!RegionChosen(QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    // Without the right to change clients the window opens to look at one.
    OpenEditWindow(Rights.Add ? TClientEditRequest::Edit : TClientEditRequest::Browse);
}

bool TClientForm::RegionChosen(const QString& noRegion) {
    const QTreeWidgetItem* top = QXTreeView->topLevelItemCount() > 0 ? QXTreeView->topLevelItem(0) : nullptr;
    // An empty tree, or a lone top node without children, means that no regions exist yet, and the
    // caller's text says where to enter them. This is told apart from regions that exist while
    // none is selected.
    if (!top || (QXTreeView->topLevelItemCount() == 1 && top->childCount() == 0)) {
        QXFun::ShowPrompt(noRegion);
        return false;
    }
    if (!m_selected.Node) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户区域节点"));
        return false;
    }
    return true;
}

// Stricter form of RegionChosen: a node at level 0 is refused as well. RegionChosen runs first and
// guarantees a node whose level can be asked for.
bool TClientForm::RegionBelowTopChosen(const QString& noRegion) {
    if (!RegionChosen(noRegion)) return false;
    if (TQXTreeView::Level(m_selected.Node) != 0) return true;
    QXFun::ShowPrompt(QStringLiteral("必须选择一个客户区域节点"));
    return false;
}

void TClientForm::OpenEditWindow(TClientEditRequest::TOpening opening) {
    // Reached by key as well as by button: the right is checked here too.
    if (opening != TClientEditRequest::Browse && !Rights.Add) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        return;
    }
    if (!m_employeePicker) m_employeePicker = TEmployeePicker::Of(this);
    // m_editRegion remembers the region the edit window last returned, but only while the same
    // node stays selected. If the window opened on node A returns B, the next opening starts with
    // B; after a change to node C it starts with C.
    if (m_editRegionNode != m_selected.Id) {
        m_editRegionNode = m_selected.Id;
        m_editRegion = m_selected.Id;
    }
    // The window gets the checks in force at this moment, so after an import it works with the
    // larger set. Its result is kept as the starting region for the next opening.
    m_editRegion = EditClientRecord(this, {.Clients = Query,
                                           .Fields = QyFieldName,
                                           .Rights = Rights,
                                           .RegionId = m_editRegion,
                                           .Opening = opening,
                                           .Checks = Query->CheckData(),
                                           .RegionPicker = RegionPicker(),
                                           .EmployeePicker = m_employeePicker});
}
