/*
 * Fills SYS_USER_TABLE with predictable rows for tests and for a demo program. AddFixtureUsers
 * derives each row from its number alone and inserts it through AddUserRow, so the same n gives
 * the same data every time.
 */
#include "UsersFixture.h"

#include "core/QXFun.h"

#include <QDate>
#include <gtest/gtest.h>

void AddUserRow(const QString& databaseName, const TUserRow& row) {
    ASSERT_TRUE(QXFun::ExecSql(databaseName,
                               "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, "
                               "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                               {row.Id, row.Name, row.Password, row.SysUser, row.StopRight, row.Note, row.CreateName,
                                row.CreateDate}))
        << row.Id.toStdString();
}

void AddFixtureUsers(const QString& databaseName, int n) {
    for (int i = 1; i <= n; ++i) {
        TUserRow row;
        // User 7 becomes "0007", stopped, created 2026-10-24; user 21 is stopped and also has a
        // note, being divisible by both 7 and 3.
        row.Id = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        row.Name = i == 1 ? QStringLiteral("系统管理员") : QStringLiteral("用户%1号").arg(i);
        row.SysUser = i == 1 ? QStringLiteral("是") : QStringLiteral("否");
        row.StopRight = i % 7 == 0 ? QStringLiteral("停用") : QStringLiteral("有效");
        if (i % 3 == 0) row.Note = QStringLiteral("财务部收款");
        row.CreateName = QStringLiteral("系统管理员");
        row.CreateDate = QDate(2026, 10, 31).addDays(-i).toString(QStringLiteral("yyyy-MM-dd"));
        AddUserRow(databaseName, row);
    }
}

namespace {
// Returns a value only so that it can run as a member initializer, between the construction of app
// and t.
bool NameDemo() {
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    return true;
}
}  // namespace

UsersDemo::UsersDemo(int& argc, char** argv) : app(argc, argv), named(NameDemo()) { AddFixtureUsers(t.Name(), 40); }
