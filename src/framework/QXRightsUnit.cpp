#include "QXRightsUnit.h"

#include "core/QXFun.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>

namespace QXRights {

namespace {

const char* const kColumns[kRightCount] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DELETE_RIGHT",  "BROWSE_RIGHT",
                                           "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};

const QString kYes = QStringLiteral("是");

QSqlDatabase Connection(const QString& databaseName) {
    db::Database* d = db::Database::Find(databaseName);
    if (!d) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName));
    return d->Connection();
}

// The first row of a bound statement, or nothing.
std::optional<QSqlQuery> FirstRow(const QString& databaseName, const QString& sql, const QVariantList& params) {
    QSqlDatabase c = Connection(databaseName);
    QSqlQuery q(c);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw db::EDBEngineError::FromSql(q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    if (!q.next()) return std::nullopt;
    return q;
}

// The rights look-up is one statement, prepared once per connection:
// every window that opens asks, so only the values change, and one
// statement is one read of the file. It is reset after use, so it holds no
// read open, and finalized before the database disconnects. The rights
// themselves are read afresh every time.
//
// The first group of the caption, its first program of the caption (the
// first row read), then that user's row: no row at all means no group; a
// null program id, no program; a null user, no rights row.
const char* const kLookupSql =
    "SELECT g.COMPOSE_ID, p.PROGRAM_ID, r.USE_ID, r.ADD_RIGHT, r.EDIT_RIGHT, r.DELETE_RIGHT, r.BROWSE_RIGHT, "
    "r.PRINT_RIGHT, r.VERIFY_RIGHT, r.CURRENCY_RIGHT "
    "FROM (SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?1 LIMIT 1) AS g "
    "LEFT JOIN SYS_PROGRAM_TABLE AS p ON p.COMPOSE_ID = g.COMPOSE_ID AND p.PROGRAM_NAME = ?2 "
    "LEFT JOIN SYS_RIGHT_TABLE AS r ON r.COMPOSE_ID = g.COMPOSE_ID AND r.PROGRAM_ID = p.PROGRAM_ID AND r.USE_ID = ?3";

class LookupStatements : public db::DatasetHandle {
public:
    explicit LookupStatements(db::Database* database) : m_database(database) {}

    void CloseForDisconnect() override {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_handle = nullptr;
    }

    sqlite3_stmt* Get() {
        sqlite3* handle = m_database->Handle();
        if (handle != m_handle) {
            CloseForDisconnect();
            m_handle = handle;
            // Registered again after each connect: the database may be a new
            // one made where an old one was.
            m_database->RegisterDataset(this);
        }
        if (!m_statement &&
            sqlite3_prepare_v3(m_handle, kLookupSql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            throw db::EDBEngineError::FromSqlite(sqlite3_extended_errcode(m_handle),
                                                 QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return m_statement;
    }

private:
    db::Database* m_database;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

LookupStatements& StatementsOf(db::Database* database) {
    // Never freed: a database that goes away finalizes its statements first,
    // and nothing may run after the last database at exit.
    static auto* all = new std::map<db::Database*, std::unique_ptr<LookupStatements>>();
    auto& entry = (*all)[database];
    if (!entry) entry = std::make_unique<LookupStatements>(database);
    return *entry;
}

// One run of the look-up; the statement is reset when it ends.
class LookupRun {
public:
    LookupRun(const QString& databaseName, const QVariantList& params) {
        db::Database* d = db::Database::Find(databaseName);
        if (!d) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName));
        m_statement = StatementsOf(d).Get();
        for (int i = 0; i < params.size(); ++i) db::BindValue(m_statement, i + 1, params[i]);
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3* h = sqlite3_db_handle(m_statement);
            throw db::EDBEngineError::FromSqlite(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
        }
        m_row = rc == SQLITE_ROW;
    }
    ~LookupRun() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    LookupRun(const LookupRun&) = delete;
    LookupRun& operator=(const LookupRun&) = delete;

    bool HasRow() const { return m_row; }
    QVariant Value(int column) const { return db::ColumnValue(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_row = false;
};

}  // namespace

QString ColumnName(int index) {
    if (index < 0 || index >= kRightCount)
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return QString::fromLatin1(kColumns[index]);
}

TQXRights Read(const QString& databaseName, const QString& groupCaption, const QString& programCaption,
               const QString& userId) {
    TQXRights r;
    LookupRun row(databaseName, {groupCaption, programCaption, userId});
    if (!row.HasRow()) {
        QXFun::ShowPrompt(groupCaption + QStringLiteral("程序组找不到"));
        return r;
    }
    if (!row.Value(1).isValid()) {
        QXFun::ShowPrompt(groupCaption + QStringLiteral("程序找不到"));
        return r;
    }
    if (!row.Value(2).isValid()) return r;
    quint8* bytes[kRightCount] = {&r.Add, &r.Edit, &r.Delete, &r.Browse, &r.Print, &r.Verify, &r.Currency};
    for (int i = 0; i < kRightCount; ++i) *bytes[i] = row.Value(3 + i).toString() == kYes ? 1 : 0;
    r.Found = 1;
    return r;
}

QString ReadOne(const QString& databaseName, const QString& userId, int groupId, int index, int programId) {
    const QString column = ColumnName(index);
    auto row = FirstRow(databaseName,
                        QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND "
                                       "PROGRAM_ID = ?")
                            .arg(column),
                        {userId, groupId, programId});
    if (!row || row->value(0).isNull()) return QStringLiteral("否");
    return row->value(0).toString();
}

void WriteOne(const QString& databaseName, const QString& userId, int groupId, const QString& value, int index,
              int programId) {
    if (databaseName.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("DataBaseName必须有一个值"));
        return;
    }
    const QString column = ColumnName(index);
    QSqlDatabase c = Connection(databaseName);
    // One statement: the row is updated when it exists and added otherwise.
    db::ExecBound(c,
                  QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT (USE_ID, COMPOSE_ID, PROGRAM_ID) DO UPDATE SET %1 = excluded.%1")
                      .arg(column),
                  {userId, groupId, programId, value});
}

}  // namespace QXRights
