/*
 * Turns SQLite failures into EDBEngineError objects whose single entry carries either an engine
 * code or, with code 0, the native SQLite result. FromSql and FromHandle pass their codes to
 * FromSqlite, which chooses between the two. Reason later reads the first entry and words only
 * those left at code 0, so a failure mapped here gets an empty reason.
 */
#include "EngineError.h"

#include "../FailureReason.h"

#include <sqlite3.h>

#include <cerrno>

namespace db {

EDBEngineError EDBEngineError::Make(quint16 code, quint8 category, quint8 subcode, const QString& message) {
    ErrorEntry e;
    e.code = code;
    e.category = category;
    e.subcode = subcode;
    e.message = message;
    return EDBEngineError(message, {e});
}

EDBEngineError EDBEngineError::FromSqlite(int extendedCode, const QString& message) {
    using namespace EngineCodes;
    // Compared whole, because the constraint kinds share primary code 19 and differ only in the
    // higher bits: UNIQUE is 19 + 8 * 256 = 2067.
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return Make(kKeyViolation, 38, 1, message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Make(kForeignKey, 38, 6, message);
    case SQLITE_TOOBIG:
    case SQLITE_CONSTRAINT_CHECK:  // the schema's CHECKs are width limits
        return Make(kValueTooLarge, 39, 45, message);
    default:
        break;
    }
    // The low byte is the primary code, so extended forms match too: SQLITE_CANTOPEN_ISDIR, 526,
    // gives 526 & 0xff = 14, SQLITE_CANTOPEN.
    if ((extendedCode & 0xff) == SQLITE_CANTOPEN || (extendedCode & 0xff) == SQLITE_NOTADB)
        return Make(kCannotOpen, 42, 18, message);
    ErrorEntry e;
    e.nativeCode = extendedCode;
    e.message = message;
    return EDBEngineError(message, {e});
}

EDBEngineError EDBEngineError::FromHandle(sqlite3* handle) {
    return FromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString EDBEngineError::Reason() const {
    // The empty check must come first, since first() requires a non-empty list.
    if (m_entries.isEmpty() || m_entries.first().code != 0) return {};
    switch (m_entries.first().nativeCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("数据库正被其它用户使用(已锁定),请稍后再试");
    case SQLITE_FULL: return FailureReason::OfErrno(ENOSPC);
    case SQLITE_READONLY: return QStringLiteral("数据库是只读的,不能保存修改");
    case SQLITE_PERM: return FailureReason::OfErrno(EACCES);
    case SQLITE_IOERR: return FailureReason::OfErrno(EIO);
    case SQLITE_CORRUPT: return QStringLiteral("数据库文件已损坏,请先修复数据库");
    default: return {};
    }
}

EDBEngineError EDBEngineError::FromSql(const QSqlError& error) {
    bool ok = false;
    int code = error.nativeErrorCode().toInt(&ok);
    QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!ok) {
        // Qt's own failures (driver not loaded, connection not open) have no
        // SQLite code; opening is what failed.
        if (error.type() == QSqlError::ConnectionError)
            return Make(EngineCodes::kCannotOpen, 42, 18, message);
        // SQLITE_ERROR matches no mapping in FromSqlite, so the entry keeps code 0 and Reason
        // returns an empty text.
        code = SQLITE_ERROR;
    }
    return FromSqlite(code, message);
}

}  // namespace db
