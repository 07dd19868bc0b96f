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
class TPrevForm;
class QTreeWidgetItem;

// Every statement SQLite starts on any connection of the process, with its
// values, from the moment a log is made; for counting what a window reads.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    // The statements so far that name the text (any case).
    QStringList Naming(const QString& text) const;
    int Count(const QString& text) const { return static_cast<int>(Naming(text).size()); }
    void Clear();
};

// What a choice window offered.
struct TOffered {
    QString caption;
    QStringList items;
};

// Answers the next choice window (sort order, print choice): `option`
// 1-based, 0 closes it without a choice. What it offered goes to `seen`.
// Another modal window may come before it; a test fails when no choice
// window comes.
void AnswerChoice(int option, TOffered* seen = nullptr);

// Runs `inspect` on the next report preview once it is up, then closes it;
// a test fails when none comes.
void WhenPreviewed(std::function<void(TPrevForm*)> inspect);

// The fixture of the staff windows: a fresh database, a logged-on user
// "张三" (number "0001") with every right on both staff windows, the
// company row "示例公司" and a fixed clock.
class StaffTest : public ::testing::Test {
public:
    static QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& id);
    static void SelectNode(QTreeWidget* tree, const QString& id);
    static QStringList Captions(QTreeWidgetItem* node);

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
