#include "AttachmentStoreUnit.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"
#include "platform/FolderMove.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TStoreFaultHook& FaultHook() {
    static TStoreFaultHook hook;
    return hook;
}
bool Faulted(TStoreStage stage) { return FaultHook() && FaultHook()(stage); }

// Pending copies live in this folder of the store, one entry folder each
// holding the copy and the note of its row.
const char* const kPendingFolder = ".pending";
const char* const kPendingData = "data";
const char* const kPendingNote = "note";

// Locks an entry folder for this process (the lock goes with the process,
// however it ends); -1 when another holds it or it cannot be opened.
int LockEntry(const QString& entry) {
    const int fd = ::open(QFile::encodeName(entry).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The note first: an entry without its note is never taken for a copy to
// put in place.
void RemoveEntry(const QString& entry) {
    const QByteArray folder = QFile::encodeName(entry);
    ::unlink((folder + '/' + kPendingNote).constData());
    // An entry holds its note and at most its copy.
    ::unlink((folder + '/' + kPendingData).constData());
    if (::rmdir(folder.constData()) != 0) QDir(entry).removeRecursively();
    // The pending folder goes when it is empty; a store that makes an
    // entry at the same moment makes the folder again.
    QDir().rmdir(QFileInfo(entry).path());
}

const char* const kRemovalKey = "remove";

// The note of a pending copy: its row.
QByteArray CopyNoteBytes(const TPendingRow& row) {
    const QJsonObject note{{QStringLiteral("table"), row.Table},       {QStringLiteral("idColumn"), row.IdColumn},
                           {QStringLiteral("titleColumn"), row.TitleColumn}, {QStringLiteral("id"), row.Id},
                           {QStringLiteral("oldTitle"), row.OldTitle},  {QStringLiteral("newTitle"), row.NewTitle}};
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

// The note of a removal: the rows of one delete, one line each after the
// table, its columns and the owner table. No name of a table, column or
// stored file holds a line break (IsSqlName, IsPlainId). Written in every
// delete, it is plain lines, which cost far less than JSON.
const char* const kRemovalLines = "remove\n";

QByteArray RemovalNoteBytes(const TRemovalRows& rows, const QStringList& removals) {
    QString note = QString::fromLatin1(kRemovalLines);
    for (const QString* part : {&rows.Table, &rows.IdColumn, &rows.TitleColumn, &rows.OwnerColumn, &rows.OwnerTable})
        note += *part + QLatin1Char('\n');
    note += removals.join(QLatin1Char('\n'));
    return note.toUtf8();
}

// What a note records: a copy's row, or the rows of a removal.
struct TNote {
    TPendingRow row;
    TRemovalRows removalRows;
    QStringList removals;
};

bool ValidRemovalRows(const TRemovalRows& r) {
    if (!IsSqlName(r.Table) || !IsSqlName(r.IdColumn) || !IsSqlName(r.TitleColumn)) return false;
    if (r.OwnerColumn.isEmpty() && r.OwnerTable.isEmpty()) return true;
    return IsSqlName(r.OwnerColumn) && IsSqlName(r.OwnerTable);
}

// A removal in lines (RemovalNoteBytes).
std::optional<TNote> ParseRemovalLines(const QByteArray& bytes) {
    const QStringList lines = QString::fromUtf8(bytes.mid(qsizetype(qstrlen(kRemovalLines)))).split(QLatin1Char('\n'));
    if (lines.size() < 6) return std::nullopt;
    TNote note;
    note.removalRows = {lines[0], lines[1], lines[2], lines[3], lines[4]};
    note.row = {lines[0], lines[1], lines[2], {}, {}, {}};
    if (!ValidRemovalRows(note.removalRows)) return std::nullopt;
    for (qsizetype i = 5; i < lines.size(); ++i) {
        if (!AttachmentNames::IsPlainId(lines[i])) return std::nullopt;
        note.removals << lines[i];
    }
    return note;
}

std::optional<TNote> ParseNote(const QByteArray& bytes) {
    if (bytes.startsWith(kRemovalLines)) return ParseRemovalLines(bytes);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    TNote note{{o.value(QStringLiteral("table")).toString(), o.value(QStringLiteral("idColumn")).toString(),
                o.value(QStringLiteral("titleColumn")).toString(), o.value(QStringLiteral("id")).toString(),
                o.value(QStringLiteral("oldTitle")).toString(), o.value(QStringLiteral("newTitle")).toString()},
               {},
               {}};
    const TPendingRow& row = note.row;
    note.removalRows = {row.Table, row.IdColumn, row.TitleColumn, o.value(QStringLiteral("ownerColumn")).toString(),
                        o.value(QStringLiteral("ownerTable")).toString()};
    if (!ValidRemovalRows(note.removalRows)) return std::nullopt;
    if (o.contains(QLatin1String(kRemovalKey))) {
        const QJsonValue list = o.value(QLatin1String(kRemovalKey));
        if (!list.isArray()) return std::nullopt;
        for (const QJsonValue id : list.toArray()) {
            if (!id.isString() || !AttachmentNames::IsPlainId(id.toString())) return std::nullopt;
            note.removals << id.toString();
        }
        return note;
    }
    if (!AttachmentNames::IsPlainId(row.Id)) return std::nullopt;
    // A removal of one row, as an earlier version noted it.
    if (row.NewTitle.isEmpty()) note.removals << row.Id;
    return note;
}

std::optional<TNote> ReadNote(const QString& path) {
    QFile file(path);
    // A copy's note is a row; a removal note an earlier version left lists
    // the rows of one delete, a few names each: anything larger is no note
    // of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024) return std::nullopt;
    return ParseNote(file.readAll());
}

QStringList PlainIds(const QStringList& ids) {
    QStringList plain;
    for (const QString& id : ids)
        if (AttachmentNames::IsPlainId(id)) plain << id;
    return plain;
}

// Of these rows, the live ones now (TRemovalRows), whose names stand for
// stored files; none when the tables cannot be read now.
std::optional<QSet<QString>> LiveRows(db::Database& database, const TRemovalRows& rows, const QStringList& ids) {
    if (!ValidRemovalRows(rows)) return std::nullopt;
    const QString owned = rows.OwnerTable.isEmpty()
                              ? QString()
                              : QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 o WHERE o.%2 = a.%2)")
                                    .arg(rows.OwnerTable, rows.OwnerColumn);
    // One statement, parsed once, looks each identifier up by its key.
    const QByteArray sql = QStringLiteral("SELECT 1 FROM %2 a WHERE a.%1 = ? AND COALESCE(a.%3, '') <> ''%4")
                               .arg(rows.IdColumn, rows.Table, rows.TitleColumn, owned)
                               .toUtf8();
    sqlite3_stmt* select = nullptr;
    const int prepared = sqlite3_prepare_v2(database.Handle(), sql.constData(), int(sql.size()), &select, nullptr);
    const auto finalize = qScopeGuard([select] { sqlite3_finalize(select); });
    if (prepared != SQLITE_OK) return std::nullopt;
    QSet<QString> live;
    for (const QString& id : ids) {
        const QByteArray key = id.toUtf8();
        sqlite3_bind_text(select, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        const int step = sqlite3_step(select);
        sqlite3_reset(select);
        if (step == SQLITE_ROW) live.insert(id);
        else if (step != SQLITE_DONE) return std::nullopt;
    }
    return live;
}

// Removes a stored file; false when it is still there.
bool RemoveStored(const QByteArray& path) { return ::unlink(path.constData()) == 0 || errno == ENOENT; }

// Removes the stored files of the rows that are no live ones now: whether
// all of them went; none when the tables cannot be read now. `noneLive`:
// the caller knows that none of them is, so none is looked up.
std::optional<bool> RemoveUnnamed(db::Database& database, const QString& storeFolder, const TRemovalRows& rows,
                                  const QStringList& ids, bool noneLive = false) {
    const std::optional<QSet<QString>> live = noneLive ? QSet<QString>() : LiveRows(database, rows, ids);
    if (!live) return std::nullopt;
    const QByteArray folder = QFile::encodeName(storeFolder) + '/';
    bool all = true;
    for (const QString& id : ids) {
        if (live->contains(id) || !AttachmentNames::IsPlainId(id)) continue;
        if (Faulted(TStoreStage::RemoveFile) || !RemoveStored(folder + QFile::encodeName(id))) all = false;
    }
    return all;
}

// Removals noted in the database, in the transaction of their delete.
const char* const kRemovalTable = "SYS_PENDING_FILE_REMOVAL_TABLE";

// Notes the removal inside the open transaction: its commit makes the note
// durable with the delete, a rollback drops both. A note that cannot be
// written throws, so the delete rolls back with its files kept: deleted
// rows whose files a kill then left would never be settled.
qint64 RecordRemoval(db::Database& database, const TRemovalRows& rows, const QStringList& ids) {
    db::ExecWrite(database, QStringLiteral("INSERT INTO %1 (REMOVAL_NOTE) VALUES (?)").arg(QLatin1String(kRemovalTable)),
                  QVariantList{QString::fromUtf8(RemovalNoteBytes(rows, ids))});
    return sqlite3_last_insert_rowid(database.Handle());
}

// The value of a pragma, straight from the engine; empty when it cannot be
// read.
QByteArray PragmaValue(sqlite3* h, const char* pragma) {
    sqlite3_stmt* stmt = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(h, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

// How often this connection has seen another commit to the file (another
// seat's, or another connection's of this program); none when it cannot
// be read.
std::optional<qint64> DataVersion(db::Database& database) {
    bool ok = false;
    const qint64 version = PragmaValue(database.Handle(), "PRAGMA data_version").toLongLong(&ok);
    return ok ? std::optional<qint64>(version) : std::nullopt;
}

void ClearRemoval(db::Database& database, qint64 removal) {
    db::ExecWrite(database, QStringLiteral("DELETE FROM %1 WHERE REMOVAL_ID = ?").arg(QLatin1String(kRemovalTable)),
                  QVariantList{removal});
}

// Runs `step` in one immediate write transaction: no other seat commits
// between what it reads and the files it removes, so a row that names a
// file again is seen before the file would go. The transaction only
// clears settled notes, and a lost clearing only has the next settling run
// them again, which removes nothing a live row names: in WAL mode its
// commit need not wait for the disk (a lost commit there is only a lost
// commit). Other journal modes keep their sync. False when the transaction
// could not be had (another seat writing) or did not commit.
bool InSettlingTransaction(db::Database& database, const std::function<void()>& step) {
    sqlite3* h = database.Handle();
    // Inside a caller's transaction the setting would hold for its commit.
    const bool wal = database.TransactionDepth() == 0 && PragmaValue(h, "PRAGMA journal_mode").toLower() == "wal";
    const int level = wal ? PragmaValue(h, "PRAGMA synchronous").toInt() : 0;
    const bool relaxed = level >= 2 && sqlite3_exec(h, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Put back whatever leaves the clearing, a throw of any kind included.
    const auto restore = qScopeGuard([h, relaxed, level] {
        if (relaxed)
            sqlite3_exec(h, level >= 3 ? "PRAGMA synchronous = EXTRA" : "PRAGMA synchronous = FULL", nullptr, nullptr,
                         nullptr);
    });
    try {
        db::Transaction tr(database);
        step();
        tr.commit();
        return true;
    } catch (const Exception&) {
        // What is not cleared waits for the next settling.
        return false;
    }
}

// Settles the removals noted in the database, inside the settling
// transaction: the files of rows that are no live ones go, and the note
// with them; a note whose tables cannot be read now waits. Answers the
// notes settled.
int SettleRecordedRemovals(db::Database& database, const QString& storeFolder) {
    QSqlQuery select(database.Connection());
    select.setForwardOnly(true);
    if (!select.exec(QStringLiteral("SELECT REMOVAL_ID, REMOVAL_NOTE FROM %1").arg(QLatin1String(kRemovalTable))))
        return 0;
    QList<QPair<qint64, TNote>> notes;
    QList<qint64> settled;
    while (select.next()) {
        const qint64 id = select.value(0).toLongLong();
        const std::optional<TNote> note = ParseNote(select.value(1).toString().toUtf8());
        // No note of ours: nothing to remove under it.
        if (!note || note->removals.isEmpty()) settled << id;
        else notes.append({id, *note});
    }
    select.finish();
    // A file that will not go keeps its note for the next settling.
    for (const auto& [id, note] : notes)
        if (const auto removed = RemoveUnnamed(database, storeFolder, note.removalRows, note.removals);
            removed && *removed)
            settled << id;
    for (const qint64 id : settled) ClearRemoval(database, id);
    return int(settled.size());
}

// The title the row holds in the table now: empty when there is no row;
// none when the table cannot be read now.
std::optional<QString> StoredTitle(db::Database& database, const TPendingRow& row) {
    QSqlQuery select(database.Connection());
    select.setForwardOnly(true);
    if (!select.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(row.TitleColumn, row.Table, row.IdColumn)))
        return std::nullopt;
    select.addBindValue(row.Id);
    if (!select.exec()) return std::nullopt;
    return select.next() ? select.value(0).toString() : QString();
}

// Whether the row committed with the copy's title: only a title other than
// the one the row held tells; the same title either way keeps the stored
// file, the old document, whole. None when the table cannot be read now.
std::optional<bool> CommittedWithCopy(db::Database& database, const TPendingRow& row) {
    if (row.NewTitle.isEmpty() || row.NewTitle == row.OldTitle) return false;
    const std::optional<QString> title = StoredTitle(database, row);
    if (!title) return std::nullopt;
    return *title == row.NewTitle;
}

bool HasControlCharacter(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// Copies the bytes of a regular file into an open save file.
bool CopyBytes(const QString& source, QSaveFile& out) {
    const QFileInfo info(source);
    // A folder, FIFO or device is never read: a FIFO would block the window.
    if (!info.isFile()) return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    while (true) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty()) break;
        if (out.write(buffer) != buffer.size()) return false;
    }
    return in.error() == QFileDevice::NoError && in.atEnd();
}

// Writes a file whole to `target`; false leaves the target as it was.
bool WriteCopy(const QString& source, const QString& target) {
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (!CopyBytes(source, out)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString TitleOf(TQXQuery& q, const TAttachmentProfile& p) { return q.FieldByName(p.TitleColumn)->AsString(); }
QString IdOf(TQXQuery& q, const TAttachmentProfile& p) { return q.FieldByName(p.IdColumn)->AsString(); }

}  // namespace

// ---- names ---------------------------------------------------------------------

namespace AttachmentNames {

QString OwnName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool IsPlainId(const QString& id) {
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") &&
           id != QLatin1String(kPendingFolder) &&
           !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) && !HasControlCharacter(id);
}

QString ViewingName(const QString& title, const QString& id) {
    const QString name = OwnName(title);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || HasControlCharacter(name))
        return id;
    return name;
}

bool IsPictureName(const QString& name) {
    const QString upper = OwnName(name).toUpper();
    return upper.endsWith(QLatin1String(".BMP")) || upper.endsWith(QLatin1String(".JPG")) ||
           upper.endsWith(QLatin1String(".JPEG"));
}

}  // namespace AttachmentNames

TStoreFaultHook SetStoreFaultHook(TStoreFaultHook hook) {
    TStoreFaultHook old = std::move(FaultHook());
    FaultHook() = std::move(hook);
    return old;
}

// ---- the pending file ---------------------------------------------------------------

TPendingFile::TPendingFile(QString entry, QString target, TPendingRow row, int lock)
    : m_entry(std::move(entry)), m_target(std::move(target)), m_row(std::move(row)), m_lock(lock) {}

TPendingFile::~TPendingFile() {
    // Once the row committed, an entry still here is the next settling's.
    if (!m_rowCommitted) RemoveEntry(m_entry);
    if (m_lock >= 0) ::close(m_lock);
}

bool TPendingFile::Commit() {
    if (m_rowCommitted) return false;
    m_rowCommitted = true;
    if (Faulted(TStoreStage::Rename)) return false;
    const QString data = QDir(m_entry).filePath(QString::fromLatin1(kPendingData));
    // One step: the stored name holds the old file or the new one, never
    // neither.
    if (::rename(QFile::encodeName(data).constData(), QFile::encodeName(m_target).constData()) != 0) return false;
    FolderMove::SyncEntries(QFileInfo(m_target).path());
    if (Faulted(TStoreStage::Tidy)) return true;
    RemoveEntry(m_entry);
    return true;
}

// ---- the store ------------------------------------------------------------------------

TAttachmentStore::TAttachmentStore(const QString& dataRoot, const QString& tempFolder)
    : m_dataRoot(dataRoot.isEmpty() ? RunContext.DataRoot : dataRoot),
      m_tempFolder(!tempFolder.isEmpty()            ? tempFolder
                   : !RunContext.TempFolder.isEmpty() ? RunContext.TempFolder
                                                      : QDir::tempPath()) {}

QString TAttachmentStore::Folder() const {
    return QDir(m_dataRoot).filePath(QString::fromLatin1(db::kAttachmentFolder));
}

std::optional<QString> TAttachmentStore::StoredPath(const QString& id) const {
    if (!AttachmentNames::IsPlainId(id)) return std::nullopt;
    return QDir(Folder()).filePath(id);
}

bool TAttachmentStore::Exists(const QString& id) const {
    const auto path = StoredPath(id);
    return path && QFileInfo(*path).isFile();
}

bool TAttachmentStore::EnsureFolder() const {
    const QFileInfo info(Folder());
    if (info.isDir()) return true;
    if (info.exists() || info.isSymLink()) return false;
    return QDir().mkpath(Folder()) && QFileInfo(Folder()).isDir();
}

QString TAttachmentStore::PendingFolder() const { return QDir(Folder()).filePath(QString::fromLatin1(kPendingFolder)); }

std::unique_ptr<TPendingFile> TAttachmentStore::NewEntry(const TPendingRow& row) const {
    const auto target = StoredPath(row.Id);
    if (!target) return nullptr;
    // Another seat's settling may take the pending folder away between its
    // making and the entry's: then once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!QDir().mkpath(PendingFolder())) continue;
        QByteArray name = QFile::encodeName(QDir(PendingFolder()).filePath(QStringLiteral("XXXXXX")));
        if (!::mkdtemp(name.data())) continue;
        const int lock = LockEntry(QFile::decodeName(name));
        if (lock >= 0) return std::make_unique<TPendingFile>(QFile::decodeName(name), *target, row, lock);
    }
    return nullptr;
}

// The entry is new and locked: the note goes straight into it. One cut off
// by a kill is no note, and its entry goes at the next settling as one
// that never got its note: nothing was committed under it yet.
bool TPendingFile::WriteNote() const {
    const QByteArray bytes = CopyNoteBytes(m_row);
    const QByteArray path = QFile::encodeName(m_entry) + '/' + kPendingNote;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) return false;
    FolderMove::SyncEntries(m_entry);
    FolderMove::SyncEntries(QFileInfo(m_entry).path());
    return true;
}

std::unique_ptr<TPendingFile> TAttachmentStore::CopyIn(const QString& source, const TPendingRow& row) const {
    // A failure from here drops `pending`, and with it the entry.
    std::unique_ptr<TPendingFile> pending = NewEntry(row);
    if (!pending) return nullptr;
    QSaveFile data(QDir(pending->m_entry).filePath(QString::fromLatin1(kPendingData)));
    if (!data.open(QIODevice::WriteOnly)) return nullptr;
    if (!CopyBytes(source, data) || Faulted(TStoreStage::Copy)) {
        data.cancelWriting();
        return nullptr;
    }
    if (!data.commit() || Faulted(TStoreStage::Note) || !pending->WriteNote()) return nullptr;
    return pending;
}

TAttachmentStore::TCopyOut TAttachmentStore::Export(const QString& id, const QString& target) const {
    if (!Exists(id)) return TCopyOut::Missing;
    return WriteCopy(*StoredPath(id), target) ? TCopyOut::Done : TCopyOut::Failed;
}

QString TAttachmentStore::ViewingFolder() const {
    return QDir(m_tempFolder).filePath(QStringLiteral("dozarizi-view-%1").arg(::getuid()));
}

TAttachmentStore::TCopyOut TAttachmentStore::ViewingCopy(const QString& id, const QString& title, QString& path) const {
    if (!Exists(id)) return TCopyOut::Missing;
    const QString folder = ViewingFolder();
    QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        if (!QDir().mkpath(folder)) return TCopyOut::Failed;
        info = QFileInfo(folder);
    }
    // Another user's folder, or a link planted in its place, is not used.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) return TCopyOut::Failed;
    constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(folder, kUserOnly)) return TCopyOut::Failed;
    path = QDir(folder).filePath(AttachmentNames::ViewingName(title, id));
    if (!WriteCopy(*StoredPath(id), path)) return TCopyOut::Failed;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return TCopyOut::Done;
}

// ---- rows and files together ------------------------------------------------------------

TStoreOutcome StoreIntoRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store,
                           const QString& source, const QString& ownName, std::unique_ptr<TPendingFile>& pending) {
    db::Field* title = query.FieldByName(profile.TitleColumn);
    const bool isNew = query.State() == db::DataSetState::Insert;
    TPendingRow row{profile.Table, profile.IdColumn, profile.TitleColumn, IdOf(query, profile), QString(), ownName};
    // The table's title: a store earlier in this edit put its own in the box.
    if (!isNew) row.OldTitle = pending && pending->Row().Id == row.Id ? pending->Row().OldTitle : title->AsString();
    std::unique_ptr<TPendingFile> copy = store.CopyIn(source, row);
    if (!copy) return TStoreOutcome::CopyFailed;

    if (isNew) {
        // The row goes in without its title, which stands for a stored
        // file, and without the value checks; the save ends the quiet
        // switch, so the user's own save runs them again.
        query.InternalChange = true;
        {
            // The copy goes with this frame; the error goes on to its prompt.
            auto undo = qScopeGuard([&query] { query.InternalChange = false; });
            query.SaveRecord();
            undo.dismiss();
        }
        // A save refused with its prompt returns without the row saved.
        if (!query.Done) {
            query.InternalChange = false;
            Abort();
        }
        query.InternalChange = false;
        query.EditRecord();
    }
    title->SetAsString(ownName);
    pending = std::move(copy);
    return TStoreOutcome::Stored;
}

TStoreOutcome SaveStoredRow(TQXQuery& query, const TAttachmentProfile& profile, std::unique_ptr<TPendingFile>& pending) {
    // A copy of another row (its edit ended unsaved) is nothing to this save.
    if (pending && (!query.Editing() || IdOf(query, profile) != pending->Row().Id)) pending.reset();
    query.SaveRecord();
    if (!query.Done || query.Editing()) return TStoreOutcome::NotSaved;
    if (!pending) return TStoreOutcome::Stored;
    const bool placed = TitleOf(query, profile) != pending->Row().NewTitle || pending->Commit();
    pending.reset();
    return placed ? TStoreOutcome::Stored : TStoreOutcome::RenameFailed;
}

namespace {

// Settles the entries of the pending folder that no live store holds.
int SettlePendingEntries(db::Database& database, const QString& storeFolder) {
    int settled = 0;
    const QDir folder(QDir(storeFolder).filePath(QString::fromLatin1(kPendingFolder)));
    if (!folder.exists()) return settled;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString entry = folder.filePath(name);
        // A live store of this or another seat holds its entry.
        const int lock = LockEntry(entry);
        if (lock < 0) continue;
        const QString data = QDir(entry).filePath(QString::fromLatin1(kPendingData));
        const auto note = ReadNote(QDir(entry).filePath(QString::fromLatin1(kPendingNote)));
        const TPendingRow* row = note ? &note->row : nullptr;
        std::optional<bool> forward = false;
        if (note && !note->removals.isEmpty()) {
            // A removal: each file goes once its row is gone or holds no
            // title; one that will not go now keeps the entry for the next
            // settling.
            const auto removed = RemoveUnnamed(database, storeFolder, note->removalRows, note->removals);
            if (!removed || !*removed) forward.reset();
        } else if (note && QFileInfo(data).isFile()) {
            forward = CommittedWithCopy(database, *row);
        }
        if (forward && *forward) {
            const QString target = QDir(storeFolder).filePath(row->Id);
            // A copy that will not go in place waits for the next start.
            if (::rename(QFile::encodeName(data).constData(), QFile::encodeName(target).constData()) != 0)
                forward.reset();
            else
                FolderMove::SyncEntries(storeFolder);
        }
        if (forward) {
            RemoveEntry(entry);
            ++settled;
        }
        ::close(lock);
    }
    return settled;
}

}  // namespace

int SettlePendingAttachments(db::Database& database, const QString& storeFolder) {
    int settled = 0;
    // The rows are read and the files go under one write lock: another
    // seat commits a row that names a file again only before or after.
    InSettlingTransaction(database, [&] {
        settled = SettleRecordedRemovals(database, storeFolder) + SettlePendingEntries(database, storeFolder);
    });
    return settled;
}

void DeleteAttachmentRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store, bool ask) {
    if (!query.Active() || query.IsEmpty()) Abort();
    const QString id = IdOf(query, profile);
    const QString title = TitleOf(query, profile);
    db::Database& database = db::Database::Require(query.DatabaseName());
    // The query runs the window's before-delete inside the delete's own
    // transaction: the removal is noted there, after it, and its files go
    // once that committed.
    const auto windowBeforeDelete = query.BeforeDelete;
    // A delete from the dataset alone leaves the row, and so its file.
    if (!title.isEmpty() && !query.LocalOnly)
        query.BeforeDelete = [&, windowBeforeDelete](db::DataSet& rows) {
            if (windowBeforeDelete) windowBeforeDelete(rows);
            RemoveStoredFilesAfterCommit(database, store, RemovalRowsOf(profile), {id});
        };
    if (!ask) query.SkipDeleteQuestion = true;
    const auto undo = qScopeGuard([&query, windowBeforeDelete] {
        query.SkipDeleteQuestion = false;
        query.BeforeDelete = windowBeforeDelete;
    });
    query.DeleteRecord();
}

TRemovalRows RemovalRowsOf(const TAttachmentProfile& p, const QString& ownerTable) {
    return {p.Table, p.IdColumn, p.TitleColumn, ownerTable.isEmpty() ? QString() : p.OwnerColumn, ownerTable};
}

void RemoveStoredFilesAfterCommit(db::Database& database, const TAttachmentStore& store, const TRemovalRows& rows,
                                  const QStringList& ids) {
    const QStringList plain = PlainIds(ids);
    if (plain.isEmpty() || !ValidRemovalRows(rows)) return;
    // Noted in the delete's own transaction: no sync of its own, and a
    // rollback drops note and action alike.
    const qint64 noted = RecordRemoval(database, rows, plain);
    // Inside the delete's transaction, which holds the write lock, the
    // tables stay as it leaves them until it commits. Outside one the note
    // commits at once, and its own write has the rows looked up.
    const std::optional<qint64> version = DataVersion(database);
    database.AfterCommit([&database, folder = store.Folder(), rows, plain, noted, version] {
        if (Faulted(TStoreStage::Rename)) return;
        InSettlingTransaction(database, [&] {
            // The rows are gone or orphans when the delete commits. While
            // nothing was written since, by this seat or another, no row has
            // named a file of them again, and none is looked up.
            const bool untouched = version && !database.WrittenSinceCommit() && DataVersion(database) == version;
            const std::optional<bool> removed = RemoveUnnamed(database, folder, rows, plain, untouched);
            // A file that stays keeps the note for the next settling.
            if (!removed || !*removed || Faulted(TStoreStage::Tidy)) return;
            ClearRemoval(database, noted);
        });
    });
}

QStringList DeleteOwnerAttachments(db::Database& database, const TAttachmentProfile& p, const QString& ownerId) {
    if (!IsSqlName(p.Table) || !IsSqlName(p.IdColumn) || !IsSqlName(p.OwnerColumn) || !IsSqlName(p.TitleColumn))
        throw EDatabaseError(QStringLiteral("Invalid attachment profile"));
    // One statement deletes the rows and names them; a row without a title
    // stands for no stored file.
    QSqlQuery remove(database.Connection());
    remove.setForwardOnly(true);
    if (!remove.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? RETURNING %3, COALESCE(%4, '') <> ''")
                            .arg(p.Table, p.OwnerColumn, p.IdColumn, p.TitleColumn)))
        throw db::EDBEngineError::FromSql(remove.lastError());
    remove.addBindValue(ownerId);
    if (!remove.exec()) throw db::EDBEngineError::FromSql(remove.lastError());
    QStringList ids;
    while (remove.next())
        if (remove.value(1).toBool()) ids << remove.value(0).toString();
    if (remove.lastError().isValid()) throw db::EDBEngineError::FromSql(remove.lastError());
    return ids;
}

QStringList OrphanAttachments(db::Database& database, const TAttachmentProfile& p, const QString& ownerTable) {
    if (!IsSqlName(p.Table) || !IsSqlName(p.IdColumn) || !IsSqlName(p.OwnerColumn) || !IsSqlName(p.TitleColumn) ||
        !IsSqlName(ownerTable))
        throw EDatabaseError(QStringLiteral("Invalid attachment profile"));
    QSqlQuery select(database.Connection());
    select.setForwardOnly(true);
    if (!select.exec(QStringLiteral("SELECT a.%1 FROM %2 a WHERE COALESCE(a.%4, '') <> '' AND NOT EXISTS "
                                    "(SELECT 1 FROM %5 o WHERE o.%3 = a.%3)")
                         .arg(p.IdColumn, p.Table, p.OwnerColumn, p.TitleColumn, ownerTable)))
        throw db::EDBEngineError::FromSql(select.lastError());
    QStringList ids;
    while (select.next()) ids << select.value(0).toString();
    return ids;
}
