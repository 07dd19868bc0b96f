#include "SaleDelete.h"

#include "SaleDocumentsUnit.h"
#include "SaleRecord.h"
#include "SelectEndproductAdjunctFormUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace SaleDelete {

const char* const kAdjunctsFailed = "该产品的配件记录删除过程发生错误";

namespace {

// Runs one delete step; any failure of it is the step's refusal.
template <typename Body>
void Step(TStep step, const QString& adjunctsFailed, Body body) {
    try {
        body();
    } catch (const Exception&) {
        throw ESaleDeleteRefused(step, StepPrompt(step, adjunctsFailed));
    }
}

qint64 PaymentCount(db::Database& database, const QString& sellRecordId) {
    QSqlQuery q(database.Connection());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(SELL_RECORD_ID) FROM QX_CLIENT_PAY_MONEY_TABLE WHERE SELL_RECORD_ID = ?")))
        throw db::EDBEngineError::FromSql(q.lastError());
    q.addBindValue(sellRecordId);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q.next() ? q.value(0).toLongLong() : 0;
}

}  // namespace

QString StepPrompt(TStep step, const QString& adjunctsFailed) {
    switch (step) {
    case TStep::Payments: return QStringLiteral("有该产品的付款记录，该产品不能删除");
    case TStep::Adjuncts: return adjunctsFailed;
    case TStep::Documents: return QStringLiteral("有该产品的电子文档记录删除过程发生错误");
    case TStep::SaleRow: return QStringLiteral("数据删除过程发生错误");
    }
    return QString();
}

void DeleteDependents(db::Database& database, const QString& sellRecordId, const QString& adjunctsFailed) {
    if (database.TransactionDepth() == 0)
        throw EInvalidOperation(QStringLiteral("A sale's dependent rows are deleted inside a transaction"));
    // A count that cannot be read is the engine's error, for the exception
    // map to show once the delete rolled back.
    if (PaymentCount(database, sellRecordId) > 0)
        throw ESaleDeleteRefused(TStep::Payments, StepPrompt(TStep::Payments, adjunctsFailed));
    Step(TStep::Adjuncts, adjunctsFailed, [&] {
        db::ExecWrite(database,
                      QStringLiteral("DELETE FROM %1 WHERE SELL_RECORD_ID = ?").arg(QLatin1String(AdjunctLines::kTable)),
                      QVariantList{sellRecordId});
    });
    Step(TStep::Documents, adjunctsFailed, [&] {
        const TAttachmentProfile& files = SaleFileProfile();
        // Read before this sale's row goes, so the orphans are other sales'.
        QStringList removed = OrphanAttachments(database, files, QString::fromLatin1(SaleRecord::kTable));
        removed << DeleteOwnerAttachments(database, files, sellRecordId);
        // The folder of this data root only, never one relative to
        // wherever the program runs.
        if (!RunContext.DataRoot.isEmpty())
            RemoveStoredFilesAfterCommit(database, TAttachmentStore(RunContext.DataRoot),
                                         RemovalRowsOf(files, QString::fromLatin1(SaleRecord::kTable)), removed);
    });
}

void BeforeSaleRowDelete(db::DataSet& sales, const QString& adjunctsFailed) {
    db::Database& database = db::Database::Require(sales.DatabaseName());
    try {
        DeleteDependents(database, sales.FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(), adjunctsFailed);
    } catch (const ESaleDeleteRefused& e) {
        QXFun::ShowPrompt(e.Message());
        Abort();
    }
}

}  // namespace SaleDelete
