/*
 * Renames or swaps files and folders through system calls, then syncs the parent folder so that
 * the new name reaches the disk. A caller that has written into a folder runs SyncTree on it
 * first, because Rename and Exchange sync folder entries and not contents. Their result tells
 * whether the name changed; a sync that fails after the change does not turn it into false. Off
 * Unix the syncs do nothing and answer true.
 */
#include "FolderMove.h"

#include "FailureReason.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FolderMove {

namespace {

#ifdef Q_OS_UNIX
bool SyncPath(const QString& path, bool folder) {
    // O_DIRECTORY makes the open fail when the path is not a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
#else
bool SyncPath(const QString&, bool) { return true; }
#endif

void Tell(QString* reason, int error) {
    if (reason) *reason = FailureReason::OfErrno(error);
}

}  // namespace

bool SyncTree(const QString& folder) {
    bool ok = true;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // Opening a link would follow it to its target, which may lie outside the tree or not
        // exist.
        if (fi.isSymLink()) continue;
        // SyncPath stands left of && so that it still runs after an earlier failure.
        ok = SyncPath(fi.filePath(), fi.isDir()) && ok;
    }
    return SyncPath(folder, true) && ok;
}

bool SyncEntries(const QString& folder) { return SyncPath(folder, true); }

bool Rename(const QString& from, const QString& to, QString* reason) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_UNIX) && defined(RENAME_NOREPLACE)
    // A plain rename would quietly put a folder in the place of an empty
    // one of the target's name.
    int done = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // These errors mean that the kernel or file system lacks the flag. The comma expression sets
    // errno to EEXIST, which Tell then reads as after a failed call.
    if (done != 0 && (errno == EINVAL || errno == ENOSYS))
        done = QFileInfo::exists(to) ? (errno = EEXIST, -1) : std::rename(source.constData(), target.constData());
#else
    const int done = QFileInfo::exists(to) ? (errno = EEXIST, -1) : std::rename(source.constData(), target.constData());
#endif
    if (done != 0) {
        Tell(reason, errno);
        return false;
    }
    SyncEntries(QFileInfo(to).absolutePath());
    // A move between folders changes two entry lists: one gained the name, the other lost it.
    if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath()) SyncEntries(QFileInfo(from).absolutePath());
    return true;
}

bool Exchange(const QString& from, const QString& to, QString* reason) {
#if defined(Q_OS_UNIX) && defined(RENAME_EXCHANGE)
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_EXCHANGE) != 0) {
        Tell(reason, errno);
        return false;
    }
    SyncEntries(QFileInfo(to).absolutePath());
    return true;
#else
    Q_UNUSED(from)
    Q_UNUSED(to)
    Tell(reason, ENOSYS);
    return false;
#endif
}

}  // namespace FolderMove
