#include "QXPackTableUnit.h"

#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QUuid>

namespace {

const char* const kExclusive = "表必须以独占方式打开";

// Runs a statement with no waiting on locks: a file held elsewhere is
// refused at once rather than after the busy timeout.
class NoBusyWait {
public:
    explicit NoBusyWait(QSqlDatabase& c) : m_c(c) { db::ExecBound(m_c, QStringLiteral("PRAGMA busy_timeout = 0")); }
    ~NoBusyWait() {
        try {
            db::ExecBound(m_c, QStringLiteral("PRAGMA busy_timeout = 5000"));
        } catch (...) {
        }
    }

private:
    QSqlDatabase& m_c;
};

bool IsBusy(const db::EDBEngineError& e) {
    for (const db::ErrorEntry& entry : e.Entries())
        if ((entry.nativeCode & 0xff) == 5 /* SQLITE_BUSY */ || (entry.nativeCode & 0xff) == 6 /* SQLITE_LOCKED */)
            return true;
    return false;
}

// Folds the log into the file; false when a reader elsewhere kept it from
// being emptied.
bool Checkpoint(QSqlDatabase& c) {
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) throw db::EDBEngineError::FromSql(q.lastError());
    return q.next() && q.value(0).toInt() == 0;
}

}  // namespace

QSqlQuery RunBound(QSqlDatabase& c, const QString& sql, const QVariantList& params) {
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw db::EDBEngineError::FromSql(q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q;
}

QStringList DatabaseTables(db::Database& database) {
    QSqlDatabase c = database.Connection();
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                               "ESCAPE '!' ORDER BY name")))
        throw db::EDBEngineError::FromSql(q.lastError());
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return names;
}

bool HoldsTable(db::Database& database, const QString& table) {
    QSqlDatabase c = database.Connection();
    QSqlQuery q(c);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q.next();
}

void QuiesceDatabase(db::Database& database) {
    // Closing drops the datasets and the pooled readers, whose snapshots
    // would keep the log from being emptied.
    database.Close();
    QSqlDatabase c = database.Connection();
    NoBusyWait noWait(c);
    try {
        if (!Checkpoint(c)) throw EDatabaseError(QString::fromUtf8(kExclusive));
    } catch (const db::EDBEngineError& e) {
        if (IsBusy(e)) throw EDatabaseError(QString::fromUtf8(kExclusive));
        throw;
    }
}

TFileSnapshot::TFileSnapshot(db::Database& database)
    : m_name(QStringLiteral("qx-file-snapshot-") + QUuid::createUuid().toString(QUuid::Id128)) {
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    c.setDatabaseName(database.FilePath());
    // Not opened read-only: such a connection may read through a private
    // copy of the shared memory, where no other seat would see its read.
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.open()) return;
    QSqlQuery q(c);
    // The read begins with the first statement that reads, and lasts until
    // the transaction ends.
    if (q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next())
        return;
    q.finish();
    c.close();
}

TFileSnapshot::~TFileSnapshot() {
    {
        QSqlDatabase c = QSqlDatabase::database(m_name, false);
        if (c.isOpen()) {
            QSqlQuery(c).exec(QStringLiteral("ROLLBACK"));
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

TQXPackTable::TQXPackTable(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("QXPackTable")); }

void TQXPackTable::PackTables() {
    if (!m_database) throw EDatabaseError(QStringLiteral("维护数据库时表必须被打开"));
    QuiesceDatabase(*m_database);
    QSqlDatabase c = m_database->Connection();
    NoBusyWait noWait(c);
    try {
        db::ExecBound(c, QStringLiteral("VACUUM"));
        // In the log's mode the rewritten pages sit in the log until it is
        // folded back; only then does the file shrink.
        if (!Checkpoint(c)) throw EDatabaseError(QString::fromUtf8(kExclusive));
    } catch (const db::EDBEngineError& e) {
        if (IsBusy(e)) throw EDatabaseError(QString::fromUtf8(kExclusive));
        throw;
    }
}
