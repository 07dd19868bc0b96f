#pragma once

#include "GiftRules.h"

#include "core/QXFunRecords.h"

#include <QList>
#include <QString>

// What the gift statistics decide without a window: the totals statement of
// both groupings (per gift name, per client), their orders and when each is
// asked, and the statement and header of the detail list behind a total
// row.
namespace GiftTotals {

// The rights pair of the statistics window.
extern const char* const kGroup;    // "数据统计报表"
extern const char* const kProgram;  // "客户礼品赠送统计报表"

enum class TGrouping { ByGift, ByClient };

// The four orders of a grouping ("按礼品名称排序" ...), each with its ORDER
// BY text; the question's caption is "排序选择窗口".
struct TOrderEntry {
    QString Caption;
    QString OrderBy;
};
QList<TOrderEntry> OrderEntries(TGrouping grouping);
// The order after the question: the chosen entry (1-based), or the previous
// order when the question was closed (0).
QString ChosenOrder(TGrouping grouping, int chosen, const QString& previous);
// Whether a search made in the grouping asks its order: the by-gift order
// at every search, the by-client order only while none is chosen.
bool SearchAsksOrder(TGrouping grouping, const QString& currentOrder);
// Whether showing the grouping asks its order first: only the by-client
// grouping, while it has none.
bool ShowingAsksOrder(TGrouping grouping, const QString& currentOrder);

// The region filter: empty for the top node "G001", otherwise the node and
// every region below it on B.CLIENT_REGION_ID, values bound.
TSqlCondition RegionFilter(const QString& selectedRegion);

// The grouping's statement: its base text, then "  AND  " with the region
// filter (and " AND " with the search) or with the search alone, then the
// grouping text and the order. Quantities and values are summed in exact
// decimal, as every money total of the program.
TSqlCondition TotalsStatement(TGrouping grouping, const TSqlCondition& regionFilter, const TSqlCondition& findCondition,
                              const QString& order);
// The statement of a cancelled first search: the base text with a
// condition no gift record meets.
TSqlCondition EmptyStatement(TGrouping grouping, const QString& order);

// The key of a total row the detail list lists the records of: the gift
// name, or the client's number and name.
struct TRowKey {
    QVariant GiftName;
    QVariant ClientId;
    QVariant ClientName;
};
// Every gift-record column and the client's CLIENT_ID and CLIENT_NAME under
// the restriction (region filter and search joined by " AND ") and the
// row's condition, the row's values bound, by date and number.
TSqlCondition DetailStatement(TGrouping grouping, const TSqlCondition& regionFilter, const TSqlCondition& findCondition,
                              const TRowKey& row);
// "礼品名称:" and the name, or "客户编号:" the number, two blanks,
// "客户名称:" the name.
QString DetailHeader(TGrouping grouping, const TRowKey& row);

// The fields of the search dialog: the register's columns (client captions
// from `clientCaption`, a related client column without one left out) with
// the quantity searchable too, without the record key.
TFieldsDataArray SearchColumns(const GiftRules::TClientCaption& clientCaption);

// The grids: totals by gift, totals by client (the client captions given).
TFieldsDataArray GiftGridColumns();
TFieldsDataArray ClientGridColumns(const QString& numberCaption, const QString& nameCaption);

}  // namespace GiftTotals
