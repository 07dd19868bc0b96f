/*
 * Stores report templates as files in a folder or as rows of a table, and guards a save against a
 * change made meanwhile. Ids pass FilePath before they become a path, and table names pass
 * CheckTable before they go into SQL. A caller takes a stamp when it reads a template; at the save
 * it opens InOneTransaction, takes the stamp again, calls RequireUnchanged and only then writes.
 * Message boxes raised in that transaction are queued and shown after it has ended.
 */
#include "TemplateStoreUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QList>

namespace {

// Where the installation's templates are among the resources.
const QString kShippedPrefix = QStringLiteral(":/templates/");

// Keeps the message boxes of a transaction until it has ended.
class THeldMessages : public QXFun::MessagePresenter {
public:
    struct Held {
        QXFun::MessageKind kind;
        QString caption;
        QString text;
    };
    bool Show(QXFun::MessageKind kind, QWidget*, const QString& caption, const QString& text) override {
        held.append({kind, caption, text});
        return false;
    }
    QList<Held> held;
};

// Puts a THeldMessages in place of the current presenter for its own lifetime, then puts the old
// one back and replays what was queued, in the order it came.
class THoldMessages {
public:
    THoldMessages() {
        auto mine = std::make_unique<THeldMessages>();
        m_mine = mine.get();
        m_previous = QXFun::SetMessagePresenter(std::move(mine));
    }
    ~THoldMessages() {
        // Copied first: putting the old presenter back destroys the one m_mine points to, and its
        // list with it. The boxes below then go to the real presenter.
        const QList<THeldMessages::Held> held = m_mine->held;
        QXFun::SetMessagePresenter(std::move(m_previous));
        for (const THeldMessages::Held& m : held) {
            if (m.kind == QXFun::MessageKind::Error) QXFun::ShowError(m.text);
            else QXFun::ShowWarning(m.caption, m.text);
        }
    }
    THoldMessages(const THoldMessages&) = delete;
    THoldMessages& operator=(const THoldMessages&) = delete;

private:
    // Not owned: the presenter belongs to QXFun from the constructor to the destructor.
    THeldMessages* m_mine;
    std::unique_ptr<QXFun::MessagePresenter> m_previous;
};

// A table name cannot be bound as a parameter and is pasted into the statement text, so each
// function that does so calls this first.
void CheckTable(const QString& databaseName, const QString& table) {
    if (!TemplateStore::IsTemplateTable(databaseName, table))
        throw EDatabaseError(QStringLiteral("'%1' is no table of report templates").arg(table));
}

QByteArray HashOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

db::Database& DatabaseNamed(const QString& databaseName) {
    return db::Database::Require(databaseName);
}

}  // namespace

namespace TemplateStore {

QString FilePath(const QString& folder, const QString& printId) {
    // ".." or a separator would lead out of the folder, and a NUL could cut the name short. "R1"
    // gives the folder's R1, "a/R1" gives an empty path.
    if (printId.isEmpty() || printId == QLatin1String(".") || printId == QLatin1String("..") ||
        printId.contains(QLatin1Char('/')) || printId.contains(QLatin1Char('\\')) || printId.contains(QChar(0)))
        return QString();
    return QDir(folder).filePath(printId);
}

QStringList ShippedIds() { return QDir(kShippedPrefix).entryList(QDir::Files, QDir::Name); }

QByteArray ShippedTemplate(const QString& printId) {
    // FilePath serves only as the test of the id here; an id it refuses gives the same empty
    // result as a resource that does not exist.
    if (FilePath(kShippedPrefix, printId).isEmpty()) return QByteArray();
    QFile f(kShippedPrefix + printId);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool InstallShipped(const QString& folder, const QString& printId) {
    const QString path = FilePath(folder, printId);
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path)) return true;
    const QByteArray bytes = ShippedTemplate(printId);
    if (bytes.isEmpty()) return false;
    // QSaveFile creates no folders, so the template folder has to exist before the open.
    QDir().mkpath(folder);
    // Written whole, so a failed copy leaves nothing that looks like a
    // template; a file that came meanwhile is kept.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
    if (QFileInfo::exists(path)) {
        out.cancelWriting();
        return true;
    }
    return out.commit();
}

QString ExistingFile(const QString& folder, const QString& printId) {
    if (InstallShipped(folder, printId)) return FilePath(folder, printId);
    // The path is built without FilePath, which is empty for a refused id; the prompt can so name
    // what was asked for. A failed copy ends here too.
    QXFun::ShowPrompt(QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(QDir(folder).filePath(printId)) +
                      QStringLiteral("\r\n没有找到报表模版文件"));
    return QString();
}

bool IsTemplateTable(const QString& databaseName, const QString& table) {
    if (!IsSqlName(table) || table.contains(QLatin1Char('.'))) return false;
    // A table that does not exist has no columns and counts 0, one with only one of the two counts
    // 1; both are refused.
    const QString found = QXFun::GetString(
        databaseName,
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name IN ('PRINT_ID', 'PRINT_TABLE') "
                       "COLLATE NOCASE"),
        {table});
    return found == QLatin1String("2");
}

std::optional<QByteArray> ReadFromTable(const QString& databaseName, const QString& table, const QString& printId) {
    CheckTable(databaseName, table);
    const QVariant row = QXFun::GetRow(
        databaseName, QStringLiteral("SELECT PRINT_ID, PRINT_TABLE FROM %1 WHERE PRINT_ID = ?").arg(table), {printId});
    // No row gives nullopt, while a row whose PRINT_TABLE is NULL gives an empty array: the
    // template is there but has no bytes.
    if (row.isNull()) return std::nullopt;
    return row.toList().value(1).toByteArray();
}

bool OpenFromTable(const QString& databaseName, const QString& table, const QString& printId, QBuffer& buffer) {
    const std::optional<QByteArray> stream = ReadFromTable(databaseName, table, printId);
    if (!stream) {
        QXFun::ShowPrompt(QStringLiteral("数据库里没有找到报表模版文件"));
        return false;
    }
    // The buffer has to be closed on entry, since QBuffer takes no new data while it is open.
    buffer.setData(*stream);
    return buffer.open(QIODevice::ReadOnly);
}

void WriteToTable(db::Database& database, const QString& table, const QString& printId, const QByteArray& stream) {
    CheckTable(database.DatabaseName(), table);
    QSqlDatabase c = database.Connection();
    // An update that reaches no row means the template is not stored yet, and only then is the row
    // inserted. The caller's transaction keeps the two statements together.
    if (db::ExecBound(c, QStringLiteral("UPDATE %1 SET PRINT_TABLE = ? WHERE PRINT_ID = ?").arg(table),
                      {stream, printId}) == 0)
        db::ExecBound(c, QStringLiteral("INSERT INTO %1 (PRINT_ID, PRINT_TABLE) VALUES (?, ?)").arg(table),
                      {printId, stream});
}

void DeleteFromTable(db::Database& database, const QString& table, const QString& printId) {
    CheckTable(database.DatabaseName(), table);
    QSqlDatabase c = database.Connection();
    db::ExecBound(c, QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = ?").arg(table), {printId});
}

TStamp StampOfFile(const QString& path) {
    TStamp stamp;
    const QFileInfo info(path);
    stamp.Where = info.absoluteFilePath();
    // A missing file keeps the default size, time and hash, which is just what RequireUnchanged
    // expects of a place where nothing was read.
    if (!info.isFile()) return stamp;
    QFile f(path);
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified().toMSecsSinceEpoch();
    // An unreadable file has no hash; it still is not what was read.
    if (f.open(QIODevice::ReadOnly)) stamp.Hash = HashOf(f.readAll());
    return stamp;
}

TStamp StampOfRow(const QString& table, const QString& printId, const std::optional<QByteArray>& stream) {
    TStamp stamp;
    // The table name goes in upper case, so two spellings of one table give the same place; the id
    // keeps its case.
    stamp.Where = table.toUpper() + QLatin1Char('\n') + printId;
    if (!stream) return stamp;
    stamp.Exists = true;
    stamp.Size = stream->size();
    stamp.Hash = HashOf(*stream);
    return stamp;
}

TStamp StampInTable(db::Database& database, const QString& table, const QString& printId) {
    return StampOfRow(table, printId, ReadFromTable(database.DatabaseName(), table, printId));
}

void RequireUnchanged(const TStamp& read, const TStamp& now) {
    TStamp expected;
    expected.Where = now.Where;
    // A stamp of another place says nothing about this one. Read as A and saved as B, the template
    // is expected to be absent at B, so a B that exists is refused. For a file the time stamp
    // counts too: the same bytes written again are a change.
    if (read.Where == now.Where) expected = read;
    if (expected == now) return;
    QXFun::ShowPrompt(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
    Abort();
}

void InOneTransaction(const QString& databaseName, const std::function<void(db::Database&)>& body) {
    db::Database& database = DatabaseNamed(databaseName);
    // Declared before the transaction and so destroyed after it: the queued boxes appear once the
    // commit or the rollback is done. Swapping the two lines would show them while the transaction
    // is open.
    const THoldMessages hold;
    db::Transaction t(database);
    body(database);
    t.commit();
}

}  // namespace TemplateStore
