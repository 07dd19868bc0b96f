/*
 * Supplies the main window with its captions, layout resets and reminder counts, reading the
 * database and writing texts to RunContext. Optional tables are checked with HoldsTable before
 * they are queried, so a missing one leads to a default, a skip or a zero. AwakeRange and
 * CountReminders belong together: the first turns a choice into dates, the second counts within
 * them.
 */
#include "MainFormRules.h"

#include "QXPackTableUnit.h"

#include "core/QXFun.h"
#include "core/ReminderPeriods.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace MainFormRules {

namespace {

QString TextOf(db::Database& database, const QString& table, const QString& sql, const QVariantList& params = {}) {
    if (!HoldsTable(database, table)) return QString();
    return QXFun::GetString(database.DatabaseName(), sql, params);
}

// The table name is put in with arg() because SQL cannot bind an identifier; the field name is
// bound. A missing table and an empty caption both end in the fallback.
QString FieldCaption(db::Database& database, const QString& table, const char* field, const char* fallback) {
    const QString caption =
        TextOf(database, table, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM %1 WHERE FIELD_NAME = ?").arg(table),
               {QString::fromLatin1(field)});
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

struct TLayoutKind {
    const char* Mark;
    const char* Tables[3];
};
// Ties each mark, as found in DBGRID_NAME, to the three layout tables that are cleared when a user
// has it.
const TLayoutKind kLayoutKinds[] = {
    {"GDEMAND_SHOW_NAME", {"SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE", "SYS_CLIENT_DEMAND_TABLE"}},
    {"GTRUCK_SHOW_NAME", {"SYS_SELECT_CLIENT_TRUCK_TABLE", "SYS_CLIENT_TRUCK_QUERY_TABLE", "SYS_CLIENT_TRUCK_TABLE"}},
};

}  // namespace

void LoadCaptions(db::Database& database) {
    RunContext.Company = TextOf(database, QStringLiteral("SYS_COMPANY_TABLE"),
                                QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    const QString employees = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    const QString clients = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
    RunContext.EmployeeIdCaption = FieldCaption(database, employees, "EMPLOYEE_ID", "员工编号");
    RunContext.EmployeeNameCaption = FieldCaption(database, employees, "EMPLOYEE_NAME", "员工姓名");
    RunContext.ClientIdCaption = FieldCaption(database, clients, "CLIENT_ID", "客户编号");
    RunContext.ClientNameCaption = FieldCaption(database, clients, "CLIENT_NAME", "客户名称");

    const QString manage = QString::fromUtf8(kManageSuffix);
    const QString report = QString::fromUtf8(kReportSuffix);
    // The names serve as stems to which both suffixes are added below. Note the crossed order:
    // program 5 gives the first kind and program 4 the second.
    QString first = GetProgramName(1, 5, manage);
    if (first.isEmpty()) first = QString::fromUtf8(kFirstKindDefaultTitle);
    QString second = GetProgramName(1, 4, manage);
    if (second.isEmpty()) second = QString::fromUtf8(kSecondKindDefaultTitle);
    RunContext.FirstKindTitle = first;
    RunContext.FirstKindManageCaption = first + manage;
    RunContext.FirstKindReportCaption = first + report;
    RunContext.SecondKindTitle = second;
    RunContext.SecondKindManageCaption = second + manage;
    RunContext.SecondKindReportCaption = second + report;
    // The setting records ascending order, so it is negated: when it is off, dates run descending.
    RunContext.DateDescending = !IsSettingOn(QString::fromUtf8(kDateAscendingKey));
}

void ResetMarkedLayouts(db::Database& database, const QString& userId) {
    const QString marks = QStringLiteral("SYS_DBGRID_UPDATE_TABLE");
    if (!HoldsTable(database, marks)) return;
    for (const TLayoutKind& kind : kLayoutKinds) {
        const QString mark = QString::fromLatin1(kind.Mark);
        QSqlDatabase c = database.Connection();
        const QVariantList key{userId, mark};
        // Without a mark for this user the layouts of this kind are kept, and the loop goes on to
        // the next kind.
        if (QXFun::GetString(database.DatabaseName(),
                             QStringLiteral("SELECT USE_ID FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = ? AND DBGRID_NAME = ?"),
                             key)
                .isEmpty())
            continue;
        // One transaction per kind: the layouts and their mark go together or stay together, so a
        // failed reset is tried again on the next call. A kind already committed stays reset.
        db::Transaction t(database);
        for (const char* table : kind.Tables) {
            const QString name = QString::fromLatin1(table);
            if (HoldsTable(database, name))
                db::ExecBound(c, QStringLiteral("DELETE FROM %1 WHERE USE_ID = ?").arg(name), {userId});
        }
        db::ExecBound(c, QStringLiteral("DELETE FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = ? AND DBGRID_NAME = ?"), key);
        t.commit();
    }
}

// A choice without a start node gives a default range; otherwise the node travels along as Index,
// next to its dates.
TAwakeRange AwakeRange(int choice, const QDate& today) {
    const int node = ReminderPeriods::StartNode(choice);
    if (node < 0) return {};
    const ReminderPeriods::TRange range = ReminderPeriods::Range(node, today);
    return {range.From, range.To, node};
}

int CountReminders(db::Database& database, const TAwakeRange& range) {
    // A negative Index means no period was chosen, so the answer is 0 without a query.
    if (range.Index < 0 || !HoldsTable(database, QStringLiteral("QX_CLIENT_AWAKE_TABLE"))) return 0;
    const TSqlCondition count = ReminderPeriods::ValidCount({range.From, range.To});
    return int(QXFun::GetNumber(database.DatabaseName(), count.text, count.params));
}

}  // namespace MainFormRules
