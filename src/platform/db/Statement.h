#pragma once

#include "Database.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <unordered_map>

struct sqlite3_stmt;

namespace db {

// One statement kept prepared on a database's own connection and run again
// with new values, for callers that run the same text many times (the tree
// view's per-node statements, the rights look-up of every window). It lets
// go of the connection when the database disconnects and is prepared anew
// on the next run.
class Statement : public DatasetHandle {
public:
    Statement() = default;
    ~Statement() override;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values (in the order of the "?" marks) and runs the text,
    // prepared anew only when it differs from the last one; throws the
    // engine error. True when a row came.
    bool Exec(Database& database, const QString& sql, const QVariantList& params);
    // Runs a statement that writes (to its end) and returns the rows it
    // changed, as ExecWrite counts them: 0 for one that writes nothing.
    int Write(Database& database, const QString& sql, const QVariantList& params);
    // Steps to the next row; false past the last.
    bool Next();
    QVariant Value(int column) const;
    // Ends the current run (keeps the statement prepared).
    void Reset();
    void Finalize();

    void CloseForDisconnect() override { Finalize(); }

private:
    [[noreturn]] void Fail();

    sqlite3_stmt* m_stmt = nullptr;
    QPointer<Database> m_database;
    QString m_sql;
};

// Statements kept prepared by their text, for a caller that runs the same
// few texts row after row (a query saving many rows: its insert, the read
// of the stored row, a check). Preparing one of them costs more than
// running it. The cache is small and starts afresh when it is full, so
// texts that differ each time (a key of another shape) cannot make it grow.
class StatementCache {
public:
    static constexpr int kMaxStatements = 16;
    // The statement of the text; the reference is good until the next call.
    Statement& Of(const QString& sql);
    // Runs a query on the database's own connection: true when a row came.
    bool Finds(Database& database, const QString& sql, const QVariantList& params);
    // The first column of the first row, null without a row.
    QVariant First(Database& database, const QString& sql, const QVariantList& params);

private:
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements;
};

}  // namespace db
