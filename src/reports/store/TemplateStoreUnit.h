#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QBuffer;
namespace db { class Database; }

// Where stored templates live: a file named by the template's PRINT_ID in
// the template folder, or a row of a template table (PRINT_ID, blob
// PRINT_TABLE). The designer, its list dialog and the template chooser file
// through these, so the rules of names and writes are in one place.
namespace TemplateStore {

// The file of template `printId` in the folder; empty when the id names no
// file of its own there (empty, "." or "..", or holding a separator).
QString FilePath(const QString& folder, const QString& printId);

// Templates that come with the installation: resources named by their
// PRINT_ID. A missing file of one in the folder is copied in; a file there
// is never written over. True when the folder now holds the file.
bool InstallShipped(const QString& folder, const QString& printId);
// The ids of the templates that come with the installation.
QStringList ShippedIds();
QByteArray ShippedTemplate(const QString& printId);

// The file of a stored template for loading: installed first when it comes
// with the installation; when there is none, the prompt "报表模版文件:" ...
// "没有找到报表模版文件" and an empty path.
QString ExistingFile(const QString& folder, const QString& printId);

// True when the database has the table, a plain name, with the columns
// PRINT_ID and PRINT_TABLE; the name goes into SQL only then.
bool IsTemplateTable(const QString& databaseName, const QString& table);

// The stream of the template in the table; none when it has no row. A table
// that is no template table raises EDatabaseError.
std::optional<QByteArray> ReadFromTable(const QString& databaseName, const QString& table, const QString& printId);
// The stream of the template in the table, open for reading in `buffer`
// for loading; without a row, the prompt "数据库里没有找到报表模版文件" and
// false.
bool OpenFromTable(const QString& databaseName, const QString& table, const QString& printId, QBuffer& buffer);
// The template's row takes the stream, added when missing; runs inside the
// caller's transaction and raises the engine's error on failure.
void WriteToTable(db::Database& database, const QString& table, const QString& printId, const QByteArray& stream);
void DeleteFromTable(db::Database& database, const QString& table, const QString& printId);

// What a seat read of a stored template, so that its next save can tell
// whether another seat wrote it meanwhile: where it is (a file's path, a
// table's row), whether it was there, the hash of its bytes, and for a
// file its size and time stamp.
struct TStamp {
    QString Where;
    bool Exists = false;
    QByteArray Hash;
    qint64 Size = -1;
    qint64 Modified = -1;  // ms since the epoch
    bool operator==(const TStamp&) const = default;
};
TStamp StampOfFile(const QString& path);
TStamp StampOfRow(const QString& table, const QString& printId, const std::optional<QByteArray>& stream);
// The stamp of the template's row as the database holds it now; run it
// inside the save's transaction.
TStamp StampInTable(db::Database& database, const QString& table, const QString& printId);
// Refuses a save over a template that is no longer what the seat read,
// with the concurrent-change prompt and the silent abort. Of a place the
// seat did not read it expects nothing there.
void RequireUnchanged(const TStamp& read, const TStamp& now);

// Runs `body` in one write transaction of the named database; whatever it
// throws rolls all of it back and goes on to the caller. Message boxes that
// come up inside are shown once the transaction has ended, so that no other
// seat waits on an open box; a question asked inside is answered No.
void InOneTransaction(const QString& databaseName, const std::function<void(db::Database&)>& body);

}  // namespace TemplateStore
