#pragma once

#include "AttachmentProfileUnit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TQXQuery;
namespace db { class Database; }

// The attachment store: the folder DataFile in the data root, one file per
// attachment row named by the row's identifier, without extension. No
// window here: the list and edit windows, the owners' delete cascades and
// the tests all go through this unit.

namespace AttachmentNames {
// The own name of a chosen file: its path after the last "/" or "\".
QString OwnName(const QString& path);
// An identifier that can name a file of the store: not empty, no separator,
// not "." or "..", no control character.
bool IsPlainId(const QString& id);
// The name of a viewing copy: the title's own name; the identifier where
// that is "", ".", ".." or holds a control character.
QString ViewingName(const QString& title, const QString& id);
// ".BMP", ".JPG" or ".JPEG" in any letter case.
bool IsPictureName(const QString& name);
}  // namespace AttachmentNames

// Where a store step can be made to fail, for the tests (a test run as root
// cannot make a copy fail through permissions): while the copy is written,
// before its note is written, before it replaces the stored file (the row
// committed) or a removal starts, before each file of a removal goes, and
// before the leftovers go.
enum class TStoreStage { Copy, Note, Rename, RemoveFile, Tidy };
using TStoreFaultHook = std::function<bool(TStoreStage stage)>;
// Installs a hook (true: the stage fails) and returns the one it replaces.
TStoreFaultHook SetStoreFaultHook(TStoreFaultHook hook);

// The row a pending copy belongs to, as its note records it.
struct TPendingRow {
    // An empty NewTitle marks a removal of the file of Id (a note an
    // earlier version left; removals are noted in the database now).
    QString Table;
    QString IdColumn;
    QString TitleColumn;
    QString Id;
    QString OldTitle;  // the title the row holds in the table
    QString NewTitle;  // the title it holds once the copy is its file
};

// The rows of a member table whose stored files a removal takes. A file
// stays while a live row names it: a row with that identifier and a title
// (names are issued again once a row is gone) whose owner, where an owner
// table is given, still exists; an orphan row's file goes.
struct TRemovalRows {
    QString Table;
    QString IdColumn;
    QString TitleColumn;
    QString OwnerColumn;  // with OwnerTable; both empty: any titled row is live
    QString OwnerTable;
};
// The rows of a profile's member, orphans of `ownerTable` counted out.
TRemovalRows RemovalRowsOf(const TAttachmentProfile& profile, const QString& ownerTable = QString());

// A copy written aside, in an entry of its own in the store's pending
// folder, with a note of its row, both synced: nothing of it is a stored
// file yet. Commit(), once the row with the new title has committed, puts
// the copy over the stored name in one rename, so an old stored file goes
// only then. Dropped before, the entry goes and the stored file stays as
// it was; after a commit whose rename failed, the entry stays for
// SettlePendingAttachments. The entry is locked while this object lives,
// so another seat's settling passes it over.
class TPendingFile {
public:
    TPendingFile(QString entry, QString target, TPendingRow row, int lock);
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    const TPendingRow& Row() const { return m_row; }
    bool Commit();

private:
    friend class TAttachmentStore;
    bool WriteNote() const;

    QString m_entry;
    QString m_target;
    TPendingRow m_row;
    int m_lock = -1;
    bool m_rowCommitted = false;
};

class TAttachmentStore {
public:
    // The data root and the temporary folder of the viewing copies; empty
    // ones are taken from the run context (temporary: the system's).
    explicit TAttachmentStore(const QString& dataRoot = QString(), const QString& tempFolder = QString());

    QString Folder() const;
    // The stored file of a plain identifier; none for any other.
    std::optional<QString> StoredPath(const QString& id) const;
    bool Exists(const QString& id) const;
    // Makes the folder when it is missing; false when it is no folder then.
    bool EnsureFolder() const;

    // The folder of the pending copies, inside the store; no identifier
    // names it (IsPlainId).
    QString PendingFolder() const;
    // Copies a regular file into a pending entry for the row; null when the
    // source is no regular file, cannot be read, or the copy or its note
    // cannot be written (nothing is left behind then).
    std::unique_ptr<TPendingFile> CopyIn(const QString& source, const TPendingRow& row) const;

    enum class TCopyOut { Done, Missing, Failed };
    // Writes the stored file to the target whole, replacing a file there.
    TCopyOut Export(const QString& id, const QString& target) const;
    // Writes the stored file into the program's own user-only folder of the
    // temporary folder, under the viewing name; `path` is the copy.
    TCopyOut ViewingCopy(const QString& id, const QString& title, QString& path) const;
    QString ViewingFolder() const;

private:
    // A locked, empty pending entry for the row.
    std::unique_ptr<TPendingFile> NewEntry(const TPendingRow& row) const;

    QString m_dataRoot;
    QString m_tempFolder;
};

// What storing a chosen file into the current row of a list's query came to.
enum class TStoreOutcome {
    Stored,
    CopyFailed,    // nothing saved or stored; the row as it was
    RenameFailed,  // the row saved, its copy not yet in place (settled at the next start)
    NotSaved,      // the save returned without the row saved; its copy waits
};

// Stores `source` under the row being added or edited, in two halves so
// that a kill between any two steps leaves the old file and title or the
// new ones. StoreIntoRow copies the file aside with a note of the row
// (synced), saves a new row quietly without a title (the save ends its
// quiet switch; a row without a title stores no file) and has it in edit
// state again, then puts the own name into the title; `pending` then holds
// the copy, replacing one an earlier store of this edit left. Nothing is
// in place yet. The row must be in insert or edit state. A failing save of
// the new row throws its error (a refused one, the silent abort after its
// prompt), with nothing stored and the row still being added.
TStoreOutcome StoreIntoRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store,
                           const QString& source, const QString& ownName, std::unique_ptr<TPendingFile>& pending);
// Saves the row (SaveRecord); once it committed with the title of the
// pending copy, the copy goes over the stored file. Answers Stored when the
// row is saved and its file in place, RenameFailed when the row is saved
// but its copy not in place, NotSaved when the save returned without it.
// The save's errors go on; the copy stays pending for another save then.
TStoreOutcome SaveStoredRow(TQXQuery& query, const TAttachmentProfile& profile,
                            std::unique_ptr<TPendingFile>& pending);

// Settles what kills left: the removals noted in the database whose files
// are not all gone yet (a file a live row names stays), and, in the pending
// folder of the store, entries that no live store holds: a copy whose row
// committed with its title replaces the stored file; a removal an earlier
// version noted there removes the files of rows that are gone or hold no
// title; any other entry goes, leaving the stored file as it was. An entry
// whose row cannot be read now waits. The rows are read and the files go
// in one write transaction, so no other seat commits a row between; when
// it cannot be had, everything waits. Run at start-up and by the old-data
// deletion. Answers the entries settled.
int SettlePendingAttachments(db::Database& database, const QString& storeFolder);

// For a delete inside the caller's transaction: the stored files of these
// rows of a member's table go once it committed. The removal is noted in a
// row of the same transaction (one for all), so the delete's commit makes
// it durable and a kill after the commit leaves it to the next settling; a
// rollback drops the note and keeps the files. A note that cannot be
// written throws, for the delete to roll back. The rows are ones the
// transaction deletes, or orphans: none is live when it commits. After the
// commit, in a write transaction of its own, a file that a live row names
// (TRemovalRows) stays, the others go and the note is cleared once all
// went; the live rows are looked up only where something was written to
// the database since the commit.
void RemoveStoredFilesAfterCommit(db::Database& database, const TAttachmentStore& store, const TRemovalRows& rows,
                                  const QStringList& ids);

// Deletes the current row through the query (with its question unless
// `ask` is off); once the delete committed its stored file goes, and stays
// when it cannot. The removal is noted in the delete's transaction, as
// above.
void DeleteAttachmentRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store, bool ask);

// For an owner's delete cascade, inside the caller's transaction: deletes
// the owner's rows of the member and answers the identifiers whose stored
// files go once the transaction committed (RemoveStoredFilesAfterCommit).
QStringList DeleteOwnerAttachments(db::Database& database, const TAttachmentProfile& profile,
                                   const QString& ownerId);
// The identifiers of the member's rows with a title whose owner no row of
// `ownerTable` (keyed by the profile's owner column) has any more: their
// files go with the next owner's delete.
QStringList OrphanAttachments(db::Database& database, const TAttachmentProfile& profile, const QString& ownerTable);
