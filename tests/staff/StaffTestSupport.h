#pragma once

#include "../framework/FrameworkTestSupport.h"  // Type
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QString>
#include <QTest>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The fixture of the staff windows: a fresh database, a logged-on user
// "张三" (number "0001") with every right on both staff windows, the
// company row "示例公司" and a fixed clock.
class StaffTest : public ::testing::Test {
protected:
    StaffTest();
    ~StaffTest() override;

    void Exec(const QString& sql, const QVariantList& params = {});
    QString Get(const QString& sql, const QVariantList& params = {});
    void AddDept(const QString& id, const QString& prior, const QString& name, int order,
                 const QString& phone = QString(), const QString& note = QString());
    void AddEmployee(const QString& recordId, const QString& companyId, const QString& number, const QString& name);
    // Takes the rights away from the user.
    void DropRights();


    StatementLog log;
    TestDatabase t;
    ScopedRecorder rec;
};
