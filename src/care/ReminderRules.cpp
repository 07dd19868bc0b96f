/*
 * Holds the rules for reminder records: their columns, the values a new record starts with, the
 * uniqueness check, the write statements, who may change them and how they are coloured. Grid,
 * export and print each take their own column list from here, so a new column has to be entered in
 * every list that should carry it. The functions keep no state; the user and the day are read from
 * RunContext when the insert rules are built.
 */
#include "ReminderRules.h"

#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "platform/db/DataSet.h"

namespace ReminderRules {

// A field name, not a message: it names the client key in the hidden last column and in the insert
// rules.
const char* const kNoClient = "CLIENT_RECORD_ID";
// These two texts are stored in STATUS and compared whole by the colour functions, so changing one
// would leave existing records unrecognised.
const char* const kValid = "有效提醒";
const char* const kVoid = "作废提醒";
const char* const kGroup = "客户服务管理";
const char* const kProgram = "事务提醒资料管理";
const char* const kRefuseEdit = "您没有管理权限，不能修改其他用户录入的事务提醒资料";
const char* const kRefuseDelete = "您没有管理权限，不能删除其他用户录入的事务提醒资料";

namespace {

const QString kTable = QStringLiteral("QX_CLIENT_AWAKE_TABLE");

}  // namespace

TFieldsDataArray Columns() {
    using RecordRules::Described;
    struct Row {
        const char* name;
        const char* caption;
        const char* kind;
        const char* find;
        bool required;
    };
    // STATUS has to stay first, because its value list is set through index 0 below.
    static const Row rows[] = {
        {"STATUS", "状态", "C", "B", false},
        {"AWAKE_ID", "提醒编号", "C", "T", true},
        {"AWAKE_DATE", "提醒日期", "D", "D", true},
        {"AWAKE_NAME", "提醒内容", "C", "DT", true},
        {"AWAKE_RESULT", "处理结果", "C", "DT", false},
        {"AWAKE_EMPLOYEE_NAME", "提醒人员", "C", "DT", true},
        {"NOTE", "备注", "C", "T", false},
        {"VERIFY_NAME", "审核人员", "C", "T", false},
        {"VERIFY_DATE", "审核日期", "D", "D", false},
        {"CREATE_NAME", "建档人员", "C", "T", false},
        {"CREATE_DATE", "建档日期", "D", "D", false},
        {"EDIT_NAME", "修改人员", "C", "T", false},
        {"EDIT_DATE", "修改日期", "D", "D", false},
    };
    // Thirteen described rows and one place for the client key; after the loop i is 13, the index
    // of that last place.
    TFieldsDataArray columns(int(std::size(rows)) + 1);
    int i = 0;
    for (const Row& r : rows)
        columns[i++] = Described(QLatin1String(r.name), QString::fromUtf8(r.caption), QLatin1String(r.kind), r.required,
                                 true, QLatin1String(r.find));
    // The choices are separated by a semicolon, in the same order as in the status dialog.
    columns[0].ValueList = QString::fromUtf8(kValid) + QLatin1Char(';') + QString::fromUtf8(kVoid);
    // The long texts get a width that leaves the other columns in view;
    // each user may widen them.
    for (int k = 0; k < i; ++k) {
        if (columns[k].FieldName == u"AWAKE_NAME" || columns[k].FieldName == u"AWAKE_RESULT") columns[k].Width = 30;
        else if (columns[k].FieldName == u"NOTE") columns[k].Width = 20;
    }
    // The client key uses its field name as caption and switches off the flag that is on for the
    // rows above.
    columns[i] = Described(QString::fromLatin1(kNoClient), QString::fromLatin1(kNoClient), QStringLiteral("C"), false,
                           false);
    return columns;
}

// The user and the day are taken at the time of the call, so the rules must be built again after
// either changes. A new reminder starts as valid.
TInsertDataArray Inserts(const QString& clientRecordId) {
    using RecordRules::Rule;
    TInsertDataArray inserts(5);
    inserts[0] = Rule(QString::fromLatin1(kNoClient), QStringLiteral("A"), clientRecordId);
    inserts[1] = Rule(QStringLiteral("AWAKE_ID"), QStringLiteral("Y"), QString(), 10);
    inserts[2] = Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
    inserts[3] = Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), RunContext.Today);
    inserts[4] = Rule(QStringLiteral("STATUS"), QStringLiteral("A"), QString::fromUtf8(kValid));
    return inserts;
}

TEditDataArray Edits() { return RecordRules::AuditEdits(); }

// The reminder number must be unique in the whole table, not just within one client.
TCheckDataArray Checks() {
    TCheckDataArray checks(1);
    checks[0] = RecordRules::Unique(kTable, QStringLiteral("AWAKE_ID"), {QStringLiteral("AWAKE_ID")},
                                    QStringLiteral("提醒编号重复"));
    return checks;
}

// The record is found by its old key values, so it is still matched when the key itself was
// edited. The list names the same fourteen fields as Columns; a field added only there would be
// shown but not written.
void SetStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(
        update, kTable,
        {QStringLiteral("AWAKE_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("AWAKE_DATE"),
         QStringLiteral("AWAKE_NAME"), QStringLiteral("AWAKE_RESULT"), QStringLiteral("AWAKE_EMPLOYEE_NAME"),
         QStringLiteral("NOTE"), QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
         QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"),
         QStringLiteral("CREATE_DATE")},
        QStringLiteral("where AWAKE_ID = :OLD_AWAKE_ID AND CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"));
}

// One of three grounds is enough: an empty list, the Currency right, or being the creator. A
// record without a creator name is therefore closed to a named user who lacks the right.
bool MayChange(const TQXRights& rights, const QString& createName, const QString& userName, bool listEmpty) {
    // The names are compared whole: the column is as wide as a user name.
    return listEmpty || rights.Currency || createName == userName;
}

// Only valid reminders are coloured. The due day itself is not overdue: a reminder for 2024-05-10
// is pink on that day and light blue from 2024-05-11. A date that does not parse as yyyy-MM-dd
// counts as not overdue and gives pink.
TRowColour RowColour(const QString& status, const QString& awakeDate, const QDate& today, bool selected) {
    if (status != QString::fromUtf8(kValid)) return {};
    const QDate due = QDate::fromString(awakeDate, QStringLiteral("yyyy-MM-dd"));
    const QColor colour = due.isValid() && today > due ? QColor(149, 221, 255) : QColor(255, 210, 210);
    // On a selected row the colour moves to the text, so the grid's own selection background stays
    // visible.
    if (selected) return {QColor(), colour};
    return {colour, QColor(Qt::black)};
}

// An invalid colour stands for no special colour, as in RowColour.
QColor StatusLineColour(const QString& status) {
    return status == QString::fromUtf8(kValid) ? QColor(255, 0, 0) : QColor();
}

// The first seven columns of Columns, without the audit fields. The captions are repeated here, so
// a changed caption has to be changed in each list.
QList<QPair<QString, QString>> ExportColumns() {
    return {{QStringLiteral("STATUS"), QStringLiteral("状态")},
            {QStringLiteral("AWAKE_ID"), QStringLiteral("提醒编号")},
            {QStringLiteral("AWAKE_DATE"), QStringLiteral("提醒日期")},
            {QStringLiteral("AWAKE_NAME"), QStringLiteral("提醒内容")},
            {QStringLiteral("AWAKE_RESULT"), QStringLiteral("处理结果")},
            {QStringLiteral("AWAKE_EMPLOYEE_NAME"), QStringLiteral("提醒人员")},
            {QStringLiteral("NOTE"), QStringLiteral("备注")}};
}

// All thirteen shown columns, without the client key. Unlike in Columns, the date of each audit
// pair comes before the name.
TPrintFieldsArray PrintFields() {
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("STATUS"), QStringLiteral("状态")},
        {QStringLiteral("AWAKE_ID"), QStringLiteral("提醒编号")},
        {QStringLiteral("AWAKE_DATE"), QStringLiteral("提醒日期")},
        {QStringLiteral("AWAKE_NAME"), QStringLiteral("提醒内容")},
        {QStringLiteral("AWAKE_RESULT"), QStringLiteral("处理结果")},
        {QStringLiteral("AWAKE_EMPLOYEE_NAME"), QStringLiteral("提醒人员")},
        {QStringLiteral("NOTE"), QStringLiteral("备注")},
        {QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期")},
        {QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员")},
        {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")},
        {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")},
        {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期")},
        {QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")}};
    TPrintFieldsArray out(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i)
        out[i] = {fields[i].first, fields[i].second, QStringLiteral("M"), true, false};
    return out;
}

}  // namespace ReminderRules
