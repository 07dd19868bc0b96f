#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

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
    "CREATE TABLE IF NOT EXISTS T_CHILD (ID TEXT PRIMARY KEY, PARENT_ID TEXT REFERENCES T_PARENT(ID));"
    "CREATE TABLE IF NOT EXISTS T_LATE (ID TEXT PRIMARY KEY,"
    " PARENT_ID TEXT REFERENCES T_PARENT(ID) DEFERRABLE INITIALLY DEFERRED);";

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

// A deferred foreign key is checked only at COMMIT, so the COMMIT itself
// fails; the transaction must not stay open behind the guard's back.
TEST_F(DatabaseTest, FailingCommitRollsBackAndThrows) {
    QSqlDatabase c = m_db->Connection();
    auto count = [&](const char* table) {
        QSqlQuery q(c);
        EXPECT_TRUE(q.exec(QString("SELECT COUNT(*) FROM ") + table) && q.next());
        return q.value(0).toInt();
    };
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "flat");
        try {
            db::Transaction outer(*m_db);
            db::ExecBound(c, "INSERT INTO T_PARENT (ID) VALUES ('P')");
            if (nested) {
                db::Transaction inner(*m_db);
                db::ExecBound(c, "INSERT INTO T_LATE (ID, PARENT_ID) VALUES ('L', 'NONE')");
                inner.commit();
                EXPECT_EQ(m_db->TransactionDepth(), 1);
            } else {
                db::ExecBound(c, "INSERT INTO T_LATE (ID, PARENT_ID) VALUES ('L', 'NONE')");
            }
            outer.commit();
            ADD_FAILURE() << "a COMMIT with a broken deferred key succeeded";
        } catch (const db::EDBEngineError& e) {
            EXPECT_EQ(e.Entries().value(0).code, 9734);  // the foreign-key failure, not a later one
        }
        EXPECT_EQ(m_db->TransactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(m_db->Handle()), 0) << "transaction left open";
        EXPECT_EQ(count("T_PARENT"), 0);
        EXPECT_EQ(count("T_LATE"), 0);
        // The connection takes the next transaction as usual.
        db::Transaction next(*m_db);
        db::ExecBound(c, "INSERT INTO T_PARENT (ID) VALUES ('Q')");
        next.commit();
        EXPECT_EQ(count("T_PARENT"), 1);
        db::ExecBound(c, "DELETE FROM T_PARENT");
    }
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

TEST_F(DatabaseTest, AKeptStatementRunsAgainAndLetsGoOnDisconnect) {
    QSqlDatabase c = m_db->Connection();
    db::ExecBound(c, "INSERT INTO T_PARENT VALUES ('a', 'x'), ('b', 'y'), ('c''d', 'z')");
    db::Statement s;
    const QString sql = "SELECT NAME FROM T_PARENT WHERE ID = ?";
    ASSERT_TRUE(s.Exec(*m_db, sql, {"a"}));
    EXPECT_EQ(s.Value(0).toString(), "x");
    ASSERT_TRUE(s.Exec(*m_db, sql, {"c'd"}));  // run again before the last run ended
    EXPECT_EQ(s.Value(0).toString(), "z");
    EXPECT_FALSE(s.Next());
    EXPECT_FALSE(s.Exec(*m_db, sql, {"none"}));
    // The connection closes although the statement is kept, and a later run
    // prepares it anew.
    m_db->Close();
    EXPECT_FALSE(m_db->Connected());
    ASSERT_TRUE(s.Exec(*m_db, sql, {"b"}));
    EXPECT_EQ(s.Value(0).toString(), "y");
    EXPECT_THROW(s.Exec(*m_db, "SELECT NOPE FROM T_PARENT", {}), db::EDBEngineError);
}
