#pragma once

#include "../framework/FrameworkTestSupport.h"  // Type
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "catalogue/TypeProfileUnit.h"
#include "core/GeneratedValues.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include <QDateTime>
#include <gtest/gtest.h>

// The fixture of the catalogue windows: a fresh database, a logged-on user
// "张三" (number "0001") with every right on the two type windows, the
// company "示例公司" and a fixed clock.
class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() {
        SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
        // Stamps issued under an earlier test's clock would push these on.
        GeneratedValues::LastIssuedStamp() = QDateTime();
        RefreshToday();
        RunContext.UserId = QStringLiteral("0001");
        RunContext.UserName = QStringLiteral("张三");
        RunContext.Company = QStringLiteral("示例公司");
        RunContext.IsAdministrator = false;
        RunContext.HelpContext = 0;
        // (3, 1) the product types, (3, 3) the accessory types.
        for (int program : {1, 3})
            Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                 "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
                 "('0001', 3, ?, '是', '是', '是', '是', '是', '是', '是')",
                 {program});
    }
    ~CatalogueTest() override { SetClock(nullptr); }

    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }
    // A type row of the profile's table.
    void AddType(const TTypeProfile& p, const QString& id, const QString& prior, const QString& name, int order,
                 const QString& note = QString()) {
        Exec(QString("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID, NOTE) VALUES (?, ?, ?, ?, ?)")
                 .arg(p.Table, p.IdColumn, p.NameColumn),
             {id, prior, name, order, note.isEmpty() ? QVariant() : note});
    }

    StatementLog log;
    TestDatabase t;
    ScopedRecorder rec;
};

// Both type profiles, for the tests that run over each.
inline const TTypeProfile* const kTypeProfiles[] = {&TypeProfiles::Endproduct(), &TypeProfiles::Adjunct()};
inline std::string ProfileName(const ::testing::TestParamInfo<const TTypeProfile*>& info) {
    return info.param->FormName.toStdString();
}
