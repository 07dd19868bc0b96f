#include "UsersFixture.h"

#include "core/QXFun.h"

#include <QDate>
#include <gtest/gtest.h>

void AddFixtureUsers(const QString& databaseName, int n) {
    for (int i = 1; i <= n; ++i) {
        const QString name = i == 1 ? QStringLiteral("系统管理员") : QStringLiteral("用户%1号").arg(i);
        ASSERT_TRUE(QXFun::ExecSql(databaseName,
                                   "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, NOTE, "
                                   "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, '系统管理员', ?)",
                                   {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), name,
                                    i == 1 ? QStringLiteral("是") : QStringLiteral("否"),
                                    i % 7 == 0 ? QStringLiteral("停用") : QStringLiteral("有效"),
                                    i % 3 == 0 ? QStringLiteral("财务部收款") : QString(),
                                    QDate(2026, 10, 31).addDays(-i).toString(QStringLiteral("yyyy-MM-dd"))}));
    }
}

namespace {
bool NameDemo() {
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    return true;
}
}  // namespace

UsersDemo::UsersDemo(int& argc, char** argv) : app(argc, argv), named(NameDemo()) { AddFixtureUsers(t.Name(), 40); }
