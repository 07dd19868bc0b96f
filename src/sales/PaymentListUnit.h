#pragma once

#include "core/QXFunRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The payments list of all clients as data, without widgets: the joined
// statement, its column descriptions (grid, query and search share them),
// the print entries, the sort clauses and the rule by which the list is
// built again when the region node or the search changes.
namespace PaymentList {

// The client columns the list shows, captioned by the caller (the client
// field configuration); a column whose caption is missing or empty gets
// an empty one, and the contact, phone and address columns are described
// only with a caption.
using TClientCaptions = QHash<QString, QString>;

// The descriptions in the grid's order: the payment, its client and region
// name, then the four keys (the two record keys required), hidden.
// Payment columns are searched behind A, client columns behind B.
TFieldsDataArray Fields(const TClientCaptions& captions);
// The printable fields of the templates (dataset "D", master and detail),
// in the order of the descriptions, the keys left out.
QList<TPrintFields> PrintFields(const TFieldsDataArray& fields);

// The payments (A) with their clients (B) and the client's region name,
// the columns in the order of `fields`; the conditions follow.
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

// What the list is built from and what the last build left.
struct TListState {
    QString Node = QStringLiteral("G001");  // the selected region node
    QString LoadedNode;                     // the node of the last build; empty before the first
    bool LoadedSinceSearch = false;
    TSqlCondition Search;  // in parentheses, or none for all data
    QString SortText;      // " ORDER BY ..."; empty until chosen
};

struct TBuild {
    bool Rebuild = false;  // false: only the condition line is shown again
    TSqlCondition Statement;
};

// The next build of the list. Nothing is built while the list is open on
// the node of the last build and no search came since. A region part joins
// the conditions only when the node changed since a previous build (the
// node and every region below it, bound; none for the top node), so a
// search covers all regions until another node is chosen. The sort clause
// is asked (`askSort` answers 1..4, 0 for cancelled) while none is kept.
// The statement is `source` with the conditions and the order; the state
// records the build.
TBuild BuildQuery(TListState& state, const QString& source, bool listOpen, bool dateDescending,
                  const std::function<int()>& askSort);

// A confirmed search: its condition (none for all data) replaces the old
// one, the sort is asked again at the next build.
void Searched(TListState& state, const TSqlCondition& condition);

}  // namespace PaymentList
