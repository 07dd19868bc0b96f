#include "QXRightsUnit.h"

#include "core/QXFun.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <QSqlQuery>

#include <map>
#include <optional>

namespace QXRights {

namespace {

const char* const kColumns[kRightCount] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DELETE_RIGHT",  "BROWSE_RIGHT",
                                           "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};

const QString kYes = QStringLiteral("是");

db::Database& DatabaseOf(const QString& databaseName) {
    return db::Database::Require(databaseName);
}

QSqlDatabase Connection(const QString& databaseName) { return DatabaseOf(databaseName).Connection(); }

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

// The rights look-up is one statement kept prepared on each database's
// connection: every window that opens asks, so only the values change, and
// one statement is one read of the file. It is reset as soon as its row is
// read, so it holds no read open, and the database lets it go when it
// disconnects. The rights themselves are read afresh every time.
//
// The first group of the caption, its first program of the caption (the
// first row read), then that user's row: no row at all means no group; a
// null program id, no program; a null user, no rights row.
const QString kLookupSql = QStringLiteral(
    "SELECT g.COMPOSE_ID, p.PROGRAM_ID, r.USE_ID, r.ADD_RIGHT, r.EDIT_RIGHT, r.DELETE_RIGHT, r.BROWSE_RIGHT, "
    "r.PRINT_RIGHT, r.VERIFY_RIGHT, r.CURRENCY_RIGHT "
    "FROM (SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?1 LIMIT 1) AS g "
    "LEFT JOIN SYS_PROGRAM_TABLE AS p ON p.COMPOSE_ID = g.COMPOSE_ID AND p.PROGRAM_NAME = ?2 "
    "LEFT JOIN SYS_RIGHT_TABLE AS r ON r.COMPOSE_ID = g.COMPOSE_ID AND r.PROGRAM_ID = p.PROGRAM_ID AND r.USE_ID = ?3");

db::Statement& LookupOf(db::Database& database) {
    // Never freed: a database that goes away lets its statement go first,
    // and nothing may run after the last database at exit.
    static auto* all = new std::map<db::Database*, db::Statement>();
    return (*all)[&database];
}

}  // namespace

QString ColumnName(int index) {
    if (index < 0 || index >= kRightCount)
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return QString::fromLatin1(kColumns[index]);
}

TQXRights Read(const QString& databaseName, const QString& groupCaption, const QString& programCaption,
               const QString& userId) {
    db::Database& d = DatabaseOf(databaseName);
    db::Statement& lookup = LookupOf(d);
    TQXRights r;
    QString missing;
    if (!lookup.Exec(d, kLookupSql, {groupCaption, programCaption, userId})) {
        missing = QStringLiteral("程序组找不到");
    } else if (!lookup.Value(1).isValid()) {
        missing = QStringLiteral("程序找不到");
    } else if (lookup.Value(2).isValid()) {
        quint8* bytes[kRightCount] = {&r.Add, &r.Edit, &r.Delete, &r.Browse, &r.Print, &r.Verify, &r.Currency};
        for (int i = 0; i < kRightCount; ++i) *bytes[i] = lookup.Value(3 + i).toString() == kYes ? 1 : 0;
        r.Found = 1;
    }
    lookup.Reset();
    if (!missing.isEmpty()) QXFun::ShowPrompt(groupCaption + missing);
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
