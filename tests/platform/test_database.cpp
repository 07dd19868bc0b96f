#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char* kTestSchema =
    "CREATE TABLE IF NOT EXISTS T_PARENT (ID TEXT PRIMARY KEY, NAME TEXT CHECK (length(NAME) <= 4));"
    "CREATE TABLE IF NOT EXISTS T_CHILD (ID TEXT PRIMARY KEY, PARENT_ID TEXT REFERENCES T_PARENT(ID));";

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        QDir(m_dir.path()).mkpath("Data");
        db::Aliases::Set("TestLink", m_dir.filePath("Data"));
        db::Schema::Register("test", 3, kTestSchema);
        m_db = std::make_unique<db::Database>("TestDataBase", "TestLink");
        m_db->Open();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_db;
};

db::ErrorEntry FirstEntryOf(db::Database& d, const QString& sql) {
    QSqlDatabase c = d.Connection();
    try {
        db::ExecBound(c, sql);
    } catch (const db::EDBEngineError& e) {
        return e.Entries().value(0);
    }
    ADD_FAILURE() << "no error for " << sql.toStdString();
    return {};
}

}  // namespace

TEST_F(DatabaseTest, OpensWithWalForeignKeysAndRecordsSchemaVersion) {
    QSqlDatabase c = m_db->Connection();
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
    ASSERT_TRUE(q.exec("PRAGMA foreign_keys") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(db::Schema::StoredVersion(c, "test"), 3);
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Data/") + db::kDatabaseFileName).isFile());
    EXPECT_EQ(db::Database::Find("TestDataBase"), m_db.get());
}

TEST_F(DatabaseTest, MapsSqliteFailuresOntoEngineCodes) {
    QSqlDatabase c = m_db->Connection();
    db::ExecBound(c, "INSERT INTO T_PARENT (ID, NAME) VALUES (?, ?)", {"P1", "ab"});
    struct Case { const char* sql; int code, category, subcode, native; };
    const Case cases[] = {
        {"INSERT INTO T_PARENT (ID) VALUES ('P1')", 9729, 38, 1, 0},
        {"INSERT INTO T_CHILD (ID, PARENT_ID) VALUES ('C1', 'NONE')", 9734, 38, 6, 0},
        {"INSERT INTO T_PARENT (ID, NAME) VALUES ('P2', 'abcde')", 10029, 39, 45, 0},
        {"SELECT * FROM NO_SUCH_TABLE", 0, 0, 0, 1},
    };
    for (const Case& k : cases) {
        db::ErrorEntry e = FirstEntryOf(*m_db, k.sql);
        EXPECT_EQ(e.code, k.code) << k.sql;
        EXPECT_EQ(e.category, k.category) << k.sql;
        EXPECT_EQ(e.subcode, k.subcode) << k.sql;
        EXPECT_EQ(e.nativeCode, k.native) << k.sql;
        EXPECT_FALSE(e.message.isEmpty()) << k.sql;
    }
}

TEST_F(DatabaseTest, MissingFolderCannotBeOpened) {
    db::Aliases::Set("GoneLink", m_dir.filePath("nowhere"));
    db::Database gone("GoneDataBase", "GoneLink");
    try {
        gone.Open();
        FAIL() << "opened a missing folder";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.Entries().value(0).code, 10770);
        EXPECT_EQ(e.Entries().value(0).category, 42);
    }
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommittedAndNests) {
    QSqlDatabase c = m_db->Connection();
    {
        db::Transaction t(*m_db);
        db::ExecBound(c, "INSERT INTO T_PARENT (ID) VALUES ('A')");
    }
    {
        db::Transaction outer(*m_db);
        db::ExecBound(c, "INSERT INTO T_PARENT (ID) VALUES ('B')");
        {
            db::Transaction inner(*m_db);
            db::ExecBound(c, "INSERT INTO T_PARENT (ID) VALUES ('C')");
        }
        outer.commit();
    }
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec("SELECT group_concat(ID) FROM T_PARENT") && q.next());
    EXPECT_EQ(q.value(0).toString(), "B");
    EXPECT_EQ(m_db->TransactionDepth(), 0);
}

TEST(Aliases, FirstStartRegistersTheDefaultDataRoot) {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    QStandardPaths::setTestModeEnabled(true);
    QDir(db::Aliases::DefaultDataRoot()).removeRecursively();
    ASSERT_FALSE(db::Aliases::Exists("FreshLink"));
    QString folder = db::Aliases::EnsureDefault("FreshLink");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(folder).dirName(), "Data");
    EXPECT_TRUE(QFileInfo(QDir(db::Aliases::DefaultDataRoot()).filePath("DataFile")).isDir());
    EXPECT_EQ(db::Aliases::Path("FreshLink"), folder);
    // A second call keeps what is registered.
    db::Aliases::Set("FreshLink", dir.filePath("elsewhere"));
    EXPECT_EQ(db::Aliases::EnsureDefault("FreshLink"), dir.filePath("elsewhere"));
    QDir(db::Aliases::DefaultDataRoot()).removeRecursively();
}

namespace {

// QX_MONEY_SUM over a few values on one connection; a NULL result reads as
// "NULL".
std::string MoneySum(sqlite3* c, const char* values) {
    const std::string sql = std::string("SELECT QX_MONEY_SUM(x) FROM (") + values + ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(c);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? "NULL"
                                                          : reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
        out = sqlite3_errmsg(c);
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace

TEST_F(DatabaseTest, MoneySumOnTheWritingAndEveryReadingConnection) {
    const char* values =
        "SELECT '1,200.5' AS x UNION ALL SELECT '3.25' UNION ALL SELECT NULL UNION ALL SELECT '' "
        "UNION ALL SELECT '1 234' UNION ALL SELECT 0.1 UNION ALL SELECT 2";
    sqlite3* first = m_db->AcquireReader();
    sqlite3* second = m_db->AcquireReader();
    for (sqlite3* c : {m_db->Handle(), first, second}) {
        EXPECT_EQ(MoneySum(c, values), "1205.85");  // "1 234" is no number: 0
        EXPECT_EQ(MoneySum(c, "SELECT NULL AS x UNION ALL SELECT ''"), "NULL");
        EXPECT_EQ(MoneySum(c, "SELECT '0.10' AS x UNION ALL SELECT '0.50'"), "0.60");
        EXPECT_EQ(MoneySum(c, "SELECT 900000000000000 AS x UNION ALL SELECT 900000000000000"),
                  "QX_MONEY_SUM: amount out of range");
    }
    m_db->ReleaseReader(first);
    m_db->ReleaseReader(second);
}
