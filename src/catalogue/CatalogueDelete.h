#pragma once

#include "CatalogueProfileUnit.h"

#include "platform/Exceptions.h"

#include <QString>

namespace db {
class Database;
class DataSet;
}  // namespace db

// The one delete of a catalogue record with its documents and pictures, for
// every window that deletes products or accessories (the list, its batch,
// later the pickers). The attachment rows and the record go in one
// transaction; the stored files of those rows are removed once it has
// committed, never before, so a failing step leaves every row and file as
// it was. Also the one move of a product: its row and the sales of its
// name re-typed together.
namespace CatalogueDelete {

enum class TStep { Documents, Pictures, Record };

// The prompt of a failing step.
QString StepPrompt(const TCatalogueProfile& profile, TStep step);

// A step failed; its message is the step's prompt, not shown yet.
class ECatalogueDeleteFailed : public Exception {
public:
    ECatalogueDeleteFailed(const TCatalogueProfile& profile, TStep step)
        : Exception(StepPrompt(profile, step)), m_step(step) {}
    QString ClassName() const override { return QStringLiteral("ECatalogueDeleteFailed"); }
    TStep Step() const { return m_step; }

private:
    TStep m_step;
};

// Inside the caller's open transaction: the record's document rows, then
// its picture rows; the record's row is left to the caller. The files go
// when the outermost transaction commits. Throws ECatalogueDeleteFailed,
// EInvalidOperation when no transaction is open. Shows nothing.
void DeleteDependents(db::Database& database, const TCatalogueProfile& profile, const QString& recordId);

// Whether a sale names the product (the batch delete passes those over);
// never for a profile without sales.
bool HasSales(db::Database& database, const TCatalogueProfile& profile, const QString& name);

// The before-delete of a catalogue query, on its current row: the query's
// delete runs it inside its own transaction, so the record's row goes in
// the same commit. A failing step shows its prompt, which the query holds
// until it has rolled back, and ends in the silent abort.
void BeforeRowDelete(db::DataSet& records, const TCatalogueProfile& profile);

// Inside the caller's open transaction: every sale of that product name,
// whatever client's, gets the new type. Nothing for a profile without
// sales. Throws the engine's error.
void RetypeSales(db::Database& database, const TCatalogueProfile& profile, const QString& name,
                 const QString& typeId);

}  // namespace CatalogueDelete
