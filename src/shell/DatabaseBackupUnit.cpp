#include "DatabaseBackupUnit.h"

#include "QXPackTableUnit.h"
#include "QXbackupUnit.h"

#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/folders/BackupFolderUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "platform/FailureReason.h"
#include "platform/FolderMove.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPartSuffix = QStringLiteral(".part");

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
    const QString part = archive + kPartSuffix;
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
    if (error) {
        QFile::remove(part);
        return false;
    }
    FolderMove::SyncEntries(QFileInfo(archive).absolutePath());
    return true;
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

QString RestoredText() {
    return QStringLiteral("备份的数据库文件已成功恢复") + kCrLf +
           QStringLiteral("客户资料电子文档需要手工恢复,如果要恢复客户资料电子文档请将备份的客户资料电子文档"
                          "复制到软件安装目录下的DataFile目录里");
}

TMaintenanceStepHook& StepHook() {
    static TMaintenanceStepHook hook;
    return hook;
}

void Step(const char* name) {
    if (StepHook()) StepHook()(name);
}

// A restore is written beside the database folder and swapped in by
// renames; each name says how far it got, so a start after a kill can
// finish the swap or put the old folder back:
//   <folder>.restoring  being written, not yet checked
//   <folder>.restored   whole, synced and past its quick check
//   <folder>.replaced   the old folder, stepped aside for the restored one
struct TSwapNames {
    explicit TSwapNames(const QString& databaseFolder)
        : folder(QFileInfo(QDir::cleanPath(databaseFolder)).absoluteFilePath()),
          fresh(folder + QStringLiteral(".restoring")),
          checked(folder + QStringLiteral(".restored")),
          old(folder + QStringLiteral(".replaced")) {}
    QString folder, fresh, checked, old;
};

// The old folder steps aside, the checked one takes its name, and only
// then does the old one go. Picks up wherever an earlier swap was cut off:
// an old folder beside a present database folder is a stale leftover.
bool SwapIn(const TSwapNames& names, QString* reason = nullptr) {
    if (QFileInfo::exists(names.folder)) {
        if (!RemoveFolder(names.old) || !FolderMove::Rename(names.folder, names.old, reason)) return false;
        Step("aside");
    }
    if (!FolderMove::Rename(names.checked, names.folder, reason)) {
        if (FolderMove::Rename(names.old, names.folder)) Step("put back");
        return false;
    }
    Step("swapped");
    RemoveFolder(names.old);
    return true;
}

// The attachment folder is copied into a folder of its own and takes its
// final name only once every file is copied and on disk; a copy of the
// same name from a backup in the same minute is swapped out in one step.
bool CopyAttachments(const QString& store, const QString& copy) {
    const QString part = copy + kPartSuffix;
    if (!RemoveFolder(part)) return false;
    bool ok = QXFun::CopyFolder(store, part);
    Step("copied");
    if (ok) ok = FolderMove::SyncTree(part);
    if (ok) ok = QFileInfo::exists(copy) ? FolderMove::Exchange(part, copy) : FolderMove::Rename(part, copy);
    if (ok) Step("named");
    RemoveFolder(part);
    return ok;
}

// What a backup killed half-way left in its folder: an archive or an
// attachment copy still under its part name.
void RemoveLeftoverParts(const QString& folder) {
    static const QRegularExpression part(
        QStringLiteral("zarizir\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}(电子文档)?备份文件\\.part$"));
    const QDir dir(folder);
    for (const QFileInfo& fi :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!part.match(fi.fileName()).hasMatch()) continue;
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

// A checked copy that is not to be used loses its name before it is
// removed, so a kill half-way through the removal never leaves a part of
// it under the name that would let it be swapped in.
void Demote(const TSwapNames& names) {
    if (!QFileInfo::exists(names.checked)) return;
    if (RemoveFolder(names.fresh) && FolderMove::Rename(names.checked, names.fresh)) RemoveFolder(names.fresh);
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
    RemoveLeftoverParts(folder);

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
    const bool copied = CopyAttachments(store, attachments);
    thread.Stop();
    if (copied)
        PromptWritten(archive);
    else
        PromptWritten(archive, kCrLf + QStringLiteral("zarizir电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的"
                                                      "DataFile目录下的文件复制到其他地方保存起来"));
}

bool RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder, QString* reason) {
    const TSwapNames names(databaseFolder);
    QString why;
    const auto fail = [&](const QString& cause) {
        if (reason) *reason = cause;
        return false;
    };
    // Leftovers of an earlier restore that the start-up did not see (one
    // that failed in this run) go first.
    Demote(names);
    if (!RemoveFolder(names.fresh) || QFileInfo::exists(names.checked)) return fail(QString());
    std::error_code made;
    std::filesystem::create_directory(std::filesystem::path(names.fresh.toStdString()), made);
    if (made) return fail(FailureReason::OfErrno(made.value()));
    TQXBackupFile backup;
    backup.setRestoreFullPath(true);
    const bool restored = backup.Restore(archive, names.fresh + QLatin1Char('/'));
    Step("written");
    if (!restored || !PassesQuickCheck(QDir(names.fresh).filePath(QString::fromLatin1(db::kDatabaseFileName)))) {
        RemoveFolder(names.fresh);
        return fail(backup.WriteFailed() ? backup.WriteFailure() : QString());
    }
    // Its new name says the copy is whole and sound, so a start after a
    // kill knows it may finish the swap.
    if (!FolderMove::SyncTree(names.fresh) || !FolderMove::Rename(names.fresh, names.checked, &why)) {
        RemoveFolder(names.fresh);
        return fail(why);
    }
    Step("checked");
    if (!SwapIn(names, &why)) {
        Demote(names);
        return fail(why);
    }
    return true;
}

TRestoreRecovery RecoverInterruptedRestore(const QString& databaseFolder) {
    const TSwapNames names(databaseFolder);
    const bool there = QFileInfo::exists(names.folder);
    const bool fresh = QFileInfo::exists(names.fresh);
    const bool checked = QFileInfo::exists(names.checked);
    const bool old = QFileInfo::exists(names.old);
    if (!fresh && !checked && !old) return TRestoreRecovery::Nothing;

    TRestoreRecovery outcome = TRestoreRecovery::PutBack;
    if (checked && PassesQuickCheck(QDir(names.checked).filePath(QString::fromLatin1(db::kDatabaseFileName)))) {
        if (!SwapIn(names)) return TRestoreRecovery::Nothing;
        outcome = TRestoreRecovery::Completed;
    } else {
        // The old folder is back before anything goes, so a kill from here
        // on still finds the leftovers that make the next start say so.
        if (!there && old) {
            if (!FolderMove::Rename(names.old, names.folder)) return TRestoreRecovery::Nothing;
            Step("put back");
        } else if (there && old) {
            // The restored folder took the name; only the old one's removal
            // was cut short.
            outcome = TRestoreRecovery::Completed;
        }
        Demote(names);
        RemoveFolder(names.old);
    }
    RemoveFolder(names.fresh);
    if (outcome == TRestoreRecovery::Completed)
        QXFun::ShowPrompt(QStringLiteral("上次的数据恢复被中断，现已完成。") + kCrLf + RestoredText());
    else
        QXFun::ShowPrompt(QStringLiteral("上次的数据恢复被中断，没有完成，数据库仍是恢复前的数据"));
    return outcome;
}

TMaintenanceStepHook SetMaintenanceStepHook(TMaintenanceStepHook hook) {
    TMaintenanceStepHook old = std::move(StepHook());
    StepHook() = std::move(hook);
    return old;
}

void ReportRestore(bool ok, const QString& reason) {
    if (ok)
        QXFun::ShowPrompt(RestoredText());
    else
        QXFun::ShowPrompt(FailureReason::With(QStringLiteral("备份的数据库文件恢复失败"), reason));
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
    QString reason;
    const bool ok = RestoreDatabaseFolder(file, RunContext.DatabaseFolder, &reason);
    thread.Stop();
    ReportRestore(ok, reason);
}
