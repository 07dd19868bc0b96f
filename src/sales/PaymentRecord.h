#pragma once

#include "core/QXFunRecords.h"

#include <QString>

class TQXQuery;
namespace db {
class UpdateSql;
}  // namespace db

// The payment record as every payment window holds it, without a window:
// one row of QX_CLIENT_PAY_MONEY_TABLE, a payment against one sale, counted
// only once verified.
namespace PaymentRecord {

extern const char* const kTable;  // "QX_CLIENT_PAY_MONEY_TABLE"

// The descriptions in the grid's order (STATUS with the footer "合计:",
// PAY_MONEY_NUMBER a ledger money column with the footer sum), then the
// three key columns described, required and hidden.
TFieldsDataArray Fields();
// The descriptions of `columns` in that order: a payment column as Fields()
// describes it, CLIENT_ID and CLIENT_NAME of the joined client under the
// run context's captions of the client columns.
TFieldsDataArray FieldsOf(const QStringList& columns);
// CREATE_NAME, CREATE_DATE, PAY_MONEY_DATE, STATUS "未审核" and the
// 12-digit time stamp of PAY_RECORD_ID.
TInsertDataArray Inserts();
TEditDataArray Edits();
// PAY_RECORD_ID unique over the table ("纪录编号重复").
TCheckDataArray Checks();

// Every column, the row found by its three key columns as the edit began.
void SetStatements(db::UpdateSql* update);
// STATUS, VERIFY_NAME and VERIFY_DATE, found by SELL_RECORD_ID and
// PAY_RECORD_ID (UpStatus).
void SetStatusStatements(db::UpdateSql* update);

// The payments of one sale of one client by date, then bill number, every
// column in the order of Fields().
TSqlCondition SalePayments(const QString& clientRecordId, const QString& sellRecordId);
// Every payment of one client, over all its sales, in the same order.
TSqlCondition ClientPayments(const QString& clientRecordId);

// Sets `query` up as a payment window's query: table, descriptions, rules,
// the edit status "未审核", `ordinary` in force. Returns UpStatus, made as a
// child of the query.
db::UpdateSql* PrepareQuery(TQXQuery& query, db::UpdateSql* ordinary);

}  // namespace PaymentRecord
