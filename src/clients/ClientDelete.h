#pragma once

#include "platform/Exceptions.h"

#include <QString>

namespace db {
class Database;
class DataSet;
}  // namespace db

// The one delete of a client with what hangs on it, for every window that
// deletes clients (the list window, the chooser, the batch delete, the
// birthday window). Its sales, gifts and service records of either kind
// refuse it (payments hang on sales and are not counted); its document
// and picture rows and its reminders go with the client row in one
// transaction. The stored files of those attachment rows, and of
// attachment rows whose client is gone, are removed once that transaction
// has committed, never before; a rollback leaves every file in place.
namespace ClientDelete {

// The steps, in the order they run.
enum class TStep { Sales, Gifts, FirstKind, SecondKind, Documents, Pictures, Reminders, ClientRow };

// The prompt of a step that refuses or fails (the service kinds' titles
// are the run context's).
QString StepPrompt(TStep step);
// The steps that refuse because other records name the client.
inline bool IsRestriction(TStep step) { return step <= TStep::SecondKind; }

// A step refused or failed; its message is the step's prompt, not shown
// yet. Whatever the delete did before it is to be rolled back.
class EClientDeleteRefused : public Exception {
public:
    explicit EClientDeleteRefused(TStep step) : Exception(StepPrompt(step)), m_step(step) {}
    QString ClassName() const override { return QStringLiteral("EClientDeleteRefused"); }
    TStep Step() const { return m_step; }

private:
    TStep m_step;
};

// Inside the caller's open transaction on `database`: the four counts,
// then the client's document rows, picture rows and reminders; the client
// row is left to the caller. The files go when the outermost transaction
// commits. Throws EClientDeleteRefused on a refusal or a failing delete,
// the engine's error when a count cannot be read, EInvalidOperation when
// no transaction is open. Shows nothing.
void DeleteDependents(db::Database& database, const QString& clientRecordId);

// The before-delete of a client query, on its current row:
// TQXQuery::DeleteRecord runs it in its own delete transaction, after the
// question and after finding the row still as it was read, so the client
// row goes in the same commit. A refusal shows its prompt, which the query
// holds until it has rolled back, and ends in the silent abort.
void BeforeClientRowDelete(db::DataSet& clients);

// What a stand-alone delete came to. Not deleted: `step` refused or failed
// (a client deleted meanwhile is a failing ClientRow) and nothing changed.
struct TOutcome {
    bool deleted = false;
    TStep step = TStep::ClientRow;
    QString prompt;
};

// Stand-alone, in a transaction of its own (the batch delete, one client at
// a time): DeleteDependents, then the client row; the files once that has
// committed. Shows nothing; the engine's error of a count goes on to the
// caller, with everything rolled back.
TOutcome DeleteClient(db::Database& database, const QString& clientRecordId);

}  // namespace ClientDelete
