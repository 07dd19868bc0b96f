/*
 * Derives what the statistics show from a subject and a grouping: the SQL, sort orders, grid,
 * search and export columns, and the open results. A table of key columns feeds Data, which makes
 * the head of the statement and its GROUP BY; SumsStatement sets the restriction between them and
 * the order last. DrillCondition joins the same restriction with the current group's keys, so the
 * detail list holds the rows that were summed. Conditions call the sale or payment table A and the
 * client table B. TGroupedSums runs the statements and remembers the node each grouping was last
 * opened for.
 */
#include "SaleStatisticsUnit.h"

#include "SaleRecord.h"
#include "SaleSearchFields.h"
#include "ShowClientPayMoneyFormUnit.h"

#include "clients/ClientRegionTreeUnit.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include <QDate>
#include <QDateTime>

namespace SaleStatistics {

namespace {

// The enum's values serve as array indexes, so their order must stay that of the rows in
// kGroupingRows: First, Client, Person.
int IndexOf(TGrouping g) { return static_cast<int>(g); }

const QString kMoneySum = QStringLiteral("CAST(QX_MONEY_SUM(%1) AS REAL) AS %2");

// Both texts go in through one arg call, so a percent sign inside the expression is not taken for
// a place marker.
QString Sum(const QString& expression, const char* as) { return kMoneySum.arg(expression, QLatin1String(as)); }

// The figures of a sales group: quantity, the five amounts, cost
// (quantity x cost price, an empty one 0) and profit (net - cost), each
// summed exactly: the six sums and the cost's in one aggregate, which the
// engine runs once for all the columns that read it. The profit is the
// difference of the net and cost totals, which is the sum of the rows'
// profits.
QString SaleFigures() {
    // The order here fixes the part numbers: the columns are parts 0 to 5. Inserting or moving one
    // shifts the parts, and kNet and kCost must follow.
    static const char* const summed[] = {"ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_SELL_MONEY",
                                         "ENDPRODUCT_KICKBACK_MONEY", "ENDPRODUCT_REAL_MONEY",
                                         "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"};
    // Part 3 is ENDPRODUCT_REAL_MONEY. Part 6 is the cost, which comes after the six plain sums
    // from the quantity and cost price passed as the last two arguments.
    constexpr int kNet = 3, kCost = 6;
    QStringList arguments;
    for (const char* column : summed) arguments << QStringLiteral("A.") + QLatin1String(column);
    arguments << QStringLiteral("A.ENDPRODUCT_SELL_NUMBER") << QStringLiteral("A.ENDPRODUCT_COST_PRICE");
    const QString sums =
        QStringLiteral("QX_MONEY_SUMS_WITH_PRODUCT(") + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList parts;
    // Each result takes the bare column name as its alias, which the grid, the export and the sort
    // terms refer to. The chained arg calls rely on the sums text holding no percent sign.
    for (int i = 0; i < int(std::size(summed)); ++i)
        parts << QStringLiteral("QX_MONEY_SUMS_PART(%1,%2) AS %3").arg(sums).arg(i).arg(QLatin1String(summed[i]));
    parts << QStringLiteral("QX_MONEY_SUMS_PART(%1,%2) AS ENDPRODUCT_COST_MONEY").arg(sums).arg(kCost);
    parts << QStringLiteral("QX_MONEY_SUMS_DIFFERENCE(%1,%2,%3) AS ENDPRODUCT_GAIN_MONEY")
                 .arg(sums)
                 .arg(kNet)
                 .arg(kCost);
    return parts.join(QLatin1Char(','));
}

// A key counts where it holds a value: a keyless group counts 0. The key
// is the group's, so it is tested once per group rather than on each row.
QString Count(const QString& key, const char* as) {
    // For a NULL key the comparison is not true, so ELSE applies as it does for an empty text.
    // Five sales without a salesperson give a count of 0, while their amounts are still summed.
    return QStringLiteral("CASE WHEN %1 <> '' THEN COUNT(*) ELSE 0 END AS %2").arg(key, QLatin1String(as));
}

// An inner join: sales whose client record is gone drop out of the client grouping, while the
// product and salesperson groupings, which don't join, still count them.
const char* const kSaleJoin =
    "FROM QX_CLIENT_BUY_TABLE A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ";
const char* const kPayJoin =
    "FROM QX_CLIENT_PAY_MONEY_TABLE A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID";

// Text and parameters must grow together and in the same order, because the question marks are
// filled by position.
void Append(TSqlCondition& to, const QString& glue, const TSqlCondition& part) {
    to.text += glue + part.text;
    to.params += part.params;
}

// The figure columns of the sales sort. An option sorts by one of them,
// then by the others in its row of ties, then by the key; the key option
// by the key, then the figures in this order.
const QStringList& SaleSortColumns() {
    // The order matches the figure captions in SortCaptions and the indexes in the table of ties;
    // a change here has to be made in all three. The bare names refer to the summed aliases, not
    // to a single row's columns.
    static const QStringList c{QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("ENDPRODUCT_REAL_MONEY"),
                               QStringLiteral("ENDPRODUCT_KICKBACK_MONEY"), QStringLiteral("ENDPRODUCT_OWE_MONEY"),
                               QStringLiteral("ENDPRODUCT_GAIN_MONEY")};
    return c;
}

// A negative option means sorting by key first. Option 2 gives discount, net, quantity, owed and
// profit, each descending, then the key ascending, so groups with equal figures still come in a
// fixed order.
QString SaleOrder(const QString& key, int option) {
    // Each row starts with its own index and names all five figures once; a repeated index would
    // leave another figure out of the sort.
    static const int ties[5][5] = {{0, 1, 2, 3, 4}, {1, 0, 2, 3, 4}, {2, 1, 0, 3, 4}, {3, 1, 0, 2, 4}, {4, 1, 0, 2, 3}};
    QStringList terms;
    if (option < 0) terms << key;
    for (int i = 0; i < 5; ++i) terms << SaleSortColumns()[option < 0 ? i : ties[option][i]] + QStringLiteral(" DESC");
    if (option >= 0) terms << key;
    return QStringLiteral(" ORDER BY ") + terms.join(QLatin1Char(','));
}

QString KeyOption(TGrouping g) {
    switch (g) {
    case TGrouping::First: return QStringLiteral("按产品名称排序");
    case TGrouping::Client: return QStringLiteral("按客户编号排序");
    case TGrouping::Person: return QStringLiteral("按销售人员排序");
    }
    return {};
}

// The footer is a label such as 合计: or a kind such as @Sum. Without one, both footer fields are
// left as Described made them.
TFieldsData Column(const char* name, const QString& caption, const char* kind, const QString& footer = {}) {
    TFieldsData d = RecordRules::Described(QLatin1String(name), caption, QLatin1String(kind));
    d.FooterKind = footer;
    if (!footer.isEmpty()) d.FooterField = d.FieldName;
    return d;
}

// A width of 0 keeps the width the description gave; only a positive one replaces it.
TFieldsData Money(const char* name, const QString& caption, int digits, int width = 0) {
    TFieldsData d = Column(name, caption, "N", QStringLiteral("@Sum"));
    d.IsMoney = 1;
    d.MinDigits = digits;
    if (width > 0) d.Width = width;
    return d;
}

void Push(TFieldsDataArray& to, const TFieldsData& d) {
    to.resize(to.size() + 1);
    to[to.size() - 1] = d;
}

// The result can be empty. The optional search fields are then left out, while the id and name
// columns are added without that test.
QString Caption(const ClientCaptions::TFieldRows& rows, const char* column) {
    return ClientCaptions::ClientFieldCaption(rows, QLatin1String(column));
}

using SaleSearch::Searched;

// The audit columns every search offers last.
void AddAuditSearch(TFieldsDataArray& to, const char* alias) {
    Push(to, Searched(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", "T", alias));
    for (const TFieldsData& d : SaleSearch::People(alias)) Push(to, d);
}

// For the sales search only: its product and salesperson statements don't join the client table,
// so a client criterion has to go through a sub-select. Payments do join it and name B's columns
// directly.
QString ClientInSelect(const char* column) { return SaleSearch::ClientIn(kSaleAlias, column); }

}  // namespace

QString RegionInSelect() { return SaleSearch::RegionInSelect(kSaleAlias); }
QString PhoneInSelect() { return SaleSearch::PhoneInSelect(kSaleAlias); }

// The texts are static, so the returned reference stays valid for the whole run. The values are
// positional and must keep the order of the struct's fields.
const TWindowTexts& Texts(TSubject subject) {
    static const TWindowTexts sales{
        "ClientSellQueryForm", "产品销售数据统计报表窗口", "产品销售数据统计报表", "产品销售数据", "产品类别",
        "销售明细资料"};
    static const TWindowTexts payments{"ClientPayMomeyQueryForm",
                                       "产品销售收款统计报表窗口",
                                       "产品销售收款统计报表",
                                       "产品销售收款数据",
                                       "客户区域",
                                       "收款明细资料"};
    return subject == TSubject::Sales ? sales : payments;
}

namespace {

// Per subject and grouping: the key columns selected (and grouped, and
// sorted by), the counted key, the report's name and title.
struct TGroupingRow {
    // Data splits this at the commas and cuts two characters from each part, so every key needs a
    // one-letter alias and a dot, with no blank after the comma.
    const char* Keys;  // "A.ENDPRODUCT_NAME" or "B.CLIENT_ID,B.CLIENT_NAME"
    // One of the grouped keys, which lets Count test it once per group. For clients it is the id
    // alone: a client with a name but no id counts 0.
    const char* Counted;
    const char* ReportName;
    // Holds Chinese text and must be read as UTF-8; the other three are plain ASCII and are read
    // as Latin-1.
    const char* ReportTitle;
};
// The first index is 0 for sales and 1 for payments, the second is the grouping. Both subjects use
// the same three report names, so the name alone doesn't tell them apart.
const TGroupingRow kGroupingRows[2][3] = {
    {{"A.ENDPRODUCT_NAME", "A.ENDPRODUCT_NAME", "RepSumMoney", "产品销售数据统计报表"},
     {"B.CLIENT_ID,B.CLIENT_NAME", "B.CLIENT_ID", "RepSumClient", "客户购买产品数据统计报表"},
     {"A.SELL_EMPLOYEE_NAME", "A.SELL_EMPLOYEE_NAME", "RepSumEmployee", "销售人员产品销售数据统计报表"}},
    {{"A.PAY_MONEY_DATE", "A.PAY_MONEY_DATE", "RepSumMoney", "产品销售收款数据统计报表"},
     {"B.CLIENT_ID,B.CLIENT_NAME", "B.CLIENT_ID", "RepSumClient", "客户购买产品收款数据统计报表"},
     {"A.PAY_EMPLOYEE_NAME", "A.PAY_EMPLOYEE_NAME", "RepSumEmployee", "销售人员产品销售收款数据统计报表"}}};

}  // namespace

// Returns the statement only up to its FROM or join condition. The caller adds the restriction,
// GroupBy and the order, in that order, and asks BaseHasWhere how to attach the restriction.
TGroupingData Data(TSubject subject, TGrouping grouping) {
    const bool sales = subject == TSubject::Sales;
    const TGroupingRow& row = kGroupingRows[sales ? 0 : 1][IndexOf(grouping)];
    TGroupingData d;
    d.KeyTerm = QLatin1String(row.Keys);
    // Strips the alias, so "B.CLIENT_ID,B.CLIENT_NAME" gives CLIENT_ID and CLIENT_NAME, the names
    // under which the result's fields are read.
    for (const QString& key : d.KeyTerm.split(QLatin1Char(','))) d.Keys << key.mid(2);
    d.GroupBy = QStringLiteral(" GROUP BY ") + d.KeyTerm + QLatin1Char(' ');
    d.ReportName = QLatin1String(row.ReportName);
    d.ReportTitle = QString::fromUtf8(row.ReportTitle);
    // Both payment texts and the sales client text join the client: their
    // conditions follow an AND.
    d.BaseHasWhere = !sales || grouping == TGrouping::Client;
    d.Base = QStringLiteral("SELECT ") + d.KeyTerm + QLatin1Char(',') +
             Count(QLatin1String(row.Counted), sales ? "SELL_COUNT" : "PAY_COUNT") + QLatin1Char(',');
    if (!sales) {
        d.Base +=
            Sum(QStringLiteral("A.PAY_MONEY_NUMBER"), "PAY_MONEY_NUMBER") + QLatin1Char(' ') + QLatin1String(kPayJoin);
        return d;
    }
    d.Base += SaleFigures() + QStringLiteral("  ");
    // Only the client grouping pays for the join; the others read the sales table alone, so their
    // conditions can't name B.
    d.Base += grouping == TGrouping::Client ? QLatin1String(kSaleJoin) : QLatin1String("FROM QX_CLIENT_BUY_TABLE A ");
    return d;
}

// ---- sort -------------------------------------------------------------------------------

QStringList SortCaptions(TSubject subject, TGrouping grouping, bool currencyRight) {
    // A caption's position plus one is the number ChosenOrder expects. Profit is put in before the
    // key, so the key option is number 6 with the currency right and 5 without it.
    if (subject == TSubject::Sales) {
        QStringList c{QStringLiteral("按销售数量排序"), QStringLiteral("按实售金额排序"),
                      QStringLiteral("按优惠金额排序"), QStringLiteral("按未付金额排序")};
        if (currencyRight) c << QStringLiteral("按销售利润排序");
        c << KeyOption(grouping);
        return c;
    }
    switch (grouping) {
    case TGrouping::First: return {QStringLiteral("按收款日期排序"), QStringLiteral("按收款金额排序")};
    case TGrouping::Client: return {QStringLiteral("按客户编号排序"), QStringLiteral("按收款金额排序")};
    case TGrouping::Person: return {QStringLiteral("按销售人员排序"), QStringLiteral("按收款金额排序")};
    }
    return {};
}

int SortPreselect(TSubject subject, bool currencyRight) { return subject == TSubject::Sales && currencyRight ? 0 : 1; }

// Takes a number counted from 1. Anything outside the captions' range keeps the previous order.
// The currency right must be the one the captions were made with, or the numbers mean other
// options.
QString ChosenOrder(TSubject subject, TGrouping grouping, int chosen, bool currencyRight, bool datesAscending,
                    const QString& previous) {
    const int options = int(SortCaptions(subject, grouping, currencyRight).size());
    if (chosen < 1 || chosen > options) return previous;
    if (subject == TSubject::Sales) {
        const QString key = Data(subject, grouping).KeyTerm;
        // The key has to be tested first. Without the currency right there are five options, and
        // number 5 would otherwise become figure 4, the profit. With the right, 5 is the profit
        // and 6 the key.
        if (chosen == options) return SaleOrder(key, -1);
        return SaleOrder(key, chosen - 1);
    }
    // Affects only the payment date, as first term or as tie-breaker; the other groupings ignore
    // it.
    const QString desc = datesAscending ? QString() : QStringLiteral(" DESC");
    switch (grouping) {
    case TGrouping::First:
        return chosen == 1 ? QStringLiteral(" ORDER BY A.PAY_MONEY_DATE") + desc + QStringLiteral(",PAY_MONEY_NUMBER")
                           : QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_MONEY_DATE") + desc;
    // PAY_MONEY_NUMBER without an alias is the group's sum here, as in the other payment orders.
    case TGrouping::Client:
        return chosen == 1 ? QStringLiteral(" ORDER BY B.CLIENT_ID,PAY_MONEY_NUMBER DESC,B.CLIENT_NAME")
                           : QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,B.CLIENT_ID,B.CLIENT_NAME");
    case TGrouping::Person:
        return chosen == 1 ? QStringLiteral(" ORDER BY A.PAY_EMPLOYEE_NAME,PAY_MONEY_NUMBER DESC")
                           : QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_EMPLOYEE_NAME");
    }
    return previous;
}

// The client grouping asks only until it has an order. Payments by collector ask only with the
// currency right, and the remaining groupings ask at each search.
bool SearchAsksSort(TSubject subject, TGrouping grouping, const QString& currentOrder, bool currencyRight) {
    if (grouping == TGrouping::Client) return currentOrder.isEmpty();
    if (subject == TSubject::Payments && grouping == TGrouping::Person) return currencyRight;
    return true;
}

// ---- statements -------------------------------------------------------------------------

TSqlCondition NodeFilter(TSubject subject, const QString& node) {
    // No node and the top node both mean all rows, so they give no condition rather than a list of
    // every node.
    if (node.isEmpty() || node == QLatin1String(kTopNode)) return {};
    // The product type is tested on A and the region on B. The region filter works in each payment
    // grouping because both payment statements join the client.
    TSqlCondition c = subject == TSubject::Sales
                          ? QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::EndProductType, node, QStringLiteral("A"))
                          : ClientRegionTree::RegionFilter(node, QStringLiteral("B"));
    c.text = QLatin1Char(' ') + c.text + QLatin1Char(' ');
    return c;
}

// Gives a bare condition without a leading WHERE or AND, or an empty one if both parts are empty.
// The filter comes first, in the text and in the parameters.
TSqlCondition Restriction(const TSqlCondition& filter, const TSqlCondition& search) {
    TSqlCondition out = filter;
    if (!search.empty()) Append(out, out.empty() ? QString() : QStringLiteral(" AND "), search);
    return out;
}

// The order must be empty or bring its own leading blank, as those of ChosenOrder do. Only the
// restriction brings parameters, so they are already in the right sequence.
TSqlCondition SumsStatement(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                            const TSqlCondition& search, const QString& order) {
    const TGroupingData d = Data(subject, grouping);
    TSqlCondition out{d.Base, {}};
    const TSqlCondition restriction = Restriction(filter, search);
    // Sales by product have no WHERE yet and get one here; sales by client already have the join
    // condition and continue with AND. An empty restriction adds neither word.
    if (!restriction.empty())
        Append(out, d.BaseHasWhere ? QStringLiteral("  AND  ") : QStringLiteral("  WHERE  "), restriction);
    out.text += d.GroupBy + order;
    return out;
}

// Goes through the normal statement with a condition that matches nothing, so the empty result
// still has all the columns the first grouping's grid expects.
TSqlCondition NoRowsStatement(TSubject subject, const QString& order) {
    // Generated identifiers are time stamps: none is "0".
    const TSqlCondition none = subject == TSubject::Sales
                                   ? TSqlCondition{QStringLiteral("A.SELL_RECORD_ID = ?"), {QStringLiteral("0")}}
                                   : TSqlCondition{QStringLiteral("A.PAY_RECORD_ID = ?"), {QStringLiteral("0")}};
    return SumsStatement(subject, TGrouping::First, {}, none, order);
}

// Turns a key read from the result into the value compared in SQL. Dates become yyyy-MM-dd text
// and a time of day is dropped. NULL passes through, so that it can be matched as NULL.
QVariant KeyValue(const QVariant& value) {
    if (value.isNull()) return value;
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return value;
}

// Keys are matched by position with Data's Keys. A list that is too short yields invalid values,
// which are bound as NULL. There is at least one key, so the condition is never empty.
TSqlCondition DrillCondition(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                             const TSqlCondition& search, const QVariantList& keys) {
    TSqlCondition out = Restriction(filter, search);
    const TGroupingData d = Data(subject, grouping);
    QStringList terms;
    QVariantList values;
    for (int i = 0; i < d.Keys.size(); ++i) {
        // Puts back the alias Data cut off. Only the client keys start with CLIENT_; product,
        // salesperson, date and collector belong to A.
        const QString table =
            d.Keys[i].startsWith(QLatin1String("CLIENT_")) ? QStringLiteral("B.") : QStringLiteral("A.");
        // IS instead of = lets the group without a key find its rows: a comparison with NULL by =
        // is never true.
        terms << table + d.Keys[i] + QStringLiteral(" IS ?");
        values << KeyValue(keys.value(i));
    }
    Append(out, out.empty() ? QString() : QStringLiteral(" AND "), {terms.join(QStringLiteral(" AND ")), values});
    return out;
}

TSqlCondition DrillStatement(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                             const TSqlCondition& search, const QVariantList& keys) {
    const TSqlCondition condition = DrillCondition(subject, grouping, filter, search, keys);
    if (subject == TSubject::Payments) return TShowClientPayMoneyForm::Statement(condition);
    // A.* of the sale rows carries the type name, as the list shows it.
    QString text = QStringLiteral("SELECT A.* FROM ") + SaleRecord::Rows(QStringLiteral("A"));
    // The client keys name B, so the table has to be joined here as in the sums. The other
    // groupings' conditions need A alone.
    text += grouping == TGrouping::Client
                ? QStringLiteral(",QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND ")
                : QStringLiteral(" WHERE ");
    // The record id settles the order of sales on the same day, so the list comes out the same
    // each time.
    text += condition.text + QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_RECORD_ID");
    return {text, condition.params};
}

QString DrillHeader(TSubject subject, TGrouping grouping, const QVariantList& keys) {
    // Goes through KeyValue so that a payment date reads in the heading as it does in the
    // condition. A missing key gives an empty text after the label.
    const QString first = KeyValue(keys.value(0)).toString();
    switch (grouping) {
    case TGrouping::First:
        return (subject == TSubject::Sales ? QStringLiteral("产品名称:") : QStringLiteral("收款日期:")) + first;
    case TGrouping::Client:
        return QStringLiteral("客户编号:") + first + QStringLiteral("  客户名称:") + keys.value(1).toString();
    case TGrouping::Person:
        return (subject == TSubject::Sales ? QStringLiteral("销售人员:") : QStringLiteral("收款人员:")) + first;
    }
    return {};
}

// ---- columns ----------------------------------------------------------------------------

TFieldsDataArray GridColumns(TSubject subject, TGrouping grouping, const ClientCaptions::TFieldRows& clientFields,
                             bool currencyRight) {
    // The name columns come first, then the count, then the figures; payments end after their one
    // amount.
    TFieldsDataArray out;
    const bool sales = subject == TSubject::Sales;
    const char* count = sales ? "SELL_COUNT" : "PAY_COUNT";
    switch (grouping) {
    case TGrouping::First:
        if (sales) Push(out, Column("ENDPRODUCT_NAME", QStringLiteral("产品名称"), "C", QStringLiteral("合计:")));
        else Push(out, Column("PAY_MONEY_DATE", QStringLiteral("付款日期"), "D", QStringLiteral("合计:")));
        break;
    case TGrouping::Client:
        Push(out, Column("CLIENT_ID", Caption(clientFields, "CLIENT_ID"), "C", QStringLiteral("合计:")));
        // The id column already carries the total label, so the name's footer is free for the
        // number of clients.
        Push(out, Column("CLIENT_NAME", Caption(clientFields, "CLIENT_NAME"), "C", QStringLiteral("@Count")));
        break;
    case TGrouping::Person:
        if (sales) Push(out, Column("SELL_EMPLOYEE_NAME", QStringLiteral("销售人员"), "C", QStringLiteral("合计")));
        else Push(out, Column("PAY_EMPLOYEE_NAME", QStringLiteral("收款人员"), "C", QStringLiteral("合计:")));
        break;
    }
    Push(out,
         Column(count, sales ? QStringLiteral("购买次数") : QStringLiteral("付款次数"), "N", QStringLiteral("@Sum")));
    if (!sales) {
        Push(out, Money("PAY_MONEY_NUMBER", QStringLiteral("付款金额"), grouping == TGrouping::Client ? 18 : 21));
        return out;
    }
    Push(out, Column("ENDPRODUCT_SELL_NUMBER", QStringLiteral("产品数量"), "N", QStringLiteral("@Sum")));
    const std::pair<const char*, const char*> money[] = {
        {"ENDPRODUCT_SELL_MONEY", "产品金额"}, {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额"},
        {"ENDPRODUCT_REAL_MONEY", "实售金额"}, {"ENDPRODUCT_PAY_MONEY", "已付金额"},
        {"ENDPRODUCT_OWE_MONEY", "未付金额"},  {"ENDPRODUCT_COST_MONEY", "成本金额"},
        {"ENDPRODUCT_GAIN_MONEY", "销售利润"}};
    for (const auto& [name, caption] : money) {
        TFieldsData d = Money(name, QString::fromUtf8(caption), 12, 21);
        // Compared as texts, since == on the two char pointers would compare addresses. The
        // columns stay in the list without the right but hidden, unlike in ExportColumns, which
        // leaves them out.
        if (QLatin1String(name) == u"ENDPRODUCT_COST_MONEY" || QLatin1String(name) == u"ENDPRODUCT_GAIN_MONEY") {
            // Hidden without the right even where a stored layout names them.
            d.Visible = currencyRight;
            if (!currencyRight) d.Width = -2;
        }
        Push(out, d);
    }
    return out;
}

// The fields' aliases and sub-selects have to fit the statements of the same subject, because the
// search's condition is put into them unchanged.
TFieldsDataArray SearchFields(TSubject subject, const ClientCaptions::TFieldRows& clientFields) {
    TFieldsDataArray out;
    const bool sales = subject == TSubject::Sales;
    TFieldsData status = Searched(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "B", "A");
    // The choices come from the constants of the sale record, for payments as well, joined by
    // semicolons.
    status.ValueList =
        QString::fromUtf8(SaleRecord::kVerified) + QLatin1Char(';') + QString::fromUtf8(SaleRecord::kUnverified);
    Push(out, status);
    if (sales) {
        Push(out, Searched(QStringLiteral("SELL_DATE"), QStringLiteral("销售日期"), "D", "D", "A"));
        Push(out, Searched(ClientInSelect("CLIENT_ID"), Caption(clientFields, "CLIENT_ID"), "C", "LS"));
        Push(out, Searched(ClientInSelect("CLIENT_NAME"), Caption(clientFields, "CLIENT_NAME"), "C", "LS"));
        // The pop-ups give the region with its descendants and the phone
        // condition; the dialog closes the sub-select.
        Push(out, Searched(RegionInSelect(), QStringLiteral("客户区域"), "C", "LBS"));
        const std::pair<const char*, const char*> optional[] = {
            {"CLIENT_RELATION_NAME", "LS"}, {"CLIENT_PHONE", "LBS"}, {"CLIENT_ADD", "LS"}};
        for (const auto& [column, kind] : optional) {
            const QString caption = Caption(clientFields, column);
            // A client field without a caption is not offered in the search.
            if (caption.isEmpty()) continue;
            // The phone gets its own sub-select, while relation name and address use the general
            // one for their column.
            Push(out, Searched(QLatin1String(kind) == u"LBS" ? PhoneInSelect() : ClientInSelect(column), caption, "C",
                               kind));
        }
        Push(out, Searched(QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), "C", "DT", "A"));
        const std::pair<const char*, const char*> numbers[] = {
            {"ENDPRODUCT_SELL_NUMBER", "产品数量"},    {"ENDPRODUCT_SELL_PRICE", "销售价格"},
            {"ENDPRODUCT_SELL_MONEY", "产品金额"},     {"ENDPRODUCT_KICKBACK_PER", "优惠扣率"},
            {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额"}, {"ENDPRODUCT_REAL_MONEY", "实售金额"},
            {"ENDPRODUCT_PAY_MONEY", "已付金额"},      {"ENDPRODUCT_OWE_MONEY", "未付金额"}};
        for (const auto& [column, caption] : numbers)
            Push(out, Searched(QLatin1String(column), QString::fromUtf8(caption), "N", "T", "A"));
        Push(out, Searched(QStringLiteral("ENDPRODUCT_SERIAL_ID"), QStringLiteral("产品序号"), "C", "T", "A"));
        Push(out, Searched(QStringLiteral("SELL_ID"), QStringLiteral("单据编号"), "C", "T", "A"));
        Push(out, Searched(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), "C", "DT", "A"));
        AddAuditSearch(out, "A");
        return out;
    }
    // From here on the fields are those of payments. The client columns are named on B directly,
    // which the join in both payment statements allows.
    Push(out, Searched(QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期"), "D", "D", "A"));
    Push(out, Searched(QStringLiteral("CLIENT_ID"), Caption(clientFields, "CLIENT_ID"), "C", "T", "B"));
    Push(out, Searched(QStringLiteral("CLIENT_NAME"), Caption(clientFields, "CLIENT_NAME"), "C", "T", "B"));
    // The address is the client's, in B, typed like the other client columns.
    const std::tuple<const char*, const char*, const char*> optional[] = {
        {"CLIENT_RELATION_NAME", "T", "B"}, {"CLIENT_PHONE", "BS", ""}, {"CLIENT_ADD", "T", "B"}};
    for (const auto& [column, kind, alias] : optional) {
        const QString caption = Caption(clientFields, column);
        if (!caption.isEmpty()) Push(out, Searched(QLatin1String(column), caption, "C", kind, alias));
    }
    Push(out, Searched(QStringLiteral("PAY_MODEL"), QStringLiteral("付款方式"), "C", "DT", "A"));
    Push(out, Searched(QStringLiteral("PAY_MONEY_NAME"), QStringLiteral("帐款名称"), "C", "DT", "A"));
    Push(out, Searched(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), "N", "T", "A"));
    Push(out, Searched(QStringLiteral("PAY_MONEY_ID"), QStringLiteral("票据编号"), "C", "T", "A"));
    Push(out, Searched(QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员"), "C", "T", "A"));
    AddAuditSearch(out, "A");
    return out;
}

// The print preview takes these as its export columns. Footers are a label or a placeholder that
// is replaced by a total, so each figure listed here needs a total of that id in the printed
// layout.
QList<TExportColumn> ExportColumns(TSubject subject, TGrouping grouping, const ClientCaptions::TFieldRows& clientFields,
                                   bool currencyRight) {
    QList<TExportColumn> out;
    const bool sales = subject == TSubject::Sales;
    const QString total = QStringLiteral("合计：");
    switch (grouping) {
    case TGrouping::First:
        out << (sales ? TExportColumn{QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), total}
                      : TExportColumn{QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期"), total});
        break;
    case TGrouping::Client:
        // The id has no footer, so that the label stands under the name, next to the first figure.
        out << TExportColumn{QStringLiteral("CLIENT_ID"), Caption(clientFields, "CLIENT_ID"), {}}
            << TExportColumn{QStringLiteral("CLIENT_NAME"), Caption(clientFields, "CLIENT_NAME"), total};
        break;
    case TGrouping::Person:
        out << (sales ? TExportColumn{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), total}
                      : TExportColumn{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员"), total});
        break;
    }
    // Each figure's total takes its field's name as its id.
    const auto figure = [](const char* field, const char* title) {
        // PAY_COUNT, for example, gets the footer {plain:PAY_COUNT}.
        return TExportColumn{QLatin1String(field), QString::fromUtf8(title),
                             QStringLiteral("{plain:") + QLatin1String(field) + QLatin1Char('}')};
    };
    if (!sales) {
        out << figure("PAY_COUNT", "付款次数") << figure("PAY_MONEY_NUMBER", "付款金额");
        return out;
    }
    out << figure("SELL_COUNT", "购买次数") << figure("ENDPRODUCT_SELL_NUMBER", "产品数量")
        << figure("ENDPRODUCT_SELL_MONEY", "产品金额") << figure("ENDPRODUCT_KICKBACK_MONEY", "优惠金额")
        << figure("ENDPRODUCT_REAL_MONEY", "实售金额") << figure("ENDPRODUCT_PAY_MONEY", "已付金额")
        << figure("ENDPRODUCT_OWE_MONEY", "未付金额");
    // Without the right the two columns are missing altogether, so neither their rows nor their
    // totals reach the export.
    if (currencyRight)
        out << figure("ENDPRODUCT_COST_MONEY", "成本金额") << figure("ENDPRODUCT_GAIN_MONEY", "销售利润");
    return out;
}

// ---- the window's results ---------------------------------------------------------------

const TSqlCondition& TGroupedSums::Filter() {
    // The flag is needed beside the remembered node: before the first call both nodes may be empty
    // and would compare equal. The tree is then asked again only when the node changes.
    if (!m_filterBuilt || m_filterFor != Node) {
        m_filter = NodeFilter(Subject, Node);
        m_filterFor = Node;
        m_filterBuilt = true;
    }
    return m_filter;
}

void TGroupedSums::Open(TGrouping grouping, const TSqlCondition& statement) {
    TQXQuery* query = QueryOf(grouping);
    QString& builtFor = m_builtFor[IndexOf(grouping)];
    // The old mark goes before the query is touched and the new one is set only after the rows are
    // read, so a failure in between doesn't leave the previous node's mark standing.
    builtFor.clear();
    LastStatement = statement;
    ConfiguredList::OpenList(query, statement);
    // A grouped result is read whole: the footers then sum the rows at hand
    // instead of running the grouping a second time.
    query->RecordCount();
    builtFor = Node;
}

// Returns whether the query ran. Suppress is lifted in either case, even when the rows at hand are
// kept.
bool TGroupedSums::RunSums(TGrouping grouping) {
    Suppress = false;
    TQXQuery* query = QueryOf(grouping);
    // Only the node is compared. After a change of search or order the grouping has to be closed
    // first, or its old rows stay.
    if (query->Active() && BuiltFor(grouping) == Node) return false;
    Open(grouping, SumsStatement(Subject, grouping, Filter(), Search, OrderOf(grouping)));
    return true;
}

// The node's mark is left as it is; RunSums tests Active first, so a closed query runs again even
// for the same node.
void TGroupedSums::Close(TGrouping grouping) { QueryOf(grouping)->CloseQuery(); }

// Open marks the first grouping as built for the current node, so RunSums keeps this empty result
// until the query is closed or the node changes.
void TGroupedSums::OpenNoRows() { Open(TGrouping::First, NoRowsStatement(Subject, OrderOf(TGrouping::First))); }

// Needs an existing, open query with at least one row.
bool TGroupedSums::MayPrint(TGrouping shown) const {
    const TQXQuery* query = QueryOf(shown);
    return query && query->Active() && !query->IsEmpty();
}

bool TGroupedSums::MayDrill(TGrouping shown) const {
    const TQXQuery* query = QueryOf(shown);
    // MayPrint comes first because it also tests the pointer that Editing is called on. A row
    // being edited can't be drilled into.
    if (!MayPrint(shown) || query->Editing()) return false;
    // Payments without a date have no drill-down. In the other groupings a group without a key is
    // allowed, and its rows are found through IS.
    if (Subject == TSubject::Payments && shown == TGrouping::First)
        return !KeyValue(CurrentKeys(shown).value(0)).toString().isEmpty();
    return true;
}

// Reads the current row, so the query must exist and stand on one; MayDrill calls this only after
// MayPrint. The values come in the order of Data's Keys, as DrillCondition expects them.
QVariantList TGroupedSums::CurrentKeys(TGrouping shown) const {
    TQXQuery* query = QueryOf(shown);
    QVariantList keys;
    for (const QString& key : Data(Subject, shown).Keys) {
        const db::Field* f = query->FieldByName(key);
        keys << (f->IsNull() ? QVariant() : f->Value());
    }
    return keys;
}

}  // namespace SaleStatistics
