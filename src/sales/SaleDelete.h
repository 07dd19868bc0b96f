#pragma once

#include "platform/Exceptions.h"

#include <QString>

namespace db {
class Database;
class DataSet;
}  // namespace db

// The one delete of a sale with what hangs on it, for every window that
// deletes sales. A payment of the sale refuses it; its accessory lines and
// its document rows go with the sale row in one transaction, and the
// stored files of those document rows, and of document rows whose sale is
// gone, are removed once that transaction has committed (a rollback leaves
// every file in place; a file that cannot go stays, orphan rows stay).
namespace SaleDelete {

// The steps, in the order they run.
enum class TStep { Payments, Adjuncts, Documents, SaleRow };

// The accessory step's prompt of the sales of one client; the sales list
// words it its own way.
extern const char* const kAdjunctsFailed;  // "该产品的配件记录删除过程发生错误"

// The prompt of a step that refuses or fails; `adjunctsFailed` is the
// calling window's wording of the accessory step.
QString StepPrompt(TStep step, const QString& adjunctsFailed);

// A step refused or failed; its message is the step's prompt, not shown
// yet. Whatever the delete did before it is to be rolled back.
class ESaleDeleteRefused : public Exception {
public:
    ESaleDeleteRefused(TStep step, const QString& prompt) : Exception(prompt), m_step(step) {}
    QString ClassName() const override { return QStringLiteral("ESaleDeleteRefused"); }
    TStep Step() const { return m_step; }

private:
    TStep m_step;
};

// Inside the caller's open transaction on `database`: the payment count
// (read inside it, so a payment another seat added meanwhile refuses),
// then the sale's accessory lines and its document rows; the sale row is
// left to the caller. The files go when the outermost transaction
// commits. Throws ESaleDeleteRefused on a refusal or a failing delete,
// EInvalidOperation when no transaction is open. Shows nothing.
void DeleteDependents(db::Database& database, const QString& sellRecordId, const QString& adjunctsFailed);

// The before-delete of a sale query, on its current row: TQXQuery's delete
// runs it in its own delete transaction, after the question and the status
// rule, so the sale row goes in the same commit. A refusal shows its
// prompt, which the query holds until it has rolled back, and ends in the
// silent abort.
void BeforeSaleRowDelete(db::DataSet& sales, const QString& adjunctsFailed);

}  // namespace SaleDelete
