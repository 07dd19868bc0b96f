#pragma once

#include "EngineError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The alias table of the engine: alias name -> database folder, kept in the
// machine settings under "Aliases".
namespace Aliases {
bool Exists(const QString& alias);
// The folder as stored; empty when the alias is not set.
QString Path(const QString& alias);
void Set(const QString& alias, const QString& folder);
// The data root of a fresh installation: the application's data location.
QString DefaultDataRoot();
// Registers the alias on the default database folder (creating the data root,
// the database folder and the attachment store) when the alias is not set
// yet, so the first start needs no set-up. Returns the folder.
QString EnsureDefault(const QString& alias);
}  // namespace Aliases

// Name of the SQLite file inside the database folder. It must not lie in the
// data root with a table-file extension: start-up sweeps those away.
inline constexpr const char* kDatabaseFileName = "QXDazezeDuvadov.sqlite3";
inline constexpr const char* kAttachmentFolder = "DataFile";

// Each subsystem ships its DDL; every registered schema is applied with
// CREATE TABLE IF NOT EXISTS when a database connects, and its version is
// recorded in SYS_SCHEMA_TABLE so a later version can migrate.
//
// A connect writes only when the registered schemas differ from those the
// file was last brought up to: PRAGMA user_version holds a fingerprint of
// every schema's name, version and text, so an edited schema is applied
// even where its version was not raised, and an unchanged one costs one
// read. The writing happens inside BEGIN IMMEDIATE, so a connect while
// another seat writes waits out the busy timeout instead of failing.
namespace Schema {
void Register(const QString& name, int version, const char* sql);
// Applies every registered schema to an open connection, when the
// connection's file is not up to date with them.
void ApplyAll(QSqlDatabase& connection);
int StoredVersion(QSqlDatabase& connection, const QString& name);
// The names of the registered schemas and the tables each one creates.
QStringList Names();
QStringList TablesOf(const QString& name);
}  // namespace Schema

// Something that holds an open result on a database and must be closed
// before the database disconnects (the dataset layer registers its datasets).
class DatasetHandle {
public:
    virtual ~DatasetHandle() = default;
    virtual void CloseForDisconnect() = 0;
};

// The database file is missing or empty where a database was set up
// before. It is not made anew without the user's word (CreateNew), or the
// user would meet an empty program and think the data lost.
class EDatabaseMissing : public EDBEngineError {
public:
    explicit EDatabaseMissing(const QString& path);
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

// A named database on an alias, the engine's database component. Queries
// name it by its database name; it connects on first use.
//
// The write-ahead log is kept small: the file is cut back to
// kLogSizeLimit when the log restarts, the log is checkpointed once the
// program has written nothing for kIdleCheckpointMs and when the
// connection closes, and a log found larger than the limit at start (what
// an unclean exit leaves; a clean close of the last connection removes it)
// is checkpointed and emptied before anything else. While several seats
// keep writing, none is ever idle and a passive checkpoint never finds the
// log free to restart: a commit that leaves the log past the limit empties
// it with a checkpoint that waits at most kRestartWaitMs for the readers.
// One that cannot is not tried again before the log has doubled, so a read
// held open (which stalls every writer for that wait) costs seats little.
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr int kBusyTimeoutMs = 5000;  // as every connection is opened with
    static constexpr int kLogSizeLimit = 8 * 1024 * 1024;
    static constexpr int kAutoCheckpointPages = 1000;
    static constexpr int kIdleCheckpointMs = 1000;
    static constexpr int kStartCheckpointWaitMs = 500;
    static constexpr int kRestartWaitMs = 100;

    Database(QString databaseName, QString alias, QObject* parent = nullptr);
    ~Database() override;

    const QString& DatabaseName() const { return m_databaseName; }
    const QString& AliasName() const { return m_alias; }
    bool KeepConnection() const { return m_keepConnection; }
    // Whether a commit past the log's limit restarts it (on by default;
    // off only to measure what the log does without).
    void SetRestartLogPastLimit(bool on) { m_restartPastLimit = on; }
    void SetKeepConnection(bool on) { m_keepConnection = on; }

    bool Connected() const;
    // Connects (opening the file, pragmas, schema); throws EDBEngineError,
    // EDatabaseMissing when the file is missing or empty but SetUpBefore().
    // A file this user may not write opens for reading (ReadOnly()).
    void Open();
    // Makes a new, empty database where the old file is missing or empty,
    // on the user's explicit word, and connects to it.
    void CreateNew();
    // A database was set up here before: the settings remember making this
    // file, or the data root holds what a database leaves behind (other
    // files in the database folder, attachments in the store beside it).
    bool SetUpBefore() const;
    // Connected to a file that cannot be written: reading only.
    bool ReadOnly() const { return m_readOnly; }
    // Read only because the folder takes no new files (the log and its
    // index beside the file), though the file itself may be writable.
    bool ReadOnlyFolder() const { return m_readOnlyFolder; }
    // Closes every registered dataset, then the connection.
    void Close();
    void SetConnected(bool on) { on ? Open() : Close(); }

    // The open connection; connects first when needed.
    QSqlDatabase Connection();
    sqlite3* Handle();
    QString FilePath() const;
    QString Folder() const;

    // Reading connections for datasets that fetch lazily: each holds its own
    // snapshot, so rows the program writes meanwhile never show up twice in
    // a result that is still being read. Pooled; query-only.
    // An idle reader keeps the last statement a dataset ran on it, reset,
    // for the next dataset of the same text: a list opened again and again
    // (an import reopens its target every 50 rows) is parsed once.
    sqlite3* AcquireReader();
    void ReleaseReader(sqlite3* reader, sqlite3_stmt* statement = nullptr);
    // The statement the reader kept for exactly this text, now the
    // caller's; null when it kept none.
    sqlite3_stmt* TakeKeptStatement(sqlite3* reader, const QByteArray& sql);

    void RegisterDataset(DatasetHandle* d);
    void UnregisterDataset(DatasetHandle* d);

    // Copies the log into the database file and empties it, waiting at
    // most waitMs for other connections; what they still use is left for
    // the next time. True when every frame of the log was copied.
    bool Checkpoint(int waitMs = 0);

    // Nested transactions become savepoints. A COMMIT that fails rolls the
    // whole transaction back and throws.
    void BeginTransaction();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return m_depth; }
    // Runs `action` once the outermost transaction has committed (at once
    // when none is open); a rollback of the transaction, or of the
    // savepoint it was registered in, drops it. For what must not happen
    // before the rows are gone for good, such as removing their files.
    void AfterCommit(std::function<void()> action);
    // Whether this connection changed a row since the commit whose actions
    // run (outside them: since its last commit not made by an action); an
    // earlier action's writes and commits count.
    bool WrittenSinceCommit();

    static Database* Find(const QString& databaseName);
    // The database of that name, which the caller cannot do without:
    // EDatabaseError ("Database '...' not found") when none is registered.
    static Database& Require(const QString& databaseName);

private:
    // Runs a transaction statement (BEGIN, SAVEPOINT qx_N, RELEASE, ...)
    // through a statement kept prepared: an import opens a savepoint for
    // every row, and parsing the text each time cost more than running it.
    void ExecTransactionStatement(const char* verb, int depth = -1);
    void FinalizeTransactionStatements();
    void OpenForReading(QSqlDatabase& connection);
    // False when the folder refuses the log file that WAL mode needs.
    bool FolderTakesLog(QSqlDatabase& connection);
    void OpenFolderForReading(QSqlDatabase& connection);
    void RememberMade();
    void BoundLog(QSqlDatabase& connection);
    static int LogWritten(void* self, sqlite3* handle, const char* schema, int pages);
    void RestartLogPastLimit(sqlite3* handle, const char* schema, int pages);

    QString m_databaseName;
    QString m_alias;
    bool m_keepConnection = false;
    bool m_mayCreate = false;
    bool m_readOnly = false;
    bool m_readOnlyFolder = false;
    bool m_restartPastLimit = true;
    // The log's limit in pages of this file, and the size at which a
    // restart that found readers in its way is tried again.
    int m_limitPages = 0;
    int m_nextRestartAt = 0;
    // What readers open: the file, or the URI a read-only file needed.
    QString m_readerName;
    int m_depth = 0;
    // The connection's count of changed rows when its last transaction
    // committed.
    qint64 m_changesAtCommit = -1;
    // The prepared transaction statements by their text, on m_txHandle.
    QHash<QByteArray, sqlite3_stmt*> m_txStatements;
    sqlite3* m_txHandle = nullptr;
    // (savepoint depth at registration, action) of AfterCommit.
    QList<QPair<int, std::function<void()>>> m_afterCommit;
    QList<DatasetHandle*> m_datasets;
    QList<sqlite3*> m_idleReaders;
    QHash<sqlite3*, sqlite3_stmt*> m_keptStatements;
    QTimer m_idleCheckpoint;
};

// Binds a value to parameter i (1-based) of a statement.
void BindValue(sqlite3_stmt* stmt, int i, const QVariant& v);
// Reads column i of the current row of a statement.
QVariant ColumnValue(sqlite3_stmt* stmt, int i);

// Rolls back in its destructor unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.BeginTransaction(); }
    ~Transaction() {
        if (!m_done) {
            try { m_db.Rollback(); } catch (...) {}
        }
    }
    void commit() {
        m_db.Commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

// Runs one statement with bound values on a connection; throws on failure.
// Returns the number of rows changed.
int ExecBound(QSqlDatabase& connection, const QString& sql, const QVariantList& params = {});
// Runs one statement on the database's own connection (inside its open
// transaction), the values bound by `bind`, or in the order of the "?"
// marks as BindValue binds them (a text kept as its bytes stays those
// bytes); throws the engine's error. Returns the rows it changed: 0 for a
// statement that writes nothing.
int ExecWrite(Database& database, const QString& sql, const std::function<void(sqlite3_stmt*)>& bind);
int ExecWrite(Database& database, const QString& sql, const QVariantList& params);

}  // namespace db
