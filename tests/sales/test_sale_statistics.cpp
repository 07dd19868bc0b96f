// The grouped statistics of sales and payments as data: each grouping's
// statement with its bound values below the top node, a leaf and an inner
// node, with and without a search; the sort orders; the node cache; the
// rows behind a group.
#include "SalesTestSupport.h"

#include "core/QXQueryUnit.h"
#include "sales/SaleStatisticsUnit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

// The six sums and the cost's in one aggregate; the profit is the net
// total less the cost total.
const QString kSums =
    "QX_MONEY_SUMS_WITH_PRODUCT(A.ENDPRODUCT_SELL_NUMBER,A.ENDPRODUCT_SELL_MONEY,A.ENDPRODUCT_KICKBACK_MONEY,"
    "A.ENDPRODUCT_REAL_MONEY,A.ENDPRODUCT_PAY_MONEY,A.ENDPRODUCT_OWE_MONEY,A.ENDPRODUCT_SELL_NUMBER,"
    "A.ENDPRODUCT_COST_PRICE)";
// The numbers pick parts of the combined sums in argument order: 0 to 5 are the six plain sums,
// and 6 is the summed product of the last two arguments, quantity times cost price. That is why
// ENDPRODUCT_SELL_NUMBER stands twice in kSums. The profit is part 3 less part 6, so a changed
// argument order would shift every figure.
const QString kSaleFigures = "QX_MONEY_SUMS_PART(" + kSums + ",0) AS ENDPRODUCT_SELL_NUMBER,QX_MONEY_SUMS_PART(" +
                             kSums + ",1) AS ENDPRODUCT_SELL_MONEY,QX_MONEY_SUMS_PART(" + kSums +
                             ",2) AS ENDPRODUCT_KICKBACK_MONEY,QX_MONEY_SUMS_PART(" + kSums +
                             ",3) AS ENDPRODUCT_REAL_MONEY,QX_MONEY_SUMS_PART(" + kSums +
                             ",4) AS ENDPRODUCT_PAY_MONEY,QX_MONEY_SUMS_PART(" + kSums +
                             ",5) AS ENDPRODUCT_OWE_MONEY,QX_MONEY_SUMS_PART(" + kSums +
                             ",6) AS ENDPRODUCT_COST_MONEY,QX_MONEY_SUMS_DIFFERENCE(" + kSums +
                             ",3,6) AS ENDPRODUCT_GAIN_MONEY";
// The count is 0 for the group whose name is empty or NULL, since NULL <> '' is not true, while
// its sums still count. The text ends without a WHERE, so whatever restricts it must open with
// one.
const QString kProductBase =
    "SELECT A.ENDPRODUCT_NAME,CASE WHEN A.ENDPRODUCT_NAME <> '' THEN COUNT(*) ELSE 0 END AS SELL_COUNT," +
    kSaleFigures +
    "  FROM QX_CLIENT_BUY_TABLE A ";
// This base already has a WHERE for the join, so further conditions follow with AND. The inner
// join also leaves out a sale whose client record does not exist.
const QString kSaleClientBase =
    "SELECT B.CLIENT_ID,B.CLIENT_NAME,CASE WHEN B.CLIENT_ID <> '' THEN COUNT(*) ELSE 0 END AS SELL_COUNT," +
    kSaleFigures +
    "  FROM QX_CLIENT_BUY_TABLE A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ";
// Begins with a comma because it continues the select list of the two payment bases below, which
// differ only in their key column. It brings its own WHERE, so payment conditions are always added
// with AND.
const QString kPayJoin =
    ",CAST(QX_MONEY_SUM(A.PAY_MONEY_NUMBER) AS REAL) AS PAY_MONEY_NUMBER FROM QX_CLIENT_PAY_MONEY_TABLE A,"
    "QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID";
const QString kDateBase =
    "SELECT A.PAY_MONEY_DATE,CASE WHEN A.PAY_MONEY_DATE <> '' THEN COUNT(*) ELSE 0 END AS PAY_COUNT" + kPayJoin;
const QString kCollectorBase =
    "SELECT A.PAY_EMPLOYEE_NAME,CASE WHEN A.PAY_EMPLOYEE_NAME <> '' THEN COUNT(*) ELSE 0 END AS PAY_COUNT" + kPayJoin;

// Product types: T1 (inner) over T11 and T12, T12 over T121; T2 a leaf with
// a quote in its id. Regions: R1 over R11; R2 a leaf.
class SaleStatisticsData : public SalesTest {
protected:
    SaleStatisticsData() {
        // The doubled quote in 'T''2' is SQL escaping; the stored id is T'2. Rows whose PRIOR_ID
        // is G001 hang directly below the top node, and the tests count on T1 having exactly T11,
        // T12 and T121 below it.
        Exec(
            "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, ORDER_ID) "
            "VALUES ('T1', '电器', 'G001', 2), ('T11', '电视', 'T1', 1), ('T12', '冰箱', 'T1', 2), "
            "('T121', '双门', 'T12', 1), ('T''2', '书籍', 'G001', 3)");
        Exec(
            "INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
            "('R1', 'G001', '东区', '1'), ('R11', 'R1', '东一区', '1'), ('R2', 'G001', '西区', '2')");
    }
};

}  // namespace

// Compares whole statement texts, so the doubled spaces around WHERE and AND are part of what is
// expected. A change of spacing alone in the statement builder fails here.
TEST_F(SaleStatisticsData, EachGroupingsStatementBindsTheNodeItsDescendantsAndTheSearch) {
    // The value holds a quote and SQL words on purpose: it must come back unchanged among the
    // bound values and never show up in the statement text.
    const TSqlCondition search{"(A.NOTE LIKE ? ESCAPE '\\')", {"%' OR 1=1 --%"}};
    struct Case {
        TSubject subject;
        TGrouping grouping;
        const char* node;
        bool searched;
        QString order;
        QString text;
        QVariantList params;
    };
    const QVariantList s = search.params;
    // The bound values follow the placeholders from left to right: the node, its descendants, then
    // the search. For T1 with a search that is T1, T11, T12, T121 and the search value, five in
    // all. The top node G001 adds no condition, and a leaf such as T'2 is a plain equality without
    // the IN list.
    const Case cases[] = {
        {TSubject::Sales, TGrouping::First, "G001", false, "", kProductBase + " GROUP BY A.ENDPRODUCT_NAME ", {}},
        {TSubject::Sales, TGrouping::First, "G001", true, " ORDER BY X",
         kProductBase + "  WHERE  (A.NOTE LIKE ? ESCAPE '\\') GROUP BY A.ENDPRODUCT_NAME  ORDER BY X", s},
        {TSubject::Sales,
         TGrouping::First,
         "T'2",
         false,
         "",
         kProductBase + "  WHERE   A.ENDPRODUCT_TYPE_ID = ?  GROUP BY A.ENDPRODUCT_NAME ",
         {"T'2"}},
        {TSubject::Sales, TGrouping::Person, "T1", true, "",
         QString(kProductBase).replace("A.ENDPRODUCT_NAME", "A.SELL_EMPLOYEE_NAME") +
             "  WHERE   (A.ENDPRODUCT_TYPE_ID = ? OR A.ENDPRODUCT_TYPE_ID IN (?, ?, ?))  AND (A.NOTE LIKE ? ESCAPE "
             "'\\') GROUP BY A.SELL_EMPLOYEE_NAME ",
         QVariantList{"T1", "T11", "T12", "T121"} + s},
        {TSubject::Sales,
         TGrouping::Client,
         "T12",
         false,
         "",
         kSaleClientBase +
             "  AND   (A.ENDPRODUCT_TYPE_ID = ? OR A.ENDPRODUCT_TYPE_ID IN (?))  GROUP BY B.CLIENT_ID,B.CLIENT_NAME ",
         {"T12", "T121"}},
        {TSubject::Sales, TGrouping::Client, "G001", true, "",
         kSaleClientBase + "  AND  (A.NOTE LIKE ? ESCAPE '\\') GROUP BY B.CLIENT_ID,B.CLIENT_NAME ", s},
        {TSubject::Payments, TGrouping::First, "G001", false, "", kDateBase + " GROUP BY A.PAY_MONEY_DATE ", {}},
        {TSubject::Payments, TGrouping::First, "R1", true, "",
         kDateBase + "  AND   (B.CLIENT_REGION_ID = ? OR B.CLIENT_REGION_ID IN (?))  AND (A.NOTE LIKE ? ESCAPE '\\') "
                     "GROUP BY A.PAY_MONEY_DATE ",
         QVariantList{"R1", "R11"} + s},
        {TSubject::Payments,
         TGrouping::Person,
         "R2",
         false,
         " ORDER BY Y",
         kCollectorBase + "  AND   B.CLIENT_REGION_ID = ?  GROUP BY A.PAY_EMPLOYEE_NAME  ORDER BY Y",
         {"R2"}},
    };
    for (const Case& c : cases) {
        // NodeFilter takes the descendants from the tree rows inserted by the fixture, sale types
        // for Sales and client regions for Payments. An empty TSqlCondition stands for no search
        // and must leave no stray WHERE or AND behind.
        const TSqlCondition st =
            SaleStatistics::SumsStatement(c.subject, c.grouping, SaleStatistics::NodeFilter(c.subject, c.node),
                                          c.searched ? search : TSqlCondition{}, c.order);
        EXPECT_EQ(st.text, c.text) << c.node;
        EXPECT_EQ(st.params, c.params) << c.node;
    }
    // A cancelled first search: a condition no record meets, bound.
    const TSqlCondition none = SaleStatistics::NoRowsStatement(TSubject::Sales, "");
    // The impossible condition goes through the same joining as a real search: WHERE for the
    // product base here, AND for the payment base below, which has its join condition already.
    EXPECT_EQ(none.text, kProductBase + "  WHERE  A.SELL_RECORD_ID = ? GROUP BY A.ENDPRODUCT_NAME ");
    EXPECT_EQ(none.params, QVariantList{"0"});
    EXPECT_EQ(SaleStatistics::NoRowsStatement(TSubject::Payments, "").text,
              kDateBase + "  AND  A.PAY_RECORD_ID = ? GROUP BY A.PAY_MONEY_DATE ");
}

// The captions and the orders belong together: the position of a caption in the list, counted from
// 1, is the choice that ChosenOrder receives. Moving a caption therefore means changing the orders
// too.
TEST_F(SaleStatisticsData, TheSortOptionsAndTheirOrders) {
    const QStringList six{"按销售数量排序", "按实售金额排序", "按优惠金额排序",
                          "按未付金额排序", "按销售利润排序", "按客户编号排序"};
    EXPECT_EQ(SaleStatistics::SortCaptions(TSubject::Sales, TGrouping::Client, true), six);
    QStringList five = six;
    // Index 4 is the profit option. Without the right it drops out, so the key option moves up
    // from sixth to fifth place, and the same number can mean different orders for different
    // users.
    five.removeAt(4);
    EXPECT_EQ(SaleStatistics::SortCaptions(TSubject::Sales, TGrouping::Client, false), five);
    // Only the last caption depends on the grouping, as it names the key that is grouped by.
    EXPECT_EQ(SaleStatistics::SortCaptions(TSubject::Sales, TGrouping::First, false).last(), "按产品名称排序");
    EXPECT_EQ(SaleStatistics::SortCaptions(TSubject::Sales, TGrouping::Person, true).last(), "按销售人员排序");
    // With the right the preselection is 0, without it 1.
    EXPECT_EQ(SaleStatistics::SortPreselect(TSubject::Sales, true), 0);
    EXPECT_EQ(SaleStatistics::SortPreselect(TSubject::Sales, false), 1);

    // One descending term for each sum that can be sorted by; the expected orders below are put
    // together from these.
    const QString n = "ENDPRODUCT_SELL_NUMBER DESC", r = "ENDPRODUCT_REAL_MONEY DESC",
                  k = "ENDPRODUCT_KICKBACK_MONEY DESC", o = "ENDPRODUCT_OWE_MONEY DESC",
                  g = "ENDPRODUCT_GAIN_MONEY DESC";
    const auto order = [](std::initializer_list<QString> terms) { return " ORDER BY " + QStringList(terms).join(','); };
    struct Case {
        TSubject subject;
        TGrouping grouping;
        // Counted from 1 as in the caption list; 0 stands for a question closed without a choice.
        int chosen;
        bool right;
        // Only the date order of the payments takes notice of this; the sales rows and the client
        // and collector rows expect the same text whatever it is.
        bool ascending;
        QString expected;
    };
    // The chosen sum comes first and the others follow as tie-breakers, with the key last. For
    // options 2 to 5 the rest run net amount, quantity, discount, unpaid, profit, less the chosen
    // one: option 3 gives k, r, n, o, g. Option 1 and the key option put quantity before net
    // amount. The profit term stays in the order even without the right.
    const Case cases[] = {
        {TSubject::Sales, TGrouping::First, 1, true, false, order({n, r, k, o, g, "A.ENDPRODUCT_NAME"})},
        {TSubject::Sales, TGrouping::First, 2, false, false, order({r, n, k, o, g, "A.ENDPRODUCT_NAME"})},
        {TSubject::Sales, TGrouping::Client, 3, true, false, order({k, r, n, o, g, "B.CLIENT_ID,B.CLIENT_NAME"})},
        {TSubject::Sales, TGrouping::Person, 4, false, false, order({o, r, n, k, g, "A.SELL_EMPLOYEE_NAME"})},
        {TSubject::Sales, TGrouping::First, 5, true, false, order({g, r, n, k, o, "A.ENDPRODUCT_NAME"})},
        // The key option: sixth with the right, fifth without.
        {TSubject::Sales, TGrouping::Client, 6, true, false, order({"B.CLIENT_ID,B.CLIENT_NAME", n, r, k, o, g})},
        {TSubject::Sales, TGrouping::Person, 5, false, false, order({"A.SELL_EMPLOYEE_NAME", n, r, k, o, g})},
        {TSubject::Sales, TGrouping::First, 6, false, false, "kept"},
        {TSubject::Sales, TGrouping::First, 0, true, false, "kept"},
        {TSubject::Payments, TGrouping::First, 1, false, false, " ORDER BY A.PAY_MONEY_DATE DESC,PAY_MONEY_NUMBER"},
        {TSubject::Payments, TGrouping::First, 1, false, true, " ORDER BY A.PAY_MONEY_DATE,PAY_MONEY_NUMBER"},
        {TSubject::Payments, TGrouping::First, 2, true, false, " ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_MONEY_DATE DESC"},
        {TSubject::Payments, TGrouping::First, 2, true, true, " ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_MONEY_DATE"},
        {TSubject::Payments, TGrouping::Client, 1, false, false,
         " ORDER BY B.CLIENT_ID,PAY_MONEY_NUMBER DESC,B.CLIENT_NAME"},
        {TSubject::Payments, TGrouping::Client, 2, false, true,
         " ORDER BY PAY_MONEY_NUMBER DESC,B.CLIENT_ID,B.CLIENT_NAME"},
        {TSubject::Payments, TGrouping::Person, 1, false, false, " ORDER BY A.PAY_EMPLOYEE_NAME,PAY_MONEY_NUMBER DESC"},
        {TSubject::Payments, TGrouping::Person, 2, false, false, " ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_EMPLOYEE_NAME"},
        {TSubject::Payments, TGrouping::Person, 3, false, false, "kept"},
    };
    // The text "kept" plays the order in force. It must come back untouched when the choice is 0
    // or beyond the list, such as 6 without the right or 3 for payments.
    for (const Case& c : cases)
        EXPECT_EQ(SaleStatistics::ChosenOrder(c.subject, c.grouping, c.chosen, c.right, c.ascending, "kept"),
                  c.expected)
            << c.chosen;

    // When a search asks the sort again.
    struct Ask {
        TSubject subject;
        TGrouping grouping;
        const char* current;
        bool right;
        bool asks;
    };
    // The sale client grouping asks only while it has no order yet, and the payment collector
    // grouping asks only with the right, even if an order is already set. The first grouping asks
    // again despite an order in both subjects.
    const Ask asks[] = {
        {TSubject::Sales, TGrouping::First, " ORDER BY X", false, true},
        {TSubject::Sales, TGrouping::Person, " ORDER BY X", false, true},
        {TSubject::Sales, TGrouping::Client, "", false, true},
        {TSubject::Sales, TGrouping::Client, " ORDER BY X", true, false},
        {TSubject::Payments, TGrouping::First, " ORDER BY X", false, true},
        {TSubject::Payments, TGrouping::Client, " ORDER BY X", true, false},
        {TSubject::Payments, TGrouping::Person, " ORDER BY X", true, true},
        {TSubject::Payments, TGrouping::Person, "", false, false},
    };
    for (const Ask& a : asks)
        EXPECT_EQ(SaleStatistics::SearchAsksSort(a.subject, a.grouping, a.current, a.right), a.asks)
            << int(a.subject) << int(a.grouping);
}

// The rows behind a group: the restriction, then each key null-safely; a
// date bound as "yyyy-mm-dd"; the FROM part and the heading by grouping.
TEST_F(SaleStatisticsData, TheRowsBehindAGroupCompareTheKeysNullSafely) {
    // T12 has the one child T121, so this filter brings two bound values that must come before
    // those of the search and the keys.
    const TSqlCondition filter = SaleStatistics::NodeFilter(TSubject::Sales, "T12");
    const TSqlCondition search{"(A.STATUS = ?)", {"已审核"}};
    struct Case {
        TSubject subject;
        TGrouping grouping;
        TSqlCondition filter;
        QVariantList keys;
        QString condition;
        QVariantList params;
        QString header;
    };
    // IS is used because NULL = NULL is not true in SQL: with a plain equality the group without a
    // salesperson would list no rows. Its key is an empty QVariant, bound as NULL, and its heading
    // ends after the colon. The client grouping compares both of its key columns, in the order
    // they are grouped.
    const Case cases[] = {
        {TSubject::Sales,
         TGrouping::First,
         filter,
         {"O'Neil 100%"},
         " (A.ENDPRODUCT_TYPE_ID = ? OR A.ENDPRODUCT_TYPE_ID IN (?))  AND (A.STATUS = ?) AND A.ENDPRODUCT_NAME IS ?",
         {"T12", "T121", "已审核", "O'Neil 100%"},
         "产品名称:O'Neil 100%"},
        {TSubject::Sales,
         TGrouping::Person,
         {},
         {QVariant()},
         "(A.STATUS = ?) AND A.SELL_EMPLOYEE_NAME IS ?",
         {"已审核", QVariant()},
         "销售人员:"},
        {TSubject::Sales,
         TGrouping::Client,
         {},
         {"0001", "甲'公司"},
         "(A.STATUS = ?) AND B.CLIENT_ID IS ? AND B.CLIENT_NAME IS ?",
         {"已审核", "0001", "甲'公司"},
         "客户编号:0001  客户名称:甲'公司"},
        {TSubject::Payments,
         TGrouping::First,
         {},
         {QDate(2026, 3, 7)},
         "(A.STATUS = ?) AND A.PAY_MONEY_DATE IS ?",
         {"已审核", "2026-03-07"},
         "收款日期:2026-03-07"},
        {TSubject::Payments,
         TGrouping::Person,
         {},
         {"王五"},
         "(A.STATUS = ?) AND A.PAY_EMPLOYEE_NAME IS ?",
         {"已审核", "王五"},
         "收款人员:王五"},
    };
    for (const Case& c : cases) {
        // The filter, the search and the keys are handed over separately, each allowed to be
        // empty, so the joining has to place AND only between parts that exist. The text and the
        // values are checked together because a correct text with values in another order would
        // restrict the wrong columns.
        const TSqlCondition d = SaleStatistics::DrillCondition(c.subject, c.grouping, c.filter, search, c.keys);
        EXPECT_EQ(d.text, c.condition);
        EXPECT_EQ(d.params, c.params) << d.text.toStdString();
        EXPECT_EQ(SaleStatistics::DrillHeader(c.subject, c.grouping, c.keys), c.header);
    }
    // The key alone when nothing restricts.
    EXPECT_EQ(SaleStatistics::DrillCondition(TSubject::Sales, TGrouping::First, {}, {}, {"x"}).text,
              "A.ENDPRODUCT_NAME IS ?");

    // FROM parts: the sale rows alone, or joined with the client for the
    // client grouping; payments through the payments list's statement.
    const TSqlCondition product = SaleStatistics::DrillStatement(TSubject::Sales, TGrouping::First, {}, {}, {"x"});
    EXPECT_TRUE(product.text.startsWith("SELECT A.* FROM (SELECT")) << product.text.toStdString();
    // The inner select is aliased A again, so conditions written for the sale table also fit the
    // outer query. The record id after the date gives sales of one day a fixed order.
    EXPECT_TRUE(product.text.endsWith(") A WHERE A.ENDPRODUCT_NAME IS ? ORDER BY A.SELL_DATE,A.SELL_RECORD_ID"))
        << product.text.toStdString();
    const TSqlCondition client =
        SaleStatistics::DrillStatement(TSubject::Sales, TGrouping::Client, {}, {}, {"0001", "甲"});
    // The client columns are compared under alias B, so the client table has to be joined outside
    // the inner select before the key conditions can name it.
    EXPECT_TRUE(
        client.text.contains(") A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND "
                             "B.CLIENT_ID IS ? AND B.CLIENT_NAME IS ? ORDER BY"))
        << client.text.toStdString();
    const TSqlCondition pay = SaleStatistics::DrillStatement(TSubject::Payments, TGrouping::Person, {}, {}, {"王五"});
    // Here the condition is passed into the payments list's own statement, which wraps it in
    // parentheses behind the join condition.
    EXPECT_TRUE(
        pay.text.contains("FROM QX_CLIENT_PAY_MONEY_TABLE A, QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                          "B.CLIENT_RECORD_ID AND (A.PAY_EMPLOYEE_NAME IS ?)"))
        << pay.text.toStdString();
}

// The node cache: the same node opens nothing again; another node, or a
// closed result, opens the grouping again with the node's filter; a
// search closes only the grouping it is made in.
TEST_F(SaleStatisticsData, EachResultIsOpenedAgainOnlyForAnotherNodeOrWhenClosed) {
    TQXQuery product, client, person;
    for (TQXQuery* q : {&product, &client, &person}) q->SetDatabaseName(t.Name());
    SaleStatistics::TGroupedSums sums(TSubject::Sales);
    // The order of the list assigns the results: date or product first, then client, then person.
    // The entries are pointers to the queries above, which are declared before the sums and so
    // outlive them.
    sums.Queries = {&product, &client, &person};
    // Suppress is set from the start and cleared by the first run.
    EXPECT_TRUE(sums.Suppress);
    EXPECT_TRUE(sums.RunSums(TGrouping::First));
    EXPECT_FALSE(sums.Suppress);
    EXPECT_TRUE(product.Active());
    EXPECT_EQ(sums.BuiltFor(TGrouping::First), "G001");
    // RunSums returns whether it opened the result; false means the one already open was built for
    // the same node and stays as it is.
    EXPECT_FALSE(sums.RunSums(TGrouping::First));
    EXPECT_TRUE(sums.RunSums(TGrouping::Client));

    // Setting the node opens nothing by itself. Each grouping notices the change at its own next
    // run, by comparing the node its result was built for.
    sums.Node = "T1";
    EXPECT_TRUE(sums.RunSums(TGrouping::First));
    EXPECT_EQ(sums.LastStatement.params, (QVariantList{"T1", "T11", "T12", "T121"}));
    EXPECT_EQ(sums.BuiltFor(TGrouping::First), "T1");
    // The client result still stands for the top node.
    EXPECT_EQ(sums.BuiltFor(TGrouping::Client), "G001");

    // The node stays T1, so a new search alone would not make the result stale. Closing it is what
    // forces the next run to take the search in.
    sums.Search = {"(A.STATUS = ?)", {"未审核"}};
    sums.Close(TGrouping::First);
    EXPECT_FALSE(product.Active());
    EXPECT_TRUE(client.Active());
    EXPECT_TRUE(sums.RunSums(TGrouping::First));
    // The node with its three descendants comes first and the search value last, matching the
    // placeholders.
    EXPECT_EQ(sums.LastStatement.params, (QVariantList{"T1", "T11", "T12", "T121", "未审核"}));

    // Empty results: no drill-down, no print.
    EXPECT_FALSE(sums.MayDrill(TGrouping::First));
    EXPECT_FALSE(sums.MayPrint(TGrouping::First));
    // The person result has not been opened at all, and this must refuse just like an open result
    // without rows.
    EXPECT_FALSE(sums.MayDrill(TGrouping::Person));
}

// The export columns by grouping and right, the totals under their
// columns; the client search fields by the client field configuration.
TEST_F(SaleStatisticsData, ExportColumnsAndSearchFieldsFollowTheRightAndTheClientFields) {
    struct Case {
        TSubject subject;
        TGrouping grouping;
        bool right;
        int columns;
    };
    // Sales have the key, the count and six figures, which makes 8; the right adds cost and profit
    // for 10. The client grouping has two key columns, hence 9 and 11. Payments have key, count
    // and amount, 3 or 4, and the right adds nothing to them.
    const Case cases[] = {
        {TSubject::Sales, TGrouping::First, false, 8},   {TSubject::Sales, TGrouping::Person, true, 10},
        {TSubject::Sales, TGrouping::Client, false, 9},  {TSubject::Sales, TGrouping::Client, true, 11},
        {TSubject::Payments, TGrouping::First, true, 3}, {TSubject::Payments, TGrouping::Client, false, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(SaleStatistics::ExportColumns(c.subject, c.grouping, {}, c.right).size(), c.columns)
            << int(c.subject) << int(c.grouping) << c.right;
    const QList<SaleStatistics::TExportColumn> client = SaleStatistics::ExportColumns(
        TSubject::Sales, TGrouping::Client, {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}}, true);
    EXPECT_EQ(client[0].Title, "编号");
    // With two key columns the word for the total stands under the name, and the id column before
    // it stays blank.
    EXPECT_EQ(client[0].Footer, "");
    EXPECT_EQ(client[1].Footer, "合计：");
    EXPECT_EQ(client[2].Footer, "{plain:SELL_COUNT}");
    // Index 10 is the eleventh column, the profit, which exists only because the right was passed
    // as true.
    EXPECT_EQ(client[10].Footer, "{plain:ENDPRODUCT_GAIN_MONEY}");

    const auto captions = [](const TFieldsDataArray& fields) {
        QStringList out;
        for (const TFieldsData& d : fields) out << d.DisplayName;
        return out;
    };
    // No rows: the built-in captions, every client field offered.
    const QStringList all = captions(SaleStatistics::SearchFields(TSubject::Sales, {}));
    for (const char* c : {"客户编号", "客户名称", "客户区域", "联系人员", "联系电话", "客户地址"})
        EXPECT_TRUE(all.contains(c)) << c;
    // Rows without contact, phone or address: those not offered.
    const ClientCaptions::TFieldRows rows{{"CLIENT_ID", "会员号"}, {"CLIENT_NAME", "会员名"}};
    // Once there is any configuration row, a field without one is withheld, whereas an empty
    // configuration offers them all. Both subjects must follow the same rule.
    for (TSubject s : {TSubject::Sales, TSubject::Payments}) {
        const QStringList some = captions(SaleStatistics::SearchFields(s, rows));
        EXPECT_TRUE(some.contains("会员号") && some.contains("会员名"));
        for (const char* c : {"联系人员", "联系电话", "客户地址"}) EXPECT_FALSE(some.contains(c)) << c;
    }
    // The payments' address is the client's, typed.
    const TFieldsDataArray payments = SaleStatistics::SearchFields(TSubject::Payments, {});
    const TFieldsData* address = DescriptionOf(payments, "CLIENT_ADD");
    // Ends the test here if the field is absent, since the next check reads through the pointer.
    ASSERT_NE(address, nullptr);
    // Alias B is the client table in the payment statements, so the address condition has to be
    // written against it and not against the payments, which are A.
    EXPECT_EQ(address->TableAlias + "/" + address->FindKind, "B/T");
}

// The figures of one aggregate are those of one exact sum per column, the
// profit summed row by row, over awkward stored values: NULL, blank and
// unreadable text, text with a full-width space, a thousands separator,
// binary noise, amounts past 10^11 with a cost of 0.0001.
TEST_F(SaleStatisticsData, TheFiguresAreOneExactSumPerColumn) {
    // U+3000 is the full-width space of Chinese input methods, placed before the digit.
    const QString wide = QString(QChar(0x3000)) + "5";
    const QVariant none;
    // The values of each row below are matched to these names by position, so the two lists must
    // be changed together.
    const char* const columns[] = {"ENDPRODUCT_NAME",       "ENDPRODUCT_SELL_NUMBER",    "ENDPRODUCT_COST_PRICE",
                                   "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_SELL_MONEY",     "ENDPRODUCT_KICKBACK_MONEY",
                                   "ENDPRODUCT_PAY_MONEY",  "ENDPRODUCT_OWE_MONEY"};
    // Two rows for each of two names, so every sum mixes unlike values. 0.1 + 0.2 is stored as
    // 0.30000000000000004. In the first row the net less the cost is 100000000000.5 - 0.0001 =
    // 100000000000.4999, sixteen digits, more than a sum rounded to fifteen could keep.
    const QVariantList rows[] = {
        {"甲", 1, 0.0001, 100000000000.5, 3.25, 0.1 + 0.2, "", "abc"},
        {"甲", 2, none, wide, "1,200.5", -0.3, none, 2.3000000000000003},
        {"乙", "3", 0.05, "abc", "", "7", wide, -12},
        {"乙", none, "1,000", -2.25, 99.995, 0.8 * 3 - 0.1, 1e12 + 0.5, none}};
    int n = 0;
    for (const QVariantList& values : rows) {
        QMap<QString, QVariant> row{{"ENDPRODUCT_TYPE_ID", "T11"}};
        for (int c = 0; c < int(std::size(columns)); ++c) row[columns[c]] = values[c];
        AddSale(QStringLiteral("S%1").arg(++n), row);
    }
    // A failed statement is reported and then yields no rows, so the size checks after the calls
    // stop the test. EXPECT is needed here because a Google Test ASSERT cannot be used in a
    // function that returns a value.
    const auto read = [this](const QString& sql, const QVariantList& params) {
        QSqlQuery q(t.Db().Connection());
        q.prepare(sql);
        for (const QVariant& v : params) q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            rows << row;
        }
        return rows;
    };
    // Both statements are sorted by name because their rows are compared by index.
    const TSqlCondition statement =
        SaleStatistics::SumsStatement(TSubject::Sales, TGrouping::First, {}, {}, " ORDER BY A.ENDPRODUCT_NAME");
    // The reference takes the cost through a function of its own for each row and then sums it,
    // independent of the combined aggregate being tested.
    const QString cost = "QX_MONEY_PRODUCT(A.ENDPRODUCT_SELL_NUMBER, A.ENDPRODUCT_COST_PRICE)";
    QStringList sums;
    for (const char* c : {"ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_MONEY",
                          "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"})
        sums << QStringLiteral("CAST(QX_MONEY_SUM(A.%1) AS REAL)").arg(c);
    // The profit is the exact sum of the rows' net less cost: the net total
    // less the cost total, where summing each row's difference as a number
    // would round a total past 10^11 to fifteen digits.
    sums << QStringLiteral("CAST(QX_MONEY_SUM(%1) AS REAL)").arg(cost)
         << QStringLiteral("QX_MONEY_DIFFERENCE(QX_MONEY_SUM(A.ENDPRODUCT_REAL_MONEY), QX_MONEY_SUM(%1))").arg(cost);
    const QList<QVariantList> got = read(statement.text, statement.params);
    // The columns must come in the order of the grouped statement: name, count, six sums, cost,
    // profit. A plain COUNT(*) is enough because no name here is empty, so the CASE in the tested
    // statement gives the same number.
    const QList<QVariantList> expected =
        read("SELECT A.ENDPRODUCT_NAME,COUNT(*)," + sums.join(',') +
                 " FROM QX_CLIENT_BUY_TABLE A GROUP BY A.ENDPRODUCT_NAME ORDER BY A.ENDPRODUCT_NAME",
             {});
    // Checked before the loop so that neither list is read beyond its end.
    ASSERT_EQ(got.size(), 2);
    ASSERT_EQ(got.size(), expected.size());
    for (int r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].size(), expected[r].size());
        for (int c = 0; c < got[r].size(); ++c)
            EXPECT_EQ(got[r][c].toString().toStdString(), expected[r][c].toString().toStdString())
                << "row " << r << ", column " << c;
    }
}

// A node gone in another seat lists nothing; a PRIOR_ID cycle ends; sums
// past 10^9 keep their cents; a sale without a cost price costs 0.
TEST_F(SaleStatisticsData, AGoneNodeACycleAndLargeSums) {
    // C1 and C2 name each other as parent, so a walk down the tree that did not remember visited
    // nodes would never finish.
    Exec(
        "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, ORDER_ID) "
        "VALUES ('C1', '甲', 'C2', 1), ('C2', '乙', 'C1', 1)");
    const TSqlCondition cycle = SaleStatistics::NodeFilter(TSubject::Sales, "C1");
    // From C1 the walk finds C2, whose child is C1 again; each id is bound once and the walk ends.
    EXPECT_EQ(cycle.params, (QVariantList{"C1", "C2"}));
    // An unknown node still gives a filter on its own id. An empty filter would instead list the
    // sales of all types.
    EXPECT_EQ(SaleStatistics::NodeFilter(TSubject::Sales, "GONE").params, QVariantList{"GONE"});

    AddSale("S1", {{"ENDPRODUCT_TYPE_ID", "T11"},
                   {"ENDPRODUCT_NAME", "电视"},
                   {"ENDPRODUCT_SELL_NUMBER", 1},
                   {"ENDPRODUCT_REAL_MONEY", 900000000.10},
                   {"ENDPRODUCT_COST_PRICE", 0.05}});
    // No cost price is given, so this row's cost counts as 0 and does not turn the group's cost or
    // profit into NULL.
    AddSale("S2", {{"ENDPRODUCT_TYPE_ID", "T11"},
                   {"ENDPRODUCT_NAME", "电视"},
                   {"ENDPRODUCT_SELL_NUMBER", 2},
                   {"ENDPRODUCT_REAL_MONEY", 200000000.25}});
    TQXQuery product, client, person;
    for (TQXQuery* q : {&product, &client, &person}) q->SetDatabaseName(t.Name());
    SaleStatistics::TGroupedSums sums(TSubject::Sales);
    sums.Queries = {&product, &client, &person};
    sums.Node = "T1";
    sums.RunSums(TGrouping::First);
    // Both sales carry the same name and so fall into one group. The size is asserted first
    // because the values below are read from its row.
    ASSERT_EQ(product.RecordCount(), 1);
    const auto value = [&](const char* column) { return product.FieldByName(column)->AsString(); };
    // 900000000.10 + 200000000.25 = 1100000000.35, with the cents intact.
    EXPECT_EQ(value("ENDPRODUCT_REAL_MONEY"), "1100000000.35");
    // 1 x 0.05 for the first sale plus 0 for the second.
    EXPECT_EQ(value("ENDPRODUCT_COST_MONEY"), "0.05");
    // 1100000000.35 - 0.05 = 1100000000.30, shown without the trailing zero.
    EXPECT_EQ(value("ENDPRODUCT_GAIN_MONEY"), "1100000000.3");
    sums.Node = "GONE";
    sums.RunSums(TGrouping::First);
    // The changed node makes the run open the result again, and without matching sales there is no
    // group, so not even a row of zeros appears.
    EXPECT_TRUE(product.IsEmpty());
}

// Each grouping over all data reads its rows in the grouping's order from
// an index that carries every figure it sums: no sort of the rows, no read
// of the table (only the groups are sorted for the order asked).
TEST_F(SaleStatisticsData, EachGroupingOverAllDataReadsOnlyAnIndexInItsOrder) {
    for (TSubject subject : {TSubject::Sales, TSubject::Payments})
        for (TGrouping grouping : {TGrouping::First, TGrouping::Client, TGrouping::Person}) {
            // Option 1 is a sum for the sales but the key itself for the payments, so both kinds
            // of final sorting are covered.
            const QString order = SaleStatistics::ChosenOrder(subject, grouping, 1, true, false, QString());
            const TSqlCondition statement = SaleStatistics::SumsStatement(subject, grouping, {}, {}, order);
            // SQLite only describes how it would run the statement here and does not run it.
            auto plan = QXFun::OpenSql(t.Name(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement.text,
                                       statement.params);
            QStringList steps;
            // Column 3 of SQLite's plan rows is the readable description of the step.
            for (; !plan->Eof(); plan->Next()) steps << plan->Fields(3)->AsString();
            const std::string shown = steps.join(" | ").toStdString();
            // Without any step the loop below would check nothing and the test would pass.
            EXPECT_FALSE(steps.isEmpty());
            for (const QString& step : steps) {
                // SQLite reports a sort made for grouping as a temporary B-tree "FOR GROUP BY".
                // One for ORDER BY is allowed, as it sorts only the finished groups.
                EXPECT_FALSE(step.contains("FOR GROUP BY")) << shown;
                if (step.startsWith("SCAN") || step.startsWith("SEARCH")) {
                    // This holds for each table read, so in the joined statements the client table
                    // must be answered from an index as well. A figure added to the sums but not
                    // to the index makes this fail.
                    EXPECT_TRUE(step.contains("COVERING INDEX")) << shown;
                }
            }
        }
}
