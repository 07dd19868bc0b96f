#include "TestSupport.h"

#include "app/AppStart.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList StoredTables(db::Database& database) {
    QSqlQuery q(database.Connection());
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    while (q.next()) names << q.value(0).toString().toUpper();
    return names;
}

// The program's own start on a machine where it never ran: the data root
// comes from the user's data folder, not from a prepared alias.
class FirstStart : public ::testing::Test {
protected:
    FirstStart() {
        IsolateSettings(m_home.filePath(QStringLiteral("config")));
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        RunContext = TRunContext();
    }
    ~FirstStart() override { qunsetenv("XDG_DATA_HOME"); }
    QTemporaryDir m_home;
};

}  // namespace

TEST_F(FirstStart, CreatesEveryTableOfEverySubsystem) {
    TDM dm;
    ASSERT_TRUE(StartDataModule(dm));
    EXPECT_TRUE(RunContext.DatabaseFolder.startsWith(m_home.path())) << RunContext.DatabaseFolder.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(RunContext.DataRoot).filePath(QString::fromLatin1(db::kAttachmentFolder))).isDir());

    const QStringList stored = StoredTables(*dm.MainDatabase());
    const QStringList schemas = db::Schema::Names();
    for (const char* subsystem : {"core", "framework", "shell", "reports", "staff"})
        EXPECT_TRUE(schemas.contains(QString::fromLatin1(subsystem))) << subsystem;
    int tables = 0;
    for (const QString& schema : schemas) {
        const QStringList own = db::Schema::TablesOf(schema);
        EXPECT_FALSE(own.isEmpty()) << schema.toStdString();
        for (const QString& table : own) {
            ++tables;
            EXPECT_TRUE(stored.contains(table.toUpper())) << schema.toStdString() << ": " << table.toStdString();
        }
    }
    // One table from each layer, named, so an empty schema list cannot pass.
    for (const char* table :
         {"SYS_ID_TABLE", "SYS_CLIENT_DBGRID_TABLE", "SYS_USER_TABLE", "SYS_PRINT_NAME_TABLE", "SYS_COMPANY_TABLE"})
        EXPECT_TRUE(stored.contains(QString::fromLatin1(table))) << table;
    EXPECT_GT(tables, 30);
}
