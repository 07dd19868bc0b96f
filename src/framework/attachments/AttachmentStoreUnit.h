#pragma once

#include "AttachmentProfileUnit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSaveFile;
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
// cannot make a copy fail through permissions).
enum class TStoreStage { Copy, Rename };
using TStoreFaultHook = std::function<bool(TStoreStage stage)>;
// Installs a hook (true: the stage fails) and returns the one it replaces.
TStoreFaultHook SetStoreFaultHook(TStoreFaultHook hook);

// A copy written beside its stored name and not yet in place: Commit() puts
// it there in one rename (an old stored file goes only then); dropped
// without Commit(), it leaves nothing behind.
class TPendingFile {
public:
    explicit TPendingFile(std::unique_ptr<QSaveFile> file);
    ~TPendingFile();
    bool Commit();

private:
    std::unique_ptr<QSaveFile> m_file;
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

    // Copies a regular file into a pending file of the identifier; null when
    // the source is no regular file, cannot be read, or the copy fails.
    std::unique_ptr<TPendingFile> CopyIn(const QString& source, const QString& id) const;
    // Removes the stored file; false when it stays (or the id is not plain).
    bool Remove(const QString& id) const;
    void RemoveAll(const QStringList& ids) const;

    enum class TCopyOut { Done, Missing, Failed };
    // Writes the stored file to the target whole, replacing a file there.
    TCopyOut Export(const QString& id, const QString& target) const;
    // Writes the stored file into the program's own user-only folder of the
    // temporary folder, under the viewing name; `path` is the copy.
    TCopyOut ViewingCopy(const QString& id, const QString& title, QString& path) const;
    QString ViewingFolder() const;

private:
    QString m_dataRoot;
    QString m_tempFolder;
};

// What storing a chosen file into the current row of a list's query came to.
enum class TStoreOutcome {
    Stored,
    CopyFailed,    // nothing saved or stored; the row as it was
    RenameFailed,  // the stored file and title as they were; a row this store saved is gone
};

// Stores `source` under the row being added or edited: copies it into a
// pending file, saves a new row quietly with its title (the save ends its
// quiet switch), puts the file in place and has the row in edit state
// again. A replaced file goes only with the rename. The row must be in
// insert or edit state. A failing save of the new row throws its error
// (a refused one, the silent abort after its prompt), with nothing stored
// and the row still being added.
TStoreOutcome StoreIntoRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store,
                           const QString& source, const QString& ownName);

// Deletes the current row through the query (with its question unless
// `ask` is off); once the delete committed its stored file goes, and stays
// when it cannot.
void DeleteAttachmentRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store, bool ask);

// For an owner's delete cascade, inside the caller's transaction: deletes
// the owner's rows of the member and answers the identifiers whose stored
// files go once the transaction committed (TAttachmentStore::RemoveAll).
QStringList DeleteOwnerAttachments(db::Database& database, const TAttachmentProfile& profile,
                                   const QString& ownerId);
// The identifiers of the member's rows with a title whose owner no row of
// `ownerTable` (keyed by the profile's owner column) has any more: their
// files go with the next owner's delete.
QStringList OrphanAttachments(db::Database& database, const TAttachmentProfile& profile, const QString& ownerTable);
