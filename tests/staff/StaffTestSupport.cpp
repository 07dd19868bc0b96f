/*
 * Gives the staff tests their starting database and short helpers to write to and read from it.
 * The constructor fixes the clock and the session's user, then inserts the rights and the company
 * row through Exec, the path the row helpers take too. Writes and reads both name the database of
 * the member t.
 */
#include "StaffTestSupport.h"

#include "core/RunContext.h"

StaffTest::StaffTest() {
    // Set before RefreshToday, so that today is 2026-11-02, the date that tests expect in
    // CREATE_DATE.
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
    RefreshToday();
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.Company = QStringLiteral("示例公司");
    for (int program : {7, 8})
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                            "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
                            "('0001', 3, ?, '是', '是', '是', '是', '是', '是', '是')"),
             {program});
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, COMPANY_PHONE) "
                        "VALUES ('G001', 'G002', '示例公司', 1, '010-1')"));
}

StaffTest::~StaffTest() = default;

void StaffTest::Exec(const QString& sql, const QVariantList& params) {
    // ASSERT_TRUE returns from Exec only: a failing statement fails the test and shows its SQL,
    // but the caller runs on.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

QString StaffTest::Get(const QString& sql, const QVariantList& params) {
    return QXFun::GetString(t.Name(), sql, params);
}

void StaffTest::AddDept(const QString& id, const QString& prior, const QString& name, int order, const QString& phone,
                        const QString& note) {
    // An empty phone or note is stored as NULL, not as an empty string.
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, COMPANY_PHONE, "
                        "NOTE) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, prior, name, order, phone.isEmpty() ? QVariant() : phone, note.isEmpty() ? QVariant() : note});
}

void StaffTest::AddEmployee(const QString& recordId, const QString& companyId, const QString& number,
                            const QString& name) {
    Exec(QStringLiteral("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                        "VALUES (?, ?, ?, ?)"),
         {recordId, companyId, number, name});
}

void StaffTest::DropRights() { Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE")); }
