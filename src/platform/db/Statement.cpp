/*
 * Keeps SQLite statements prepared between runs and caches them by text. Exec prepares when the
 * database or text differs, binds and steps once; Next continues the run, and Reset ends it while
 * keeping the statement. A prepared Statement is registered with its database, and Finalize undoes
 * both. StatementCache ends each of its own runs before returning.
 */
#include "Statement.h"

#include <sqlite3.h>

namespace db {

Statement::~Statement() { Finalize(); }

void Statement::Finalize() {
    if (m_stmt) sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    if (m_database) m_database->UnregisterDataset(this);
    m_database = nullptr;
    m_sql.clear();
}

void Statement::Fail() {
    sqlite3* h = m_stmt ? sqlite3_db_handle(m_stmt) : nullptr;
    // Taken before Reset, while the connection still describes this failure.
    EDBEngineError error = h ? EDBEngineError::FromHandle(h) : EDBEngineError::FromSqlite(SQLITE_ERROR, QString());
    Reset();
    throw error;
}

bool Statement::Exec(Database& database, const QString& sql, const QVariantList& params) {
    if (!m_stmt || m_database != &database || m_sql != sql) {
        Finalize();
        sqlite3* h = database.Handle();
        const QByteArray utf8 = sql.toUtf8();
        // Persistent: it is kept for many runs, so it leaves SQLite's
        // lookaside memory to the short-lived statements.
        if (sqlite3_prepare_v3(h, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                               nullptr) != SQLITE_OK ||
            !m_stmt) {
            // Read before the cleanup below, since a later SQLite call may replace the
            // connection's error.
            EDBEngineError error = EDBEngineError::FromHandle(h);
            if (m_stmt) sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw error;
        }
        m_database = &database;
        m_sql = sql;
        database.RegisterDataset(this);
    }
    // SQLite refuses new values while a run is under way, so the reset comes first. Clearing
    // leaves marks beyond the given values NULL instead of holding the last run's.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < params.size(); ++i) BindValue(m_stmt, i + 1, params[i]);
    return Next();
}

bool Statement::Next() {
    if (!m_stmt) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    sqlite3_reset(m_stmt);
    return false;
}

int Statement::Write(Database& database, const QString& sql, const QVariantList& params) {
    if (Exec(database, sql, params)) Reset();
    // sqlite3_changes keeps the count of the last write, so after a read-only statement it would
    // report an older one's rows.
    return sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes(database.Handle());
}

QVariant Statement::Value(int column) const { return m_stmt ? ColumnValue(m_stmt, column) : QVariant(); }

void Statement::Reset() {
    if (m_stmt) sqlite3_reset(m_stmt);
}

Statement& StatementCache::Of(const QString& sql) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) return *it->second;
    // The seventeenth different text drops all sixteen, finalizing each.
    if (m_statements.size() >= kMaxStatements) m_statements.clear();
    // Still unprepared here; its first Exec does that.
    return *m_statements.emplace(sql, std::make_unique<Statement>()).first->second;
}

bool StatementCache::Finds(Database& database, const QString& sql, const QVariantList& params) {
    Statement& s = Of(sql);
    const bool found = s.Exec(database, sql, params);
    // Reset at once: a statement left on a row would hold its read open.
    s.Reset();
    return found;
}

QVariant StatementCache::First(Database& database, const QString& sql, const QVariantList& params) {
    Statement& s = Of(sql);
    // Taken before the reset, which ends the row it is read from.
    const QVariant value = s.Exec(database, sql, params) ? s.Value(0) : QVariant();
    s.Reset();
    return value;
}

}  // namespace db
