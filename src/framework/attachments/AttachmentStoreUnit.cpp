#include "AttachmentStoreUnit.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

namespace {

TStoreFaultHook& FaultHook() {
    static TStoreFaultHook hook;
    return hook;
}
bool Faulted(TStoreStage stage) { return FaultHook() && FaultHook()(stage); }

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

TPendingFile::TPendingFile(std::unique_ptr<QSaveFile> file) : m_file(std::move(file)) {}

TPendingFile::~TPendingFile() {
    if (m_file) m_file->cancelWriting();
}

bool TPendingFile::Commit() {
    if (!m_file) return false;
    if (Faulted(TStoreStage::Rename)) {
        m_file->cancelWriting();
        m_file.reset();
        return false;
    }
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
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

std::unique_ptr<TPendingFile> TAttachmentStore::CopyIn(const QString& source, const QString& id) const {
    const auto target = StoredPath(id);
    if (!target) return nullptr;
    auto out = std::make_unique<QSaveFile>(*target);
    if (!out->open(QIODevice::WriteOnly)) return nullptr;
    if (!CopyBytes(source, *out) || Faulted(TStoreStage::Copy)) {
        out->cancelWriting();
        return nullptr;
    }
    return std::make_unique<TPendingFile>(std::move(out));
}

bool TAttachmentStore::Remove(const QString& id) const {
    const auto path = StoredPath(id);
    if (!path) return false;
    if (!QFileInfo::exists(*path) && !QFileInfo(*path).isSymLink()) return true;
    return QFile::remove(*path);
}

void TAttachmentStore::RemoveAll(const QStringList& ids) const {
    for (const QString& id : ids) Remove(id);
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
                           const QString& source, const QString& ownName) {
    const QString id = IdOf(query, profile);
    std::unique_ptr<TPendingFile> pending = store.CopyIn(source, id);
    if (!pending) return TStoreOutcome::CopyFailed;

    db::Field* title = query.FieldByName(profile.TitleColumn);
    const QString oldTitle = title->AsString();
    const bool isNew = query.State() == db::DataSetState::Insert;
    title->SetAsString(ownName);
    if (isNew) {
        // The row goes in without the value checks; the save ends the quiet
        // switch, so the user's own save runs them again.
        const auto unsaved = [&] {
            query.InternalChange = false;
            if (query.Editing()) title->SetAsString(oldTitle);
        };
        query.InternalChange = true;
        try {
            query.SaveRecord();
        } catch (...) {  // by hand: setting the title emits to the bound controls
            // The pending copy goes with this frame; the error goes on to
            // its prompt.
            unsaved();
            throw;
        }
        // A save refused with its prompt returns without the row saved:
        // nothing goes in place either.
        if (!query.Done) {
            unsaved();
            Abort();
        }
        query.InternalChange = false;
    }
    if (!pending->Commit()) {
        if (isNew) {
            DeleteAttachmentRow(query, profile, store, false);
        } else {
            title->SetAsString(oldTitle);
        }
        return TStoreOutcome::RenameFailed;
    }
    if (isNew) query.EditRecord();
    return TStoreOutcome::Stored;
}

void DeleteAttachmentRow(TQXQuery& query, const TAttachmentProfile& profile, const TAttachmentStore& store, bool ask) {
    if (!query.Active() || query.IsEmpty()) Abort();
    const QString id = IdOf(query, profile);
    const bool hasFile = !TitleOf(query, profile).isEmpty();
    if (!ask) query.SkipDeleteQuestion = true;
    {
        auto undo = qScopeGuard([&query] { query.SkipDeleteQuestion = false; });
        query.DeleteRecord();
        undo.dismiss();
    }
    // Only after the commit: a refused delete keeps its file.
    if (hasFile) store.Remove(id);
}

QStringList DeleteOwnerAttachments(db::Database& database, const TAttachmentProfile& p, const QString& ownerId) {
    if (!IsSqlName(p.Table) || !IsSqlName(p.IdColumn) || !IsSqlName(p.OwnerColumn) || !IsSqlName(p.TitleColumn))
        throw EDatabaseError(QStringLiteral("Invalid attachment profile"));
    QSqlDatabase connection = database.Connection();
    QSqlQuery select(connection);
    select.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND COALESCE(%4, '') <> ''")
                       .arg(p.IdColumn, p.Table, p.OwnerColumn, p.TitleColumn));
    select.addBindValue(ownerId);
    if (!select.exec()) throw db::EDBEngineError::FromSql(select.lastError());
    QStringList ids;
    while (select.next()) ids << select.value(0).toString();
    db::ExecBound(connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(p.Table, p.OwnerColumn), {ownerId});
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
