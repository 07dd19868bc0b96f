#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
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

namespace {

qint64 LogSize(db::Database& d) { return QFileInfo(d.FilePath() + "-wal").size(); }

// Rows of about 1 KB each, written by one statement.
void WriteBulk(sqlite3* h, const char* table, int rows) {
    const QByteArray sql = QByteArray("CREATE TABLE IF NOT EXISTS ") + table + " (N INTEGER, PAD TEXT);" +
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                           QByteArray::number(rows) + ") INSERT INTO " + table +
                           " SELECT x, hex(randomblob(500)) FROM c;";
    ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
}

}  // namespace

TEST_F(DatabaseTest, LogIsBoundedAndCheckpointedWhenIdleAndAtClose) {
    QSqlDatabase c = m_db->Connection();
    {
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("PRAGMA journal_size_limit") && q.next());
        EXPECT_EQ(q.value(0).toLongLong(), db::Database::kLogSizeLimit);
    }
    // Fewer pages than the automatic checkpoint takes: the log stays until
    // the program has been idle a moment.
    WriteBulk(m_db->Handle(), "T_BULK", 1500);
    EXPECT_GT(LogSize(*m_db), 1 << 20);
    QElapsedTimer waited;
    waited.start();
    while (LogSize(*m_db) > 0 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(LogSize(*m_db), 0);

    // Another connection keeps the file open, so SQLite's own clean-up on
    // the last close does not hide whether closing checkpointed.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_db->FilePath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT COUNT(*) FROM T_BULK", nullptr, nullptr, nullptr), SQLITE_OK);
    WriteBulk(m_db->Handle(), "T_BULK", 1500);
    EXPECT_GT(LogSize(*m_db), 1 << 20);
    m_db->Close();
    EXPECT_EQ(LogSize(*m_db), 0);
    sqlite3_close(other);
}

// What an unclean exit leaves is copied while the writing connection still
// has its files open: a log larger than the limit with committed rows.
TEST_F(DatabaseTest, LogLeftByAnUncleanExitIsEmptiedAtStart) {
    sqlite3* seat = nullptr;
    ASSERT_EQ(sqlite3_open(m_db->FilePath().toUtf8().constData(), &seat), SQLITE_OK);
    sqlite3_exec(seat, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    WriteBulk(seat, "T_LOST", 12000);
    ASSERT_GT(LogSize(*m_db), db::Database::kLogSizeLimit);
    QDir(m_dir.path()).mkpath("Crashed");
    const QString crashed = m_dir.filePath("Crashed/") + db::kDatabaseFileName;
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(m_db->FilePath() + suffix, crashed + suffix)) << suffix;
    sqlite3_close(seat);

    db::Aliases::Set("CrashedLink", m_dir.filePath("Crashed"));
    db::Database reopened("CrashedDataBase", "CrashedLink");
    reopened.Open();
    EXPECT_LT(LogSize(reopened), 1 << 20);
    QSqlDatabase c = reopened.Connection();
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM T_LOST") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 12000);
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
