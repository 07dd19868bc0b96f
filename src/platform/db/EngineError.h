#pragma once

#include "../Exceptions.h"

#include <QList>
#include <QSqlError>
#include <QString>

struct sqlite3;

namespace db {

// One entry of an engine error: what the exception map reads.
struct ErrorEntry {
    quint16 code = 0;
    quint8 category = 0;
    quint8 subcode = 0;
    qint32 nativeCode = 0;
    QString message;
};

// The codes the exception map knows, as (code, category, subcode).
namespace EngineCodes {
inline constexpr quint16 kKeyViolation = 9729;      // 38/1
inline constexpr quint16 kForeignKey = 9734;        // 38/6
inline constexpr quint16 kCannotOpen = 10770;       // 42/18
inline constexpr quint16 kRecordChanged = 10763;    // 42/11
inline constexpr quint16 kValueTooLarge = 10029;    // 39/45
inline constexpr quint16 kOpenTables = 10243;       // 40/3
}  // namespace EngineCodes

class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(QString message, QList<ErrorEntry> entries)
        : EDatabaseError(std::move(message)), m_entries(std::move(entries)) {}
    QString ClassName() const override { return QStringLiteral("EDBEngineError"); }
    const QList<ErrorEntry>& Entries() const { return m_entries; }

    // An error with one entry of the given codes (native code 0).
    static EDBEngineError Make(quint16 code, quint8 category, quint8 subcode, const QString& message);
    // Maps an SQLite result, as Qt reports it, onto the engine's codes.
    static EDBEngineError FromSql(const QSqlError& error);
    // Maps an SQLite extended result code and its message.
    static EDBEngineError FromSqlite(int extendedCode, const QString& message);
    // The last error of a connection; take it before the statement that
    // failed is finalized, which may reset it.
    static EDBEngineError FromHandle(sqlite3* handle);

    // Why the engine refused, in the user's words, for the failures the
    // map of fixed prompts does not name (a lock held past the busy wait,
    // a full disk, a read-only file); empty for any other.
    QString Reason() const;

private:
    QList<ErrorEntry> m_entries;
};

}  // namespace db
