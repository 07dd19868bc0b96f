#pragma once

#include "QXFunRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class DataSet;
class Field;
}  // namespace db

// The statements a query writes with, built as text and the values it
// binds, in the order of its "?" marks; the query runs them inside its
// write transaction. The window's own statements name the row's values as
// ":NAME" and their values before the edit as ":OLD_NAME".
namespace QueryStatements {

// A row as a statement writes it: its fields, with the values to write
// and the values it had before, both by field index.
struct TRowImage {
    QList<db::Field*> fields;
    QVariantList values;
    QVariantList oldValues;
};

// The window's statement with each ":NAME" mark (outside quotes and
// comments) turned into "?" and the row's value for it.
TSqlCondition Bound(const QString& sql, const TRowImage& row);
// The window's insert statement for the row. An empty statement throws.
TSqlCondition Insert(const QStringList& insertSql, const TRowImage& row);
// The window's modify statement setting only the columns whose value
// differs from the old one; its condition finds the row by the old values.
// An empty statement throws.
TSqlCondition Update(const QStringList& modifySql, const TRowImage& row);
// The window's delete statement for the row. An empty statement throws.
TSqlCondition Delete(const QStringList& deleteSql, const TRowImage& row);

// The stored row the key condition finds, every column.
TSqlCondition SelectStored(const QString& table, const TSqlCondition& key);
// The stored row's delete by its key condition.
TSqlCondition DeleteRow(const QString& table, const TSqlCondition& key);
// The stored rows the window's delete statement would delete for the row:
// its table and WHERE as a read of every column. Empty when the statement
// is no plain "DELETE FROM table WHERE ...".
TSqlCondition SelectDeleted(const QStringList& deleteSql, const TRowImage& row);
// The detail rows of a deleted row: those whose key column holds its key
// value. Empty when the table or the column is no plain name.
TSqlCondition DeleteDetails(const QString& detailTable, const QString& keyColumn, const QVariant& keyValue);

// The window's three statements with their first line pointed at `table`
// (the keyword, the table and one blank), for statements written for
// another table; lines without the keyword stay.
QStringList Redirected(const QStringList& lines, const QString& table);
// The table a row write changes: `tableName`, or else the one the modify
// statement names after "update". Empty when neither names one.
QString WriteTable(const QString& tableName, const QStringList& modifySql);

// The values a save through SQL writes into the stored row `stored` (a
// dataset on its table, on the row or empty for a new one), taken from the
// window's row `mine` by field name: the stored values are the old ones,
// and a column the edit left alone keeps its stored bytes.
TRowImage RowToWrite(const db::DataSet& stored, bool found, const db::DataSet& mine, bool isChange);

}  // namespace QueryStatements

// The statement without its outermost ORDER BY (outside quotes and
// brackets), so that it can stand inside a FROM for a count or a sum.
QString StatementWithoutOrderBy(const QString& sql);
