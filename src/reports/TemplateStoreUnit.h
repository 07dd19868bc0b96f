#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace db { class Database; }

// Where stored templates live: a file named by the template's PRINT_ID in
// the template folder, or a row of a template table (PRINT_ID, blob
// PRINT_TABLE). The designer, its list dialog and the template chooser file
// through these, so the rules of names and writes are in one place.
namespace TemplateStore {

// The file of template `printId` in the folder; empty when the id names no
// file of its own there (empty, "." or "..", or holding a separator).
QString FilePath(const QString& folder, const QString& printId);

// True when the database has the table, a plain name, with the columns
// PRINT_ID and PRINT_TABLE; the name goes into SQL only then.
bool IsTemplateTable(const QString& databaseName, const QString& table);

// The stream of the template in the table; none when it has no row. A table
// that is no template table raises EDatabaseError.
std::optional<QByteArray> ReadFromTable(const QString& databaseName, const QString& table, const QString& printId);
// The template's row takes the stream, added when missing; runs inside the
// caller's transaction and raises the engine's error on failure.
void WriteToTable(db::Database& database, const QString& table, const QString& printId, const QByteArray& stream);
void DeleteFromTable(db::Database& database, const QString& table, const QString& printId);

// Runs `body` in one write transaction of the named database; whatever it
// throws rolls all of it back and goes on to the caller. Message boxes that
// come up inside are shown once the transaction has ended, so that no other
// seat waits on an open box; a question asked inside is answered No.
void InOneTransaction(const QString& databaseName, const std::function<void(db::Database&)>& body);

}  // namespace TemplateStore
