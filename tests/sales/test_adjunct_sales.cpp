// The accessory sales as data: the type sums over a fixture tree, the name
// sums in each order, the statements with their bound values, the lines
// behind a row, the search fields and the state that decides a rebuild.
#include "AdjunctSalesTestSupport.h"

#include "sales/AdjunctSalesUnit.h"
#include "sales/SaleSearchFields.h"

#include "platform/db/DataSet.h"

#include <stdexcept>

namespace {

using namespace AdjunctSales;

// "type name number money" per row, money with two decimals.
QStringList Rows(const QList<TTypeSum>& sums) {
    QStringList out;
    // The number uses the short form (3, not 3.00) and the money exactly two decimals. A type
    // without a name leaves two blanks in a row, as in "GONE  1 1.00". The texts are replaced in
    // one arg call, so a percent sign in a name is not taken for a place marker.
    for (const TTypeSum& s : sums)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(s.TypeId, s.TypeName, QString::number(s.Number.toDouble()),
                        QString::number(s.Money.toDouble(), 'f', 2));
    return out;
}

// Adds small readers to the fixture tree and sales so that results can be compared as plain
// strings. They run real statements on the fixture's database, so a statement that SQLite refuses
// is noticed as well as a wrong result.
class AdjunctSalesData : public AdjunctSalesTest {
protected:
    // Collects the rows in the order SumByType hands them out; the order is part of what the tests
    // check.
    QList<TTypeSum> Sums(const QString& node, const TSqlCondition& search = {}) {
        QList<TTypeSum> out;
        SumByType(node, search, DatabaseRunner(t.Name()), [&](const TTypeSum& s) { out << s; });
        return out;
    }
    // Each row of a statement as its values joined by blanks.
    QStringList Lines(const TSqlCondition& statement, const QStringList& columns) {
        auto rows = QXFun::OpenSql(t.Name(), statement.text, statement.params);
        QStringList out;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QStringList values;
            for (const QString& c : columns) values << rows->FieldByName(c)->AsString();
            out << values.join(QLatin1Char(' '));
        }
        return out;
    }
    // The amount column summed to cents.
    QString MoneyOf(const TSqlCondition& statement) {
        // Adds in floating point and rounds once at the end, through the formatting. Comparing the
        // resulting texts avoids a mismatch in the last binary digits.
        auto rows = QXFun::OpenSql(t.Name(), statement.text, statement.params);
        double total = 0;
        for (rows->First(); !rows->Eof(); rows->Next())
            total += rows->FieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->AsFloat();
        return QString::number(total, 'f', 2);
    }
};

// A search condition as the dialog would deliver it: in parentheses, on alias B, the sale table,
// with its value bound. In the fixture it drops the lines of P11 and P12.
const TSqlCondition kVerified{QStringLiteral("(B.STATUS = ?)"), {QStringLiteral("已审核")}};

}  // namespace

// A row holds the lines of its own type and nothing from below: P1 shows 10.10 although P11 under
// it has 5.55. The order follows the tree, P'2 before P1 by ORDER_ID, and a type without matching
// lines gives no row. The apostrophe in P'2 would break a statement that put ids in quotes instead
// of binding them.
TEST_F(AdjunctSalesData, TypeSumsListTheNodesOwnTypeThenEachChildsSubtreeWithoutRollUp) {
    const struct {
        const char* node;
        bool searched;
        QStringList rows;
    } cases[] = {
        // The top node has no line of its own; its children by ORDER_ID;
        // the grandchild P111 is its own row in P1's batch; P3 has none.
        {"G001",
         false,
         {"P'2 线材 1 0.30", "P1 电池类 2 10.10", "P11 锂电池 1 5.55", "P111 圆柱电芯 3 20.20", "P12 镍氢电池 4 0.10"}},
        {"P1", false, {"P1 电池类 2 10.10", "P11 锂电池 1 5.55", "P111 圆柱电芯 3 20.20", "P12 镍氢电池 4 0.10"}},
        {"P11", false, {"P11 锂电池 1 5.55", "P111 圆柱电芯 3 20.20"}},
        {"P111", false, {"P111 圆柱电芯 3 20.20"}},
        {"P3", false, {}},
        {"G001", true, {"P'2 线材 1 0.30", "P1 电池类 2 10.10", "P111 圆柱电芯 3 20.20"}},
        // A node deleted in another seat: its own lines, no name.
        {"GONE", false, {"GONE  1 1.00"}},
    };
    // The node id is printed on failure, because all cases share this one line.
    for (const auto& c : cases)
        EXPECT_EQ(Rows(Sums(QString::fromUtf8(c.node), c.searched ? kVerified : TSqlCondition())), c.rows) << c.node;
}

// Two different routes must give the same total: the type rows added up, and the lines behind the
// subtree filter. For P1 that is 10.10 + 5.55 + 20.20 + 0.10 = 35.95, or 30.30 for verified sales.
// The top node is left out because its filter is empty: its lines also include those of the
// vanished type GONE, 37.25 against 36.25 in the type rows.
TEST_F(AdjunctSalesData, TheTypeSumsFooterEqualsTheLinesFooterForTheSameNodeAndSearch) {
    for (const char* node : {"P1", "P11", "P'2"}) {
        for (const TSqlCondition& search : {TSqlCondition(), kVerified}) {
            double total = 0;
            for (const TTypeSum& s : Sums(QString::fromUtf8(node), search)) total += s.Money.toDouble();
            EXPECT_EQ(QString::number(total, 'f', 2), MoneyOf(LinesStatement(SubtreeFilter(node), search, {})))
                << node << " " << search.text.toStdString();
        }
    }
}

TEST_F(AdjunctSalesData, ATypeTreeWithACycleOrDeeperThanFourLevelsEnds) {
    // P12 under P121 under P12: each type once; a chain of six levels below P3.
    Exec(
        "INSERT INTO QX_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID, ORDER_ID) VALUES "
        "('P121', '环', 'P12', 1), ('D1', '一', 'P3', 1), ('D2', '二', 'D1', 1), ('D3', '三', 'D2', 1), "
        "('D4', '四', 'D3', 1), ('D5', '五', 'D4', 1)");
    // Closes the loop: P12 now lies under P121, which was inserted under P12. A walk that did not
    // remember the types already met would never end.
    Exec("UPDATE QX_ADJUNCT_TYPE_TABLE SET PRIOR_ID = 'P121' WHERE ADJUNCT_TYPE_ID = 'P12'");
    // The new lines give the deepest types something to sum. Without them P121 and D5 would yield
    // no row, and the test could not tell whether the walk had reached them.
    AddLine("S1", 4, "P121", "环件", 1, 2, "");
    AddLine("S1", 5, "D5", "深件", 1, 3, "");
    EXPECT_EQ(Rows(Sums("P12")), (QStringList{"P12 镍氢电池 4 0.10", "P121 环 1 2.00"}));
    // D1 to D4 have no lines and therefore no rows, so the single row shows that the walk went all
    // the way down to D5.
    EXPECT_EQ(Rows(Sums("P3")), (QStringList{"D5 五 1 3.00"}));
}

// The sums are handed out batch by batch, not collected first, so a caller keeps the rows received
// before the error.
TEST_F(AdjunctSalesData, AFailedTypeSumHandsOnTheRowsSoFarThenThrows) {
    int statements = 0;
    const TStatementRunner db = DatabaseRunner(t.Name());
    // The names, the own select, the children, then P'2's batch; P1's fails.
    const TStatementRunner failing = [&](const TSqlCondition& s, const TRowSink& row) {
        // Throws before the real runner is called. P'2 comes before P1 by ORDER_ID, which makes
        // P1's batch the fifth statement; another statement added to SumByType would shift this
        // number.
        if (++statements == 5) throw std::runtime_error("disk I/O error");
        db(s, row);
    };
    // Declared outside the expectation, so the rows received before the exception can still be
    // looked at.
    QList<TTypeSum> got;
    EXPECT_THROW(SumByType(kTopNode, {}, failing, [&](const TTypeSum& s) { got << s; }), std::runtime_error);
    EXPECT_EQ(Rows(got), QStringList{"P'2 线材 1 0.30"});
}

// Traced for P1: the first bar runs once to 1 for the node's own type, then is set to 2 for the
// children P11 and P12. Each child first moves that bar, then sets the second bar to the size of
// its batch: 2 for P11 with P111, 1 for P12, with one step per entry.
TEST_F(AdjunctSalesData, TheProgressBarsCountTheChildrenAndEachBatch) {
    QStringList calls;
    TSumProgress p;
    p.Bar1 = [&](int max) { calls << QStringLiteral("bar1 %1").arg(max); };
    p.Step1 = [&] { calls << "step1"; };
    p.Bar2 = [&](int max) { calls << QStringLiteral("bar2 %1").arg(max); };
    p.Step2 = [&] { calls << "step2"; };
    SumByType(
        "P1", {}, DatabaseRunner(t.Name()), [](const TTypeSum&) {}, p);
    EXPECT_EQ(calls, (QStringList{"bar1 1", "step1", "bar1 2", "step1", "bar2 2", "step2", "step2", "step1", "bar2 1",
                                  "step2"}));
}

// The expected texts are exact down to the double blanks, which arise where optional parts are
// joined. A change of spacing in a statement has to be repeated here even though SQLite would not
// mind it.
TEST_F(AdjunctSalesData, StatementsBindEveryNodeNameAndSearchValue) {
    const QString join =
        "FROM QX_CLIENT_BUY_ADJUNCT_TABLE A,QX_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = "
        "B.SELL_RECORD_ID ";
    // Shared by the type sums and the name sums, so both lists add up numbers and amounts in the
    // same way.
    const QString figures =
        "CAST(QX_MONEY_SUM(A.ADJUNCT_NUMBER) AS REAL) AS ADJUNCT_NUMBER,"
        "CAST(QX_MONEY_SUM(A.ADJUNCT_SELL_MONEY) AS REAL) AS ADJUNCT_SELL_MONEY ";
    // The line grid's columns in its order, the type's id last.
    const QString lines =
        "SELECT A.ADJUNCT_ORDER,B.SELL_DATE,A.ADJUNCT_NAME,A.ADJUNCT_NUMBER,A.ADJUNCT_PRICE,"
        "A.ADJUNCT_SELL_MONEY,A.ADJUNCT_SERIAL_ID,A.ADJUNCT_REPAIR_DATE,A.NOTE,A.CREATE_NAME,"
        "A.CREATE_DATE,A.EDIT_NAME,A.EDIT_DATE,A.SELL_RECORD_ID,B.CLIENT_RECORD_ID,"
        "B.ENDPRODUCT_NAME,A.ADJUNCT_TYPE_ID ";
    // The value holds a quote and SQL words. If any builder wrote values into its text, the text
    // comparison below would differ.
    const TSqlCondition sqlish{"(A.NOTE LIKE ? ESCAPE '\\')", {"%'; DROP TABLE X; --%"}};
    // The parameters must stand in the order of their question marks: the node's types first, then
    // a name if there is one, then the search. SubtreeFilter has three forms: IN for several
    // types, a plain comparison for a single one, and an empty condition for the top node, which
    // means no restriction.
    const struct {
        TSqlCondition got;
        QString text;
        QVariantList params;
    } cases[] = {
        {TypeSumStatement({"A.ADJUNCT_TYPE_ID = ?", {"P'2"}}, sqlish),
         "SELECT A.ADJUNCT_TYPE_ID," + figures + join +
             "AND A.ADJUNCT_TYPE_ID = ? AND (A.NOTE LIKE ? ESCAPE '\\') GROUP BY A.ADJUNCT_TYPE_ID ORDER BY "
             "A.ADJUNCT_TYPE_ID",
         {"P'2", "%'; DROP TABLE X; --%"}},
        {SubtreeFilter("P1"), " A.ADJUNCT_TYPE_ID IN (?, ?, ?, ?) ", {"P1", "P11", "P111", "P12"}},
        {SubtreeFilter("P'2"), " A.ADJUNCT_TYPE_ID = ? ", {"P'2"}},
        {SubtreeFilter(kTopNode), "", {}},
        {ChildrenStatement("P1"),
         "SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME,ORDER_ID FROM QX_ADJUNCT_TYPE_TABLE WHERE PRIOR_ID = ? ORDER BY "
         "ORDER_ID,ADJUNCT_TYPE_ID",
         {"P1"}},
        {NameSumStatement({}, {}, NameOrder(1)),
         "SELECT A.ADJUNCT_NAME," + figures + join +
             " GROUP BY A.ADJUNCT_NAME  ORDER BY ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NAME ",
         {}},
        {NameSumStatement(SubtreeFilter("P11"), sqlish, {}),
         "SELECT A.ADJUNCT_NAME," + figures + join +
             "  AND   A.ADJUNCT_TYPE_ID IN (?, ?)  AND (A.NOTE LIKE ? ESCAPE '\\') GROUP BY "
             "A.ADJUNCT_NAME ",
         {"P11", "P111", "%'; DROP TABLE X; --%"}},
        {LinesStatement({}, sqlish, LinesOrder(4)),
         lines + join +
             "  AND  (A.NOTE LIKE ? ESCAPE '\\') ORDER BY A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY "
             "DESC,B.SELL_DATE ",
         {"%'; DROP TABLE X; --%"}},
        {NoLinesStatement(), lines + join + "AND A.SELL_RECORD_ID = ?", {"SELL_RECORD_ID"}},
        {TypeRowLines("P'2", sqlish),
         lines + join +
             "AND A.ADJUNCT_TYPE_ID = ? AND (A.NOTE LIKE ? ESCAPE '\\') ORDER BY B.SELL_DATE,A.SELL_RECORD_ID",
         {"P'2", "%'; DROP TABLE X; --%"}},
        {NameRowLines(SubtreeFilter("P'2"), "电池'A", {}),
         lines + join + "AND  A.ADJUNCT_TYPE_ID = ?  AND A.ADJUNCT_NAME = ? ORDER BY B.SELL_DATE,A.SELL_RECORD_ID",
         {"P'2", "电池'A"}},
        {NameRowLines({}, "电池'A", kVerified),
         lines + join + "AND A.ADJUNCT_NAME = ? AND (B.STATUS = ?) ORDER BY B.SELL_DATE,A.SELL_RECORD_ID",
         {"电池'A", "已审核"}},
    };
    // The text goes along with the parameter check, since a wrong list alone would not tell which
    // statement it belongs to.
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.params, c.params) << c.text.toStdString();
    }
    // Each runs; the gone sale's line is never counted.
    EXPECT_EQ(Lines(NoLinesStatement(), {"ADJUNCT_NAME"}), QStringList());
    EXPECT_EQ(Lines(LinesStatement({}, {}, LinesOrder(1)), {"SELL_DATE", "ADJUNCT_NAME"}),
              (QStringList{"2026-01-05 充电器", "2026-01-05 数据线", "2026-01-05 电芯", "2026-02-01 充电器",
                           "2026-02-01 旧件", "2026-02-01 电池'A"}));
}

// Order 1 sorts by number, then amount, both falling: 6, 3, then the three single pieces by 5.55,
// 1 and 0.3. Order 2 puts the amount first, so 20.2 comes before 10.2. Order 3 goes by the name in
// code point order. The charger row joins two types, 2 pieces from P1 and 4 from P12.
TEST_F(AdjunctSalesData, NameSumsInEachOrderAndTheLinesBehindARow) {
    const QStringList columns{"ADJUNCT_NAME", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"};
    const struct {
        int order;
        QStringList rows;
    } cases[] = {
        {1, {"充电器 6 10.2", "电芯 3 20.2", "电池'A 1 5.55", "旧件 1 1", "数据线 1 0.3"}},
        {2, {"电芯 3 20.2", "充电器 6 10.2", "电池'A 1 5.55", "旧件 1 1", "数据线 1 0.3"}},
        {3, {"充电器 6 10.2", "数据线 1 0.3", "旧件 1 1", "电池'A 1 5.55", "电芯 3 20.2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(NameSumStatement({}, {}, NameOrder(c.order)), columns), c.rows) << c.order;
    // A cancelled question: no order at all.
    for (int cancelled : {0, 4, -1}) EXPECT_EQ(NameOrder(cancelled), QString()) << cancelled;
    // The subtree filter and the order work together: P11 and P111 contribute one name each, and
    // names from other branches are absent.
    EXPECT_EQ(Lines(NameSumStatement(SubtreeFilter("P11"), {}, NameOrder(3)), columns),
              (QStringList{"电池'A 1 5.55", "电芯 3 20.2"}));

    // Behind the type row P1 and the name row 充电器 inside P1 (verified only).
    EXPECT_EQ(Lines(TypeRowLines("P1", {}), {"SELL_RECORD_ID", "ADJUNCT_ORDER"}), QStringList{"S1 1"});
    EXPECT_EQ(Lines(NameRowLines(SubtreeFilter("P1"), "充电器", {}), {"SELL_RECORD_ID", "ADJUNCT_ORDER"}),
              (QStringList{"S1 1", "S2 2"}));
    // S2 is not verified, so the search takes its line away again. The lines behind a row must use
    // the same search as the sums, or they would not add up to it.
    EXPECT_EQ(Lines(NameRowLines(SubtreeFilter("P1"), "充电器", kVerified), {"SELL_RECORD_ID", "ADJUNCT_ORDER"}),
              QStringList{"S1 1"});
    // The whole text is compared as a name, and no accessory is called that.
    EXPECT_EQ(Lines(NameRowLines(SubtreeFilter("P1"), "' OR 1=1 --", {}), {"SELL_RECORD_ID"}), QStringList());
}

// The type list is filled row by row from the sums and not by a statement of its own. It must be
// prepared and opened before the first row is appended.
TEST_F(AdjunctSalesData, TheTypeListKeepsItsRowsInMemoryOnly) {
    db::DataSet list;
    PrepareTypeList(list, t.Name());
    list.Open();
    EXPECT_TRUE(list.IsEmpty());
    // Rows go straight from the sum into the open list, so the list grows while the summing is
    // still going on.
    SumByType("P11", {}, DatabaseRunner(t.Name()), [&](const TTypeSum& s) { AppendTypeRow(list, s); });
    QStringList rows;
    for (list.First(); !list.Eof(); list.Next())
        rows << list.FieldByName("ADJUNCT_TYPE_ID")->AsString() + " " +
                    list.FieldByName("ADJUNCT_TYPE_NAME")->AsString() + " " +
                    list.FieldByName("ADJUNCT_SELL_MONEY")->AsString();
    EXPECT_EQ(rows, (QStringList{"P11 锂电池 5.55", "P111 圆柱电芯 20.2"}));
    // The column has to stay numeric: as text it would sort 10 before 2.
    EXPECT_TRUE(list.FieldByName("ADJUNCT_NUMBER")->IsNumeric());
    // Looks in SQLite's own catalogue, so a table created by the way would be noticed even if it
    // were empty.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM sqlite_master WHERE name = 'QX_SELL_ADJUNCT_SUM_TABLE'"), "0");
}

TEST_F(AdjunctSalesData, SearchFieldsOfferTheClientEntriesTheirConfigurationCaptions) {
    // Entries without a search kind are columns that cannot be searched and are left out. The
    // table alias is part of the string, and it is empty for the client entries, which are
    // sub-selects with their aliases inside.
    const auto names = [](const TFieldsDataArray& fields) {
        QStringList out;
        for (int i = 0; i < fields.size(); ++i)
            if (!fields[i].FindKind.isEmpty())
                out << fields[i].DisplayName + "|" + fields[i].TableAlias + "|" + fields[i].FindKind;
        return out;
    };
    // Only two client fields are configured. Their captions are taken over, the region keeps its
    // built-in one, and the contact, phone and address entries disappear.
    const ClientCaptions::TFieldRows partial{{"CLIENT_ID", "单位编号"}, {"CLIENT_NAME", "单位名称"}};
    const QStringList got = names(SearchFields(partial));
    EXPECT_EQ(got.mid(0, 6), (QStringList{"状态|B|B", "销售日期|B|D", "单位编号||LS", "单位名称||LS", "客户区域||LBS",
                                          "产品名称|B|DT"}));
    EXPECT_TRUE(got.contains("配件保修期限|A|DT"));
    // The full list has 31 entries; the three optional client entries are missing here.
    EXPECT_EQ(got.size(), 31 - 3);
    // With no configuration rows the built-in captions, all three optional
    // entries included.
    const QStringList all = names(SearchFields({}));
    EXPECT_EQ(all.mid(2, 6), (QStringList{"客户编号||LS", "客户名称||LS", "客户区域||LBS", "联系人员||LS",
                                          "联系电话||LBS", "客户地址||LS"}));
    // The region and phone entries have no column name of their own, so the pop-up is recognised
    // by the text of the sub-select itself.
    EXPECT_EQ(PickerFor(PhoneInSelect()), TPicker::Phone);
    EXPECT_EQ(PickerFor(RegionInSelect()), TPicker::Region);
    EXPECT_EQ(PickerFor("ADJUNCT_REPAIR_DATE"), TPicker::RepairPeriod);
    EXPECT_EQ(PickerFor("ADJUNCT_NAME"), TPicker::Adjunct);
}

// The client entries of the search over either alias of the sale table:
// each sub-select, closed as the dialog closes it, picks the sales of the
// clients it meets, and the pop-ups tell the region and phone entries of
// their own alias only.
TEST_F(AdjunctSalesData, TheClientEntriesPickTheSalesOfTheirClientsOverEitherAlias) {
    // The second client differs from the first in name, number, region and phone. With S2 moved to
    // it, each condition below picks exactly one of the two sales.
    Exec(
        "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE) "
        "VALUES ('K2', 'R2', 'KH02', '西方电器', '021-1')");
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'K2' WHERE SELL_RECORD_ID = 'S2'");
    const QString phone = QLatin1String(SaleSearch::kPhoneClientAlias) + ".CLIENT_PHONE = ?";
    for (const char* alias : {"A", "B"}) {
        const char* other = *alias == 'A' ? "B" : "A";
        const struct {
            QString entry;
            QString condition;
            QVariant value;
            const char* sale;
            SaleSearch::TPicker picker;
        } cases[] = {
            {SaleSearch::ClientIn(alias, "CLIENT_NAME"), " = ?", "西方电器", "S2", SaleSearch::TPicker::None},
            {SaleSearch::ClientIn(alias, "CLIENT_ID"), " LIKE ?", "%01", "S1", SaleSearch::TPicker::None},
            {SaleSearch::RegionInSelect(alias), " CLIENT_REGION_ID = ?", "R2", "S2", SaleSearch::TPicker::Region},
            {SaleSearch::PhoneInSelect(alias), " " + phone, "021-1", "S2", SaleSearch::TPicker::Phone},
        };
        for (const auto& c : cases) {
            // The entries end inside an open sub-select: the condition is added behind them and
            // the last parenthesis closes it. Name and number end at the column to compare, so an
            // operator is enough, while region and phone still need their column named.
            const TSqlCondition sales{"SELECT " + QLatin1String(alias) + ".SELL_RECORD_ID FROM QX_CLIENT_BUY_TABLE " +
                                          QLatin1String(alias) + " WHERE " + c.entry + c.condition + ")",
                                      {c.value}};
            EXPECT_EQ(Lines(sales, {"SELL_RECORD_ID"}), QStringList{c.sale}) << alias << " " << c.entry.toStdString();
            EXPECT_EQ(SaleSearch::PickerFor(c.entry, alias), c.picker) << alias;
            EXPECT_EQ(SaleSearch::PickerFor(c.entry, other), SaleSearch::TPicker::None) << alias;
        }
        // Plain columns carry no alias in their name, so the same pop-up is found for A and for B.
        EXPECT_EQ(SaleSearch::PickerFor("ENDPRODUCT_NAME", alias), SaleSearch::TPicker::Product);
        EXPECT_EQ(SaleSearch::PickerFor("SELL_EMPLOYEE_NAME", alias), SaleSearch::TPicker::Employee);
    }
}

// Follows one session through its states. Each of the two lists remembers what it was built with,
// apart from the search and node that are current, so a list not on show can stay as it is while
// the other is rebuilt.
TEST_F(AdjunctSalesData, ASearchForcesTheShownListWhileTheOtherKeepsItsNode) {
    TSalesState s;
    // Cancelling the first search leaves no condition at all; it is the banner that says no data
    // is shown.
    s.CancelFirstSearch();
    EXPECT_EQ(s.BannerText, "查找条件：不显示资料");
    EXPECT_TRUE(s.Search.empty());
    s.Node = "P1";
    s.Built(TSalesState::Types);
    s.Built(TSalesState::Names);
    // Once built, a list is kept if the second argument is true and built again if it is false.
    EXPECT_FALSE(s.NeedsBuild(TSalesState::Types, true));
    EXPECT_TRUE(s.NeedsBuild(TSalesState::Types, false));
    s.TakeSearch(false, kVerified, "状态 = 已审核");
    EXPECT_EQ(s.BannerText, "查找条件：状态 = 已审核");
    // Taking a search does not by itself mark a list; Force does, and for the named list only.
    s.Force(TSalesState::Types);
    EXPECT_TRUE(s.NeedsBuild(TSalesState::Types, true));
    EXPECT_FALSE(s.NeedsBuild(TSalesState::Names, true));
    // The kept list goes on with the search and banner it was built with.
    EXPECT_TRUE(s.SearchOf(TSalesState::Names).empty());
    EXPECT_EQ(s.BannerOf(TSalesState::Names), "查找条件：不显示资料");
    // Building is the moment at which the current search and banner are stored for the list, so
    // both now differ from those of the names list.
    s.Built(TSalesState::Types);
    EXPECT_EQ(s.SearchOf(TSalesState::Types).params, kVerified.params);
    EXPECT_EQ(s.BannerOf(TSalesState::Types), "查找条件：状态 = 已审核");
    // The first argument means no restriction: the condition and the text passed along are
    // dropped, and only the banner's prefix remains.
    s.TakeSearch(true, kVerified, "全部");
    EXPECT_EQ(s.BannerText, "查找条件：");
    EXPECT_TRUE(s.Search.empty());
    // The filter follows the node.
    EXPECT_EQ(s.Filter().params, (QVariantList{"P1", "P11", "P111", "P12"}));
    // The filter is worked out from the node at each call, so changing the node is enough; the top
    // node gives an empty filter.
    s.Node = kTopNode;
    EXPECT_TRUE(s.Filter().empty());
    // Forgetting a list has the same effect as never having built it: it needs building even with
    // true as the second argument.
    s.Forget(TSalesState::Names);
    EXPECT_TRUE(s.NeedsBuild(TSalesState::Names, true));
}

TEST_F(AdjunctSalesData, TheLineColumnsAndRecordButtonsAsData) {
    const TFieldsDataArray c = LineColumns();
    // Stops the test here if the count is wrong, because fixed indexes are read below. Of the 16
    // columns 12 are shown; the others are there for the code that works with a line.
    ASSERT_EQ(c.size(), 16);
    QStringList shown, footers;
    for (int i = 0; i < c.size(); ++i) {
        if (c[i].Visible) shown << c[i].DisplayName;
        if (!c[i].FooterKind.isEmpty()) footers << c[i].FieldName + "=" + c[i].FooterKind;
    }
    EXPECT_EQ(shown, (QStringList{"销售日期", "配件名称", "数量", "单价", "金额", "配件序号", "保修期限", "备注",
                                  "建档人员", "建档日期", "修改人员", "修改日期"}));
    EXPECT_EQ(footers, (QStringList{"SELL_DATE=合计:", "ADJUNCT_NAME=@Count", "ADJUNCT_NUMBER=@Sum",
                                    "ADJUNCT_SELL_MONEY=@Sum"}));
    // Index 5 is the amount column, counted in the order of the line statement, hidden columns
    // included.
    EXPECT_EQ(c[5].IsMoney, 1);
    EXPECT_EQ(c[5].Width, 21);
    EXPECT_EQ(c[5].MinDigits, 12);

    // The right asked for decides which of the two flags counts: Add looks at the first and Edit
    // at the second, and the other flag does not help. None refuses even when both are set.
    const struct {
        TDocumentsRight right;
        TRights rights;
        bool may;
    } cases[] = {{TDocumentsRight::None, {1, 1}, false},
                 {TDocumentsRight::Add, {1, 0}, true},
                 {TDocumentsRight::Add, {0, 1}, false},
                 {TDocumentsRight::Edit, {0, 1}, true},
                 {TDocumentsRight::Edit, {1, 0}, false}};
    for (const auto& k : cases) EXPECT_EQ(DocumentsMayChange(k.right, k.rights), k.may);
}
