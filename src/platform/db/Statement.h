#pragma once

#include "Database.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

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

}  // namespace db
