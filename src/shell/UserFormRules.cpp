/*
 * Holds the working rules of the users window: the users query with its SQL and checks, the dialog
 * for the initial password, and the state of the rights page. TUserRecords configures its query on
 * construction, and Add, Edit, Save, Cancel and Delete then drive it; Add gives a new row the
 * stored hash of the initial password. TUserRightsPage is handed the window's current selection
 * with each event, loads the boxes once a user and a program have both been clicked, and writes a
 * box change straight to the database. Refusals show a prompt and end in Abort, and the code after
 * them relies on it not returning.
 */
#include "UserFormRules.h"

#include "ShellDialogs.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "platform/Exceptions.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace UserFormRules {

namespace {

// These are the texts as they stand in the rows: kYes and kNo for SYS_USER and the single rights,
// kActive and kStopped for STOP_RIGHT. A changed text would no longer equal the values already
// stored.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kActive = QStringLiteral("有效");
const QString kStopped = QStringLiteral("停用");

// Tables from which PurgeDeletedUsers removes the rows of users who are gone. The names are put
// into the SQL text itself, so they must stay fixed names, and each table listed needs a USE_ID
// column.
const char* const kPurgeTables[] = {
    "SYS_SHOW_CLIENT_GIFT_TABLE",        "SYS_CLIENT_GIFT_TABLE",
    "SYS_SHOW_GIFT_NAME_TABLE",          "SYS_RIGHT_TABLE",
    "SYS_AWAKE_TABLE",                   "SYS_CLIENT_TRUCK_QUERY_TABLE",
    "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE",  "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
    "SYS_ADJUNCT_NAME_TABLE",            "SYS_SELECT_ADJUNCT_FILE_TABLE",
    "SYS_SELECT_ADJUNCT_PICTURE_TABLE",  "SYS_CLIENT_AWAKE_TABLE",
    "SYS_ENDPRODUCT_NAME_TABLE",         "SYS_SHOW_CLIENT_PAY_DETAIL_TABLE",
    "SYS_SELECT_CLIENT_AWAKE_TABLE",     "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE",
    "SYS_SELECT_ENDPRODUCT_FILE_TABLE",  "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE",
    "SYS_SELECT_CLIENT_DEMAND_TABLE",    "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE", "SYS_CLIENT_SELL_DBGRID_SUM2_TABLE",
    "SYS_CLIENT_DEMAND_QUERY_TABLE",     "SYS_CLIENT_SELL_DBGRID_SUM3_TABLE",
    "SYS_SELECT_EMPLOYEE_FILE_TABLE",    "SYS_SELECT_CLIENT_PICTURE_TABLE",
    "SYS_EMPLOYEE_DBGRID_TABLE",         "SYS_SELECT_CLIENT_TRUCK_TABLE",
    "SYS_SELECT_CLIENT_TABLE",           "SYS_CLIENT_DBGRID_TABLE",
    "SYS_CLIENT_ENDPRODUCT_TABLE",       "SYS_SELECT_CLIENT_FILE_TABLE",
    "SYS_CLIENT_DEMAND_TABLE",           "SYS_SHOW_CLIENT_PAY_MONEY_TABLE",
    "SYS_QUERY_TRUCK_TABLE",             "SYS_CLIENT_TRUCK_TABLE",
};

// CB1 to CB6 in their order on the page; the right index is QXRights'.
const std::array<TRightBox, kBoxCount> kBoxes = {{
    {"CB1", " 编辑", 0},  // ADD_RIGHT
    {"CB2", " 浏览", 3},  // BROWSE_RIGHT
    {"CB3", " 打印", 4},  // PRINT_RIGHT
    {"CB4", " 审核", 5},  // VERIFY_RIGHT
    {"CB5", " 管理", 6},  // CURRENCY_RIGHT
    {"CB6", " 资料", 1},  // EDIT_RIGHT
}};

// "全选" and "反选" go through the boxes in this order, so the browse box
// ends up on whenever one of the three that need it is.
constexpr int kSelectOrder[kBoxCount] = {kEdit, kPrint, kVerify, kBrowse, kManage, kDocuments};

// BoxClicked turns browse on together with any of these three and does not let it stay off while
// one of them is on.
bool NeedsBrowse(int box) { return box == kEdit || box == kPrint || box == kVerify; }

// The caption is read as UTF-8 because it holds Chinese text; the names and kinds are plain
// Latin-1. A hidden field gets width -1.
TFieldsData Described(const char* name, const char* caption, const char* kind, const char* findKind, bool required,
                      bool visible) {
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldKind = QString::fromLatin1(kind);
    d.FindKind = QString::fromLatin1(findKind);
    d.Required = required;
    d.Visible = visible;
    d.Width = visible ? 0 : -1;
    return d;
}

// Describes a column whose value may not occur twice. The select stops at WHERE, leaving the
// condition to the column named in Fields[0], and FailWhenFound makes a row that is found the
// error.
TCheckData Unique(const char* column, const char* message) {
    TCheckData c;
    c.SelectText = QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE ");
    c.TriggerField = QString::fromLatin1(column);
    c.Fields[0].FieldName = c.Fields[0].ColumnName = QString::fromLatin1(column);
    c.Fields[0].FieldKind = QStringLiteral("C");
    c.FailWhenFound = true;
    c.KeepValue = true;
    c.Message = QString::fromUtf8(message);
    return c;
}

// Add uses this for the columns nobody types in, such as SYS_USER, which starts as kNo.
TInsertData Fixed(const char* field, const QString& value) {
    TInsertData r;
    r.FieldName = QString::fromLatin1(field);
    r.DisplayName = r.FieldName;
    r.Kind = QStringLiteral("A");
    r.Value = value;
    return r;
}

// An administrator's row is never deleted: refused before anything asks.
void RefuseAdministrator(const db::DataSet& users) {
    if (users.FieldByName(QStringLiteral("SYS_USER"))->AsString() != kYes) return;
    QXFun::ShowPrompt(QStringLiteral("该用户是系统管理员，不能被删除"));
    Abort();
}

}  // namespace

// Callers test no result: for anyone but an administrator, Abort is what keeps the following lines
// from running. It therefore has to stand before the change it guards.
void RequireAdministrator() {
    if (RunContext.IsAdministrator) return;
    QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能修改用户资料和用户权限"));
    Abort();
}

QString AllUsersSql() { return QStringLiteral("SELECT * FROM SYS_USER_TABLE   ") + QStringLiteral(" ORDER BY USE_ID"); }

// The condition's text goes in directly after WHERE, so it must not be empty, or ORDER BY would
// follow WHERE and the statement would not parse. The parameters go along unchanged to fill its
// placeholders.
TSqlCondition SearchSql(const TSqlCondition& condition) {
    return {QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ") + condition.text + QStringLiteral(" ORDER BY USE_ID"),
            condition.params};
}

TFieldsDataArray UserFieldsData() {
    const TFieldsData rows[] = {
        Described("USE_ID", "用户编号", "C", "T", true, true),
        Described("USE_NAME", "用户姓名", "C", "T", true, true),
        Described("SYS_USER", "是否系统用户", "C", "", false, false),
        Described("STOP_RIGHT", "用户状态", "C", "B", true, true),
        Described("NOTE", "备注", "C", "", false, true),
        Described("CREATE_NAME", "建档人员", "C", "", false, true),
        Described("CREATE_DATE", "建档日期", "D", "", false, true),
        Described("EDIT_NAME", "修改人员", "C", "", false, true),
        Described("EDIT_DATE", "修改日期", "D", "", false, true),
        Described("USE_PASSWORD", "用户口令", "C", "", false, false),
    };
    TFieldsDataArray a(static_cast<int>(std::size(rows)));
    for (int i = 0; i < a.size(); ++i) a[i] = rows[i];
    // The indexes follow the order of the rows above: 0 is USE_ID and 3 is STOP_RIGHT. A row put
    // in before them shifts these assignments to the wrong field.
    a[3].ValueList = QStringLiteral("有效;停用");
    // Wide enough for their captions, which are longer than the values.
    a[0].Width = 8;
    a[3].Width = 8;
    return a;
}

TCheckDataArray UserCheckData() {
    TCheckDataArray a(2);
    a[0] = Unique("USE_ID", "用户编号重复");
    a[1] = Unique("USE_NAME", "用户姓名重复");
    return a;
}

// Administrators get a light green row; for everyone else there is no colour, and the caller
// decides.
std::optional<QColor> UserRowColor(const QString& sysUser) {
    if (sysUser == kYes) return QColor(200, 255, 214);
    return std::nullopt;
}

const QStringList& PurgeTables() {
    static const QStringList tables = [] {
        QStringList t;
        for (const char* name : kPurgeTables) t << QString::fromLatin1(name);
        return t;
    }();
    return tables;
}

// Works by what is left in SYS_USER_TABLE, not by a list of deleted users: with users A and B
// remaining, rows of C go. With no users at all, NOT IN an empty set is true and the tables are
// emptied. A second run finds nothing more to remove.
void PurgeDeletedUsers(const QString& databaseName) {
    for (const QString& table : PurgeTables()) {
        // The names are this list's own; the catalogue says which exist.
        const bool held = QXFun::GetNumber(databaseName,
                                           QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                                          "name = ? COLLATE NOCASE"),
                                           {table}) > 0;
        // A DELETE on a table this database does not have would fail and stop the tables after it
        // from being handled.
        if (!held) continue;
        QXFun::ExecSql(databaseName, QStringLiteral("DELETE FROM %1 WHERE USE_ID NOT IN (SELECT USE_ID FROM "
                                                    "SYS_USER_TABLE)")
                                         .arg(table));
    }
}

// ---- the initial password --------------------------------------------------------

TInitialPasswordForm::TInitialPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InitialPasswordForm"));
    setWindowTitle(QStringLiteral("新用户初始口令设置窗口"));
    auto* fields = new QGridLayout;
    QXEdit1 = AddCaptionedEdit(this, fields, "QXEdit1", QStringLiteral("初始口令"));
    QXEdit2 = AddCaptionedEdit(this, fields, "QXEdit2", QStringLiteral("口令确认"));
    for (TQXEdit* e : {QXEdit1, QXEdit2}) {
        // The qualified name picks QLineEdit's own limit, whatever TQXEdit declares under that
        // name. The ten characters are counted before trimming.
        e->QLineEdit::setMaxLength(10);
        SetPasswordEcho(e);
    }
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setDefault(true);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    // Keeps the dialog at the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button_ok, &QPushButton::clicked, this, &TInitialPasswordForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// Both entries are trimmed before they are compared, in line with the trimming done before
// hashing, so "12 " confirms "12". An empty or differing entry leaves the dialog open with the
// focus in the first field.
void TInitialPasswordForm::Button_okClick() {
    const QString password = QXEdit1->text().trimmed();
    if (password.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须输入用户口令"));
        QXEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (password != QXEdit2->text().trimmed()) {
        QXFun::ShowPrompt(QStringLiteral("口令确认错误"));
        QXEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stored before accept, so an accepted dialog means that the setting has been written.
    UserAccounts::SetInitialPassword(password);
    accept();
}

// The dialog lives on the stack for one modal run. Closing it rejects and gives false, with the
// old setting left as it was.
bool AskInitialPassword(QWidget* owner) {
    TInitialPasswordForm form(owner);
    return form.exec() == QDialog::Accepted;
}

// ---- the users query ----------------------------------------------------------

TUserRecords::TUserRecords(QWidget* owner)
    : m_owner(owner),
      m_ownQuery(std::make_unique<TQXQuery>(owner)),
      m_ownUpdate(std::make_unique<db::UpdateSql>()),
      m_query(*m_ownQuery),
      m_update(*m_ownUpdate) {
    // Only a query made here is given this name; one handed in by a caller keeps its own.
    m_query.setObjectName(QStringLiteral("Query"));
    SetUp();
}

// Works on a query that belongs to the caller and must outlive this object. m_ownQuery and
// m_ownUpdate are not filled on this path.
TUserRecords::TUserRecords(TQXQuery& query, db::UpdateSql& update, QWidget* owner)
    : m_owner(owner), m_query(query), m_update(update) {
    SetUp();
}

// Both constructors end here, so an own query and a handed-in one follow the same SQL, checks and
// refusals.
void TUserRecords::SetUp() {
    m_query.SetDatabaseName(QString::fromLatin1(kDatabaseName));
    m_query.SetTableName(QStringLiteral("SYS_USER_TABLE"));
    m_query.SetSQLText(AllUsersSql());
    // The password and the administrator flag are written when a user is
    // added, never by an edit here.
    m_update.ModifySQL = {QStringLiteral("update SYS_USER_TABLE"),
                          QStringLiteral("set USE_ID = :USE_ID, USE_NAME = :USE_NAME, STOP_RIGHT = :STOP_RIGHT, "
                                         "NOTE = :NOTE, CREATE_NAME = :CREATE_NAME, CREATE_DATE = :CREATE_DATE, "
                                         "EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE"),
                          QStringLiteral("where USE_ID = :OLD_USE_ID")};
    m_update.InsertSQL = {QStringLiteral("insert into SYS_USER_TABLE"),
                          QStringLiteral("(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, CREATE_NAME, "
                                         "CREATE_DATE, EDIT_NAME, EDIT_DATE) values (:USE_ID, :USE_NAME, "
                                         ":USE_PASSWORD, :SYS_USER, :STOP_RIGHT, :NOTE, :CREATE_NAME, :CREATE_DATE, "
                                         ":EDIT_NAME, :EDIT_DATE)")};
    // OLD_USE_ID is the number the row had when it was read. The update above uses it too, so an
    // edit that changes USE_ID from A1 to A2 still finds the row A1.
    m_update.DeleteSQL = {QStringLiteral("delete from SYS_USER_TABLE"), QStringLiteral("where USE_ID = :OLD_USE_ID")};
    m_query.SetUpdateObject(&m_update);
    // The user's rights rows go in the delete's own transaction.
    m_query.DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    m_query.KeyValue = QStringLiteral("USE_ID");
    m_query.DetailDError = QStringLiteral("用户权限");
    m_query.SetFieldsData(UserFieldsData());
    m_query.SetCheckData(UserCheckData());
    // Whatever reaches the query's own save and delete is checked too.
    m_query.BeforePost = [](db::DataSet&) { RequireAdministrator(); };
    // Delete makes the same two checks before it calls the query; these cover a delete that starts
    // on the query itself. The right to delete is tested first, so others are refused before the
    // row is looked at.
    m_query.BeforeDelete = [](db::DataSet& d) {
        RequireAdministrator();
        RefuseAdministrator(d);
    };
}

void TUserRecords::Open() { m_query.OpenQuery(); }

// The initial password is settled before a row is appended, because its hash becomes the new row's
// USE_PASSWORD. If none is stored, the user is asked and the setting is read again, since the
// dialog hands back only yes or no. Without a hash the add ends with no row begun.
void TUserRecords::Add() {
    RequireAdministrator();
    QString hash = UserAccounts::InitialPasswordHash();
    if (hash.isEmpty()) {
        if (!AskInitialPassword || !AskInitialPassword(m_owner)) Abort();
        hash = UserAccounts::InitialPasswordHash();
        if (hash.isEmpty()) Abort();
    }
    // The values of the add are taken now, not when the window opened.
    RefreshToday();
    m_query.RefreshRunValues();
    // These rules must be in place before AppendRecord. The new user begins as an active user
    // without the administrator flag, whatever the row added before was.
    TInsertDataArray rules(5);
    rules[0] = Fixed("USE_PASSWORD", hash);
    rules[1] = Fixed("CREATE_NAME", RunContext.UserName);
    rules[2] = Fixed("CREATE_DATE", RunContext.Today);
    rules[3] = Fixed("STOP_RIGHT", kActive);
    rules[4] = Fixed("SYS_USER", kNo);
    m_query.SetInsertData(rules);
    // Cleared first and set only if the append has left the query editing, so an append that fails
    // or is refused cannot bring up the new-user message in Save.
    m_newRow = false;
    m_query.AppendRecord();
    m_newRow = m_query.Editing();
}

void TUserRecords::Edit() {
    RefreshToday();
    m_query.RefreshRunValues();
    // Set anew for each edit, so the row carries the name of the person editing now and the
    // current day. The administrator check follows in Save and in BeforePost.
    TEditDataArray rules(2);
    rules[0].FieldName = QStringLiteral("EDIT_NAME");
    rules[0].Value = RunContext.UserName;
    rules[1].FieldName = QStringLiteral("EDIT_DATE");
    rules[1].Value = RunContext.Today;
    m_query.SetEditData(rules);
    m_newRow = false;
    m_query.EditRecord();
}

void TUserRecords::Save() {
    RequireAdministrator();
    if (!m_query.Editing()) Abort();
    // A text still pending in a control is taken first, so the trimming
    // below is not undone by the save's own taking of it.
    m_query.UpdateRecord();
    db::Field* id = m_query.FieldByName(QStringLiteral("USE_ID"));
    db::Field* name = m_query.FieldByName(QStringLiteral("USE_NAME"));
    // Done before SaveRecord so that the row is stored in its normal form: " a01 " becomes "A01".
    id->SetAsString(UserAccounts::NormalizeUserId(id->AsString()));
    name->SetAsString(name->AsString().trimmed());
    db::Field* status = m_query.FieldByName(QStringLiteral("STOP_RIGHT"));
    // Stopping an administrator does not refuse the whole save: the status goes back to active,
    // and the other changes are still saved.
    if (m_query.FieldByName(QStringLiteral("SYS_USER"))->AsString() == kYes && status->AsString() == kStopped) {
        QXFun::ShowPrompt(QStringLiteral("该用户是系统管理员,不能被停用"));
        status->SetAsString(kActive);
    }
    m_query.SaveRecord();
    // If Done is not set, m_newRow stays true, so the message still appears when a later attempt
    // to save the same row succeeds.
    if (m_newRow && m_query.Done) {
        m_newRow = false;
        QXFun::ShowPrompt(QStringLiteral("新用户的口令是新用户初始口令,请新用户登陆后修改口令"));
    }
}

void TUserRecords::Cancel() {
    // The mark goes with the abandoned row, so it cannot carry over to the save of another one.
    m_newRow = false;
    m_query.CancelRecord();
}

void TUserRecords::Delete() {
    RequireAdministrator();
    // The administrator test below reads a field of the current row, so there has to be one.
    if (!m_query.Active() || m_query.IsEmpty()) return;
    RefuseAdministrator(m_query);
    m_query.DeleteRecord();
}

// ---- the rights page ----------------------------------------------------------------

const std::array<TRightBox, kBoxCount>& RightBoxes() { return kBoxes; }

TUserRightsPage::TUserRightsPage(QString databaseName) : m_databaseName(std::move(databaseName)) {}

// Without a group the page is cleared. Otherwise a page that already has a user, group and program
// first reloads by the group and program it holds, and one without them is cleared. SelectionTest
// then moves on to the new selection if it is complete and differs.
void TUserRightsPage::GroupChosen(const TRightsSelection& s) {
    if (!s.GroupId) {
        Clear();
        return;
    }
    if (!m_userId.isEmpty() && m_groupId && m_programId)
        Reload(s);
    else
        Clear();
    SelectionTest(s);
}

void TUserRightsPage::UserClicked(const TRightsSelection& s) {
    m_userClicked = true;
    SelectionTest(s);
}

void TUserRightsPage::ProgramClicked(const TRightsSelection& s) {
    m_programClicked = true;
    SelectionTest(s);
}

void TUserRightsPage::SelectionTest(const TRightsSelection& s) {
    // Nothing is loaded until a user and a program have each been clicked once, so rows that are
    // merely current when the window opens do not count. Neither flag is reset by the methods
    // here.
    if (!m_userClicked || !m_programClicked) return;
    if (s.UserId.isEmpty() || !s.GroupId || !s.Program) {
        Clear();
        return;
    }
    if (s.UserId == m_userId && s.GroupId == m_groupId && s.Program->ProgramId == m_programId) return;
    m_userId = s.UserId;
    m_groupId = s.GroupId;
    m_programId = s.Program->ProgramId;
    Reload(s);
}

// Starts from unticked boxes, enabled only where the selected program offers the right. If a part
// of the key is missing, a prompt names it and m_loaded stays false, so later clicks change the
// display but write nothing.
void TUserRightsPage::Reload(const TRightsSelection& s) {
    m_quiet = true;
    m_checked.fill(false);
    m_panelEnabled = true;
    for (int b = 0; b < kBoxCount; ++b) m_enabled[b] = s.Program && s.Program->Offers[b];
    m_loaded = false;
    QString missing;
    if (m_userId.isEmpty())
        missing = QStringLiteral("用户编号为空");
    else if (!m_groupId)
        missing = QStringLiteral("程序组编号为空");
    else if (!m_programId)
        missing = QStringLiteral("程序编号为空");
    if (!missing.isEmpty()) {
        m_quiet = false;
        QXFun::ShowPrompt(missing);
        return;
    }
    m_userId = s.UserId;
    // The position on the page is not the index of the right: kBoxes[1], which is CB2, reads right
    // 3. A box the program does not offer is not read and stays unticked, and any answer other
    // than kYes leaves a box off.
    for (int b = 0; b < kBoxCount; ++b)
        if (m_enabled[b])
            m_checked[b] = QXRights::ReadOne(m_databaseName, m_userId, *m_groupId, kBoxes[b].RightIndex, *m_programId) ==
                           kYes;
    // Set only after the last read, so a read that throws leaves the page unable to write.
    m_loaded = true;
    m_quiet = false;
}

// The boxes are unticked but enabled; it is the disabled panel that keeps BoxClicked from writing.
void TUserRightsPage::Clear() {
    m_quiet = true;
    m_panelEnabled = false;
    m_enabled.fill(true);
    m_checked.fill(false);
    m_quiet = false;
}

// A click is written only when rights are loaded, the page is not being filled and the panel is
// enabled. In the other cases only the shown state changes, and no administrator is needed.
void TUserRightsPage::BoxClicked(int box, bool checked, const TRightsSelection& s) {
    const bool writes = m_loaded && !m_quiet && m_panelEnabled;
    // Refused before the box changes, so it keeps showing what is stored.
    if (writes) RequireAdministrator();
    m_checked[box] = checked;
    if (!writes) return;
    QXRights::WriteOne(m_databaseName, s.UserId, *m_groupId, checked ? kYes : kNo, kBoxes[box].RightIndex,
                       *m_programId);
    // Ticking edit while browse is off stores edit first, then browse through a nested call. That
    // call ticks browse, which meets neither condition here, so the nesting ends.
    if (NeedsBrowse(box) && checked) {
        SetChecked(kBrowse, true, s);
    } else if (box == kBrowse && !checked &&
               (m_checked[kEdit] || m_checked[kPrint] || m_checked[kVerify])) {
        // Unticking browse while print is on has already stored kNo above; this ticks the box
        // again and stores kYes.
        SetChecked(kBrowse, true, s);
    }
}

void TUserRightsPage::SetChecked(int box, bool checked, const TRightsSelection& s) {
    // Like a check box set by code: only a change counts as a click.
    if (m_checked[box] == checked) return;
    BoxClicked(box, checked, s);
}

// Goes through SetChecked, so each box that was off is stored by a write of its own, and one that
// is already on costs none. Browse, ticked along with edit, is therefore skipped at its own turn.
void TUserRightsPage::SelectAll(const TRightsSelection& s) {
    for (int box : kSelectOrder)
        if (m_enabled[box]) SetChecked(box, true, s);
}

// Each box is inverted from its state at its turn, not from the state at the start. On a loaded
// page with all boxes offered and off, edit also ticks browse; at its own turn browse goes off,
// and BoxClicked puts it back on.
void TUserRightsPage::Invert(const TRightsSelection& s) {
    for (int box : kSelectOrder)
        if (m_enabled[box]) SetChecked(box, !m_checked[box], s);
}

}  // namespace UserFormRules
