/*
 * Builds the profiles of the two record kinds and turns a profile into titles, SQL, insert and
 * check rules and layout resets. The second profile starts as a copy of the first and overrides
 * what differs. A title travels from the database through ReadTitle to SetTitle, which puts it
 * into the run context, where Title and the captions find it again. SeedFieldTable has to come
 * before ReadFieldCaptions for an empty field table to yield captions. Those captions share one
 * state per record table with the two stale-layout marks, which ResetKindLayouts raises and the
 * Consume functions lower.
 */
#include "RecordKindProfileUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QueryConditions.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"

#include <QSqlQuery>

#include <map>
#include <utility>

// Compares names exactly, case included, and takes the first match. The pointer leads into this
// profile's own Columns, so it must not be kept past a change of that list or the end of the
// profile.
const TKindColumn* TRecordKindProfile::FindColumn(const QString& column) const {
    for (const TKindColumn& c : Columns)
        if (c.Column == column) return &c;
    return nullptr;
}

// Each entry is a positional aggregate in the member order of TKindColumn: after the find type
// come the editor's first and last slot, then the preview's. Entries that stop at the find type
// take the defaults, slots 2 to 20 for both. Inserting a member in the middle of the struct would
// shift the values here.
QList<TKindColumn> KindColumns(const QString& prefix, const QString& numberColumn, const QString& startMoment,
                               const QString& endMoment, const QString& noteColumn) {
    using R = TKindColumnRole;
    const QString string = QStringLiteral("String");
    const QString typed = QStringLiteral("T");
    const QString date = QStringLiteral("D");
    QList<TKindColumn> c;
    // The record number and the start stand in their own slots; numbers may
    // take slot 1 in the editor, not in the preview.
    c.append({numberColumn, R::RecordNumber, 0, QStringLiteral("编号字段"), string, 20, 13, typed, 1, 1, 1, 1});
    // The start is accepted in slot 2 alone, by the editor and the preview alike; the end moment
    // below gives no slots and so may stand anywhere from 2 to 20.
    c.append({startMoment, R::StartMoment, 0, QStringLiteral("1时间字段"), string, 17, 17, date, 2, 2, 2, 2});
    c.append({endMoment, R::EndMoment, 0, QStringLiteral("2时间字段"), string, 17, 17, date});
    // The number n goes into the column name, the index and the dialog item together: with the
    // prefix DEMAND_ and n = 1 the column is DEMAND_DATE_FIELD1 and the item 1日期字段. The name has
    // to match what DateColumn(1) of the profile returns, and likewise for the texts and numbers
    // below.
    for (int n = 1; n <= 2; ++n)
        c.append({prefix + QStringLiteral("DATE_FIELD%1").arg(n), R::Date, n, QStringLiteral("%1日期字段").arg(n),
                  QStringLiteral("Date"), 0, 10, date});
    for (int n = 1; n <= 12; ++n)
        c.append({prefix + QStringLiteral("TEXT_FIELD%1").arg(n), R::Text, n, QStringLiteral("%1字符字段").arg(n), string,
                  50, 20, typed});
    for (int n = 1; n <= 4; ++n)
        c.append({prefix + QStringLiteral("NUMBER_FIELD%1").arg(n), R::Number, n, QStringLiteral("%1数据字段").arg(n),
                  QStringLiteral("Float"), 0, 10, typed, 1, 20, 2, 20});
    // The preview accepts the note in slot 21 alone, which is the order both kinds' seed rows give
    // it.
    c.append({noteColumn, R::Note, 0, QStringLiteral("备注字段"), string, 160, 80, typed, 2, 20, 21, 21});
    return c;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Initialisation of a local static runs once even when threads meet here.
const TRecordKindProfile& FirstKindProfile() {
    static const TRecordKindProfile profile = [] {
        TRecordKindProfile p;
        p.Kind = TServiceKind::First;
        p.DefaultTitle = QString::fromUtf8(kFirstKindDefaultTitle);
        p.ManageGroup = 1;
        p.ManageProgram = 5;
        p.ReportGroup = 2;
        p.ReportProgram = 4;
        p.ListMenuEntry = QStringLiteral("N23");
        p.ListToolButton = QStringLiteral("ToolButton5");
        p.ReportMenuEntry = QStringLiteral("N55");
        // These are pointers to members of the run context, not copies of its text, so a title
        // changed later is seen through the same profile.
        p.Title = &TRunContext::FirstKindTitle;
        p.ManageCaption = &TRunContext::FirstKindManageCaption;
        p.ReportCaption = &TRunContext::FirstKindReportCaption;
        p.RecordTable = QStringLiteral("QX_CLIENT_DEMAND_TABLE");
        p.ColumnPrefix = QStringLiteral("DEMAND_");
        p.KeyColumn = QStringLiteral("DEMAND_RECORD_ID");
        p.NumberColumn = QStringLiteral("DEMAND_ID");
        p.StartDate = QStringLiteral("DEMAND_DATE");
        p.StartTime = QStringLiteral("DEMAND_TIME");
        p.EndDate = QStringLiteral("TRANSACT_DATE");
        p.EndTime = QStringLiteral("TRANSACT_TIME");
        p.StartMoment = QStringLiteral("DEMAND_DATE_TIME");
        p.EndMoment = QStringLiteral("TRANSACT_DATE_TIME");
        p.NoteColumn = QStringLiteral("DEMAND_TEXT_NOTE");
        p.FieldTable = QStringLiteral("SYS_CLIENT_DEMAND_FIELD_TABLE");
        p.PickLists = TTextFieldKind::Demand;
        p.FileTable = QStringLiteral("QX_DEMAND_MASTER_FILE_TABLE");
        p.FileDetailTable = QStringLiteral("QX_DEMAND_DETAIL_FILE_TABLE");
        p.FilePrefix = QStringLiteral("C");
        p.NumberingSwitch = QStringLiteral("客户回访编号");
        p.DuplicateNumberMessage = QStringLiteral("客户回访编号重复");
        // The leading blank lets the clause be appended directly to a statement, and the alias A
        // is the one JoinedRecords gives the record table. This order puts the number before the
        // date; the browse order below puts the date first.
        p.DefaultOrder = QStringLiteral(" ORDER BY A.DEMAND_ID,A.DEMAND_DATE");
        p.BrowseDefaultOrder = QStringLiteral(" ORDER BY DEMAND_DATE,DEMAND_ID");
        p.ListLayoutTable = QStringLiteral("SYS_CLIENT_DEMAND_TABLE");
        p.ListFormKey = QStringLiteral("ClientDemandForm");
        p.SideLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE");
        p.SideFormKey = QStringLiteral("SelectClientDemandForm");
        p.BrowseFormKey = QStringLiteral("SelectClientDemandForm");
        p.ReportLayoutTable = QStringLiteral("SYS_CLIENT_DEMAND_QUERY_TABLE");
        p.ReportFormKey = QStringLiteral("ClientDemandQueryForm");
        p.FileLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_FILE_TABLE");
        p.FileFormKey = QStringLiteral("SelectClientFileForm");
        p.ResetMark = QStringLiteral("GDEMAND_SHOW_NAME");
        p.ListTemplateKey = QStringLiteral("ClientDemandForm");
        p.SideTemplateKey = QStringLiteral("SelectClientDemandForm");
        p.ReportTemplateKey = QStringLiteral("ClientDemandQueryForm");
        p.CountColumn = QStringLiteral("DEMAND_NUMBER");
        const QString s = QStringLiteral("String");
        const QString t = QStringLiteral("T");
        // The values follow TKindSeedRow: name, caption, type, find type, width, display width,
        // order. SettingsDefaults below picks rows out of this list by position, so it must be
        // filled first.
        p.Seeds = {
            {QStringLiteral("DEMAND_ID"), QStringLiteral("回访编号"), s, t, 20, 13, 1},
            {QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("回访时间"), s, QStringLiteral("D"), 17, 17, 2},
            {QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("结束时间"), s, QStringLiteral("D"), 17, 17, 3},
            {QStringLiteral("DEMAND_TEXT_FIELD1"), QStringLiteral("客户反馈"), s, t, 50, 40, 4},
            {QStringLiteral("DEMAND_TEXT_FIELD2"), QStringLiteral("处理结果"), s, t, 50, 40, 5},
            {QStringLiteral("DEMAND_TEXT_NOTE"), QStringLiteral("备注"), s, t, 160, 80, 21},
        };
        p.SettingsHint = QStringLiteral("备注字段和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
        // Slots 1 and 21 reuse the seed rows at index 0 (the number) and 5 (the note); a seed
        // inserted before them would silently move these defaults to another column. Slot 2 is
        // written out because its find type is T where the seed row has D.
        p.SettingsDefaults = {
            {1, TSlotDefaultWhen::Always, p.Seeds[0]},
            {2, TSlotDefaultWhen::Always, {QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("回访时间"), s, t, 17, 17, 2}},
            {3, TSlotDefaultWhen::Always, {QStringLiteral("CLIENT_NAME"), QStringLiteral("客户名称"), s, t, 50, 30, 3}},
            {21, TSlotDefaultWhen::Always, p.Seeds[5]},
        };
        // Comes after the prefix and column names are set, since the catalogue is composed from
        // them; run earlier it would hold columns with empty names.
        p.Columns = KindColumns(p.ColumnPrefix, p.NumberColumn, p.StartMoment, p.EndMoment, p.NoteColumn);
        return p;
    }();
    return profile;
}

const TRecordKindProfile& SecondKindProfile() {
    static const TRecordKindProfile profile = [] {
        // Whatever is not assigned below keeps the first kind's value, for instance ManageGroup 1,
        // ReportGroup 2 and FileFormKey. A member added to the profile that names a table or
        // column therefore needs its own line here too, or the second kind would work on the first
        // kind's data.
        TRecordKindProfile p = FirstKindProfile();
        p.Kind = TServiceKind::Second;
        p.DefaultTitle = QString::fromUtf8(kSecondKindDefaultTitle);
        // Only the program number changes; with the inherited groups the title row becomes (1, 4)
        // and the statistics row (2, 3).
        p.ManageProgram = 4;
        p.ReportProgram = 3;
        p.ListMenuEntry = QStringLiteral("N14");
        p.ListToolButton = QStringLiteral("ToolButton1");
        p.ReportMenuEntry = QStringLiteral("N16");
        p.Title = &TRunContext::SecondKindTitle;
        p.ManageCaption = &TRunContext::SecondKindManageCaption;
        p.ReportCaption = &TRunContext::SecondKindReportCaption;
        p.RecordTable = QStringLiteral("QX_CLIENT_TRUCK_TABLE");
        // Needed before SettingsDefaults below, where TextColumn(1) builds on it: it gives
        // TRUCK_TEXT_FIELD1, but would still give the first kind's column if the prefix were set
        // later.
        p.ColumnPrefix = QStringLiteral("TRUCK_");
        p.KeyColumn = QStringLiteral("TRUCK_RECORD_ID");
        p.NumberColumn = QStringLiteral("TRUCK_ID");
        p.StartDate = QStringLiteral("TRUCK_DATE");
        p.StartTime = QStringLiteral("TRUCK_TIME");
        p.EndDate = QStringLiteral("FINISH_DATE");
        p.EndTime = QStringLiteral("FINISH_TIME");
        p.StartMoment = QStringLiteral("TRUCK_DATE_TIME");
        p.EndMoment = QStringLiteral("FINISH_DATE_TIME");
        p.NoteColumn = QStringLiteral("TRUCK_TEXT_NOTE");
        p.FieldTable = QStringLiteral("SYS_CLIENT_TRUCK_FIELD_TABLE");
        p.PickLists = TTextFieldKind::Truck;
        p.FileTable = QStringLiteral("QX_TRUCK_MASTER_FILE_TABLE");
        p.FileDetailTable = QStringLiteral("QX_TRUCK_DETAIL_FILE_TABLE");
        p.FilePrefix = QStringLiteral("D");
        p.NumberingSwitch = QString::fromUtf8(kSecondKindNumberingKey);
        p.DuplicateNumberMessage = QStringLiteral("客户投诉编号重复");
        p.DefaultOrder = QStringLiteral(" ORDER BY A.TRUCK_ID,A.TRUCK_DATE");
        // The list and the window of one client's records keep the first
        // kind's form keys (their layout tables keep the kinds apart); the
        // read-only list has a key of its own.
        p.ListLayoutTable = QStringLiteral("SYS_CLIENT_TRUCK_TABLE");
        p.SideLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_TRUCK_TABLE");
        p.BrowseFormKey = QStringLiteral("SelectClientTruckForm");
        p.ReportLayoutTable = QStringLiteral("SYS_CLIENT_TRUCK_QUERY_TABLE");
        p.ReportFormKey = QStringLiteral("ClientTruckQueryForm");
        p.FileLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_TRUCK_FILE_TABLE");
        p.ResetMark = QStringLiteral("GTRUCK_SHOW_NAME");
        p.ListTemplateKey = QStringLiteral("ClientTruckForm");
        p.SideTemplateKey = QStringLiteral("SelectClientTruckForm");
        p.ReportTemplateKey = QStringLiteral("ClientTruckQueryForm");
        p.CountColumn = QStringLiteral("TRUCK_NUMBER");
        p.BrowseMomentGap = QStringLiteral(" ");
        p.CallerPrintFirst = 29;
        // Carries the alias A, unlike the first kind's browse order, so it fits only a statement
        // that names the record table A.
        p.BrowseDefaultOrder = QStringLiteral(" ORDER BY A.TRUCK_DATE,A.TRUCK_ID");
        p.BrowsePrints = false;
        p.BrowseOpensEditor = false;
        p.BrowseClientsAfterStatus = true;
        p.EditorPanelHeight = 163;
        p.SettingsHint = QStringLiteral("备注字段 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
        p.SettingsHintLeft = 176;
        p.TitleButtonClosesSettings = true;
        p.FieldDialogEscConfirms = true;
        const QString s = QStringLiteral("String");
        const QString t = QStringLiteral("T");
        // Replaces the copied list as a whole. The orders run 1, 2, 3, 5 and 21: slot 4 stays
        // free, and the end moment gets no row.
        p.Seeds = {
            {QStringLiteral("TRUCK_ID"), QStringLiteral("投诉编号"), s, t, 20, 13, 1},
            {QStringLiteral("TRUCK_DATE_TIME"), QStringLiteral("投诉时间"), s, QStringLiteral("D"), 17, 17, 2},
            {QStringLiteral("TRUCK_TEXT_FIELD1"), QStringLiteral("投诉原因"), s, t, 50, 40, 3},
            {QStringLiteral("TRUCK_TEXT_FIELD2"), QStringLiteral("处理结果"), s, t, 50, 40, 5},
            {QStringLiteral("TRUCK_TEXT_NOTE"), QStringLiteral("备注"), s, t, 160, 80, 21},
        };
        // Without rows at opening the dialogs offer another layout than the
        // seed rows; the captions are the kind's own.
        p.SettingsDefaults = {
            {1, TSlotDefaultWhen::Always, {p.NumberColumn, QStringLiteral("往来编号"), s, t, 20, 13, 1}},
            {2, TSlotDefaultWhen::WithRows, {p.StartMoment, QStringLiteral("往来时间"), s, t, 17, 17, 2}},
            {6, TSlotDefaultWhen::WithoutRows, {p.EndMoment, QStringLiteral("结束时间"), s, t, 17, 17, 6}},
            {7, TSlotDefaultWhen::WithoutRows, {p.TextColumn(1), QStringLiteral("客户反馈"), s, t, 50, 40, 7}},
            {9, TSlotDefaultWhen::WithoutRows, {p.TextColumn(2), QStringLiteral("处理结果"), s, t, 50, 40, 9}},
            {21, TSlotDefaultWhen::Always, {p.NoteColumn, QStringLiteral("备注"), s, t, 160, 80, 21}},
        };
        // The copy brought along the first kind's catalogue with its DEMAND_ columns. Without this
        // rebuild FindColumn would reject every TRUCK_ column and their rows would be passed over.
        p.Columns = KindColumns(p.ColumnPrefix, p.NumberColumn, p.StartMoment, p.EndMoment, p.NoteColumn);
        return p;
    }();
    return profile;
}

namespace RecordKind {

namespace {

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }
db::Database& MainDatabase() { return db::Database::Require(DatabaseName()); }

// The table name is joined into the text because SQL cannot bind an identifier, so it must come
// from a profile and not from input. A failed query raises instead of counting as 0, which
// SeedFieldTable would take for an empty table.
int RowCount(QSqlDatabase& c, const QString& table) {
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table)) throw db::EDBEngineError::FromSql(q.lastError());
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace

QString FieldTypeLetter(const QString& fieldType) { return ConfiguredList::FieldTypeLetter(fieldType); }

// ---- titles -------------------------------------------------------------------------------

QString ReadTitle(const TRecordKindProfile& profile) {
    // Only reads: the run context keeps its old title until the result is handed to SetTitle.
    const QString title =
        GetProgramName(profile.ManageGroup, profile.ManageProgram, QString::fromUtf8(kManageSuffix));
    return title.isEmpty() ? profile.DefaultTitle : title;
}

QString Title(const TRecordKindProfile& profile) {
    // A profile without a title member is treated like a title not yet read: both give an empty
    // text and so the default.
    const QString title = profile.Title ? RunContext.*profile.Title : QString();
    return title.isEmpty() ? profile.DefaultTitle : title;
}

QString ManageCaption(const TRecordKindProfile& profile) { return Title(profile) + QString::fromUtf8(kManageSuffix); }
QString ReportCaption(const TRecordKindProfile& profile) { return Title(profile) + QString::fromUtf8(kReportSuffix); }

void SetTitle(const TRecordKindProfile& profile, const QString& title) {
    // Title stands for all three members here: a profile that sets it must set ManageCaption and
    // ReportCaption as well, since they are dereferenced without a test of their own.
    if (!profile.Title) return;
    // Stored first because the two captions below are formed by reading the title back through
    // Title(). An empty title is stored as it is, yet the captions then use the default title.
    RunContext.*profile.Title = title;
    RunContext.*profile.ManageCaption = ManageCaption(profile);
    RunContext.*profile.ReportCaption = ReportCaption(profile);
}

// ---- state ----------------------------------------------------------------------------------

TKindState& State(const TRecordKindProfile& profile) {
    // One state a record table: a kind is known by its table.
    static std::map<QString, TKindState> states;
    // The first access creates an empty state. References into a std::map survive later
    // insertions, so callers may keep the one returned here while the other kind's state is added.
    return states[profile.RecordTable];
}

QString FieldCaption(const TRecordKindProfile& profile, const QString& column) {
    return State(profile).FieldCaptions.value(column);
}

QString NumberCaption(const TRecordKindProfile& profile) { return FieldCaption(profile, profile.NumberColumn); }

// ---- the field table ------------------------------------------------------------------------

bool SeedFieldTable(const TRecordKindProfile& profile) {
    db::Database& d = MainDatabase();
    QSqlDatabase c = d.Connection();
    // The seven placeholders are filled by position, so the column list must keep the order of the
    // values bound in the loop below.
    const QString insert = QStringLiteral(
                               "INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, "
                               "FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(profile.FieldTable);
    try {
        // All rows or none: a configuration without its note or end time
        // would never be completed, since only an empty table is seeded.
        db::Transaction t(d);
        // Counted inside the transaction, before the first insert, so leaving here without a
        // commit loses nothing.
        if (RowCount(c, profile.FieldTable) > 0) return false;
        for (const TKindSeedRow& r : profile.Seeds)
            db::ExecBound(c, insert,
                          {r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.Width, r.DisplayWidth, r.Order});
        t.commit();
        return true;
    } catch (const db::EDBEngineError&) {
        // Another seat seeded between our count and our rows: its rows
        // stand, which is what we wanted.
        if (RowCount(c, profile.FieldTable) > 0) return false;
        // The transaction object was destroyed on the way into the handler, so the count above
        // sees no rows of ours. Rows found there belong to another seat; an empty table means the
        // insert failed for some other reason, and the original error goes on to the caller.
        throw;
    }
}

// Captions are merged into the state, not replaced: a column whose row has since been removed
// keeps its last caption. If two rows name one column, the one with the higher FIELD_ORDER wins,
// as it is read later.
void ReadFieldCaptions(const TRecordKindProfile& profile) {
    QSqlDatabase c = MainDatabase().Connection();
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME FROM %1 ORDER BY FIELD_ORDER").arg(profile.FieldTable)))
        throw db::EDBEngineError::FromSql(q.lastError());
    // Fetched only after the query succeeded; an error above leaves the known captions untouched.
    TKindState& state = State(profile);
    while (q.next()) {
        const QString column = q.value(0).toString();
        if (profile.IsColumn(column)) state.FieldCaptions.insert(column, q.value(1).toString());
    }
}

// Whether numbering is on is not looked up here; the caller passes it, NumberingOn being the way
// to ask.
TInsertDataArray InsertRules(const TRecordKindProfile& profile, const QString& keyPrefix, bool numbering) {
    // The second argument counts the rules added below: one for the status, two when the record
    // number is filled as well. It must agree with the indexes 3 and 4 written here, and rule 0
    // must remain the key for the prefix to land on it.
    TInsertDataArray rules = RecordRules::RecordInserts(profile.KeyColumn, numbering ? 2 : 1);
    rules[0].Prefix = keyPrefix;
    rules[3] = RecordRules::Rule(QStringLiteral("STATUS"), QStringLiteral("A"), QStringLiteral("未审核"));
    if (numbering) rules[4] = RecordRules::Rule(profile.NumberColumn, QStringLiteral("Y"), QString(), 10);
    return rules;
}

// The list feeds the write statements, so it names stored columns only. StartMoment and EndMoment
// are left out because they are calculated from the date and time columns, which are listed in
// their place. The total is 7 + 2 + 12 + 1 + 4 + 7 = 33 columns.
QStringList RecordColumns(const TRecordKindProfile& p) {
    QStringList c{p.KeyColumn, QStringLiteral("CLIENT_RECORD_ID"), p.NumberColumn, p.StartDate, p.StartTime, p.EndDate,
                  p.EndTime};
    for (int n = 1; n <= 2; ++n) c << p.DateColumn(n);
    for (int n = 1; n <= 12; ++n) c << p.TextColumn(n);
    c << p.NoteColumn;
    for (int n = 1; n <= 4; ++n) c << p.NumberValueColumn(n);
    for (const char* audit : {"STATUS", "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        c << QLatin1String(audit);
    return c;
}

void SetRecordStatements(TQXQuery* query, db::UpdateSql* update, const TRecordKindProfile& profile) {
    query->SetTableName(profile.RecordTable);
    // Both %1 take the key column, so the second kind's condition reads: where TRUCK_RECORD_ID =
    // :OLD_TRUCK_RECORD_ID. Explicit statements are needed because a joined select also carries
    // client and region columns that the record table does not have.
    RecordRules::SetWriteStatements(update, profile.RecordTable, RecordColumns(profile),
                                    QStringLiteral("where %1 = :OLD_%1").arg(profile.KeyColumn));
    query->SetUpdateObject(update);
}

// Left joins keep a record whose client row is missing, or whose client has no known region; those
// columns are then null. CLIENT_RECORD_ID is taken from A only, so the name occurs once in the
// result. The region is that of the client, as the record stores none.
QString JoinedRecords(const TRecordKindProfile& profile) {
    return QStringLiteral("SELECT A.*, B.CLIENT_ID, B.CLIENT_NAME, B.CLIENT_RELATION_NAME, B.CLIENT_PHONE, B.CLIENT_ADD, "
                          "B.CLIENT_REGION_ID, C.CLIENT_REGION_NAME FROM %1 A LEFT JOIN QX_CLIENT_TABLE B ON "
                          "A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID LEFT JOIN QX_CLIENT_REGION_TABLE C ON "
                          "B.CLIENT_REGION_ID = C.CLIENT_REGION_ID")
        .arg(profile.RecordTable);
}

// An empty `numberMessage` selects the profile's own text, 客户回访编号重复 for the first kind. The
// positions are fixed, so a further check belongs behind these two.
TCheckDataArray RecordChecks(const TRecordKindProfile& profile, const QString& numberMessage) {
    TCheckDataArray checks(2);
    checks[0] = RecordRules::Unique(profile.RecordTable, profile.KeyColumn, {profile.NumberColumn},
                                    numberMessage.isEmpty() ? profile.DuplicateNumberMessage : numberMessage);
    checks[1] = RecordRules::Unique(profile.RecordTable, profile.KeyColumn, {profile.KeyColumn},
                                    QStringLiteral("纪录编号重复"));
    return checks;
}

bool NumberingOn(const TRecordKindProfile& profile) { return IsSettingOn(profile.NumberingSwitch); }

// ---- the layout reset ---------------------------------------------------------------------

bool ResetKindLayouts(const TRecordKindProfile& profile, TQXNDBGrid* grid, TResetCaller caller) {
    db::Database& d = MainDatabase();
    QSqlDatabase c = d.Connection();
    try {
        db::Transaction t(d);
        // Without a grid, or with one that has no form name, only this step is skipped; the tables
        // of the kind are still emptied and the users marked.
        if (grid && !grid->FormName.isEmpty()) {
            const QString table = grid->LayoutTable;
            // The name comes from the grid and is joined into the statement below, so it has to
            // pass as a plain SQL name. The exception is caught further down like a database
            // error: nothing is deleted, the prompt appears and the answer is false.
            if (!IsSqlName(table)) throw EDatabaseError(QStringLiteral("layout table ") + table);
            db::ExecBound(c, QStringLiteral("DELETE FROM %1 WHERE FORM_NAME = ? AND DBGRID_NAME = ?").arg(table),
                          {grid->FormName, grid->objectName()});
        }
        // Empties the tables for all forms and users, whereas the deletion above is limited to one
        // form and one grid.
        for (const QString& table : profile.FieldLayoutTables()) db::ExecBound(c, QStringLiteral("DELETE FROM ") + table);
        // A user marked before keeps the one mark.
        db::ExecBound(c,
                      QStringLiteral("INSERT OR IGNORE INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) "
                                     "SELECT USE_ID, ? FROM SYS_USER_TABLE WHERE STOP_RIGHT = ?"),
                      {profile.ResetMark, QStringLiteral("有效")});
        // The grid and the marks are touched only past this point, so what is in memory never
        // announces a reset that the database did not keep.
        t.commit();
    } catch (const EDatabaseError&) {
        // The transaction object is gone by now, having left scope with the try block, so the
        // prompt does not hold it open while it waits for the user.
        QXFun::ShowPrompt(QStringLiteral("恢复默认显示设置过程发生错误"));
        return false;
    }
    // The grid forgets the layout it loaded; its rows are gone already.
    if (grid) grid->RestoreAllDefaults();
    TKindState& state = State(profile);
    state.SideListMark = true;
    // When the list itself calls, its grid was already restored above and needs no mark. From a
    // side list the list's grid still holds the old layout, so it has to be told.
    if (caller == TResetCaller::SideList) state.ListMark = true;
    return true;
}

// Reads and lowers the mark in one step, so after a reset the first window of the kind to close
// gets true and the next gets false until another reset.
bool ConsumeSideListMark(const TRecordKindProfile& profile) {
    return std::exchange(State(profile).SideListMark, false);
}

// Works on its own mark: consuming the side-list mark leaves this one raised, and the other way
// round.
bool ConsumeListMark(const TRecordKindProfile& profile) { return std::exchange(State(profile).ListMark, false); }

}  // namespace RecordKind
