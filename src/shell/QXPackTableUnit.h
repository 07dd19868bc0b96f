#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace db {
class Database;
}

// The tables of a database: the names it holds, sqlite's own left out, in
// name order.
QStringList DatabaseTables(db::Database& database);
// Whether the database holds the table (names compare without regard to
// case, as SQLite's do).
bool HoldsTable(db::Database& database, const QString& table);

// Runs one statement with bound values on the connection and hands back
// its result, forward only; raises the engine's error on failure.
QSqlQuery RunBound(QSqlDatabase& connection, const QString& sql, const QVariantList& params = {});

// Gets the database file ready to be copied or rewritten: every dataset
// and pooled reader closed, then the write-ahead log folded into the file
// and emptied, so the file alone holds the whole database. Raises
// EDatabaseError("表必须以独占方式打开") when another connection still
// reads or writes it, and the engine's error for any other failure.
void QuiesceDatabase(db::Database& database);

// Keeps the database file as it is while the database folder is copied:
// a read on a connection of its own, begun once the log is folded in,
// keeps every other seat's checkpoint from writing into the file until
// the copy is done. Their commits go on into the log, which the copy takes
// after the file, so file and log together restore one sound database.
// Where no read can begin (a file this user may only read, say), the copy
// goes on as it would without one.
class TFileSnapshot {
public:
    explicit TFileSnapshot(db::Database& database);
    ~TFileSnapshot();
    TFileSnapshot(const TFileSnapshot&) = delete;
    TFileSnapshot& operator=(const TFileSnapshot&) = delete;

private:
    QString m_name;
};

// Compacts the whole database file in one step. SQLite keeps one file, so
// there is no packing per table and nothing to leave out.
class TQXPackTable : public QObject {
    Q_OBJECT
public:
    explicit TQXPackTable(QObject* parent = nullptr);

    db::Database* DataBase() const { return m_database; }
    void setDataBase(db::Database* database) { m_database = database; }

    // Raises EDatabaseError("表必须以独占方式打开") while another connection
    // holds the file, the engine's error when compacting fails; nothing is
    // lost either way.
    void PackTables();

private:
    QPointer<db::Database> m_database;
};
