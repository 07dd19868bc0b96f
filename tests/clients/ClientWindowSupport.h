#pragma once

#include "../framework/FrameworkTestSupport.h"  // Type
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "clients/ClientServices.h"
#include "core/GeneratedValues.h"
#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <gtest/gtest.h>

// Takes back every related-record opener a test registered.
inline void ForgetClientRecordOpeners() {
    for (auto k : {TClientRecordKind::Documents, TClientRecordKind::Pictures, TClientRecordKind::Payments,
                   TClientRecordKind::Purchases, TClientRecordKind::FirstKind, TClientRecordKind::SecondKind,
                   TClientRecordKind::Reminders, TClientRecordKind::Gifts})
        RegisterClientRecordOpener(k, nullptr);
}

// The fixture of the client list and region windows: a fresh database
// with an empty field configuration, a logged-on user "张三" (number
// "0001") with every right on both windows, the company "示例公司", a
// fixed clock and the window size the main window gives.
class ClientWindowTest : public ::testing::Test {
protected:
    ClientWindowTest() {
        SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
        // Stamps issued under an earlier test's clock would push these on.
        GeneratedValues::LastIssuedStamp() = QDateTime();
        RefreshToday();
        RunContext.UserId = QStringLiteral("0001");
        RunContext.UserName = QStringLiteral("张三");
        RunContext.Company = QStringLiteral("示例公司");
        RunContext.IsAdministrator = false;
        RunContext.DateDescending = false;
        RunContext.MainClientWidth = 1200;
        RunContext.MainClientHeight = 700;
        // (1, 1) the client list, (3, 6) the regions.
        for (const auto& [group, program] : {std::pair{1, 1}, std::pair{3, 6}}) Grant(group, program);
    }
    ~ClientWindowTest() override { SetClock(nullptr); }

    void Grant(int group, int program, const char* add = "是") {
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('0001', ?, ?, ?, ?, ?, '是', '是', '是', '是')",
             {group, program, add, add, add});
    }
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }
    void AddRegion(const QString& id, const QString& prior, const QString& name, int order,
                   const QString& note = QString()) {
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID, NOTE) "
             "VALUES (?, ?, ?, ?, ?)",
             {id, prior, name, order, note.isEmpty() ? QVariant() : note});
    }
    void AddClient(const QString& recordId, const QString& regionId, const QString& number, const QString& name,
                   const QVariant& owes = QVariant()) {
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
             "CLIENT_OWE_MONEY) VALUES (?, ?, ?, ?, ?)",
             {recordId, regionId, number, name, owes});
    }

    StatementLog log;
    TestDatabase t;
    ScopedRecorder rec;
};
