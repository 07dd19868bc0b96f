/*
 * Builds the SQL text, bound values and column descriptions of the gift totals, per gift name or
 * per client. A totals statement is put together in a fixed sequence: the select with its join,
 * the region filter and the search, the GROUP BY, then the order text the caller holds. The detail
 * statement takes the same two conditions and adds the key of one total row, so it lists the
 * records that row was summed from. Nothing is kept between calls; the chosen order goes in and
 * out as a string.
 */
#include "GiftTotalsRules.h"

#include "GiftRules.h"

#include "core/RecordRulesUnit.h"

namespace GiftTotals {

const char* const kGroup = "数据统计报表";
const char* const kProgram = "客户礼品赠送统计报表";

namespace {

// Quantities and values summed as the grid's footers sum them, read back as
// numbers so the orders compare them as numbers.
const QString kSums = QStringLiteral(
    "COUNT(NULLIF(A.GIFT_NAME,'')) AS GIFT_COUNT,CAST(QX_MONEY_SUM(A.GIFT_NUMBER) AS REAL) AS GIFT_NUMBER,"
    "CAST(QX_MONEY_SUM(A.GIFT_MONEY) AS REAL) AS GIFT_MONEY FROM QX_CLIENT_GIFT_TABLE A,QX_CLIENT_TABLE B "
    "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");

// The text ends inside the WHERE of the join, so a further condition can be attached with AND
// alone. The count skips empty gift names, so the total row of the nameless gifts shows 0 while
// its quantity and value are still summed.
QString BaseText(TGrouping grouping) {
    return (grouping == TGrouping::ByGift ? QStringLiteral("SELECT A.GIFT_NAME,")
                                          : QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,")) +
           kSums;
}

QString GroupingText(TGrouping grouping) {
    return grouping == TGrouping::ByGift ? QStringLiteral(" GROUP BY A.GIFT_NAME ")
                                         : QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME ");
}

// Text and values grow together. The placeholders are positional, so parts must be appended in the
// order in which their question marks stand in the statement.
void Append(TSqlCondition& to, const QString& glue, const TSqlCondition& part) {
    to.text += glue + part.text;
    to.params += part.params;
}

// The region filter and the search joined by " AND ", either alone when the
// other is empty.
TSqlCondition Restriction(const TSqlCondition& regionFilter, const TSqlCondition& findCondition) {
    // The parts are joined as they come, without parentheses; a part with an OR at its top level
    // has to bring its own.
    TSqlCondition out = regionFilter;
    if (!findCondition.empty()) Append(out, out.empty() ? QString() : QStringLiteral(" AND "), findCondition);
    return out;
}

// A column with a footer totals its own field. The footer is read as UTF-8 because it may be a
// Chinese text, while the name and the kind are plain Latin-1.
TFieldsData Column(const char* name, const QString& caption, const char* kind, const char* footer) {
    TFieldsData d = RecordRules::Described(QLatin1String(name), caption, QLatin1String(kind));
    d.FooterKind = QString::fromUtf8(footer);
    if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
    return d;
}

// The three totals every grouping shows behind its key columns.
void AddTotals(TFieldsDataArray& out, int from) {
    // Writes three consecutive entries, so the array must already hold at least from + 3 of them.
    out[from] = Column("GIFT_COUNT", QStringLiteral("赠送次数"), "N", "@Sum");
    out[from + 1] = Column("GIFT_NUMBER", QStringLiteral("赠送数量"), "N", "@Sum");
    out[from + 2] = Column("GIFT_MONEY", QStringLiteral("礼品价值"), "N", "@Sum");
    out[from + 2].IsMoney = 1;
    out[from + 2].MinDigits = 13;
}

}  // namespace

// The totals are sorted by the aliases given in kSums and the keys by their table columns, so
// renaming an alias there breaks these texts. Each text starts with a blank because it is appended
// directly to the statement. The position in the list is the number ChosenOrder receives.
QList<TOrderEntry> OrderEntries(TGrouping grouping) {
    if (grouping == TGrouping::ByGift)
        return {
            {QStringLiteral("按礼品名称排序"),
             QStringLiteral(" ORDER BY A.GIFT_NAME,GIFT_NUMBER DESC,GIFT_MONEY DESC")},
            {QStringLiteral("按赠送次数排序"), QStringLiteral(" ORDER BY GIFT_COUNT DESC,A.GIFT_NAME,GIFT_MONEY DESC")},
            {QStringLiteral("按赠送数量排序"),
             QStringLiteral(" ORDER BY GIFT_NUMBER DESC,A.GIFT_NAME,GIFT_MONEY DESC")},
            {QStringLiteral("按礼品价值排序"),
             QStringLiteral(" ORDER BY GIFT_MONEY DESC,A.GIFT_NAME,GIFT_NUMBER DESC")},
        };
    return {
        {QStringLiteral("按客户编号排序"), QStringLiteral(" ORDER BY B.CLIENT_ID,GIFT_NUMBER DESC,GIFT_MONEY DESC")},
        {QStringLiteral("按赠送次数排序"), QStringLiteral(" ORDER BY GIFT_COUNT DESC,B.CLIENT_ID,GIFT_MONEY DESC")},
        {QStringLiteral("按赠送数量排序"), QStringLiteral(" ORDER BY GIFT_NUMBER DESC,B.CLIENT_ID,GIFT_MONEY DESC")},
        {QStringLiteral("按礼品价值排序"), QStringLiteral(" ORDER BY GIFT_MONEY DESC,B.CLIENT_ID,GIFT_NUMBER DESC")},
    };
}

QString ChosenOrder(TGrouping grouping, int chosen, const QString& previous) {
    const QList<TOrderEntry> entries = OrderEntries(grouping);
    // With four entries, 2 gives entries[1], the order by count; 0 or 5 keeps the previous order.
    if (chosen < 1 || chosen > entries.size()) return previous;
    return entries[chosen - 1].OrderBy;
}

bool SearchAsksOrder(TGrouping grouping, const QString& currentOrder) {
    return grouping == TGrouping::ByGift || currentOrder.isEmpty();
}

// The by-gift grouping is shown with whatever order it has; an empty one leaves the totals
// statement without an ORDER BY.
bool ShowingAsksOrder(TGrouping grouping, const QString& currentOrder) {
    return grouping == TGrouping::ByClient && currentOrder.isEmpty();
}

TSqlCondition RegionFilter(const QString& selectedRegion) {
    TSqlCondition part = GiftRules::RegionPart(selectedRegion);
    // An empty part goes back without the padding blanks, so that no text of mere blanks is handed
    // on as a condition.
    if (part.empty()) return part;
    part.text = QLatin1Char(' ') + part.text + QLatin1Char(' ');
    return part;
}

TSqlCondition TotalsStatement(TGrouping grouping, const TSqlCondition& regionFilter, const TSqlCondition& findCondition,
                              const QString& order) {
    TSqlCondition out{BaseText(grouping), {}};
    const TSqlCondition restriction = Restriction(regionFilter, findCondition);
    // The restriction goes in before the GROUP BY, so it picks the gift records that are summed,
    // not finished total rows.
    if (!restriction.empty()) Append(out, QStringLiteral("  AND  "), restriction);
    out.text += GroupingText(grouping) + order;
    return out;
}

TSqlCondition EmptyStatement(TGrouping grouping, const QString& order) {
    // A GROUP BY over no records gives no groups, so the result has the usual columns but no row.
    return TotalsStatement(grouping, {}, {GiftRules::NoRowCondition(), {}}, order);
}

TSqlCondition DetailStatement(TGrouping grouping, const TSqlCondition& regionFilter, const TSqlCondition& findCondition,
                              const TRowKey& row) {
    // Every gift-record column in the list's order (the employee, which the
    // list does not describe, stays hidden), and the client's number and name.
    QStringList columns;
    for (const TFieldsData& d : GiftRules::DetailColumns({})) columns << d.FieldName;
    columns << QStringLiteral("GIFT_EMPLOYEE_NAME");
    // The values are bound in the order region, search, row key. Pass the same region filter and
    // search as for the totals, or the listed records will not add up to the clicked row.
    TSqlCondition out{GiftRules::JoinedSelect(columns), {}};
    const TSqlCondition restriction = Restriction(regionFilter, findCondition);
    if (!restriction.empty()) Append(out, QStringLiteral(" AND "), restriction);
    // "IS" matches an empty key too: the records without a gift name make a
    // total row of their own.
    if (grouping == TGrouping::ByGift) {
        Append(out, QStringLiteral(" AND "), {QStringLiteral("A.GIFT_NAME IS ?"), {row.GiftName}});
    } else {
        Append(out, QStringLiteral(" AND "),
               {QStringLiteral("B.CLIENT_ID IS ? AND B.CLIENT_NAME IS ?"), {row.ClientId, row.ClientName}});
    }
    // The gift number settles the order of records with the same date.
    out.text += QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID");
    return out;
}

QString DetailHeader(TGrouping grouping, const TRowKey& row) {
    // A null name turns into an empty string, so the header of the nameless gifts ends after the
    // colon.
    if (grouping == TGrouping::ByGift) return QStringLiteral("礼品名称:") + row.GiftName.toString();
    return QStringLiteral("客户编号:") + row.ClientId.toString() + QStringLiteral("  客户名称:") +
           row.ClientName.toString();
}

TFieldsDataArray SearchColumns(const GiftRules::TClientCaption& clientCaption) {
    const TFieldsDataArray all = GiftRules::RegisterColumns(clientCaption);
    TFieldsDataArray out;
    // Each entry is copied, so the changed search kind of the quantity stays out of the register's
    // own columns. Entries without a field name are dropped here.
    for (TFieldsData d : all) {
        if (d.FieldName.isEmpty() || d.FieldName == u"CLIENT_RECORD_ID") continue;
        if (d.FieldName == u"GIFT_NUMBER") d.FindKind = QStringLiteral("T");
        out.resize(out.size() + 1);
        out[out.size() - 1] = d;
    }
    return out;
}

TFieldsDataArray GiftGridColumns() {
    // One key column and three totals: AddTotals fills entries 1 to 3.
    TFieldsDataArray out(4);
    out[0] = Column("GIFT_NAME", QStringLiteral("礼品名称"), "C", "合计:");
    AddTotals(out, 1);
    return out;
}

TFieldsDataArray ClientGridColumns(const QString& numberCaption, const QString& nameCaption) {
    // Two key columns come first here, so the totals fill entries 2 to 4.
    TFieldsDataArray out(5);
    out[0] = Column("CLIENT_ID", numberCaption, "C", "合计:");
    out[1] = Column("CLIENT_NAME", nameCaption, "C", "@Count");
    AddTotals(out, 2);
    return out;
}

}  // namespace GiftTotals
