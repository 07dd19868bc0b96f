#include "Database.h"

#include "MoneySql.h"
#include "RowStore.h"

#include "../Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <map>
#include <utility>

namespace db {

namespace {

QString AliasKey(const QString& alias) { return QStringLiteral("Aliases/") + alias; }
// The database file last made or opened for writing on an alias.
QString MadeKey(const QString& alias) { return QStringLiteral("MadeDatabases/") + alias; }

QHash<QString, Database*>& Registry() {
    static QHash<QString, Database*> r;
    return r;
}

struct SchemaEntry {
    int version;
    const char* sql;
};

std::map<QString, SchemaEntry>& Schemas() {
    static std::map<QString, SchemaEntry> s;
    return s;
}

// The page cache of every connection, the readers' included: up to 64 MiB,
// taken only as it fills.
const char* const kCacheSizePragma = "PRAGMA cache_size=-65536;";

sqlite3* HandleOf(QSqlDatabase& c) {
    QVariant v = c.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

void ExecScript(QSqlDatabase& c, const char* sql) {
    sqlite3* h = HandleOf(c);
    if (!h) throw EDBEngineError::Make(EngineCodes::kCannotOpen, 42, 18, QStringLiteral("no SQLite handle"));
    char* err = nullptr;
    int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw EDBEngineError::FromSqlite(sqlite3_extended_errcode(h), msg);
    }
}

}  // namespace

// ---- aliases ---------------------------------------------------------------

namespace Aliases {

bool Exists(const QString& alias) { return !Path(alias).isEmpty(); }

QString Path(const QString& alias) { return Settings::ReadString(AliasKey(alias)); }

void Set(const QString& alias, const QString& folder) { Settings::WriteString(AliasKey(alias), folder); }

QString DefaultDataRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString EnsureDefault(const QString& alias) {
    QString folder = Path(alias);
    if (!folder.isEmpty()) return folder;
    QDir root(DefaultDataRoot());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QString::fromLatin1(kAttachmentFolder));
    folder = QDir::toNativeSeparators(root.absoluteFilePath(QStringLiteral("Data")));
    Set(alias, folder);
    return folder;
}

}  // namespace Aliases

// ---- schema ----------------------------------------------------------------

namespace Schema {

void Register(const QString& name, int version, const char* sql) { Schemas()[name] = {version, sql}; }

QStringList Names() {
    QStringList names;
    for (const auto& entry : Schemas()) names << entry.first;
    return names;
}

QStringList TablesOf(const QString& name) {
    QStringList tables;
    auto it = Schemas().find(name);
    if (it == Schemas().end()) return tables;
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    auto matches = create.globalMatch(QString::fromUtf8(it->second.sql));
    while (matches.hasNext()) tables << matches.next().captured(1);
    return tables;
}

int StoredVersion(QSqlDatabase& c, const QString& name) {
    QSqlQuery q(c);
    q.prepare(QStringLiteral("SELECT SCHEMA_VERSION FROM SYS_SCHEMA_TABLE WHERE SCHEMA_NAME = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toInt();
}

namespace {

// A positive 31-bit digest of every registered schema; 0 is a file that was
// never brought up.
int Fingerprint() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& [name, entry] : Schemas()) {
        h.addData(name.toUtf8());
        h.addData(QByteArray(1, '\0') + QByteArray::number(entry.version) + QByteArray(1, '\0'));
        h.addData(QByteArray(entry.sql));
        h.addData(QByteArray(1, '\0'));
    }
    const QByteArray d = h.result();
    const int value = int(quint32(uchar(d[0])) << 24 | quint32(uchar(d[1])) << 16 | quint32(uchar(d[2])) << 8 |
                          quint32(uchar(d[3]))) & 0x7fffffff;
    return value == 0 ? 1 : value;
}

int UserVersion(QSqlDatabase& c) {
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) throw EDBEngineError::FromSql(q.lastError());
    return q.value(0).toInt();
}

}  // namespace

void ApplyAll(QSqlDatabase& c) {
    const int wanted = Fingerprint();
    if (UserVersion(c) == wanted) return;
    ExecScript(c, "BEGIN IMMEDIATE");
    try {
        // Another seat may have brought the file up while this one waited.
        if (UserVersion(c) != wanted) {
            ExecScript(c,
                       "CREATE TABLE IF NOT EXISTS SYS_SCHEMA_TABLE ("
                       " SCHEMA_NAME TEXT PRIMARY KEY, SCHEMA_VERSION INTEGER NOT NULL)");
            for (const auto& [name, entry] : Schemas()) {
                ExecScript(c, entry.sql);
                ExecBound(c,
                          QStringLiteral("INSERT INTO SYS_SCHEMA_TABLE (SCHEMA_NAME, SCHEMA_VERSION) VALUES (?, ?) "
                                         "ON CONFLICT(SCHEMA_NAME) DO UPDATE SET SCHEMA_VERSION = "
                                         "max(SCHEMA_VERSION, excluded.SCHEMA_VERSION)"),
                          {name, entry.version});
            }
            ExecScript(c, QByteArray("PRAGMA user_version = " + QByteArray::number(wanted)).constData());
        }
        ExecScript(c, "COMMIT");
    } catch (...) {  // by hand: the ROLLBACK may throw, which no scope object may do while unwinding
        if (sqlite3* h = HandleOf(c); h && sqlite3_get_autocommit(h) == 0) ExecScript(c, "ROLLBACK");
        throw;
    }
}

}  // namespace Schema

// ---- database --------------------------------------------------------------

EDatabaseMissing::EDatabaseMissing(const QString& path)
    : EDBEngineError(Make(EngineCodes::kCannotOpen, 42, 18, QStringLiteral("Database file missing or empty: ") + path)),
      m_path(path) {}

Database::Database(QString databaseName, QString alias, QObject* parent)
    : QObject(parent), m_databaseName(std::move(databaseName)), m_alias(std::move(alias)) {
    Registry().insert(m_databaseName, this);
    m_idleCheckpoint.setSingleShot(true);
    m_idleCheckpoint.setInterval(kIdleCheckpointMs);
    connect(&m_idleCheckpoint, &QTimer::timeout, this, [this] {
        if (Connected() && m_depth == 0) Checkpoint();
    });
}

Database::~Database() {
    try {
        Close();
    } catch (...) {
    }
    if (Registry().value(m_databaseName) == this) Registry().remove(m_databaseName);
    if (QSqlDatabase::contains(m_databaseName)) QSqlDatabase::removeDatabase(m_databaseName);
}

Database* Database::Find(const QString& databaseName) { return Registry().value(databaseName, nullptr); }

Database& Database::Require(const QString& databaseName) {
    Database* d = Find(databaseName);
    if (!d) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName));
    return *d;
}

QString Database::Folder() const { return Aliases::Path(m_alias); }

QString Database::FilePath() const { return QDir(Folder()).filePath(QString::fromLatin1(kDatabaseFileName)); }

bool Database::Connected() const {
    return QSqlDatabase::contains(m_databaseName) && QSqlDatabase::database(m_databaseName, false).isOpen();
}

void Database::Open() {
    if (Connected()) return;
    QString folder = Folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw EDBEngineError::Make(EngineCodes::kCannotOpen, 42, 18,
                                   QStringLiteral("Database folder not found: ") + folder);
    const QFileInfo file(FilePath());
    if ((!file.exists() || file.size() == 0) && !m_mayCreate && SetUpBefore()) throw EDatabaseMissing(FilePath());
    QSqlDatabase c = QSqlDatabase::contains(m_databaseName)
                         ? QSqlDatabase::database(m_databaseName, false)
                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_databaseName);
    // SQLite's count of the memory it holds takes a lock at every
    // allocation, and a statistics scan makes millions; nothing here reads
    // the count. Only possible before SQLite's first use in the process,
    // otherwise refused and of no harm.
    static const int memoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(memoryCountOff);
    c.setDatabaseName(FilePath());
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.open()) throw EDBEngineError::FromSql(c.lastError());
    m_readerName = FilePath();
    m_readOnlyFolder = false;
    {
        auto undo = qScopeGuard([&] {
            c.close();
            m_readOnly = false;
            m_readOnlyFolder = false;
        });
        // SQLite falls back to reading a file it may not write.
        m_readOnly = sqlite3_db_readonly(HandleOf(c), "main") == 1;
        if (m_readOnly) OpenForReading(c);
        else if (!FolderTakesLog(c)) OpenFolderForReading(c);
        RegisterMoneyFunctions(HandleOf(c));
        // A large transaction (an import of thousands of rows, each in a
        // savepoint of its own) needs two things to keep off the disk: a page
        // cache of up to 64 MiB (taken only as it fills), as with the default
        // 2 MiB it spills its changed pages into the log again and again; and
        // the savepoints' sub-journal in memory, where each release empties
        // it, as once it has spilled into a file it grows by every row.
        ExecScript(c, m_readOnly ? "PRAGMA foreign_keys=ON; PRAGMA busy_timeout=5000;"
                                 : "PRAGMA foreign_keys=ON; PRAGMA busy_timeout=5000; PRAGMA temp_store=MEMORY;");
        ExecScript(c, kCacheSizePragma);
        if (!m_readOnly) {
            BoundLog(c);
            Schema::ApplyAll(c);
            RememberMade();
        }
        undo.dismiss();
    }
    m_depth = 0;
    m_afterCommit.clear();
}

bool Database::FolderTakesLog(QSqlDatabase& c) {
    // The first read of a file in WAL mode makes its log beside it, and
    // turning WAL on does too; where the folder refuses new files, SQLite
    // says so with these codes although the file itself is writable.
    sqlite3* h = HandleOf(c);
    if (!h) throw EDBEngineError::Make(EngineCodes::kCannotOpen, 42, 18, QStringLiteral("no SQLite handle"));
    if (sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    const int code = sqlite3_extended_errcode(h);
    if (code == SQLITE_READONLY_DIRECTORY || code == SQLITE_READONLY_CANTINIT || code == SQLITE_READONLY_CANTLOCK ||
        (code & 0xff) == SQLITE_CANTOPEN)
        return false;
    throw EDBEngineError::FromSqlite(code, QString::fromUtf8(sqlite3_errmsg(h)));
}

void Database::OpenFolderForReading(QSqlDatabase& c) {
    c.close();
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    const bool opened = c.open();
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!opened) throw EDBEngineError::FromSql(c.lastError());
    m_readOnly = true;
    m_readOnlyFolder = true;
    OpenForReading(c);
}

void Database::OpenForReading(QSqlDatabase& c) {
    {
        QSqlQuery probe(c);
        if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) return;
    }
    // A WAL file in a folder this user may not write either cannot get its
    // shared-memory file; read it as a file nobody changes meanwhile.
    c.close();
    m_readerName = QUrl::fromLocalFile(QFileInfo(FilePath()).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                   QStringLiteral("?immutable=1");
    c.setDatabaseName(m_readerName);
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.open()) throw EDBEngineError::FromSql(c.lastError());
}

void Database::CreateNew() {
    Close();
    const QFileInfo file(FilePath());
    if (!file.exists() || file.size() == 0) {
        // What the lost file left would be read as its journal; it is kept
        // aside, not deleted.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const QString leftover = FilePath() + QLatin1String(suffix);
            if (!QFileInfo::exists(leftover)) continue;
            const QString aside = leftover + QStringLiteral(".old");
            QFile::remove(aside);
            QFile::rename(leftover, aside);
        }
    }
    const QScopedValueRollback<bool> mayCreate(m_mayCreate, true);
    Open();
}

bool Database::SetUpBefore() const {
    if (Settings::ReadString(MadeKey(m_alias)) == QFileInfo(FilePath()).absoluteFilePath()) return true;
    const auto any = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QDir folder(Folder());
    for (const QString& name : folder.entryList(any))
        if (name != QLatin1String(kDatabaseFileName)) return true;
    if (!folder.cdUp()) return false;
    return !QDir(folder.filePath(QString::fromLatin1(kAttachmentFolder))).entryList(any).isEmpty();
}

void Database::RememberMade() {
    const QString file = QFileInfo(FilePath()).absoluteFilePath();
    if (Settings::ReadString(MadeKey(m_alias)) != file) Settings::WriteString(MadeKey(m_alias), file);
}

void Database::Close() {
    auto datasets = m_datasets;
    for (DatasetHandle* d : datasets) d->CloseForDisconnect();
    FinalizeTransactionStatements();
    for (sqlite3_stmt* s : std::as_const(m_keptStatements)) sqlite3_finalize(s);
    m_keptStatements.clear();
    for (sqlite3* r : m_idleReaders) sqlite3_close_v2(r);
    m_idleReaders.clear();
    m_idleCheckpoint.stop();
    if (QSqlDatabase::contains(m_databaseName)) {
        QSqlDatabase c = QSqlDatabase::database(m_databaseName, false);
        if (c.isOpen()) {
            if (m_depth == 0 && !m_readOnly) Checkpoint();
            c.close();
        }
    }
    m_readOnly = false;
    m_readOnlyFolder = false;
    m_depth = 0;
    m_afterCommit.clear();  // a transaction closed with its connection never committed
}

void Database::BoundLog(QSqlDatabase& c) {
    ExecScript(c, QByteArray("PRAGMA journal_size_limit=" + QByteArray::number(kLogSizeLimit)).constData());
    {
        QSqlQuery q(c);
        const int pageSize = q.exec(QStringLiteral("PRAGMA page_size")) && q.next() ? q.value(0).toInt() : 4096;
        m_limitPages = kLogSizeLimit / qMax(512, pageSize);
        m_nextRestartAt = m_limitPages;
    }
    sqlite3_wal_hook(HandleOf(c), &Database::LogWritten, this);
    if (QFileInfo(FilePath() + QStringLiteral("-wal")).size() > kLogSizeLimit) Checkpoint(kStartCheckpointWaitMs);
}

bool Database::Checkpoint(int waitMs) {
    if (!Connected() || m_readOnly) return false;
    sqlite3* h = Handle();
    if (!h) return false;
    // A truncating checkpoint that cannot get past another connection in
    // time copies what it can, like a passive one.
    sqlite3_busy_timeout(h, waitMs);
    int frames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    return (rc == SQLITE_OK || rc == SQLITE_BUSY) && frames >= 0 && frames == copied;
}

// Called after every commit on the main connection. It takes the place of
// SQLite's own automatic checkpoint (which the same hook would run) and
// marks the program as busy writing.
int Database::LogWritten(void* self, sqlite3* handle, const char* schema, int pages) {
    auto* d = static_cast<Database*>(self);
    if (d->m_restartPastLimit && d->m_limitPages > 0 && pages > d->m_limitPages) d->RestartLogPastLimit(handle, schema, pages);
    else if (pages >= kAutoCheckpointPages)
        sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (pages <= d->m_limitPages) d->m_nextRestartAt = d->m_limitPages;  // restarted meanwhile, by whichever seat
    if (QCoreApplication::instance()) d->m_idleCheckpoint.start();
    return SQLITE_OK;
}

void Database::RestartLogPastLimit(sqlite3* handle, const char* schema, int pages) {
    if (pages < m_nextRestartAt) {
        sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return;
    }
    // Other seats' writes wait meanwhile behind their busy timeout, which
    // is far longer than this wait. A reader in the way past it holds the
    // log for long: waiting again at every commit would stall every seat.
    sqlite3_busy_timeout(handle, kRestartWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    m_nextRestartAt = rc == SQLITE_OK ? m_limitPages : qMax(2 * pages, pages + kAutoCheckpointPages);
}

QSqlDatabase Database::Connection() {
    // One look-up in the connections while open (an absent one is not
    // open): every statement asks for the handle.
    if (QSqlDatabase c = QSqlDatabase::database(m_databaseName, false); c.isOpen()) return c;
    Open();
    return QSqlDatabase::database(m_databaseName, false);
}

sqlite3* Database::Handle() {
    QSqlDatabase c = Connection();
    return HandleOf(c);
}

sqlite3* Database::AcquireReader() {
    if (!Connected()) Open();
    if (!m_idleReaders.isEmpty()) return m_idleReaders.takeLast();
    sqlite3* r = nullptr;
    int rc = sqlite3_open_v2(m_readerName.toUtf8().constData(), &r,
                             (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_URI,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(r ? sqlite3_errmsg(r) : sqlite3_errstr(rc));
        if (r) sqlite3_close_v2(r);
        throw EDBEngineError::FromSqlite(rc, msg);
    }
    sqlite3_extended_result_codes(r, 1);
    sqlite3_busy_timeout(r, 5000);
    RegisterMoneyFunctions(r);
    sqlite3_exec(r, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    // A reader keeps the pages it has read as the main connection does: with
    // SQLite's default of 2 MiB, a list of rows spread over a large table (a
    // search below a region) reads most of its pages from the file again
    // each time it is opened.
    sqlite3_exec(r, kCacheSizePragma, nullptr, nullptr, nullptr);
    return r;
}

void Database::ReleaseReader(sqlite3* reader, sqlite3_stmt* statement) {
    if (!reader) {
        sqlite3_finalize(statement);
        return;
    }
    // Keep a few for the next datasets; more would only hold file handles.
    if (Connected() && m_idleReaders.size() < 8) {
        if (statement) {
            // Reset, it holds no snapshot of the file.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            if (sqlite3_stmt* older = m_keptStatements.take(reader)) sqlite3_finalize(older);
            m_keptStatements.insert(reader, statement);
        }
        m_idleReaders.append(reader);
        return;
    }
    sqlite3_finalize(statement);
    if (sqlite3_stmt* kept = m_keptStatements.take(reader)) sqlite3_finalize(kept);
    sqlite3_close_v2(reader);
}

sqlite3_stmt* Database::TakeKeptStatement(sqlite3* reader, const QByteArray& sql) {
    const auto it = m_keptStatements.constFind(reader);
    if (it == m_keptStatements.cend() || sql != sqlite3_sql(it.value())) return nullptr;
    sqlite3_stmt* statement = it.value();
    m_keptStatements.erase(it);
    return statement;
}

void Database::RegisterDataset(DatasetHandle* d) {
    if (!m_datasets.contains(d)) m_datasets.append(d);
}

void Database::UnregisterDataset(DatasetHandle* d) { m_datasets.removeAll(d); }

void Database::ExecTransactionStatement(const char* verb, int depth) {
    // The text is put together on the stack and looked up without a copy:
    // an import runs four of these for every row.
    char text[64];
    int size = 0;
    for (const char* c = verb; *c && size < 40; ++c) text[size++] = *c;
    if (depth >= 0) {
        for (const char* c = " qx_"; *c; ++c) text[size++] = *c;
        char digits[12];
        int n = 0;
        for (unsigned d = unsigned(depth); n == 0 || d > 0; d /= 10) digits[n++] = char('0' + d % 10);
        while (n > 0) text[size++] = digits[--n];
    }
    const QByteArray sql = QByteArray::fromRawData(text, size);
    sqlite3* h = Handle();
    if (!h) throw EDBEngineError::Make(EngineCodes::kCannotOpen, 42, 18, QStringLiteral("no SQLite handle"));
    if (h != m_txHandle) {
        FinalizeTransactionStatements();
        m_txHandle = h;
    }
    sqlite3_stmt* stmt = m_txStatements.value(sql, nullptr);
    if (!stmt) {
        if (sqlite3_prepare_v3(h, text, size, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            const EDBEngineError error =
                EDBEngineError::FromSqlite(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
            if (stmt) sqlite3_finalize(stmt);
            throw error;
        }
        m_txStatements.insert(QByteArray(text, size), stmt);  // the key a copy of its own
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const EDBEngineError error = EDBEngineError::FromSqlite(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_reset(stmt);
        throw error;
    }
    sqlite3_reset(stmt);
}

void Database::FinalizeTransactionStatements() {
    for (sqlite3_stmt* stmt : std::as_const(m_txStatements)) sqlite3_finalize(stmt);
    m_txStatements.clear();
    m_txHandle = nullptr;
}

void Database::BeginTransaction() {
    if (m_depth == 0) ExecTransactionStatement("BEGIN IMMEDIATE");
    else ExecTransactionStatement("SAVEPOINT", m_depth);
    ++m_depth;
}

void Database::Commit() {
    if (m_depth <= 0) return;
    // The depth drops only once the statement has succeeded: a failed
    // RELEASE is still a savepoint the caller's guard rolls back.
    if (m_depth > 1) {
        ExecTransactionStatement("RELEASE", m_depth - 1);
        --m_depth;
        // What the released savepoint registered now belongs to the one
        // around it: rolling that back drops it too.
        for (auto& entry : m_afterCommit) entry.first = qMin(entry.first, m_depth);
        return;
    }
    try {
        ExecTransactionStatement("COMMIT");
    } catch (...) {
        // SQLite keeps the transaction open after a failed COMMIT (a deferred
        // key, a busy reader); end it here, so none of it is kept and the
        // next BEGIN works.
        try {
            if (sqlite3_get_autocommit(Handle()) == 0) ExecTransactionStatement("ROLLBACK");
        } catch (...) {
        }
        m_depth = 0;
        m_afterCommit.clear();
        throw;
    }
    m_depth = 0;
    // A transaction an after-commit action commits counts as written since
    // the commit whose actions run.
    thread_local int runningActions = 0;
    if (runningActions == 0) m_changesAtCommit = sqlite3_total_changes64(Handle());
    ++runningActions;
    const auto ran = qScopeGuard([] { --runningActions; });
    const auto actions = std::exchange(m_afterCommit, {});
    for (const auto& entry : actions) entry.second();
}

void Database::Rollback() {
    if (m_depth <= 0) return;
    --m_depth;
    m_afterCommit.removeIf([this](const auto& entry) { return entry.first > m_depth; });
    if (m_depth == 0) {
        ExecTransactionStatement("ROLLBACK");
    } else {
        ExecTransactionStatement("ROLLBACK TO", m_depth);
        ExecTransactionStatement("RELEASE", m_depth);
    }
}

void Database::AfterCommit(std::function<void()> action) {
    if (m_depth == 0) {
        action();
        return;
    }
    m_afterCommit.append({m_depth, std::move(action)});
}

bool Database::WrittenSinceCommit() { return sqlite3_total_changes64(Handle()) != m_changesAtCommit; }

void BindValue(sqlite3_stmt* stmt, int i, const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    if (v.metaType() == QMetaType::fromType<StoredText>()) {
        const QByteArray t = v.value<StoredText>().bytes;
        sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
        sqlite3_bind_text(stmt, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        break;
    default: {
        QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return TextValue(text, sqlite3_column_bytes(stmt, i));
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

int ExecBound(QSqlDatabase& c, const QString& sql, const QVariantList& params) {
    QSqlQuery q(c);
    if (!q.prepare(sql)) throw EDBEngineError::FromSql(q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw EDBEngineError::FromSql(q.lastError());
    return q.numRowsAffected();
}

int ExecWrite(Database& database, const QString& sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3* h = database.Handle();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw EDBEngineError::FromHandle(h);
    bind(stmt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        EDBEngineError error = EDBEngineError::FromHandle(h);
        sqlite3_finalize(stmt);
        throw error;
    }
    // A statement that writes nothing leaves the count of the one before.
    const int changed = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(h);
    sqlite3_finalize(stmt);
    return changed;
}

int ExecWrite(Database& database, const QString& sql, const QVariantList& params) {
    return ExecWrite(database, sql, [&](sqlite3_stmt* stmt) {
        for (int i = 0; i < params.size(); ++i) BindValue(stmt, i + 1, params[i]);
    });
}

}  // namespace db
