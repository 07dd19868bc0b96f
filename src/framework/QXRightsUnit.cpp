#include "QXRightsUnit.h"

#include "core/QXFun.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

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

}  // namespace

QString ColumnName(int index) {
    if (index < 0 || index >= kRightCount)
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return QString::fromLatin1(kColumns[index]);
}

TQXRights Read(const QString& databaseName, const QString& groupCaption, const QString& programCaption,
               const QString& userId) {
    TQXRights r;
    auto group = FirstRow(databaseName, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
                          {groupCaption});
    if (!group) {
        QXFun::ShowPrompt(groupCaption + QStringLiteral("程序组找不到"));
        return r;
    }
    const QVariant groupId = group->value(0);
    auto program = FirstRow(databaseName,
                            QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? AND "
                                           "COMPOSE_ID = ?"),
                            {programCaption, groupId});
    if (!program) {
        QXFun::ShowPrompt(groupCaption + QStringLiteral("程序找不到"));
        return r;
    }
    auto row = FirstRow(databaseName,
                        QStringLiteral("SELECT ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
                                       "VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? AND "
                                       "PROGRAM_ID = ? AND USE_ID = ?"),
                        {groupId, program->value(0), userId});
    if (!row) return r;
    quint8* bytes[kRightCount] = {&r.Add, &r.Edit, &r.Delete, &r.Browse, &r.Print, &r.Verify, &r.Currency};
    for (int i = 0; i < kRightCount; ++i) *bytes[i] = row->value(i).toString() == kYes ? 1 : 0;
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
