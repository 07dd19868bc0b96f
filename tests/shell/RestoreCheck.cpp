/*
 * Runs one archive through TQXBackupFile twice over the same temporary folder and turns the
 * outcome into a text, empty when all checks hold. RestoreOnce gathers what the callbacks report,
 * then compares it with the result, the error code and the folder's contents. The set of finished
 * names spans both passes.
 */
#include "RestoreCheck.h"

#include "shell/QXbackupUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

QString RestoreOnce(const QByteArray& archive, const QString& root, TRestoreMode mode, QSet<QString>& finished) {
    QBuffer in;
    in.setData(archive);
    in.open(QIODevice::ReadOnly);
    TQXBackupFile backup;
    backup.setRestoreMode(mode);
    backup.setRestoreStream(&in);
    QList<int> reported;
    backup.OnError = [&](TQXBackupFile*, int code, const QString& text) {
        // A wrong text adds -1, so the later comparison fails too: code 3 would give {3, -1}
        // instead of {3}.
        reported << code;
        // The code's text, then a line per file it concerns.
        if (text.section(QLatin1Char('\n'), 0, 0) != TQXBackupFile::ErrorText(code)) reported << -1;
    };
    backup.OnFileRestored = [&](TQXBackupFile*, QString& name, QIODevice*) { finished.insert(QFileInfo(name).fileName()); };
    backup.OnNeedDisk = [](TQXBackupFile*, quint16, bool& go) { go = false; };

    const bool ok = backup.Restore(QString::fromLatin1(BackupFormat::kStreamName), QDir(root).filePath("target"));
    const int code = backup.ErrorCode();
    if (ok && code != 0) return QStringLiteral("true with error %1").arg(code);
    // Nothing here declines or stops, so a false result must carry its error.
    if (!ok && (code < 1 || code > 7)) return QStringLiteral("false without an error");
    // Success must bring no report, failure exactly one that carries the final code.
    if (ok ? !reported.isEmpty() : reported != QList<int>{code})
        return QStringLiteral("error %1 reported as %2 report(s)").arg(code).arg(reported.size());
    if (backup.Busy()) return QStringLiteral("still busy");

    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (top != QStringList{QStringLiteral("target")}) return QStringLiteral("wrote beside the target: ") + top.join(',');
    const QDir target(QDir(root).filePath("target"));
    if (!target.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return QStringLiteral("made a folder in the target");
    for (const QString& name : target.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!finished.contains(name)) return QStringLiteral("left an unfinished file: ") + name;
    return {};
}

}  // namespace

QString CheckRestoreOf(const QByteArray& archive) {
    QTemporaryDir root;
    if (!root.isValid()) return QStringLiteral("no temporary folder");
    // Created up front, so an archive that fails before writing anything still leaves exactly
    // "target" in the root.
    QDir(root.path()).mkdir("target");
    QSet<QString> finished;
    QString fault = RestoreOnce(archive, root.path(), rmAll, finished);
    // This pass meets the files of the first; the set is not cleared, so files kept from then
    // still count as finished.
    if (fault.isEmpty()) fault = RestoreOnce(archive, root.path(), rmNoOverwrite, finished);
    return fault;
}
