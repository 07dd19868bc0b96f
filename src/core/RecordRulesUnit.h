#pragma once

#include "QXFunRecords.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class QObject;
namespace db {
class DataSet;
class UpdateSql;
}  // namespace db

// The small records every data window hands its query, written once: a
// column description, a value rule, a uniqueness check, the audit edit
// rules and the statements that write a table's row; plus the columns a
// table really has, and a dataset of rows a window made itself.
namespace RecordRules {

TFieldsData Described(const QString& name, const QString& caption, const QString& letter = QStringLiteral("C"),
                      bool required = false, bool visible = true, const QString& findKind = QString());

TInsertData Rule(const QString& field, const QString& kind, const QString& value = QString(), int digits = 0);

// A check that refuses a row when another one holds the same values in
// `columns` (kind "C"); its statement selects `keyColumn` from `table`.
TCheckData Unique(const QString& table, const QString& keyColumn, const QStringList& columns, const QString& message);

// EDIT_NAME and EDIT_DATE from the run context, set on every edit.
TEditDataArray AuditEdits();
// CREATE_NAME and CREATE_DATE from the run context, behind the record
// identifier of rule "T" with 12 characters.
TInsertDataArray RecordInserts(const QString& recordIdColumn, int extra = 0);

// The update object's three statements over `columns`, the changed row
// found by `keyWhere` (": OLD_" names the values the edit began with).
void SetWriteStatements(db::UpdateSql* update, const QString& table, const QStringList& columns,
                        const QString& keyWhere);

// The columns the table has, in its order; what a configuration names is
// checked against them before it enters a statement.
QStringList TableColumns(const QString& databaseName, const QString& table);
// The table's own spelling of a column (any case, blanks around it
// ignored), or empty when it has no such column.
QString TableSpelling(const QStringList& tableColumns, const QString& name);

// A dataset holding rows in memory only (no table behind it), for the
// exports of rows a window made; it belongs to `parent`.
db::DataSet* MemoryRows(QObject* parent, const QStringList& fields, const std::vector<QStringList>& rows);

}  // namespace RecordRules
