#include "DatabaseBackupUnit.h"

#include "QXPackTableUnit.h"
#include "QXbackupUnit.h"

#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/BackupFolderUnit.h"
#include "framework/DesktopServicesUnit.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Stamp(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd hh.mm")); }

QString WithSlash(QString folder) {
    folder = QDir::cleanPath(folder);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

void PromptWritten(const QString& archive, const QString& more = QString()) {
    QXFun::ShowPrompt(QStringLiteral("数据库成功备份到：") + Shown(archive) + more);
}

// Writes the archive beside its final name and lets it take that name only
// once it is complete, so a failed backup leaves an older archive of the
// same name as it was.
bool WriteArchive(const QString& databaseFolder, const QString& archive) {
    const QString part = archive + QStringLiteral(".part");
    QFile::remove(part);
    TQXBackupFile backup;
    backup.setCompressionLevel(clFastest);
    backup.setBackupMode(bmAll);
    backup.setRestoreMode(rmAll);
    backup.setMaxSize(0);
    backup.setSetArchiveFlag(false);
    backup.setRestoreFullPath(true);
    if (!backup.Backup(WithSlash(databaseFolder), part, true)) {
        QFile::remove(part);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(part.toStdString(), archive.toStdString(), error);
    if (error) QFile::remove(part);
    return !error;
}

// The progress window goes whichever way the flow ends.
struct StopAtEnd {
    TQXThread& thread;
    ~StopAtEnd() { thread.Stop(); }
};

bool RemoveFolder(const QString& folder) { return !QFileInfo::exists(folder) || QDir(folder).removeRecursively(); }

// The restored file opens and passes SQLite's quick check.
bool PassesQuickCheck(const QString& file) {
    if (!QFileInfo(file).isFile()) return false;
    const QString name = QStringLiteral("qx-restore-check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool sound = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(file);
        if (c.open()) {
            QSqlQuery q(c);
            sound = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                    q.value(0).toString() == QLatin1String("ok") && !q.next();
            q.finish();
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

}  // namespace

QString SafeFileNamePart(const QString& text) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) c = QLatin1Char('_');
    // "." and ".." alone would name a folder, not a file part.
    if (out == QLatin1String(".") || out == QLatin1String("..")) out.fill(QLatin1Char('_'));
    return out;
}

QString BackupArchiveName(const QString& folder, const QString& company, const QDateTime& time) {
    return folder + SafeFileNamePart(company) + QStringLiteral("zarizir") + Stamp(time) + QStringLiteral("备份文件");
}

QString AttachmentCopyName(const QString& folder, const QString& company, const QDateTime& time) {
    return folder + SafeFileNamePart(company) + QStringLiteral("zarizir") + Stamp(time) +
           QStringLiteral("电子文档备份文件");
}

void BackupDatabaseFolder(TBackupKind kind, db::Database& database, TQXThread& thread, TQXPackTable& pack) {
    const bool menu = kind == TBackupKind::Menu;
    const QString valueName = QString::fromLatin1(kRegBackupFolder);
    StopAtEnd stopAtEnd{thread};

    database.Close();
    QString folder = GetBackupFolder(valueName, menu);
    if (folder.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
        return;
    }
    // An archive is never written into the database folder itself.
    if (WithSlash(folder) == WithSlash(RunContext.DatabaseFolder)) folder = WithSlash(RunContext.DataRoot);
    folder = CheckBackupFolder(valueName, folder, !menu);
    if (folder.isEmpty()) return;

    thread.setCaption(QStringLiteral("正在备份数据....."));
    thread.Start();
    const QDateTime now = Now();
    const QString archive = BackupArchiveName(folder, RunContext.Company, now);
    const QString attachments = AttachmentCopyName(folder, RunContext.Company, now);
    bool written = false;
    try {
        QuiesceDatabase(database);
        database.Close();
        const TFileSnapshot snapshot(database);
        written = WriteArchive(RunContext.DatabaseFolder, archive);
    } catch (const Exception&) {
        written = false;
    }
    if (!written) {
        thread.Stop();
        QXFun::ShowPrompt(QStringLiteral("数据备份失败"));
        return;
    }

    try {
        pack.PackTables();
    } catch (const Exception&) {
        if (menu) thread.Stop();
        PromptWritten(archive, QStringLiteral("\n\r但是数据库整理过程发生错误"));
        if (menu) return;
    }

    const QString store = QDir(RunContext.DataRoot).filePath(QString::fromLatin1(db::kAttachmentFolder));
    if (!QXFun::IsDirectory(store)) {
        thread.Stop();
        PromptWritten(archive);
        return;
    }
    if (menu) thread.Stop();
    if (!QXFun::AskYesNo(QStringLiteral("是否备份电子文件"))) {
        thread.Stop();
        PromptWritten(archive);
        return;
    }
    if (menu) thread.Start();
    const bool copied = QXFun::CopyFolder(store, attachments);
    thread.Stop();
    if (copied)
        PromptWritten(archive);
    else
        PromptWritten(archive, kCrLf + QStringLiteral("zarizir电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的"
                                                      "DataFile目录下的文件复制到其他地方保存起来"));
}

bool RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder) {
    const QFileInfo target(QDir::cleanPath(databaseFolder));
    const QString folder = target.absoluteFilePath();
    const QString fresh = folder + QStringLiteral(".restoring");
    const QString old = folder + QStringLiteral(".replaced");
    if (!RemoveFolder(fresh) || !QDir().mkpath(fresh)) return false;
    TQXBackupFile backup;
    backup.setRestoreFullPath(true);
    const bool restored = backup.Restore(archive, fresh + QLatin1Char('/'));
    if (!restored || !PassesQuickCheck(QDir(fresh).filePath(QString::fromLatin1(db::kDatabaseFileName)))) {
        RemoveFolder(fresh);
        return false;
    }
    // The swap: the old folder steps aside, the new one takes its name, and
    // only then does the old one go; a failed step puts the old one back.
    if (!RemoveFolder(old)) {
        RemoveFolder(fresh);
        return false;
    }
    if (QFileInfo::exists(folder) && !QDir().rename(folder, old)) {
        RemoveFolder(fresh);
        return false;
    }
    if (!QDir().rename(fresh, folder)) {
        QDir().rename(old, folder);
        RemoveFolder(fresh);
        return false;
    }
    RemoveFolder(old);
    return true;
}

void ReportRestore(bool ok) {
    if (ok)
        QXFun::ShowPrompt(QStringLiteral("备份的数据库文件已成功恢复") + kCrLf +
                          QStringLiteral("客户资料电子文档需要手工恢复,如果要恢复客户资料电子文档请将备份的客户资料电子文档"
                                         "复制到软件安装目录下的DataFile目录里"));
    else
        QXFun::ShowPrompt(QStringLiteral("备份的数据库文件恢复失败"));
}

void RestoreDatabase(QWidget* owner, db::Database& database, TQXThread& thread) {
    database.Close();
    TFileChoice choice;
    choice.Owner = owner;
    choice.Caption = QStringLiteral("选择数据备份文件");
    choice.Filter = QStringLiteral("所有文件 (*)");
    // Without a backup folder yet, the data root, not wherever the program
    // happened to be started from.
    choice.Proposed = ReadRegString(QString::fromLatin1(kRegBackupFolder));
    if (choice.Proposed.isEmpty()) choice.Proposed = RunContext.DataRoot;
    const QString file = ChooseFile(choice);
    if (file.isEmpty()) return;
    if (!QXFun::AskYesNo(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，") + kCrLf +
                         QStringLiteral("是否用文件：\"") + Shown(file) + QStringLiteral("\" 恢复数据库")))
        return;
    StopAtEnd stopAtEnd{thread};
    thread.Start();
    const bool ok = RestoreDatabaseFolder(file, RunContext.DatabaseFolder);
    thread.Stop();
    ReportRestore(ok);
}
