/*
 * Deletes a client together with its dependent rows, or refuses when other records still name it.
 * DeleteDependents does the shared work inside a transaction that is already open: it counts the
 * restricting rows first, then deletes attachment rows and reminders, and hands over file
 * identifiers for removal after the commit. BeforeClientRowDelete runs it for a dataset's current
 * row, while DeleteClient opens the transaction itself and also deletes the client row. A refusal
 * travels as EClientDeleteRefused with its step and prompt, and each entry point turns it into a
 * shown prompt or an outcome.
 */
#include "ClientDelete.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace ClientDelete {

namespace {

const char* const kDeletedMeanwhile = "该记录已被其它用户删除或在其它窗口被删除";

struct TRestriction {
    TStep step;
    const char* table;
};
// The order decides which prompt is seen: a client with both sales and gifts is refused for Sales,
// since the first table with a matching row ends the check.
const TRestriction kRestrictions[] = {
    {TStep::Sales, "QX_CLIENT_BUY_TABLE"},
    {TStep::Gifts, "QX_CLIENT_GIFT_TABLE"},
    {TStep::FirstKind, "QX_CLIENT_DEMAND_TABLE"},
    {TStep::SecondKind, "QX_CLIENT_TRUCK_TABLE"},
};

struct TAttachments {
    TStep step;
    const char* table;
    const char* idColumn;
    const char* titleColumn;
};
const TAttachments kAttachments[] = {
    {TStep::Documents, "QX_CLIENT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME"},
    {TStep::Pictures, "QX_CLIENT_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"},
};

// The query comes back executed but still before its first row, so callers have to call next()
// before reading a value. Table and column names are already in the SQL text, while the client's
// identifier is bound to its one placeholder.
QSqlQuery Select(db::Database& database, const QString& sql, const QString& clientRecordId) {
    QSqlQuery q(database.Connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw db::EDBEngineError::FromSql(q.lastError());
    q.addBindValue(clientRecordId);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q;
}

// The one place the delete touches the attachment store (DataFile in the
// data root): once the delete committed each plain identifier's file goes;
// a missing file, or one that cannot be removed, is left as it is.
void RemoveStoredFiles(db::Database& database, const TAttachments& a, const QStringList& ids) {
    // The folder as it is now: the rows are gone from this data root, and
    // never from a folder relative to wherever the program runs.
    if (RunContext.DataRoot.isEmpty() || ids.isEmpty()) return;
    RemoveStoredFilesAfterCommit(database, TAttachmentStore(RunContext.DataRoot),
                                 {QLatin1String(a.table), QLatin1String(a.idColumn), QLatin1String(a.titleColumn),
                                  QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("QX_CLIENT_TABLE")},
                                 ids);
}

// The files of the client's rows and of rows whose client is gone, each
// only where the row has a title (a row without one never had a file).
QStringList StoredFilesOf(db::Database& database, const TAttachments& a, const QString& clientRecordId) {
    // COALESCE makes a NULL title count as an empty one, so rows of both sorts are left out.
    QSqlQuery q = Select(database,
                         QStringLiteral("SELECT f.%1 FROM %2 f WHERE COALESCE(f.%3, '') <> '' AND (f.CLIENT_RECORD_ID = ? "
                                        "OR NOT EXISTS (SELECT 1 FROM QX_CLIENT_TABLE c "
                                        "WHERE c.CLIENT_RECORD_ID = f.CLIENT_RECORD_ID))")
                             .arg(QLatin1String(a.idColumn), QLatin1String(a.table), QLatin1String(a.titleColumn)),
                         clientRecordId);
    QStringList ids;
    while (q.next()) ids << q.value(0).toString();
    return ids;
}

// Runs one delete step; any failure of it is the step's refusal.
template <typename Body>
void Step(TStep step, Body body) {
    // An error of the Exception family is replaced by the step's refusal, so its own message is
    // lost and the caller sees the step's prompt. Exceptions of other types pass through
    // unchanged.
    try {
        body();
    } catch (const Exception&) {
        throw EClientDeleteRefused(step);
    }
}

void DeleteOwnRows(db::Database& database, const char* table, const QString& clientRecordId) {
    db::ExecWrite(database, QStringLiteral("DELETE FROM %1 WHERE CLIENT_RECORD_ID = ?").arg(QLatin1String(table)),
                  QVariantList{clientRecordId});
}

}  // namespace

QString StepPrompt(TStep step) {
    switch (step) {
    case TStep::Sales:
        return QStringLiteral("有该客户购买的产品记录，该客户不能删除");
    case TStep::Gifts:
        return QStringLiteral("有该客户礼品赠送记录，该客户不能删除");
    case TStep::FirstKind:
        return QStringLiteral("有该客户的") + RunContext.FirstKindTitle + QStringLiteral("资料,不能删除该客户资料");
    case TStep::SecondKind:
        return QStringLiteral("有该客户的") + RunContext.SecondKindTitle + QStringLiteral("资料,不能删除该客户资料");
    case TStep::Documents:
        return QStringLiteral("该客户电子文档记录删除过程发生错误");
    case TStep::Pictures:
        return QStringLiteral("该客户图片文件记录删除过程发生错误");
    case TStep::Reminders:
        return QStringLiteral("该客户的事务提醒记录删除过程发生错误");
    case TStep::ClientRow:
        return QStringLiteral("数据删除过程发生错误");
    }
    // Reached only with a value outside the enumeration, as the switch returns for each of its
    // steps.
    return QString();
}

void DeleteDependents(db::Database& database, const QString& clientRecordId) {
    // Later steps can fail after earlier ones have deleted rows. If the reminders cannot be
    // deleted, the document and picture rows must come back, which takes a transaction to roll
    // back.
    if (database.TransactionDepth() == 0)
        throw EInvalidOperation(QStringLiteral("The client's dependent rows are deleted inside a transaction"));
    for (const TRestriction& r : kRestrictions) {
        QSqlQuery q = Select(
            database,
            QStringLiteral("SELECT COUNT(CLIENT_RECORD_ID) FROM %1 WHERE CLIENT_RECORD_ID = ?").arg(QLatin1String(r.table)),
            clientRecordId);
        // The counts run outside Step, so a failed query leaves as the engine's error and not as a
        // refusal. One matching row is enough to refuse, and nothing has been deleted by then.
        if (q.next() && q.value(0).toLongLong() > 0) throw EClientDeleteRefused(r.step);
    }
    for (const TAttachments& a : kAttachments)
        Step(a.step, [&] {
            // The identifiers have to be read before the delete, because they are found through
            // the rows it removes.
            const QStringList files = StoredFilesOf(database, a, clientRecordId);
            DeleteOwnRows(database, a.table, clientRecordId);
            RemoveStoredFiles(database, a, files);
        });
    Step(TStep::Reminders, [&] { DeleteOwnRows(database, "QX_CLIENT_AWAKE_TABLE", clientRecordId); });
}

void BeforeClientRowDelete(db::DataSet& clients) {
    db::Database* database = &db::Database::Require(clients.DatabaseName());
    // Only a refusal becomes a prompt here; other errors go on to the caller. Abort must follow
    // the prompt, since a normal return would let the client row's own delete go ahead.
    try {
        DeleteDependents(*database, clients.FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString());
    } catch (const EClientDeleteRefused& e) {
        QXFun::ShowPrompt(e.Message());
        Abort();
    }
}

TOutcome DeleteClient(db::Database& database, const QString& clientRecordId) {
    TOutcome outcome;
    try {
        db::Transaction t(database);
        DeleteDependents(database, clientRecordId);
        int rows = 0;
        Step(TStep::ClientRow, [&] {
            rows = db::ExecWrite(database, QStringLiteral("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                                 QVariantList{clientRecordId});
        });
        // Zero rows means the client was already gone. The outcome's step is still its default,
        // ClientRow, so the caller sees this as that step failing.
        if (rows != 1) {
            outcome.prompt = QString::fromUtf8(kDeletedMeanwhile);
            return outcome;  // rolled back with the guard
        }
        t.commit();
    } catch (const EClientDeleteRefused& e) {
        outcome.step = e.Step();
        outcome.prompt = e.Message();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

}  // namespace ClientDelete
