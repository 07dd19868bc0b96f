#pragma once

#include <QString>

class QFileDevice;

// The cause of a failed write in the user's words, for the messages whose
// own text names only what failed ("不能读文件", "数据保存过程发生错误"):
// a full disk, a missing right, a locked database. Empty where the system
// gives no cause worth telling apart.
namespace FailureReason {

// From a system error number (errno).
QString OfErrno(int error);
// From a file that failed: Qt keeps the system's error text, not its
// number, so the text is matched against the texts of the known numbers.
QString OfFile(const QFileDevice& file);
// The message followed by its cause on a line of its own, when there is one.
QString With(const QString& message, const QString& reason);

}  // namespace FailureReason
