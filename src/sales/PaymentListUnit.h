#pragma once

#include "clients/ClientCaptionsUnit.h"
#include "core/QXFunRecords.h"

#include <QList>
#include <QString>

// The payments list of all clients as data, without widgets: the joined
// statement, its column descriptions (grid, query and search share them),
// the print entries and the sort clauses; it is built by the rule the
// sales list follows (SalesList::BuildQuery).
namespace PaymentList {


// The descriptions in the grid's order: the payment, its client and region
// name, then the four keys (the two record keys required), hidden. The
// client columns are captioned by the client field rows (ClientCaptions);
// the contact, phone and address columns are described only with a
// caption. Payment columns are searched behind A, client columns behind B.
TFieldsDataArray Fields(const ClientCaptions::TFieldRows& clientFields);
// The printable fields of the templates (dataset "D", master and detail),
// in the order of the descriptions, the keys left out.
QList<TPrintFields> PrintFields(const TFieldsDataArray& fields);

// The payments (A) with their clients (B) and the client's region name,
// the columns in the order of `fields`; conditions follow with " AND "
// (SalesList::BuildQuery).
QString ListSource(const TFieldsDataArray& fields);

// The condition no payment meets: the list after a cancelled search.
TSqlCondition NoRows();
// The order kept after a cancelled search at opening.
QString NoRowsOrder();

// The four sort choices of the question "排序方式选择".
QStringList SortCaptions();
// The clause of choice 1..4, dates and bill numbers descending unless
// dates list ascending; any other choice (the question cancelled) by date,
// amount and bill number, ascending.
QString SortClause(int choice, bool dateDescending);

}  // namespace PaymentList
