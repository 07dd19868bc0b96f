/*
 * Composes the names, widths and DDL of the pick-list tables from a few parts per record kind and
 * one fixed list. NamesOf supplies the parts, TextFieldPickList joins them for one column, and
 * AllPickLists strings the results together with the vocabularies. PickListSchemaSql then pours
 * each entry into the single shape kShape. It only builds text; running the DDL is left to the
 * caller.
 */
#include "PickListTables.h"

namespace {

struct KindNames {
    const char* table;   // QX_<KIND>_TEXT_FIELD<n>_TABLE
    const char* prefix;  // of the value column: <PREFIX>TEXT_FIELD<n>
    int count;
    int wideFrom;        // from this column on the record column holds 160
};

KindNames NamesOf(TTextFieldKind kind) {
    switch (kind) {
    case TTextFieldKind::Client: return {"CLIENT", "", 9, 9};
    case TTextFieldKind::Employee: return {"EMPLOYEE", "EMPLOYEE_", 12, 11};
    case TTextFieldKind::Demand: return {"DEMAND", "DEMAND_", 12, 11};
    case TTextFieldKind::Truck: return {"TRUCK", "TRUCK_", 12, 11};
    }
    return {"CLIENT", "", 9, 9};
}

// %1 is the value column and %2 its width, each used twice. The CHECK enforces the width even on a
// database that, like SQLite, ignores the number in VARCHAR.
const char* const kShape =
    " (\n"
    "  %1 VARCHAR(%2) NOT NULL PRIMARY KEY CHECK (length(%1) <= %2),\n"
    "  CREATE_NAME VARCHAR(20) CHECK (length(CREATE_NAME) <= 20),\n"
    "  CREATE_DATE DATETEXT,\n"
    "  EDIT_NAME VARCHAR(20) CHECK (length(EDIT_NAME) <= 20),\n"
    "  EDIT_DATE DATETEXT\n"
    ");\n";

}  // namespace

int TextFieldCount(TTextFieldKind kind) { return NamesOf(kind).count; }

// Does not check n; the caller keeps it within 1 to TextFieldCount. Employee column 11 gives
// QX_EMPLOYEE_TEXT_FIELD11_TABLE, EMPLOYEE_TEXT_FIELD11 and width 160.
TPickListTable TextFieldPickList(TTextFieldKind kind, int n) {
    const KindNames k = NamesOf(kind);
    TPickListTable t;
    t.Table = QStringLiteral("QX_%1_TEXT_FIELD%2_TABLE").arg(QLatin1String(k.table)).arg(n);
    t.Column = QStringLiteral("%1TEXT_FIELD%2").arg(QLatin1String(k.prefix)).arg(n);
    t.Width = n >= k.wideFrom ? 160 : 50;
    return t;
}

// Several lists share the column AWAKE_RESULT, so only the table name identifies a list.
const QList<TPickListTable>& VocabularyPickLists() {
    static const QList<TPickListTable> lists = {
        {QStringLiteral("QX_PAY_MONEY_NAME_TABLE"), QStringLiteral("PAY_MONEY_NAME"), 60},
        {QStringLiteral("QX_PAY_MODEL_TABLE"), QStringLiteral("PAY_MODEL"), 20},
        {QStringLiteral("QX_CLIENT_AWAKE_NAME_TABLE"), QStringLiteral("AWAKE_NAME"), 120},
        {QStringLiteral("QX_CAR_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120},
        {QStringLiteral("QX_ROOM_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120},
        {QStringLiteral("QX_CLIENT_AWAKE_RESULT_TABLE"), QStringLiteral("AWAKE_RESULT"), 120},
        {QStringLiteral("QX_ADJUNCT_REPAIR_DATE_TABLE"), QStringLiteral("ADJUNCT_REPAIR_DATE"), 10},
    };
    return lists;
}

QList<TPickListTable> AllPickLists() {
    QList<TPickListTable> all;
    for (TTextFieldKind kind :
         {TTextFieldKind::Client, TTextFieldKind::Employee, TTextFieldKind::Demand, TTextFieldKind::Truck})
        for (int n = 1; n <= TextFieldCount(kind); ++n) all << TextFieldPickList(kind, n);
    return all + VocabularyPickLists();
}

// IF NOT EXISTS leaves an existing table as it is, so a width changed here does not reach a
// database that already has the table.
QByteArray PickListSchemaSql() {
    QString sql = QStringLiteral("-- Pick lists: one allowed value a row, the value as the key.\n");
    for (const TPickListTable& t : AllPickLists())
        sql += QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.Table +
               QString::fromLatin1(kShape).arg(t.Column).arg(t.Width);
    return sql.toUtf8();
}
