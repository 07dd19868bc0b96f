#include "TestSupport.h"

#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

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

#include <charconv>
#include <chrono>
#include <limits>
#include <variant>
#include <vector>
#include <thread>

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

// What waits for the commit runs once the outermost transaction has
// committed, in its order; a rollback drops what its transaction or
// savepoint registered, a released savepoint's belongs to the one around
// it, a failing COMMIT runs nothing, and with none open it runs at once.
TEST_F(DatabaseTest, AfterCommitRunsOnlyOnceTheOutermostCommitSucceeded) {
    QStringList ran;
    auto note = [&ran](const char* what) { return [&ran, what] { ran << what; }; };
    m_db->AfterCommit(note("at once"));
    EXPECT_EQ(ran, QStringList{"at once"});
    ran.clear();
    {
        db::Transaction outer(*m_db);
        m_db->AfterCommit(note("outer"));
        {
            db::Transaction dropped(*m_db);
            m_db->AfterCommit(note("rolled back savepoint"));
        }
        {
            db::Transaction released(*m_db);
            m_db->AfterCommit(note("released savepoint"));
            released.commit();
        }
        {
            // The released savepoint's action is the outer one's now: rolling
            // back a later savepoint at the same depth keeps it.
            db::Transaction later(*m_db);
        }
        EXPECT_TRUE(ran.isEmpty());
        outer.commit();
    }
    EXPECT_EQ(ran, (QStringList{"outer", "released savepoint"}));
    ran.clear();
    {
        db::Transaction rolledBack(*m_db);
        m_db->AfterCommit(note("rolled back"));
    }
    try {
        db::Transaction failing(*m_db);
        m_db->AfterCommit(note("failed commit"));
        QSqlDatabase c = m_db->Connection();
        db::ExecBound(c, "INSERT INTO T_LATE (ID, PARENT_ID) VALUES ('L', 'NONE')");
        failing.commit();
        ADD_FAILURE() << "a COMMIT with a broken deferred key succeeded";
    } catch (const db::EDBEngineError&) {
    }
    {
        db::Transaction next(*m_db);
        next.commit();
    }
    EXPECT_TRUE(ran.isEmpty());
}

// ---- opening: the file as it is found ----------------------------------------------

namespace {

// Another seat on the same file, holding the write lock with a change
// of its own until it commits or rolls back.
class OtherSeat {
public:
    explicit OtherSeat(const QString& file) {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE; INSERT INTO T_PARENT (ID) VALUES ('OTHER')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    ~OtherSeat() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    void Commit() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

int CountOf(db::Database& d, const QString& sql) {
    QSqlQuery q(d.Connection());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toInt();
}

}  // namespace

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

// A connect whose schemas are unchanged only reads, so another seat's open
// write transaction does not stand in its way.
TEST_F(DatabaseTest, UnchangedSchemaOpensWhileAnotherSeatWrites) {
    m_db->Close();
    OtherSeat other(m_db->FilePath());
    EXPECT_NO_THROW(m_db->Open());
    EXPECT_EQ(CountOf(*m_db, "SELECT COUNT(*) FROM T_PARENT"), 0);
}

// A changed schema is written inside BEGIN IMMEDIATE: the connect waits for
// the other seat's commit instead of failing on a stale read. A schema
// whose text changed is applied though its version stayed.
TEST_F(DatabaseTest, ChangedSchemaWaitsForTheWriteLockThenApplies) {
    m_db->Close();
    static const std::string edited = std::string(kTestSchema) + "CREATE TABLE IF NOT EXISTS T_LATER (ID TEXT PRIMARY KEY);";
    db::Schema::Register("test", 3, edited.c_str());
    OtherSeat other(m_db->FilePath());
    std::thread commitSoon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Commit();
    });
    EXPECT_NO_THROW(m_db->Open());
    commitSoon.join();
    QSqlDatabase c = m_db->Connection();
    EXPECT_EQ(db::Schema::StoredVersion(c, "test"), 3);
    EXPECT_EQ(CountOf(*m_db, "SELECT COUNT(*) FROM T_LATER"), 0);
    EXPECT_EQ(CountOf(*m_db, "SELECT COUNT(*) FROM T_PARENT"), 1);
}

// A file this user may not write opens for reading, whether or not the
// folder lets SQLite make its shared-memory file beside it; and so does a
// writable file in a folder that takes no new files, where the log cannot
// be made.
TEST_F(DatabaseTest, ReadOnlyFileOpensForReading) {
    QSqlDatabase c = m_db->Connection();
    db::ExecBound(c, "INSERT INTO T_PARENT (ID, NAME) VALUES ('P1', 'ab')");
    m_db->Close();
    const QString folder = m_dir.filePath("Data");
    ShareWithAll(m_dir.path());
    const auto all = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup |
                     QFile::ExeOther;
    const auto writable = all | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const auto readFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto writeFile = readFile | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    struct Case {
        const char* name;
        bool fileWritable;
        bool folderWritable;
    };
    const Case cases[] = {
        {"file read-only, folder writable", false, true},
        {"file and folder read-only", false, false},
        {"file writable, folder read-only", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // What a reading seat left in a folder it could write would be a
        // log the writable file could use.
        for (const char* suffix : {"-wal", "-shm"}) QFile::remove(m_db->FilePath() + suffix);
        ASSERT_TRUE(QFile::setPermissions(m_db->FilePath(), k.fileWritable ? writeFile : readFile));
        ASSERT_TRUE(QFile::setPermissions(folder, k.folderWritable ? writable : all));
        const QString fault = RunWithoutRoot([&]() -> QString {
            db::Database reader("ReadOnlyDataBase", "TestLink");
            reader.Open();
            if (!reader.ReadOnly()) return "not opened read-only";
            if (reader.ReadOnlyFolder() != (k.fileWritable && !k.folderWritable)) return "folder not told apart";
            if (CountOf(reader, "SELECT COUNT(*) FROM T_PARENT WHERE NAME = 'ab'") != 1) return "row not read";
            sqlite3* lazy = reader.AcquireReader();
            sqlite3_stmt* stmt = nullptr;
            const bool read = sqlite3_prepare_v2(lazy, "SELECT ID FROM T_PARENT", -1, &stmt, nullptr) == SQLITE_OK &&
                              sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
            reader.ReleaseReader(lazy);
            if (!read) return "reading connection failed";
            QSqlDatabase rc = reader.Connection();
            try {
                db::ExecBound(rc, "INSERT INTO T_PARENT (ID) VALUES ('P2')");
                return "wrote a read-only file";
            } catch (const db::EDBEngineError& e) {
                if (e.Reason() != QStringLiteral("数据库是只读的,不能保存修改")) return "write refused as: " + e.Message();
            }
            return {};
        });
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    QFile::setPermissions(folder, writable);
    QFile::setPermissions(m_db->FilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// A missing or empty file is made only where no database was set up: the
// settings remember the file once made, and the data root shows what an
// earlier database left behind.
TEST_F(DatabaseTest, LostFileIsNotMadeAnewWhereADatabaseWasSetUp) {
    const QString file = m_db->FilePath();
    EXPECT_TRUE(m_db->SetUpBefore());
    m_db->Close();
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        QFile::remove(file);
        if (empty) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_THROW(m_db->Open(), db::EDatabaseMissing);
        EXPECT_FALSE(m_db->Connected());
        EXPECT_EQ(QFileInfo::exists(file), empty);
        EXPECT_EQ(QFileInfo(file).size(), 0);
    }
    // The user's explicit word makes a new, working one.
    m_db->CreateNew();
    EXPECT_EQ(CountOf(*m_db, "SELECT COUNT(*) FROM T_PARENT"), 0);
    EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_F(DatabaseTest, DataRootShowsAnEarlierDatabaseWithoutTheSettings) {
    struct Case { const char* what; const char* leftover; bool setUp; };
    const Case cases[] = {
        {"fresh data root", nullptr, false},
        {"a file beside the database", "Data/report.tpl", true},
        {"the database's own journal", "Data/" "QXDazezeDuvadov.sqlite3-wal", true},
        {"an attachment", "DataFile/A2601010101", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        QDir(root.path()).mkpath("Data");
        QDir(root.path()).mkpath("DataFile");
        if (c.leftover) {
            QFile f(root.filePath(c.leftover));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.what;
        }
        db::Aliases::Set("RootLink", root.filePath("Data"));
        Settings::Remove("MadeDatabases/RootLink");
        db::Database d("RootDataBase", "RootLink");
        EXPECT_EQ(d.SetUpBefore(), c.setUp) << c.what;
        if (c.setUp) {
            EXPECT_THROW(d.Open(), db::EDatabaseMissing) << c.what;
            EXPECT_FALSE(QFileInfo::exists(d.FilePath())) << c.what;
        } else {
            EXPECT_NO_THROW(d.Open()) << c.what;
            EXPECT_TRUE(d.SetUpBefore()) << c.what;  // remembered from now on
        }
    }
}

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

// Seats that keep writing leave no idle moment, and a passive checkpoint
// never restarts a log that a reader held for a while: the log would only
// grow. A commit past the limit empties it once no reader is in the way;
// while one is, the commit still goes through. Switched off, the log stays
// as large as it grew.
TEST_F(DatabaseTest, ACommitPastTheLimitEmptiesTheLogOnceNoReaderHoldsIt) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restarting" : "switched off");
        m_db->SetRestartLogPastLimit(restart);
        const char* table = restart ? "T_BULK_ON" : "T_BULK_OFF";
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(m_db->FilePath().toUtf8().constData(), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM T_PARENT;", nullptr, nullptr, nullptr), SQLITE_OK);
        WriteBulk(m_db->Handle(), table, 10000);
        EXPECT_GT(LogSize(*m_db), db::Database::kLogSizeLimit);
        EXPECT_EQ(CountOf(*m_db, QStringLiteral("SELECT COUNT(*) FROM ") + table), 10000);
        ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(reader);
        // Enough to be tried again after the attempt the reader refused:
        // the log has doubled.
        WriteBulk(m_db->Handle(), table, 12000);
        if (restart) EXPECT_LE(LogSize(*m_db), db::Database::kLogSizeLimit);
        else EXPECT_GT(LogSize(*m_db), db::Database::kLogSizeLimit);
        EXPECT_EQ(CountOf(*m_db, QStringLiteral("SELECT COUNT(*) FROM ") + table), 22000);
        m_db->Checkpoint();
    }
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

namespace {

// One SQL value: NULL, an integer, a double or a text.
using SqlValue = std::variant<std::monostate, qint64, double, const char*>;

void Bind(sqlite3_stmt* stmt, int at, const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v)) sqlite3_bind_int64(stmt, at, *i);
    else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(stmt, at, *d);
    else if (const auto* t = std::get_if<const char*>(&v)) sqlite3_bind_text(stmt, at, *t, -1, SQLITE_STATIC);
    else sqlite3_bind_null(stmt, at);
}

QVariant AsVariant(const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* t = std::get_if<const char*>(&v)) return QString::fromUtf8(*t);
    return {};
}

// The first column of `sql` with the values bound: its text, "NULL", or
// the error.
std::string FirstColumn(sqlite3* c, const char* sql, std::initializer_list<SqlValue> values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c, sql, -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(c);
    int at = 0;
    for (const SqlValue& v : values) Bind(stmt, ++at, v);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        char number[64];
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: out = "NULL"; break;
        case SQLITE_FLOAT:
            out.assign(number, std::to_chars(number, number + sizeof number, sqlite3_column_double(stmt, 0)).ptr);
            break;
        default: out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)); break;
        }
    } else {
        out = sqlite3_errmsg(c);
    }
    sqlite3_finalize(stmt);
    return out;
}

// What MoneyTotal makes of the values, as the aggregate answers it.
std::string ExactSum(const std::vector<SqlValue>& values) {
    MoneyTotal t;
    try {
        for (const SqlValue& v : values) t.Add(AsVariant(v));
    } catch (const ERangeError&) {
        return "QX_MONEY_SUM: amount out of range";
    }
    return t.HasValue() ? t.Text().toStdString() : "NULL";
}

// The exact factor the scalars read: the shortest text of a double.
Money ExactTerm(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return Money::FromText(QString::fromStdString(MoneyDecimal::ShortestText(*d)));
    if (const auto* i = std::get_if<qint64>(&v)) return Money::FromText(QString::number(*i));
    if (const auto* t = std::get_if<const char*>(&v)) return Money::FromText(QString::fromUtf8(*t));
    return Money();
}

std::string DoubleText(double d) {
    char number[64];
    return std::string(number, std::to_chars(number, number + sizeof number, d).ptr);
}

}  // namespace

// The money aggregate and scalars on awkward values give what the exact
// decimal reading gives: NULL and blank passed over, texts read as the
// money parser reads them, negatives, binary noise, more than four
// decimals, values past 10^12 and past the range.
TEST_F(DatabaseTest, MoneySqlFunctionsAgreeWithTheExactReading) {
    const std::vector<SqlValue> values = {
        std::monostate{}, "", "abc", "1,200.5", "￥-3.25", " 7 ", "0.123456", qint64(7), qint64(-12),
        qint64(922337203685477), qint64(922337203685478), std::numeric_limits<qint64>::max(), 0.0, -0.3, 0.1 + 0.2,
        2.3000000000000003, 0.8 * 3 - 0.1, 1.00005, -1.00005, 0.12345, 99.995, 1e12 + 0.5, -123456789012.34,
        99999999999.9999, 9e14, 1e300};
    sqlite3* c = m_db->Handle();
    for (const SqlValue& v : values) {
        EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUM(?)", {v}), ExactSum({v})) << AsVariant(v).toString().toStdString();
        for (const SqlValue& w : {SqlValue(qint64(3)), SqlValue(0.5), SqlValue(-2.25), SqlValue("1,000")}) {
            std::string product = "NULL", difference = "NULL";
            try {
                product = DoubleText(ExactTerm(v).Times(ExactTerm(w), Money::kDecimals).ToDouble());
            } catch (const ERangeError&) {
            }
            try {
                difference = DoubleText((ExactTerm(v) - ExactTerm(w)).ToDouble());
            } catch (const ERangeError&) {
            }
            const std::string shown = AsVariant(v).toString().toStdString();
            EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_PRODUCT(?, ?)", {v, w}), product) << shown;
            EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_DIFFERENCE(?, ?)", {v, w}), difference) << shown;
        }
    }
    // Many rows of a column: the decimals seen, a sum past the range.
    ASSERT_EQ(sqlite3_exec(c, "CREATE TEMP TABLE V (X)", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto sumOf = [&](const std::vector<SqlValue>& rows) {
        sqlite3_exec(c, "DELETE FROM V", nullptr, nullptr, nullptr);
        for (const SqlValue& v : rows) FirstColumn(c, "INSERT INTO V (X) VALUES (?)", {v});
        return FirstColumn(c, "SELECT QX_MONEY_SUM(X) FROM V", {});
    };
    const std::vector<SqlValue> ledger = {std::monostate{}, "", "abc", "1,200.5", "￥-3.25", "0.123456", qint64(-12),
                                          -0.3, 0.1 + 0.2, 2.3000000000000003, 1.00005, 0.12345, 1e12 + 0.5,
                                          -123456789012.34, 99999999999.9999};
    EXPECT_EQ(sumOf(ledger), ExactSum(ledger));
    const std::vector<SqlValue> past = {9e14, qint64(900000000000000)};
    EXPECT_EQ(sumOf(past), "QX_MONEY_SUM: amount out of range");
    EXPECT_EQ(ExactSum(past), "QX_MONEY_SUM: amount out of range");
}

// Several totals in one aggregate give, part by part, what each total alone
// gives as a number; a column without values reads NULL; a total past the
// range fails the statement; a part outside the totals is NULL, however
// far outside.
TEST_F(DatabaseTest, MoneySumsGiveEachTotalOfItsValues) {
    sqlite3* c = m_db->Handle();
    ASSERT_EQ(sqlite3_exec(c, "CREATE TEMP TABLE W (G, X, Y, Z)", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::vector<SqlValue> xs = {std::monostate{}, "", "abc", "1,200.5", "￥-3.25", "0.123456", qint64(-12),
                                      -0.3, 0.1 + 0.2, 2.3000000000000003, 1.00005, 1e12 + 0.5, -123456789012.34};
    const std::vector<SqlValue> ys = {qint64(3), 0.5, -2.25, "1,000", std::monostate{}, 99.995, 0.8 * 3 - 0.1,
                                      qint64(7), "7", -0.05, 0.12345, qint64(0), 99999999999.9999};
    for (size_t i = 0; i < xs.size(); ++i)
        FirstColumn(c, "INSERT INTO W (G, X, Y, Z) VALUES (?, ?, ?, NULL)", {qint64(i % 2), xs[i], ys[i]});
    const auto exact = [](const std::vector<SqlValue>& values) {
        MoneyTotal t;
        for (const SqlValue& v : values) t.Add(AsVariant(v));
        return t.Sum();
    };
    for (const qint64 group : {0, 1}) {
        std::vector<SqlValue> x, y;
        for (size_t i = group; i < xs.size(); i += 2) {
            x.push_back(xs[i]);
            y.push_back(ys[i]);
        }
        const auto part = [&](const char* terms) {
            const std::string sql = std::string("SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS(X, Y, Z), ") + terms +
                                    ") FROM W WHERE G = ?";
            return FirstColumn(c, sql.c_str(), {group});
        };
        SCOPED_TRACE(group);
        EXPECT_EQ(part("0"), DoubleText(exact(x).ToDouble()));
        EXPECT_EQ(part("1"), DoubleText(exact(y).ToDouble()));
        EXPECT_EQ(part("2"), "NULL");
        for (const char* outside :
             {"3", "-1", "'0'", "NULL", "9223372036854775807", "1152921504606846976", "-9223372036854775808"})
            EXPECT_EQ(part(outside), "NULL") << outside;
    }
    // A GROUP BY gives each group its own totals.
    const std::vector<SqlValue> evenYs = {ys[0], ys[2], ys[4], ys[6], ys[8], ys[10], ys[12]};
    const std::vector<SqlValue> oddYs = {ys[1], ys[3], ys[5], ys[7], ys[9], ys[11]};
    for (const auto& [group, values] : {std::pair{qint64(0), evenYs}, std::pair{qint64(1), oddYs}})
        EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS(Y), 0) FROM W GROUP BY G HAVING G = ?",
                              {group}),
                  DoubleText(exact(values).ToDouble()));
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS(X), 0) FROM W WHERE G = 5", {}), "NULL");
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS(X, X, X, X, X, X, X, X, X) FROM W", {}),
              "QX_MONEY_SUMS: one to eight values");
    FirstColumn(c, "INSERT INTO W (G, X, Y) VALUES (2, 9e14, 1), (2, 900000000000000, 1)", {});
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS(Y, X), 0) FROM W WHERE G = 2", {}),
              "QX_MONEY_SUMS: amount out of range");
}

// The sums with a product give, total by total, the sums of the per-row
// functions they replace: the values' totals, then the total of the
// products (a product past the range left out, as the product function
// gives it empty); the difference of two totals is the sum of the rows'
// differences. Past 10^11 the per-row numbers round to fifteen digits:
// there the folded totals are the exact ones.
TEST_F(DatabaseTest, MoneySumsWithAProductGiveThePerRowFunctionsSums) {
    sqlite3* c = m_db->Handle();
    ASSERT_EQ(sqlite3_exec(c, "CREATE TEMP TABLE S (G, N, P, R)", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::vector<SqlValue> ns = {qint64(3), 2.5, std::monostate{}, "", "1,200", qint64(-2), 0.1 + 0.2,
                                      9e13, qint64(7)};
    const std::vector<SqlValue> ps = {1.2345, "12.5", qint64(4), 0.3, std::monostate{}, 10.05, 3.3333, 99.0,
                                      std::monostate{}};
    const std::vector<SqlValue> rs = {10.0, std::monostate{}, "8", 0.01, 1200.5, -20.1, 1.0, 5.0, 2.0};
    for (size_t i = 0; i < ns.size(); ++i)
        FirstColumn(c, "INSERT INTO S (G, N, P, R) VALUES (?, ?, ?, ?)", {qint64(i % 2), ns[i], ps[i], rs[i]});
    const char* const cases[][2] = {
        {"QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), 0)", "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(N), 0)"},
        {"QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), 1)", "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(R), 0)"},
        {"QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), 2)",
         "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(QX_MONEY_PRODUCT(N, P)), 0)"},
        {"QX_MONEY_SUMS_DIFFERENCE(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), 1, 2)",
         "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(QX_MONEY_DIFFERENCE(R, QX_MONEY_PRODUCT(N, P))), 0)"},
        {"QX_MONEY_SUMS_DIFFERENCE(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), 2, 0)",
         "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(QX_MONEY_DIFFERENCE(QX_MONEY_PRODUCT(N, P), N)), 0)"},
        // Only the product's total, from no other values.
        {"QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, P), 0)",
         "QX_MONEY_SUMS_PART(QX_MONEY_SUMS(QX_MONEY_PRODUCT(N, P)), 0)"}};
    for (const auto& [folded, perRow] : cases) {
        SCOPED_TRACE(folded);
        for (const char* where : {"G = 0", "G = 1", "1", "G = 9"}) {
            const auto value = [&](const char* expression) {
                return FirstColumn(c, (std::string("SELECT ") + expression + " FROM S WHERE " + where).c_str(), {});
            };
            const std::string expected = value(perRow);
            EXPECT_EQ(value(folded), expected) << where;
            if (std::string(where) != "G = 9") EXPECT_NE(expected, "NULL") << where;
        }
    }
    // The group of the product past the range has it left out, not failed.
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, N, N), 1) FROM S WHERE G = 1",
                          {}),
              FirstColumn(c, "SELECT QX_MONEY_SUMS_PART(QX_MONEY_SUMS(QX_MONEY_PRODUCT(N, N)), 0) FROM S WHERE G = 1",
                          {}));
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_PRODUCT(N, N) FROM S WHERE N = 9e13", {}), "NULL");
    // A difference outside the totals, or of no rows, is NULL.
    for (const char* outside : {"2, 3", "3, 0", "-1, 0", "0, '1'", "NULL, 0"})
        EXPECT_EQ(FirstColumn(c,
                              (std::string("SELECT QX_MONEY_SUMS_DIFFERENCE(QX_MONEY_SUMS_WITH_PRODUCT(N, R, N, P), ") +
                               outside + ") FROM S")
                                  .c_str(),
                              {}),
                  "NULL")
            << outside;
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_WITH_PRODUCT(N) FROM S", {}),
              "QX_MONEY_SUMS_WITH_PRODUCT: two to nine values");
    EXPECT_EQ(FirstColumn(c, "SELECT QX_MONEY_SUMS_WITH_PRODUCT(N, N, N, N, N, N, N, N, N, N) FROM S", {}),
              "QX_MONEY_SUMS_WITH_PRODUCT: two to nine values");
    // A value's total past the range fails the group; so do products each
    // in range whose total is not, and totals in range whose difference is
    // not, as their sum would. A product past 10^11 is totalled exactly.
    FirstColumn(c,
                "INSERT INTO S (G, N, P, R) VALUES (2, 9e14, 1, 0), (2, 900000000000000, 1, 0), "
                "(3, 1, 5e14, -4e14), (3, 1, 5e14, -4e14), (4, 1, 4e14, -4e14), (4, 1, 4e14, -4e14), "
                "(5, 2, 61728394506.1728, 0)",
                {});
    const char* const kSumsOf = "QX_MONEY_SUMS_WITH_PRODUCT(R, N, P)";
    const struct {
        int group;
        const char* pattern;
        const char* expected;
    } past[] = {{2, "QX_MONEY_SUMS_PART(QX_MONEY_SUMS_WITH_PRODUCT(N, N, P), 0)",
                 "QX_MONEY_SUMS_WITH_PRODUCT: amount out of range"},
                {3, "QX_MONEY_SUMS_PART(%s, 0)", "QX_MONEY_SUMS_WITH_PRODUCT: amount out of range"},
                {4, "QX_MONEY_SUMS_PART(%s, 1)", "8e+14"},
                {4, "QX_MONEY_SUMS_DIFFERENCE(%s, 0, 1)", "QX_MONEY_SUMS_DIFFERENCE: amount out of range"},
                {5, "QX_MONEY_SUMS_PART(%s, 1)", "123456789012.3456"},
                {5, "QX_MONEY_SUMS_DIFFERENCE(%s, 0, 1)", "-123456789012.3456"}};
    for (const auto& p : past) {
        std::string expression = p.pattern;
        if (const size_t at = expression.find("%s"); at != std::string::npos) expression.replace(at, 2, kSumsOf);
        EXPECT_EQ(FirstColumn(c, ("SELECT " + expression + " FROM S WHERE G = " + std::to_string(p.group)).c_str(), {}),
                  p.expected)
            << expression << " in group " << p.group;
    }
}

// A list of rows spread over a large table is read again whenever its
// window searches: the reader keeps the pages it has read, where SQLite's
// default cache of 2 MiB would read most of them from the file each time.
TEST_F(DatabaseTest, AReaderReadsALargeTableAgainFromItsCache) {
    QSqlDatabase c = m_db->Connection();
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec("CREATE TABLE T_WIDE (V BLOB)"));
    ASSERT_TRUE(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                       "INSERT INTO T_WIDE (V) SELECT randomblob(1000) FROM n"));  // about 6 MiB
    ASSERT_TRUE(m_db->Checkpoint());
    sqlite3* reader = m_db->AcquireReader();
    auto readAll = [reader] {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(reader, "SELECT sum(length(V)) FROM T_WIDE", -1, &stmt, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const sqlite3_int64 bytes = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return bytes;
    };
    auto missesSinceLast = [reader] {
        int now = 0, highest = 0;
        sqlite3_db_status(reader, SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 1);
        return now;
    };
    EXPECT_EQ(readAll(), 6000 * 1000);
    EXPECT_GT(missesSinceLast(), 1000);  // the first reading comes from the file
    EXPECT_EQ(readAll(), 6000 * 1000);
    EXPECT_EQ(missesSinceLast(), 0);
    m_db->ReleaseReader(reader);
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

TEST_F(DatabaseTest, CachedStatementsWriteFindAndOutliveDisconnectAndAFullCache) {
    db::StatementCache cache;
    const QString insert = "INSERT INTO T_PARENT VALUES (?, ?)";
    EXPECT_EQ(cache.Of(insert).Write(*m_db, insert, {"a", "x"}), 1);
    EXPECT_EQ(cache.Of(insert).Write(*m_db, insert, {"b", "y"}), 1);
    // A failing run throws the engine error and leaves the statement usable.
    EXPECT_THROW(cache.Of(insert).Write(*m_db, insert, {"a", "again"}), db::EDBEngineError);
    const QString update = "UPDATE T_PARENT SET NAME = ? WHERE ID <> ?";
    EXPECT_EQ(cache.Of(update).Write(*m_db, update, {"z", "none"}), 2);
    // A statement that writes nothing counts none, whatever ran before it.
    const QString select = "SELECT ID FROM T_PARENT WHERE ID = ?";
    EXPECT_EQ(cache.Of(select).Write(*m_db, select, {"a"}), 0);
    EXPECT_TRUE(cache.Finds(*m_db, select, {"a"}));
    EXPECT_FALSE(cache.Finds(*m_db, select, {"c"}));
    m_db->Close();
    EXPECT_TRUE(cache.Finds(*m_db, select, {"b"}));
    // Past the bound the cache starts afresh and still answers.
    for (int i = 0; i <= db::StatementCache::kMaxStatements; ++i) {
        const QString probe = QStringLiteral("SELECT %1 FROM T_PARENT WHERE ID = ?").arg(i);
        EXPECT_TRUE(cache.Finds(*m_db, probe, {"a"})) << i;
    }
    EXPECT_EQ(cache.Of(insert).Write(*m_db, insert, {"c", "w"}), 1);
    db::Statement count;
    ASSERT_TRUE(count.Exec(*m_db, "SELECT COUNT(*) FROM T_PARENT", {}));
    EXPECT_EQ(count.Value(0).toInt(), 3);
}
