#pragma once

#include "core/QXFunRecords.h"

#include <QString>

class TQXQuery;
namespace db {
class DataSet;
class UpdateSql;
}  // namespace db

// The sale record as every sale window holds it, without a window: its
// columns and their descriptions, the value rules handed to the query, the
// three update descriptions and the calculated columns.
namespace SaleRecord {

extern const char* const kTable;       // "QX_CLIENT_BUY_TABLE"
extern const char* const kUnverified;  // "未审核"
extern const char* const kVerified;    // "已审核"

// The stored columns, in the table's order.
QStringList StoredColumns();

// The sale rows as a table expression, named QX_CLIENT_BUY_TABLE, with the
// calculated columns beside the stored ones: ENDPRODUCT_TYPE_NAME (the
// type's name by ENDPRODUCT_TYPE_ID), ENDPRODUCT_COST_MONEY (quantity x
// cost price) and ENDPRODUCT_GAIN_MONEY (net - cost money), exact and not
// rounded, an empty column counting as 0. Selected from as a table:
// "SELECT * FROM " + Rows() + " WHERE ...". `name` names the expression
// in a join instead (one of the callers' own aliases).
QString Rows(const QString& name = QString::fromLatin1("QX_CLIENT_BUY_TABLE"));
// The sales of one client by date and identifier, the client bound.
TSqlCondition ClientSales(const QString& clientRecordId);

// The 28 descriptions of the sale grid (captions, kinds, required values:
// SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, SELL_RECORD_ID and
// ENDPRODUCT_TYPE_ID, captioned with its own name).
TFieldsDataArray Fields();
// STATUS "未审核", creator and creation date; SELL_RECORD_ID the 12-digit
// time stamp behind `idPrefix` ("S" from the sales list, none elsewhere).
TInsertDataArray Inserts(const QString& idPrefix);
TEditDataArray Edits();
// SELL_RECORD_ID unique ("纪录编号重复").
TCheckDataArray Checks();

// The update descriptions, each finding the row by SELL_RECORD_ID as it was
// when the edit began: every stored column (UpdateSQL1), the status columns
// only (UpStatus), the paid and owed amounts only (UpMoney).
void SetStatements(db::UpdateSql* update);
void SetStatusStatements(db::UpdateSql* update);
void SetMoneyStatements(db::UpdateSql* update);

// The three update descriptions of a sale window.
struct TSaleUpdates {
    db::UpdateSql* UpdateSQL1 = nullptr;
    db::UpdateSql* UpStatus = nullptr;
    db::UpdateSql* UpMoney = nullptr;
};

// Sets `query` up as a sale window's query: table, the descriptions of
// Fields(), the rules above, the edit status "未审核", UpdateSQL1 (the
// window's own) in force. UpStatus and UpMoney are made as children of the
// query. A new row takes SELL_DATE from the query's date when it is
// appended (OnNewRecord), and the cost money and profit of the row being
// edited follow its quantity, cost price and net amount. The window then
// sets the statement (Rows()) and opens the query.
TSaleUpdates PrepareQuery(TQXQuery& query, db::UpdateSql* updateSql1, const QString& idPrefix);

// The calculated columns from the texts of their columns (money parser, no
// number: 0), exact and unrounded, as text without trailing zeros; empty
// when out of range.
QString CostMoney(const QString& numberText, const QString& costPriceText);
QString GainMoney(const QString& realMoneyText, const QString& costMoneyText);
// Writes both into the current row from its columns.
void RecomputeCalculated(db::DataSet& sale);

}  // namespace SaleRecord
