/*
 * Fills plain records from the caller's arguments and builds SQL as text. Table and column names
 * go straight into that text, while row values stay behind as ":NAME" marks to be bound when a
 * statement runs. Names from outside therefore have to pass TableSpelling, which looks them up in
 * the list TableColumns read from the table. The audit rules take the user name and day that
 * RunContext holds when they are called, so both must be set before.
 */
#include "RecordRulesUnit.h"

#include "DMUnit.h"
#include "QXFun.h"
#include "RunContext.h"

#include "platform/db/DataSet.h"

namespace RecordRules {

TFieldsData Described(const QString& name, const QString& caption, const QString& letter, bool required, bool visible,
                      const QString& findKind) {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldKind = letter;
    d.Required = required;
    d.Visible = visible;
    d.FindKind = findKind;
    return d;
}

TInsertData Rule(const QString& field, const QString& kind, const QString& value, int digits) {
    TInsertData r;
    r.FieldName = field;
    r.DisplayName = field;
    r.Kind = kind;
    r.Value = value;
    r.Digits = digits;
    return r;
}

// The statement stops right after "WHERE " on purpose: the columns to compare are listed in Fields
// instead, one slot for each, until either the columns or the slots run out.
TCheckData Unique(const QString& table, const QString& keyColumn, const QStringList& columns, const QString& message) {
    TCheckData c;
    c.SelectText = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(keyColumn, table);
    // With an empty list the index is -1, for which value() gives empty text where [] would be out
    // of range.
    c.TriggerField = columns.value(columns.size() - 1);
    for (int i = 0; i < columns.size() && i < int(c.Fields.size()); ++i) {
        c.Fields[size_t(i)].FieldName = c.Fields[size_t(i)].ColumnName = columns[i];
        c.Fields[size_t(i)].FieldKind = QStringLiteral("C");
    }
    c.FailWhenFound = true;
    c.Message = message;
    return c;
}

TEditDataArray AuditEdits() {
    TEditDataArray edits(2);
    edits[0] = {QStringLiteral("EDIT_NAME"), QString(), RunContext.UserName};
    edits[1] = {QStringLiteral("EDIT_DATE"), QString(), RunContext.Today};
    return edits;
}

// The first three slots are fixed and `extra` adds untouched ones behind them: with 2 the array
// has five, and the caller fills indexes 3 and 4.
TInsertDataArray RecordInserts(const QString& recordIdColumn, int extra) {
    TInsertDataArray inserts(3 + extra);
    inserts[0] = Rule(recordIdColumn, QStringLiteral("T"), QString(), 12);
    inserts[1] = Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
    inserts[2] = Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), RunContext.Today);
    return inserts;
}

// `keyWhere` must bring its own "where", as it lands directly behind "delete from T ". Columns A
// and B give "update T set A = :A, B = :B" with the key on a second line; an empty list would
// leave "set" with nothing behind it.
void SetWriteStatements(db::UpdateSql* update, const QString& table, const QStringList& columns,
                        const QString& keyWhere) {
    QStringList sets, values;
    for (const QString& c : columns) {
        sets << c + QStringLiteral(" = :") + c;
        values << QLatin1Char(':') + c;
    }
    update->ModifySQL = {QStringLiteral("update %1 set ").arg(table) + sets.join(QStringLiteral(", ")), keyWhere};
    update->InsertSQL = {QStringLiteral("insert into %1 (").arg(table) + columns.join(QStringLiteral(", ")) +
                             QLatin1Char(')'),
                         QStringLiteral("values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')};
    update->DeleteSQL = {QStringLiteral("delete from %1 ").arg(table) + keyWhere};
}

QStringList TableColumns(const QString& databaseName, const QString& table) {
    QStringList names;
    // LIMIT 0 fetches no row, yet the result still carries the table's columns.
    auto columns = QXFun::OpenSql(databaseName, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
    for (db::Field* f : columns->FieldList()) names << f->FieldName();
    return names;
}

QString TableSpelling(const QStringList& tableColumns, const QString& name) {
    const QString wanted = name.trimmed();
    for (const QString& c : tableColumns)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0) return c;
    return QString();
}

db::DataSet* MemoryRows(QObject* parent, const QStringList& fields, const std::vector<QStringList>& rows) {
    QStringList columns;
    for (const QString& f : fields) columns << QStringLiteral("'' AS ") + f;
    auto* d = new db::DataSet(parent);
    d->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // Constant columns under WHERE 0 give an open dataset that has the wanted fields and no row.
    // The names become aliases without quotes, so they must be plain identifiers.
    d->SetSQLText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" WHERE 0"));
    d->Open();
    // Without an update object the rows stay in the dataset's cache.
    for (const QStringList& values : rows) {
        d->Append();
        // A row shorter than `fields` is filled up with empty text; values beyond the last field
        // are left out.
        for (int i = 0; i < fields.size(); ++i) d->Fields(i)->SetAsString(values.value(i));
        d->Post();
    }
    // Appending leaves the cursor on the last row, so a reader starting there would miss the
    // earlier ones.
    d->First();
    return d;
}

}  // namespace RecordRules
