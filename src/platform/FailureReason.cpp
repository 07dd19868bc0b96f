#include "FailureReason.h"

#include <QFileDevice>

#include <cerrno>

namespace FailureReason {

namespace {

// A file-size limit stops a file growing just as a full disk does, so it
// is told the same way.
const int kKnown[] = {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR, ENAMETOOLONG, EIO,
                      EMFILE, ENFILE};

}  // namespace

QString OfErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限");
    case EROFS: return QStringLiteral("磁盘是只读的,不能写入");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有不是文件夹的部分");
    case EISDIR: return QStringLiteral("已有同名的文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EIO: return QStringLiteral("读写磁盘时出错");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件太多");
    default: return {};
    }
}

QString OfFile(const QFileDevice& file) {
    if (file.error() == QFileDevice::NoError) return {};
    const QString text = file.errorString();
    for (int error : kKnown)
        if (text == qt_error_string(error)) return OfErrno(error);
    // Qt gives a full disk its own kind on some paths.
    return file.error() == QFileDevice::ResourceError ? OfErrno(ENOSPC) : QString();
}

QString With(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

}  // namespace FailureReason
