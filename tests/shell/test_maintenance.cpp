// The maintenance commands: backup and restore of the database folder,
// packing and repair of the tables, and the old-data deletion.

#include "ShellTestSupport.h"
#include "AttachmentTestSupport.h"

#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/folders/BackupFolderUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "shell/DataRebuildFormUnit.h"
#include "shell/DatabaseBackupUnit.h"
#include "shell/DeleteFormUnit.h"
#include "shell/QXPackTableUnit.h"
#include "shell/QXbackupUnit.h"
#include "shell/SelectYearFormUnit.h"

#include "framework/controls/QXEditUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

// Missing parent folders are made first, so a test may write into the attachment folder before
// anything else has created it. WriteOnly cuts an existing file to nothing. A failed open records
// a failure and leaves just this helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Comparing with non-empty content therefore proves that the file exists too.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for the backup, packing and repair tests. The fixed company and the clock at 09:30 on
// 2026-12-15 go into the archive names, which lets the tests spell out the exact files they
// expect.
class Maintenance : public ShellTest {
protected:
    Maintenance() {
        RunContext.UserId = "01";
        RunContext.Company = "ACME";
        SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
        // The lambda reads m_picked when it is called, not now, and holds a pointer to this
        // fixture. It must not stay installed longer than the fixture lives, so the former picker
        // is kept for the destructor.
        m_previous = SetBackupFolderPicker([this] { return m_picked; });
        // The marker row: tests change its value to '后来' after a backup, so reading it later tells
        // whether the archived data ('原来') or the live data is in place.
        Exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('备份测试', '原来')");
    }
    // The destructor body runs before the members are destroyed, so the picker that refers to
    // m_picked is gone before m_picked is.
    ~Maintenance() override { SetBackupFolderPicker(std::move(m_previous)); }
    // Builds the path of the attachment folder under the data root without creating it.
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    // Tests call this after closing the database as well, so reading the marker opens it again. A
    // missing row yields an empty string, which fails the comparison instead of reading past the
    // end.
    QString Marker() { return Row("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '备份测试'").value(0); }
    // Each call gets its own pack object bound to the test database, while the thread object is
    // shared by all backups of one test.
    void Backup(TBackupKind kind) {
        TQXPackTable pack;
        pack.setDataBase(&t.Db());
        BackupDatabaseFolder(kind, t.Db(), thread, pack);
    }

    QTemporaryDir target;
    QString m_picked;
    TQXThread thread;
    BackupFolderPicker m_previous;
};

}  // namespace

// The time is written with a dot, 09.30, since a colon cannot stand in a Windows file name.
// Archive and attachment copy share the folder, company and time and differ in the ending alone.
TEST(BackupFileNames, CompanyAndTimeNameTheArchiveAndTheAttachmentCopy) {
    const QDateTime at(QDate(2026, 12, 15), QTime(9, 30));
    EXPECT_EQ(BackupArchiveName("D:/BAK/", "ACME", at), "D:/BAK/ACMEzarizir2026-12-15 09.30备份文件");
    EXPECT_EQ(AttachmentCopyName("D:/BAK/", "ACME", at), "D:/BAK/ACMEzarizir2026-12-15 09.30电子文档备份文件");
    // A company name never leads the archive out of its folder.
    EXPECT_EQ(BackupArchiveName("/b/", "../x/y\\z:*?\"<>|\x01" "公司", at),
              "/b/.._x_y_z________公司zarizir2026-12-15 09.30备份文件");
    // Two dots inside a longer name are harmless and stay, as in the case above, but a part that
    // is nothing but two dots would mean the parent folder, so both are replaced.
    EXPECT_EQ(SafeFileNamePart(".."), "__");
}

TEST_F(Maintenance, StartUpBackupWritesTheArchiveAndTheAttachmentCopy) {
    // The stored folder carries its closing slash, in the same form as the folder argument in the
    // file name test.
    WriteRegString(kRegBackupFolder, target.path() + "/");
    WriteFile(QDir(Store()).filePath("A260101000000"), "document");
    rec->answers = {true};
    Backup(TBackupKind::StartUp);
    const QString archive = target.filePath("ACMEzarizir2026-12-15 09.30备份文件");
    const QString copy = target.filePath("ACMEzarizir2026-12-15 09.30电子文档备份文件");
    // The start-up kind takes the stored folder without asking about it; the one question concerns
    // the attachments, and the closing message names the archive.
    EXPECT_EQ(rec->Texts(), (QStringList{"是否备份电子文件 ?", "数据库成功备份到：" + QDir::toNativeSeparators(archive)}));
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(ReadFile(QDir(copy).filePath("A260101000000")), "document");
    // The unfinished archive goes by the .part name; none may remain once the backup has reported
    // success.
    EXPECT_FALSE(QFileInfo::exists(archive + ".part"));
}

// A stored folder equal to the database folder sends the archive to the
// data root; the menu backup names the archive when the copy is declined.
TEST_F(Maintenance, ArchiveNeverGoesIntoTheDatabaseFolder) {
    WriteRegString(kRegBackupFolder, t.Folder() + "/");
    QDir().mkpath(Store());
    rec->answers = {true, false};  // the stored folder, no attachment copy
    Backup(TBackupKind::Menu);
    const QString archive = QDir(t.Root()).filePath("ACMEzarizir2026-12-15 09.30备份文件");
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(rec->Texts().last(), "数据库成功备份到：" + QDir::toNativeSeparators(archive));
    // The star after the ending makes the pattern match a leftover .part file as well as a
    // finished archive.
    EXPECT_TRUE(QDir(t.Folder()).entryList({"*备份文件*"}).isEmpty());
}

TEST_F(Maintenance, FailedBackupLeavesTheOlderArchiveAsItWas) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    // With the clock fixed, this is exactly the name the new backup will want. A backup that wrote
    // straight into its final name would destroy the older archive before it failed.
    const QString archive = target.filePath("ACMEzarizir2026-12-15 09.30备份文件");
    WriteFile(archive, "older archive");
    // A name no archive can hold makes the backup fail.
    WriteFile(QDir(t.Folder()).filePath(QString::fromUtf8("\xF0\x9F\x98\x80.txt")), "x");
    Backup(TBackupKind::StartUp);
    // value() gives an empty string when no prompt was recorded, so that case fails the check;
    // last() on an empty list would not be valid.
    EXPECT_EQ(rec->Texts().value(rec->Texts().size() - 1), "数据备份失败");
    EXPECT_EQ(ReadFile(archive), "older archive");
    // The older archive must be the sole file left, which also rules out a leftover .part file.
    // section('/', -1) cuts the full path down to its file name.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{archive.section('/', -1)});
}

TEST_F(Maintenance, RestoreBringsBackTheArchivedDatabase) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    Backup(TBackupKind::StartUp);
    const QString archive = target.filePath("ACMEzarizir2026-12-15 09.30备份文件");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // Changed after the archive was written, so '原来' can come back from the archive alone.
    Exec("UPDATE SYS_ID_TABLE SET AUTO_ID = '后来' WHERE NAME_ID = '备份测试'");
    t.Db().Close();

    TFileChooser old = SetFileChooser([&](const TFileChoice&) { return archive; });
    rec->Clear();
    rec->answers = {true};
    RestoreDatabase(nullptr, t.Db(), thread);
    SetFileChooser(std::move(old));
    // Entry 0 is the question answered with yes, entry 1 the result.
    EXPECT_TRUE(rec->Texts().value(1).startsWith("备份的数据库文件已成功恢复")) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Marker(), "原来");
    const QStringList beside = QDir(t.Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Neither the .restoring nor the .replaced working name may remain beside the database folder
    // after a successful restore.
    EXPECT_FALSE(beside.join(',').contains(".restoring")) << beside.join(',').toStdString();
    EXPECT_FALSE(beside.join(',').contains(".replaced")) << beside.join(',').toStdString();
}

// The restore's file dialog starts in the backup folder, or in the data
// root while none is kept.
TEST_F(Maintenance, RestoreStartsInTheBackupFolderOrTheDataRoot) {
    // First pass: no folder is stored, so the data root must be proposed. Second pass: the stored
    // folder must be proposed exactly as it was kept, closing slash included.
    for (const QString& stored : {QString(), target.path() + "/"}) {
        WriteRegString(kRegBackupFolder, stored);
        // Tells a chooser that was never called apart from one that was called with an empty
        // proposal.
        QString proposed = "<not asked>";
        TFileChooser old = SetFileChooser([&](const TFileChoice& c) {
            proposed = c.Proposed;
            return QString();
        });
        RestoreDatabase(nullptr, t.Db(), thread);
        SetFileChooser(std::move(old));
        EXPECT_EQ(proposed, stored.isEmpty() ? RunContext.DataRoot : stored);
    }
    // Without this, the first pass could succeed by comparing two empty strings.
    EXPECT_FALSE(RunContext.DataRoot.isEmpty());
}

// Another seat goes on writing, and folding its log into the file, while
// the archive is read: the archive still holds one sound database.
TEST_F(Maintenance, AnotherSeatWritingDuringTheBackupLeavesASoundArchive) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    Exec("CREATE TABLE SEAT (ID INTEGER PRIMARY KEY, B BLOB)");
    // 40 rows of 20000 bytes make about 800 KB, so reading the file takes enough blocks for the
    // other seat to get its turns in between.
    for (int i = 0; i < 40; ++i) Exec("INSERT INTO SEAT (B) VALUES (zeroblob(20000))");
    // A second named connection to the same file has its own SQLite locks and so acts as another
    // seat, although it runs in this process and thread.
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "writing-seat");
    other.setDatabaseName(t.Db().FilePath());
    ASSERT_TRUE(other.open());
    int writes = 0;
    {
        QSqlQuery q(other);
        // The timer runs on the thread that makes the backup, so waiting for a lock would hold up
        // the backup itself. With no timeout a blocked insert fails at once and is simply not
        // counted.
        ASSERT_TRUE(q.exec("PRAGMA busy_timeout = 0"));
        // The archive reads its blocks with the event loop turning: each turn
        // is another seat's insert and checkpoint.
        QTimer seat;
        // A zero interval fires on each turn of the event loop, which puts the writes between the
        // block reads of the archive.
        seat.setInterval(0);
        QObject::connect(&seat, &QTimer::timeout, [&] {
            if (q.exec("INSERT INTO SEAT (B) VALUES (randomblob(30000))")) ++writes;
            // This checkpoint copies the write-ahead log into the database file and cuts the log
            // to zero length, so the file being archived changes under the reader. Reading the
            // result rows to the end finishes the statement, which could otherwise keep locks.
            q.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            while (q.next()) {
            }
        });
        seat.start();
        Backup(TBackupKind::StartUp);
        seat.stop();
    }
    other.close();
    // The query went out of scope above; dropping the last handle as well lets removeDatabase work
    // without Qt warning that the connection is still in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("writing-seat");
    // If the other seat hardly wrote during the backup, the sound archive below would prove
    // nothing.
    ASSERT_GT(writes, 3);

    QTemporaryDir restored;
    TQXBackupFile backup;
    backup.setRestoreFullPath(true);
    ASSERT_TRUE(backup.Restore(target.filePath("ACMEzarizir2026-12-15 09.30备份文件"), restored.path() + "/"));
    QStringList check;
    int rows = 0;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "restored-copy");
        copy.setDatabaseName(QDir(restored.path()).filePath(QString::fromLatin1(db::kDatabaseFileName)));
        ASSERT_TRUE(copy.open());
        QSqlQuery q(copy);
        // SQLite answers a sound database with the single row "ok" and lists one row per fault
        // otherwise, so the whole list is compared.
        if (q.exec("PRAGMA integrity_check"))
            while (q.next()) check << q.value(0).toString();
        if (q.exec("SELECT COUNT(*) FROM SEAT") && q.next()) rows = q.value(0).toInt();
        q.finish();
        copy.close();
    }
    QSqlDatabase::removeDatabase("restored-copy");
    EXPECT_EQ(check, QStringList{"ok"}) << check.mid(0, 5).join('|').toStdString();
    // The 40 rows stored before the backup must be there. How many of the other seat's rows are
    // included depends on timing, so there is no upper bound.
    EXPECT_GE(rows, 40);
}

// A cut archive or any other file restores nothing: the data stay as they
// were and nothing is left beside the database folder.
TEST_F(Maintenance, BrokenArchiveChangesNothing) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    Backup(TBackupKind::StartUp);
    const QByteArray whole = ReadFile(target.filePath("ACMEzarizir2026-12-15 09.30备份文件"));
    Exec("UPDATE SYS_ID_TABLE SET AUTO_ID = '后来' WHERE NAME_ID = '备份测试'");
    // The bad archives are written to the target folder, not the data root, so they cannot disturb
    // this listing.
    const QStringList before = QDir(t.Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Three kinds of bad input: the first half of a real archive, a text that was never an
    // archive, and an empty file.
    for (const QByteArray& bytes : {whole.left(whole.size() / 2), QByteArray("not an archive at all"), QByteArray()}) {
        const QString bad = target.filePath("bad");
        WriteFile(bad, bytes);
        // Closed on each pass, because reading the marker at the end of the previous one opened
        // the database again.
        t.Db().Close();
        EXPECT_FALSE(RestoreDatabaseFolder(bad, t.Folder())) << bytes.size();
        EXPECT_EQ(Marker(), "后来");
        EXPECT_EQ(QDir(t.Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

// A restore that cannot write says so and why, in the archive's report
// and in the prompt that ends it: a full disk (a file-size limit stands
// for it) and a data root this user may not write.
TEST_F(Maintenance, RestoreThatCannotWriteSaysSoAndWhy) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    Backup(TBackupKind::StartUp);
    const QString archive = target.filePath("ACMEzarizir2026-12-15 09.30备份文件");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // The limit used below is 65536 bytes. A smaller database file would be restored without ever
    // meeting it, and the test would show nothing.
    ASSERT_GT(QFileInfo(QDir(t.Folder()).filePath(QString::fromLatin1(db::kDatabaseFileName))).size(), 64 * 1024);
    Exec("UPDATE SYS_ID_TABLE SET AUTO_ID = '后来' WHERE NAME_ID = '备份测试'");
    t.Db().Close();

    TFileChooser old = SetFileChooser([&](const TFileChoice&) { return archive; });
    rec->Clear();
    rec->answers = {true};
    {
        // The limit holds for this block alone, so the checks afterwards can write freely again.
        FileSizeLimit full(64 * 1024);
        RestoreDatabase(nullptr, t.Db(), thread);
    }
    SetFileChooser(std::move(old));
    const QStringList texts = rec->Texts();
    // Three prompts in order: the question answered with yes, the archive's own report naming the
    // file and the cause, and the closing prompt repeating the cause.
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[1].startsWith("不能写文件\n“")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith("”：写入失败,磁盘空间不足")) << texts[1].toStdString();
    EXPECT_EQ(texts[2], "备份的数据库文件恢复失败\n磁盘空间不足");
    EXPECT_EQ(Marker(), "后来");

    ShareWithAll(t.Root());
    const QString root = t.Root();
    const QFileDevice::Permissions kept = QFile::permissions(root);
    // Everyone may read and enter the data root but nobody may write to it, so no new entry can be
    // made beside the database folder. The check runs without root rights, since root would pass
    // over these permission bits.
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup));
    const QString folder = t.Folder();
    // The body reports through its return value: empty when all went as expected, otherwise what
    // happened. The outer test checks that text afterwards.
    const QString fault = RunWithoutRoot([&]() -> QString {
        ScopedRecorder child;
        QString reason;
        if (RestoreDatabaseFolder(archive, folder, &reason)) return "restored";
        // The folder restore hands back the reason as text; this call turns it into the prompt
        // that is compared below.
        ReportRestore(false, reason);
        const QStringList expected{"备份的数据库文件恢复失败\n没有访问权限"};
        return child->Texts() == expected ? QString() : "prompts: " + child->Texts().join('|');
    });
    // Put back before the checks, so the marker can be read and the folder removed whatever they
    // find.
    QFile::setPermissions(root, kept);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(Marker(), "后来");
}

// ---- the attachment copy -----------------------------------------------------------

namespace {

// Sorted by name, so the result can be compared directly with a list written in that order.
QStringList Names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Ends the process when the backup reports the given step. The hook keeps the pointer, not a copy,
// so the name must outlive it, as string literals do; qstrcmp compares the text rather than the
// addresses.
void KillAfter(const char* step) {
    SetMaintenanceStepHook([step](const char* at) {
        if (qstrcmp(at, step) == 0) KillThisProcess();
    });
}

}  // namespace

// A backup killed while it copies the attachment folder never leaves a
// part of the folder under the copy's name; the next backup removes what
// the killed ones left, and nothing else.
TEST_F(Maintenance, AttachmentCopyKilledHalfWayIsNeverTakenForACopy) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    QStringList documents;
    for (int i = 0; i < 40; ++i) {
        // Padding to three digits, A000 to A039, makes the order by name equal the order of
        // creation, as the comparison with Names() needs.
        documents << QString("A%1").arg(i, 3, 10, QChar('0'));
        WriteFile(QDir(Store()).filePath(documents.last()), "document " + QByteArray::number(i));
    }
    const QString copy = target.filePath("ACMEzarizir2026-12-15 09.30电子文档备份文件");
    // "copied" falls before the copy takes its final name and "named" after it. The first kill
    // must therefore leave no copy under that name, the second a complete one with all 40
    // documents.
    for (const char* step : {"copied", "named"}) {
        SCOPED_TRACE(step);
        QDir(copy).removeRecursively();
        t.Db().Close();
        ASSERT_TRUE(DiesByKill([&] {
            rec->answers = {true};
            KillAfter(step);
            Backup(TBackupKind::StartUp);
        }));
        const bool named = qstrcmp(step, "named") == 0;
        EXPECT_EQ(QFileInfo::exists(copy), named);
        if (named) {
            EXPECT_EQ(Names(copy), documents);
        }
    }

    // What the kill at "copied" left, an archive part of another run and a
    // file of the user's that merely ends the same way.
    QDir(copy).removeRecursively();
    ASSERT_TRUE(DiesByKill([&] {
        rec->answers = {true};
        KillAfter("copied");
        Backup(TBackupKind::StartUp);
    }));
    ASSERT_TRUE(QFileInfo(copy + ".part").isDir());
    WriteFile(target.filePath("ACMEzarizir2026-12-14 18.05备份文件.part"), "cut archive");
    WriteFile(target.filePath("notes.part"), "the user's");
    // One minute later the new backup has names of its own, so the 09.30 leftovers must be removed
    // on purpose and cannot vanish by being overwritten.
    SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 31)); });
    rec->Clear();
    rec->answers = {true};
    Backup(TBackupKind::StartUp);
    const QString later = target.filePath("ACMEzarizir2026-12-15 09.31电子文档备份文件");
    EXPECT_EQ(Names(later), documents);
    const QStringList left = QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    // The 09.30 archive stays because it was finished before the kill came during the attachment
    // copy. The unfinished copy and the cut archive are gone, while notes.part stays, since its
    // name is not that of a backup.
    EXPECT_EQ(left, (QStringList{"ACMEzarizir2026-12-15 09.30备份文件", "ACMEzarizir2026-12-15 09.31备份文件",
                                 "ACMEzarizir2026-12-15 09.31电子文档备份文件", "notes.part"}));
}

// A copy that fails part-way (the disk fills up: a file-size limit stands
// for it) leaves nothing under the copy's name and asks for a copy by hand.
TEST_F(Maintenance, AttachmentCopyThatFailsLeavesNoHalfCopy) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    WriteFile(QDir(Store()).filePath("A001"), "small");
    QByteArray big(200000, Qt::Uninitialized);
    // The array starts uninitialised, so each byte has to be set. The values run 0, 138, 25 and so
    // on and repeat after 251 bytes; at 200000 bytes the file is well over the 65536 byte limit,
    // while its neighbours fit.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i * 7919 % 251);
    WriteFile(QDir(Store()).filePath("A002"), big);
    WriteFile(QDir(Store()).filePath("A003"), "small");
    // Only the copy meets the limit: it is set when the copy is asked for.
    std::optional<FileSizeLimit> full;
    rec->whileShown = [&](const MessageRecorder::Entry& e) {
        if (e.text.startsWith("是否备份电子文件")) full.emplace(64 * 1024);
    };
    rec->answers = {true};
    Backup(TBackupKind::StartUp);
    // Had the question never come, no limit would have been set and the copy would not have been
    // put to the test.
    ASSERT_TRUE(full.has_value());
    full.reset();
    // The callback refers to the local limit object, so it must not outlast this test.
    rec->whileShown = nullptr;

    const QString archive = target.filePath("ACMEzarizir2026-12-15 09.30备份文件");
    const QString copy = target.filePath("ACMEzarizir2026-12-15 09.30电子文档备份文件");
    // The archive itself succeeded and is reported as such; the request to copy the attachments by
    // hand is appended to the same message.
    EXPECT_EQ(rec->Texts().value(1), "数据库成功备份到：" + QDir::toNativeSeparators(archive) +
                                         "\r\nzarizir电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的"
                                         "DataFile目录下的文件复制到其他地方保存起来");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(copy + ".part"));
    EXPECT_TRUE(QFileInfo(archive).isFile());
}

// A second backup in the same minute gives the copy's name to the new copy
// whole: nothing of the first one stays mixed into it.
TEST_F(Maintenance, SecondCopyInTheSameMinuteReplacesTheFirstWhole) {
    WriteRegString(kRegBackupFolder, target.path() + "/");
    WriteFile(QDir(Store()).filePath("A001"), "first");
    WriteFile(QDir(Store()).filePath("A002"), "second");
    rec->answers = {true};
    Backup(TBackupKind::StartUp);
    const QString copy = target.filePath("ACMEzarizir2026-12-15 09.30电子文档备份文件");
    ASSERT_EQ(Names(copy), (QStringList{"A001", "A002"}));
    // With A002 gone from the store, a new copy merged into the old one would still show it.
    QFile::remove(QDir(Store()).filePath("A002"));
    WriteFile(QDir(Store()).filePath("A001"), "first, changed");
    rec->answers = {true};
    Backup(TBackupKind::StartUp);
    EXPECT_EQ(Names(copy), QStringList{"A001"});
    EXPECT_EQ(ReadFile(QDir(copy).filePath("A001")), "first, changed");
    EXPECT_FALSE(QFileInfo::exists(copy + ".part"));
}

// ---- packing and repair ------------------------------------------------------------

TEST_F(Maintenance, PackingShrinksTheFileAndKeepsTheRows) {
    Exec("CREATE TABLE BULK (ID INTEGER PRIMARY KEY, T TEXT)");
    QSqlDatabase c = t.Db().Connection();
    // One transaction around all 3000 inserts avoids a commit for each row.
    db::Transaction tr(t.Db());
    QSqlQuery ins(c);
    ins.prepare("INSERT INTO BULK (T) VALUES (?)");
    for (int i = 0; i < 3000; ++i) {
        // Rows large enough that the schema's own pages do not decide the size.
        ins.addBindValue(QString(2000, QChar('a' + i % 26)));
        ins.exec();
    }
    tr.commit();
    // IDs 3, 6, up to 3000 stay, which is 1000 rows. SQLite keeps the pages of the deleted ones in
    // the file as free space until it is packed.
    Exec("DELETE FROM BULK WHERE ID % 3 <> 0");
    QuiesceDatabase(t.Db());
    const qint64 before = QFileInfo(t.Db().FilePath()).size();
    TQXPackTable pack;
    pack.setDataBase(&t.Db());
    pack.PackTables();
    // About a third of the rows remain, so the file should come near a third of its size. The
    // looser bound of two thirds leaves room for pages that do not shrink with the rows.
    EXPECT_LT(QFileInfo(t.Db().FilePath()).size(), before * 2 / 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BULK"), 1000);
}

TEST_F(Maintenance, PackingRefusesAFileHeldElsewhere) {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-seat");
    other.setDatabaseName(t.Db().FilePath());
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        // A plain BEGIN takes no lock in SQLite. The read that follows takes the shared lock, and
        // the open transaction keeps it until the COMMIT, so packing meets a file in use.
        ASSERT_TRUE(q.exec("BEGIN"));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM SYS_ID_TABLE"));
        ASSERT_TRUE(q.next());
        TQXPackTable pack;
        pack.setDataBase(&t.Db());
        try {
            pack.PackTables();
            ADD_FAILURE() << "packed a file another seat reads";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "表必须以独占方式打开");
        }
        q.exec("COMMIT");
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-seat");
    EXPECT_EQ(Marker(), "原来");
}

// An index whose entries no longer match its table is found and rebuilt.
TEST_F(Maintenance, RepairRebuildsADamagedIndex) {
    Exec("CREATE TABLE DAMAGED (ID INTEGER PRIMARY KEY, A TEXT, B TEXT)");
    Exec("CREATE INDEX DAMAGED_A ON DAMAGED (A)");
    // A runs from 0 to 49 and B from 99 down to 50, so no value occurs in both columns and an
    // index holding the wrong column cannot match by chance.
    for (int i = 0; i < 50; ++i) Exec("INSERT INTO DAMAGED (A, B) VALUES (?, ?)", {QString::number(i), QString::number(99 - i)});
    // The index is redefined behind the engine's back: its entries are A's,
    // its definition names B.
    Exec("PRAGMA writable_schema = ON");
    Exec("UPDATE sqlite_master SET sql = 'CREATE INDEX DAMAGED_A ON DAMAGED (B)' WHERE name = 'DAMAGED_A'");
    Exec("PRAGMA writable_schema = OFF");
    // An open connection goes on using the schema it has already read. After closing, the next
    // statement reads the altered definition from the file.
    t.Db().Close();
    EXPECT_NE(Row("PRAGMA integrity_check(DAMAGED)").value(0), "ok");

    int steps = 0;
    const QStringList lines = RepairTables(t.Db(), [&](int, int) { ++steps; });
    EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();
    // Progress is reported once for each table.
    EXPECT_EQ(steps, DatabaseTables(t.Db()).size());
    EXPECT_EQ(Row("PRAGMA integrity_check"), QStringList{"ok"});
    // B is '60' in the one row where i is 39. An index on B still filled with A's values would not
    // lead to it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DAMAGED WHERE B = '60'"), 1);
}

TEST_F(Maintenance, RepairWindowCopiesFirstAndReportsASoundDatabase) {
    RunContext.DatabaseFolder = t.Folder();
    TDataRebuildForm window;
    // The former picker is kept and put back once the window has run, so later tests do not meet
    // this one.
    TRepairFolderPicker old = SetRepairFolderPicker([] { return QString(); });
    EXPECT_FALSE(window.BackupBeforeRepair());  // cancelled: no copy, no repair
    EXPECT_EQ(rec->Texts(), QStringList{"修复前需要备份一下数据库文件,请选择保存备份文件的位置"});
    EXPECT_TRUE(QDir(target.path()).isEmpty());

    SetRepairFolderPicker([this] { return target.path(); });
    rec->Clear();
    window.Button_okClick();
    SetRepairFolderPicker(std::move(old));
    const QString copy = target.filePath("dozarizi数据修复前2026-12-15 09.30备份文件");
    EXPECT_EQ(rec->Texts(), (QStringList{"修复前需要备份一下数据库文件,请选择保存备份文件的位置",
                                         "数据库文件成功备份到：" + QDir::toNativeSeparators(copy), "数据库文件修复完成"}));
    // Unlike a normal backup, the copy made before a repair is a folder holding the database file
    // itself.
    EXPECT_TRUE(QFileInfo(QDir(copy).filePath(QString::fromLatin1(db::kDatabaseFileName))).isFile());
}

// ---- old-data deletion -------------------------------------------------------------

namespace {

// Adds client tables and attachment files to the maintenance fixture, so that a deletion can be
// checked both for what it removes and for what it must leave.
class OldDataDeletion : public Maintenance {
protected:
    OldDataDeletion() {
        RunContext.DataRoot = t.Root();
        RunContext.FirstKindTitle = "客户回访";
        RunContext.SecondKindTitle = "客户投诉";
        StandIn("CREATE TABLE QX_CLIENT_AWAKE_TABLE (AWAKE_ID TEXT, AWAKE_DATE DATE, STATUS TEXT)");
        // Both edges of 2008 and a day in the middle, plus the day before and the day after: three
        // dates belong to the year and two do not.
        for (const char* d : {"2007-12-31", "2008-01-01", "2008-06-30", "2008-12-31", "2009-01-01"})
            Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE VALUES (?, ?, '有效提醒')", {QString::fromLatin1(d), QString::fromLatin1(d)});
        StandIn("CREATE TABLE QX_CLIENT_TABLE (CLIENT_RECORD_ID TEXT)");
        Exec("INSERT INTO QX_CLIENT_TABLE VALUES ('C1'), ('C2')");
        StandIn("CREATE TABLE QX_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID TEXT, FILE_RECORD_ID TEXT PRIMARY KEY)");
        // Seen from the attachment folder, the second record's name leads to the file "escape" in
        // the data root. Joining folder and name without a check would delete a file outside the
        // store.
        Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE VALUES ('C1', 'A261215093000'), ('C2', '../escape')");
        StandIn("CREATE TABLE QX_CLIENT_PAY_MONEY_TABLE (PAY_ID TEXT)");
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE VALUES ('P1')");
        WriteFile(QDir(Store()).filePath("A261215093000"), "client document");
        WriteFile(QDir(Store()).filePath("H261215093000"), "product picture");
        WriteFile(QDir(t.Root()).filePath("escape"), "outside the store");
    }
    QStringList AwakeDates() {
        // The inner query sorts first, since group_concat takes rows as they come. The result is a
        // list with one string holding all dates.
        return Row("SELECT group_concat(AWAKE_DATE, ',') FROM (SELECT AWAKE_DATE FROM QX_CLIENT_AWAKE_TABLE ORDER BY 1)");
    }
};

}  // namespace

TEST_F(OldDataDeletion, AYearsRemindersGoAndNoOthers) {
    EXPECT_EQ(OldData::RemindersInYear(t.Db(), 2008), 3);
    OldData::DeleteOption(t.Db(), OldData::RemindersOfYear, 2008, Store());
    EXPECT_EQ(AwakeDates(), QStringList{"2007-12-31,2009-01-01"});
}

// A statement that fails part-way leaves every table and file as it was.
TEST_F(OldDataDeletion, AFailureDeletesNothing) {
    // The trigger aborts the delete on the reminders table, one of several that this option
    // empties. Whatever went before it must be rolled back, and attachment files must not go
    // before the rows' deletion holds.
    Exec("CREATE TRIGGER REFUSE BEFORE DELETE ON QX_CLIENT_AWAKE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    try {
        OldData::DeleteOption(t.Db(), OldData::AllClientData, 0, Store());
        ADD_FAILURE() << "the refused delete went through";
    } catch (const Exception&) {
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_MASTER_FILE_TABLE"), 2);
    EXPECT_EQ(ReadFile(QDir(Store()).filePath("A261215093000")), "client document");
}

// All client data: the rows and the files of the deleted attachment rows
// go; the catalogue's files, the payments and anything outside the store
// stay.
TEST_F(OldDataDeletion, AllClientDataKeepsCatalogueFilesAndPayments) {
    OldData::DeleteOption(t.Db(), OldData::AllClientData, 0, Store());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_MASTER_FILE_TABLE"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_PAY_MONEY_TABLE"), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(Store()).filePath("A261215093000")));
    EXPECT_EQ(ReadFile(QDir(Store()).filePath("H261215093000")), "product picture");
    EXPECT_EQ(ReadFile(QDir(t.Root()).filePath("escape")), "outside the store");
}

TEST_F(OldDataDeletion, WindowAsksThenDeletesAndPacks) {
    Grant("01", "系统管理", "过时数据删除");
    auto* form = TForm::Create<TDeleteDataForm>();
    form->show();
    EXPECT_TRUE(form->RadioGroup1->isEnabled());
    rec->Clear();
    form->Button_okClick();
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择删除选项"});

    form->setItemIndex(OldData::RemindersOfYear);
    rec->Clear();
    // One answer for each of the two runs: the first declines the deletion, the second agrees.
    rec->answers = {false, true};
    // Arranged before the click, because the year dialog is modal and Button_okClick does not
    // return until it has closed.
    WhenModal([](QWidget* w) {
        auto* year = qobject_cast<TYearForm*>(w);
        ASSERT_NE(year, nullptr);
        year->YearEdit->setText("2008");
        year->Button_ok->click();
    });
    form->Button_okClick();  // declined: nothing goes
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"), 5);
    // No year is typed this time. The second question still names 2008, so the dialog must have
    // come up with that year already filled in.
    WhenModal([](QWidget* w) {
        auto* year = qobject_cast<TYearForm*>(w);
        ASSERT_NE(year, nullptr);
        year->Button_ok->click();
    });
    form->Button_okClick();
    EXPECT_EQ(rec->Texts(), (QStringList{"是否删除2008年的客户事务提醒资料(共 3 条记录) ?",
                                         "是否删除2008年的客户事务提醒资料(共 3 条记录) ?", "数据成功删除"}));
    EXPECT_EQ(AwakeDates(), QStringList{"2007-12-31,2009-01-01"});
    delete form;
}

TEST_F(OldDataDeletion, WithoutTheAddingRightOptionsAndOkRefuse) {
    Grant("01", "系统管理", "过时数据删除", "否");
    auto* form = TForm::Create<TDeleteDataForm>();
    form->show();
    EXPECT_FALSE(form->RadioGroup1->isEnabled());
    // Setting the choice in code gets past the disabled option group, so the OK button's own
    // rights test has to refuse.
    form->setItemIndex(OldData::AllClientData);
    rec->Clear();
    form->Button_okClick();
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"过时数据删除\"中的权限"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), 2);
    delete form;
}

TEST(YearDialog, OnlyAFourDigitYearCloses) {
    ScopedRecorder rec;
    TYearForm year;
    for (const char* text : {"", "08", "208"}) {
        rec->Clear();
        year.YearEdit->setText(text);
        year.Button_okClick();
        // Rejected is also the result a dialog starts with, so this shows that the short or empty
        // text did not accept it.
        EXPECT_EQ(year.result(), QDialog::Rejected) << text;
        EXPECT_EQ(rec->Texts().size(), 1) << text;
    }
    EXPECT_EQ(rec->Texts(), QStringList{"错误的年份,正确的年份如2000年是:\"2000\""});
    year.YearEdit->setText("2008");
    year.Button_okClick();
    EXPECT_EQ(year.result(), QDialog::Accepted);
    EXPECT_EQ(year.Year(), 2008);
}

// A picture whose store a kill cut off after its row's save committed, its
// copy still aside, goes with the deleted data: nothing is left aside and
// no file comes back for a row that is gone.
TEST_F(OldDataDeletion, ACopyLeftAsideByAKillGoesWithTheData) {
    StandIn("CREATE TABLE QX_CLIENT_MASTER_PICTURE_TABLE (CLIENT_RECORD_ID TEXT, PICTURE_RECORD_ID TEXT PRIMARY KEY, "
            "PICTURE_TITLE_NAME TEXT)");
    // The row is already in the database before the file is stored, as it is after a committed
    // save.
    Exec("INSERT INTO QX_CLIENT_MASTER_PICTURE_TABLE VALUES ('C1', 'B261215093000', 'b.jpg')");
    WriteFile(QDir(target.path()).filePath("b.jpg"), "picture");
    const TPendingRow row{"QX_CLIENT_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME",
                          "B261215093000", "", "b.jpg"};
    // The process dies at the rename inside Commit(), so the row exists while its picture still
    // lies in the .pending folder.
    ASSERT_TRUE(KilledWhile(
        [&] {
            auto copy = TAttachmentStore(t.Root()).CopyIn(QDir(target.path()).filePath("b.jpg"), row);
            if (copy) copy->Commit();
        },
        TStoreStage::Rename));
    ASSERT_EQ(Entries(QDir(Store()).filePath(".pending")).size(), 1);
    OldData::DeleteOption(t.Db(), OldData::AllClientData, 0, Store());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QX_CLIENT_MASTER_PICTURE_TABLE"), 0);
    // The picture is neither aside nor in its place, and the client document is gone too. The
    // catalogue picture, which no deleted row names, is all that remains.
    EXPECT_EQ(Entries(Store()), QStringList{"H261215093000"});
}
