#pragma once

#include "core/QXFunRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// The lists of all sales and of all payments below the client region tree,
// as data without widgets: the joined statement, the region part that
// follows the tree, the search, and the sort asked once per search.
namespace SalesList {

// Every sale column, the calculated ones included (SaleRecord::Rows), as A
// with six columns of its client B and the client's region name, joined
// by the client; conditions follow with " AND ".
QString SaleSource();

// What a build of a list starts from.
struct TListState {
    QString Node;           // the tree's selected node
    QString LastBuiltNode;  // the node of the last build since the last search; empty: none
    bool Open = false;      // the list's query is open
    TSqlCondition Search;   // the search condition in its parentheses; empty: none
    QString SortText;       // the order kept; empty: to be chosen
};

// What a build makes of it.
struct TListBuild {
    bool Build = false;       // false: the list stands as it is
    TSqlCondition Region;     // the region part of this build
    TSqlCondition Statement;  // source, " AND " conditions, order; values bound
    QString SortText;         // the order to keep until the next search
};

// The region part: only when the node differs from the one of the last
// build and a last build exists, the node and its descendants on
// B.CLIENT_REGION_ID (none for the top node). So a search runs over every
// region until the node changes.
TSqlCondition RegionPart(const QString& node, const QString& lastBuiltNode);

// A build over `source`: none while the list is open for the node of the
// last build; else the search and the region part, and the order kept or,
// when none is, the one `chooseOrder` gives (asked only then).
TListBuild BuildQuery(const QString& source, const TListState& state, const std::function<QString()>& chooseOrder);

// The sale list's six orders: "按销售日期排序", "按单据编号排序",
// "按优惠金额排序", "按实售金额排序", "按未付金额排序", "按已付金额排序".
QStringList SaleSortCaptions();
// The order of a choice (1..6), dates newest first when `dateDescending`;
// any other choice (the question closed) " ORDER BY A.SELL_DATE,A.SELL_ID".
QString SaleOrder(int choice, bool dateDescending);
// Asks "排序方式选择" over the six and gives the order.
QString ChooseSaleOrder(bool dateDescending);

// After the opening search was cancelled: a condition no generated
// identifier meets and its order.
TSqlCondition SaleNoRows();
inline constexpr const char* kSaleNoRowsOrder = " ORDER BY SELL_ID";

}  // namespace SalesList
