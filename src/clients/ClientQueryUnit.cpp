/*
 * Writes the SQL that saves client rows and sets the values stamped on new and edited ones.
 * FillStatements builds insert, update and delete from one column list, and the two public
 * functions differ in the list they give it. SetClientStatements also ties the update object to
 * the query; SetClientMoneyStatements only exchanges the statements of the object it is given.
 */
#include "ClientQueryUnit.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"

#include <QStringList>

namespace {

// A column left out here is neither inserted nor updated, even if the query reads it. The stamped
// columns must therefore be listed too, or their values would not reach the table.
QStringList WrittenColumns() {
    QStringList c{"CLIENT_RECORD_ID", "CLIENT_REGION_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME",
                  "CLIENT_PHONE", "CLIENT_PHONE_NEW", "CLIENT_ADD", "CLIENT_EMPLOYEE_NAME", "CLIENT_KICKBACK_MONEY",
                  "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"};
    for (int n = 1; n <= 3; ++n) c << QStringLiteral("DATE_FIELD%1").arg(n);
    for (int n = 1; n <= 9; ++n) c << QStringLiteral("TEXT_FIELD%1").arg(n);
    c << QStringLiteral("TEXT_NOTE");
    for (int n = 1; n <= 3; ++n) c << QStringLiteral("NUMBER_FIELD%1").arg(n);
    c << QStringLiteral("CREATE_NAME") << QStringLiteral("CREATE_DATE") << QStringLiteral("EDIT_NAME")
      << QStringLiteral("EDIT_DATE");
    return c;
}

// Update and delete by the old CLIENT_RECORD_ID, insert of `columns`.
void FillStatements(db::UpdateSql* update, const QStringList& columns) {
    // CLIENT_ID becomes "CLIENT_ID = :CLIENT_ID" in the update and ":CLIENT_ID" in the insert. One
    // loop fills both lists, so the insert's values keep the order of its columns.
    QStringList sets, marks;
    for (const QString& c : columns) {
        sets << QStringLiteral("  %1 = :%1").arg(c);
        marks << QLatin1Char(':') + c;
    }
    // CLIENT_RECORD_ID is itself among the columns set, so the row has to be found by the value it
    // had before the edit.
    update->ModifySQL = {QStringLiteral("UPDATE QX_CLIENT_TABLE SET"), sets.join(QStringLiteral(",\n")),
                         QStringLiteral("WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID")};
    update->InsertSQL = {QStringLiteral("INSERT INTO QX_CLIENT_TABLE (") + columns.join(QStringLiteral(", ")) +
                             QLatin1Char(')'),
                         QStringLiteral("VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')')};
    update->DeleteSQL = {QStringLiteral("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID")};
}

}  // namespace

// All three statements are assigned anew: an object filled by SetClientStatements stops writing
// the other columns until that function fills it again.
void SetClientMoneyStatements(db::UpdateSql* update) {
    FillStatements(update, {QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_RECORD_ID"),
                            QStringLiteral("CLIENT_KICKBACK_MONEY"), QStringLiteral("CLIENT_REAL_MONEY"),
                            QStringLiteral("CLIENT_PAY_MONEY"), QStringLiteral("CLIENT_OWE_MONEY")});
}

void SetClientStatements(TQXQuery* query, db::UpdateSql* update) {
    query->SetTableName(QStringLiteral("QX_CLIENT_TABLE"));
    FillStatements(update, WrittenColumns());
    query->SetUpdateObject(update);

    TInsertDataArray inserts(3);
    // No value is given, because the identifier is made as a time stamp for each new row.
    inserts[0].FieldName = QStringLiteral("CLIENT_RECORD_ID");
    inserts[0].Kind = QStringLiteral("T");
    inserts[0].Digits = 12;
    // The query takes its own user and date when the row is added.
    inserts[1].FieldName = QStringLiteral("CREATE_NAME");
    inserts[1].Kind = QStringLiteral("A");
    inserts[1].Value = RunContext.UserName;
    inserts[2].FieldName = QStringLiteral("CREATE_DATE");
    inserts[2].Kind = QStringLiteral("A");
    inserts[2].Value = RunContext.Today;
    query->SetInsertData(inserts);
    TEditDataArray edits(2);
    edits[0].FieldName = QStringLiteral("EDIT_NAME");
    edits[0].Value = RunContext.UserName;
    edits[1].FieldName = QStringLiteral("EDIT_DATE");
    edits[1].Value = RunContext.Today;
    query->SetEditData(edits);
}
