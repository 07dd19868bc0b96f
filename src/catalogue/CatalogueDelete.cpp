/*
 * Removes what hangs on a catalogue record and keeps the sales table in step with it.
 * BeforeRowDelete is the hook a query runs for its current row; it calls DeleteDependents and
 * turns a failed step into a prompt and an abort. HasSales and RetypeSales find sales by product
 * name, not by identifier, and do nothing for a profile with an empty SalesTable.
 */
#include "CatalogueDelete.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace CatalogueDelete {

QString StepPrompt(const TCatalogueProfile& profile, TStep step) {
    switch (step) {
    case TStep::Documents: return profile.FilesFailed();
    case TStep::Pictures: return profile.PicturesFailed();
    case TStep::Record: return QStringLiteral("数据删除过程发生错误");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

void DeleteDependents(db::Database& database, const TCatalogueProfile& profile, const QString& recordId) {
    // Checked outside the try block below, so a call without a transaction surfaces as
    // EInvalidOperation and not as a failed step.
    if (database.TransactionDepth() == 0)
        throw EInvalidOperation(QStringLiteral("A catalogue record's attachments are deleted inside a transaction"));
    const std::pair<const TAttachmentProfile*, TStep> steps[] = {{profile.Files(), TStep::Documents},
                                                                  {profile.Pictures(), TStep::Pictures}};
    // The first failing step ends the loop, so pictures are not touched once the documents have
    // failed. The exception names the step; the text of the original error is not carried over.
    for (const auto& [member, step] : steps) {
        try {
            const QStringList files = DeleteOwnerAttachments(database, *member, recordId);
            // The folder of this data root only, never one relative to
            // wherever the program runs.
            if (!RunContext.DataRoot.isEmpty())
                RemoveStoredFilesAfterCommit(database, TAttachmentStore(RunContext.DataRoot), RemovalRowsOf(*member),
                                             files);
        } catch (const Exception&) {
            throw ECatalogueDeleteFailed(profile, step);
        }
    }
}

bool HasSales(db::Database& database, const TCatalogueProfile& profile, const QString& name) {
    if (profile.SalesTable.isEmpty()) return false;
    QSqlQuery q(database.Connection());
    q.setForwardOnly(true);
    // A table name cannot be bound as a parameter, so it is put into the text, while the product
    // name is bound.
    if (!q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE ENDPRODUCT_NAME = ? LIMIT 1").arg(profile.SalesTable)))
        throw db::EDBEngineError::FromSql(q.lastError());
    q.addBindValue(name);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q.next();
}

void BeforeRowDelete(db::DataSet& records, const TCatalogueProfile& profile) {
    db::Database& database = db::Database::Require(records.DatabaseName());
    try {
        DeleteDependents(database, profile, records.FieldByName(profile.IdColumn)->AsString());
    } catch (const ECatalogueDeleteFailed& e) {
        QXFun::ShowPrompt(e.Message());
        Abort();
    }
}

void RetypeSales(db::Database& database, const TCatalogueProfile& profile, const QString& name,
                 const QString& typeId) {
    if (profile.SalesTable.isEmpty()) return;
    db::ExecWrite(database,
                  QStringLiteral("UPDATE %1 SET ENDPRODUCT_TYPE_ID = ? WHERE ENDPRODUCT_NAME = ?").arg(profile.SalesTable),
                  QVariantList{typeId, name});
}

}  // namespace CatalogueDelete
