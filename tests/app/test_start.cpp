#include "TestSupport.h"
#include "AttachmentTestSupport.h"

#include "app/AppStart.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "platform/db/Database.h"
#include "shell/DatabaseBackupUnit.h"
#include "shell/QXbackupUnit.h"

#include <QDir>
#include <QFile>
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

namespace {

const char* const kLostQuestion =
    "数据库文件“%1”不存在或者是空的，但这里以前已经建立过数据库，原来的数据可能已被移走、删除或损坏。\r\n"
    "是否用数据备份文件恢复数据库 ?";
const char* const kNewQuestion = "是否建立一个新的空数据库(原来的数据不在新数据库里) ?";

int Count(const char* sql) { return int(QXFun::GetNumber(QString::fromLatin1(kDatabaseName), QString::fromUtf8(sql))); }

// A first run that leaves one row of its own, then a backup of the
// database folder as the main window makes it.
class LaterStart : public FirstStart {
protected:
    void SetUp() override {
        TDM dm;
        ASSERT_TRUE(StartDataModule(dm));
        ASSERT_TRUE(QXFun::ExecSql(dm.MainDatabase()->DatabaseName(),
                                   "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('首次', '是')"));
        m_file = dm.MainDatabase()->FilePath();
        m_folder = dm.MainDatabase()->Folder();
        dm.DataModuleDestroy();
        TQXBackupFile backup;
        ASSERT_TRUE(backup.Backup(m_folder + "/", m_home.filePath("backup.bak"), true));
        previous = SetArchivePicker([this] {
            ++m_picked;
            return m_home.filePath("backup.bak");
        });
    }
    void TearDown() override { SetArchivePicker(std::move(previous)); }
    void EmptyTheFile() {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QString LostQuestion() const { return QString::fromUtf8(kLostQuestion).arg(QDir::toNativeSeparators(m_file)); }

    QString m_file, m_folder;
    int m_picked = 0;
    TArchivePicker previous;
};

}  // namespace

// A database file that became empty (a failed copy, a full disk) after the
// first run is not silently replaced by an empty database.
TEST_F(LaterStart, LostDatabaseIsRestoredOrMadeAnewOnlyOnTheUsersWord) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing file" : "empty file");
        EmptyTheFile();
        if (missing) QFile::remove(m_file);
        {
            ScopedRecorder rec;
            rec->answers = {false, false};
            TDM dm;
            EXPECT_FALSE(StartDataModule(dm));
            EXPECT_EQ(rec->Texts(), (QStringList{LostQuestion(), QString::fromUtf8(kNewQuestion)}));
            EXPECT_FALSE(dm.MainDatabase()->Connected());
            EXPECT_EQ(QFileInfo::exists(m_file), !missing);
            EXPECT_EQ(QFileInfo(m_file).size(), 0);
        }
        {
            ScopedRecorder rec;
            rec->answers = {true};
            TDM dm;
            ASSERT_TRUE(StartDataModule(dm));
            EXPECT_EQ(m_picked, missing ? 2 : 1);
            EXPECT_EQ(rec->Texts().value(0), LostQuestion());
            EXPECT_TRUE(rec->Texts().value(1).startsWith("备份的数据库文件已成功恢复")) << rec->Texts().value(1).toStdString();
            EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '首次'"), 1);
        }
    }
    EmptyTheFile();
    ScopedRecorder rec;
    rec->answers = {false, true};
    TDM dm;
    ASSERT_TRUE(StartDataModule(dm));
    EXPECT_EQ(rec->Texts().size(), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '首次'"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 0);  // a working database with its shipped rows
}

// A database file this user may not write opens for reading, with one
// prompt that says changes cannot be saved.
TEST_F(LaterStart, ReadOnlyDatabaseOpensForReadingWithOnePrompt) {
    ShareWithAll(m_home.path());
    ASSERT_TRUE(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString fault = RunWithoutRoot([this]() -> QString {
        ScopedRecorder rec;
        TDM dm;
        if (!StartDataModule(dm)) return "did not start";
        const QStringList expected{
            QStringLiteral("数据库文件“%1”是只读的(没有写入权限)，现在只能查看数据，所做的修改都不能保存。")
                .arg(QDir::toNativeSeparators(m_file))};
        if (rec->Texts() != expected) return "prompts: " + rec->Texts().join(" | ");
        if (Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '首次'") != 1) return "row not read";
        if (QXFun::ExecSql(dm.MainDatabase()->DatabaseName(), "DELETE FROM SYS_ID_TABLE")) return "wrote";
        return {};
    });
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
}

// ---- a restore cut short -----------------------------------------------------------

namespace {

const char* const kFinished = "上次的数据恢复被中断，现已完成。\r\n备份的数据库文件已成功恢复";
const char* const kPutBack = "上次的数据恢复被中断，没有完成，数据库仍是恢复前的数据";

// The data after the backup gain a row the archive does not hold, so each
// start shows whether it found the old folder or the restored one.
class CutRestore : public LaterStart {
protected:
    void MakeLaterRow() {
        ScopedRecorder rec;
        TDM dm;
        ASSERT_TRUE(StartDataModule(dm));
        QXFun::ExecSql(dm.MainDatabase()->DatabaseName(), "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '后来'");
        ASSERT_TRUE(QXFun::ExecSql(dm.MainDatabase()->DatabaseName(),
                                   "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('后来', '是')"));
        ASSERT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    }
    static void KillAfter(const char* step) {
        SetMaintenanceStepHook([step](const char* at) {
            if (qstrcmp(at, step) == 0) KillThisProcess();
        });
    }
    bool RestoreKilledAfter(const char* step) {
        return DiesByKill([&] {
            KillAfter(step);
            RestoreDatabaseFolder(m_home.filePath("backup.bak"), m_folder);
        });
    }
    QStringList Leftovers() const {
        const QFileInfo folder(m_folder);
        return QDir(folder.path()).entryList({folder.fileName() + ".*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Starts as the program does and reports the prompts and which data it
    // found: true for the restored, false for the old.
    void ExpectStart(const char* prompt, bool restored) {
        ScopedRecorder rec;
        TDM dm;
        ASSERT_TRUE(StartDataModule(dm)) << rec->Texts().join('|').toStdString();
        if (prompt) {
            EXPECT_EQ(rec->Texts().size(), 1) << rec->Texts().join('|').toStdString();
            EXPECT_TRUE(rec->Texts().value(0).startsWith(QString::fromUtf8(prompt))) << rec->Texts().join('|').toStdString();
        } else {
            EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
        }
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '首次'"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '后来'"), restored ? 0 : 1);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(',').toStdString();
    }
};

struct CutCase {
    const char* step;
    const char* prompt;
    bool restored;
};
// Between its last two steps the restore leaves no database folder at all.
const CutCase kCutCases[] = {
    {"written", kPutBack, false},
    {"checked", kFinished, true},
    {"aside", kFinished, true},
    {"swapped", kFinished, true},
};

}  // namespace

TEST_F(CutRestore, StartFinishesTheSwapOrPutsTheOldFolderBack) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.step);
        MakeLaterRow();
        ASSERT_TRUE(RestoreKilledAfter(c.step));
        ExpectStart(c.prompt, c.restored);
        ExpectStart(nullptr, c.restored);  // nothing left to put right
    }
}

// The start's own recovery is cut short as well, at each of its steps; the
// start after it still ends in one whole folder. A restored copy that no
// longer passes its check is never swapped in.
TEST_F(CutRestore, ARecoveryCutShortIsFinishedAtTheNextStart) {
    struct Case {
        const char* restoreStep;
        bool damageTheCopy;
        const char* recoveryStep;
        const char* prompt;
        bool restored;
    };
    const Case cases[] = {
        {"aside", false, "swapped", kFinished, true},
        {"checked", false, "aside", kFinished, true},
        {"aside", true, "put back", kPutBack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.restoreStep) + " then " + c.recoveryStep);
        MakeLaterRow();
        ASSERT_TRUE(RestoreKilledAfter(c.restoreStep));
        if (c.damageTheCopy) {
            QFile copy(QDir(m_folder + ".restored").filePath(QString::fromLatin1(db::kDatabaseFileName)));
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            copy.seek(0);
            copy.write(QByteArray(4096, 'x'));
        }
        ASSERT_TRUE(DiesByKill([&] {
            ScopedRecorder rec;
            KillAfter(c.recoveryStep);
            RecoverInterruptedRestore(m_folder);
        }));
        ExpectStart(c.prompt, c.restored);
    }
}

// A document store that a kill cut off after its row's save committed, its
// copy still aside, is finished at the next start, before any window reads
// the store.
TEST_F(LaterStart, AStoreCutOffByAKillIsFinishedAtTheNextStart) {
    QString store;
    {
        TDM dm;
        ASSERT_TRUE(StartDataModule(dm));
        store = TAttachmentStore(RunContext.DataRoot).Folder();
        ASSERT_TRUE(QXFun::ExecSql(dm.MainDatabase()->DatabaseName(),
                                   "INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, "
                                   "FILE_TITLE_NAME, FILE_ORDER) VALUES ('C1', 'A261215093000', 'new.txt', 1)"));
        const QString source = m_home.filePath("new.txt");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
        f.close();
        const TPendingRow row{"QX_CLIENT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME",
                              "A261215093000", "", "new.txt"};
        ASSERT_TRUE(KilledWhile(
            [&] {
                auto copy = TAttachmentStore(RunContext.DataRoot).CopyIn(source, row);
                if (copy) copy->Commit();
            },
            TStoreStage::Rename));
        ASSERT_FALSE(QFileInfo::exists(QDir(store).filePath("A261215093000")));
        dm.DataModuleDestroy();
    }
    TDM dm;
    ASSERT_TRUE(StartDataModule(dm));
    EXPECT_EQ(Entries(store), QStringList{"A261215093000"});
    EXPECT_EQ(ReadAll(QDir(store).filePath("A261215093000")), "new");
}

// A writable file in a folder this user may not write: the log cannot be
// made beside it, so it opens for reading as a read-only file does, and
// the prompt names the folder.
TEST_F(LaterStart, ReadOnlyFolderOpensForReadingWithOnePrompt) {
    ShareWithAll(m_home.path());
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ReadOther | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(m_file, everyone));
    ASSERT_FALSE(QFileInfo::exists(m_file + "-wal"));
    const QString fault = RunWithoutRoot([this]() -> QString {
        ScopedRecorder rec;
        TDM dm;
        if (!StartDataModule(dm)) return "did not start: " + rec->Texts().join(" | ");
        const QStringList expected{
            QStringLiteral("数据库文件夹“%1”是只读的(不能在其中建立文件)，现在只能查看数据，所做的修改都不能保存。")
                .arg(QDir::toNativeSeparators(m_folder))};
        if (rec->Texts() != expected) return "prompts: " + rec->Texts().join(" | ");
        if (!dm.MainDatabase()->ReadOnly()) return "not read only";
        if (Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '首次'") != 1) return "row not read";
        if (QXFun::ExecSql(dm.MainDatabase()->DatabaseName(), "DELETE FROM SYS_ID_TABLE")) return "wrote";
        return {};
    });
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
}
