#pragma once

#include "QXFunRecords.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {
class DataSet;
class Field;
}  // namespace db

// True for a plain SQL name (table, column, optionally with its alias).
bool IsSqlName(const QString& s);

// The row a condition is built from: the query's current row, or a table
// of values in a test. Names are matched without regard to case.
class TConditionRow {
public:
    virtual ~TConditionRow() = default;
    virtual bool HasField(const QString& name) const = 0;
    // The field's text, as a check compares it; none without the field.
    virtual std::optional<QString> Text(const QString& name) const = 0;
    // The value the stored row is found by (for a changed row, its value
    // when the edit began), as ComparedValue gives it; none without the field.
    virtual std::optional<QVariant> KeyValue(const QString& name) const = 0;
};

// A dataset's current row. With a snapshot that holds one value per field,
// the key values are the snapshot's (the row as it was read).
class TDataSetRow : public TConditionRow {
public:
    explicit TDataSetRow(const db::DataSet& row, const QVariantList* snapshot = nullptr);
    bool HasField(const QString& name) const override;
    std::optional<QString> Text(const QString& name) const override;
    std::optional<QVariant> KeyValue(const QString& name) const override;

private:
    const db::DataSet& m_row;
    const QVariantList* m_snapshot;
};

// How the query finds and compares stored rows: the condition of a check,
// the key condition read from the window's modify statement, and how a
// value of the row compares with the stored one.
namespace QueryConditions {

// The field a column reference names, and the column a condition writes:
// "QX_DOC.DOC_ID" is the field DOC_ID (unless the row has a field of the
// whole name) and the column DOC_ID of the one table written. The field is
// empty when the row has none.
struct TResolvedColumn {
    QString field;
    QString column;
};
TResolvedColumn ResolveColumn(const TConditionRow& row, const QString& reference);

// A value as a key compares it: numbers as numbers, bytes that a text
// would not give back as stored, the rest as the field's text; null stays
// null.
QVariant ComparedValue(const db::Field& field, const QVariant& value);
// A stored value is still the one this seat read: the same bytes, or for
// texts and numbers the same text (the window's statement may give a column
// another type than the table has).
bool StillAsRead(const db::Field& mine, const QVariant& read, const db::Field& stored);

// One field test of a save, by the field's description: a required field
// needs a value, a number field text that reads as a number, a date field
// a date in the form in force.
struct TFieldTest {
    QString failure;  // the prompt; empty when the field passes
    QString date;     // a date field's value as "yyyy-MM-dd", written back
};
// `shown` gives the text of the field's edit control: a required field
// passes while it shows text that has not reached the field yet.
TFieldTest TestField(const TFieldsData& d, const QString& text, const std::function<QString()>& shown);

// The statement of one check: its head, the compared fields joined with
// " and ", its extra condition. Empty when the row lacks the trigger field,
// a compared field is empty and the check skips then, or a column is no
// plain name. `changed` tells whether a compared value differs from its
// value when the edit began (always, for a new row).
TSqlCondition BuildCheckWhere(const TCheckData& check, const TConditionRow& row, bool isNew, bool& changed);

// The key condition of the row: each "column = ..." pair after WHERE in
// the modify statement, joined with " AND ", the column compared with the
// row's key value (IS NULL for a null). Empty without SET and WHERE, or
// when a column names no field of the row.
TSqlCondition BuildKeyWhere(const QStringList& modifySql, const TConditionRow& row);

}  // namespace QueryConditions
