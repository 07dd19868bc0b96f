/*
 * Checks how the sales list's query is put together and what it returns. The fixture stores a
 * small region tree, clients and sales. The tests hand a list state to BuildQuery, compare the
 * statement text and its bound values, then run the statement and compare the SELL_IDs in order,
 * so a wrong condition and a wrong sort both show. The order comes from the state or, when the
 * state has none, from a callback that asks for it. Two further tests cover the client captions:
 * which text a column gets from the configured rows, and how those rows are read.
 */
#include "SalesTestSupport.h"

#include "clients/ClientCaptionsUnit.h"
#include "sales/SalesListUnit.h"

#include "WindowTestSupport.h"

#include <QMap>

namespace {

// Regions G001 > R1 > R11 > R111, and R2 without regions below it; the
// clients K1 in R1, K2 in R11, K3 in R2, K4 in R111; one sale each.
class SalesListTest : public SalesTest {
protected:
    SalesListTest() {
        for (auto [id, name, prior, order] :
             {std::tuple{"R1", "华东", "G001", 1}, std::tuple{"R11", "上海", "R1", 1},
              std::tuple{"R111", "浦东", "R11", 1}, std::tuple{"R2", "华北", "G001", 2}})
            Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) "
                 "VALUES (?, ?, ?, ?)",
                 {id, name, prior, order});
        for (auto [id, number, region] : {std::tuple{"K1", "C1", "R1"}, std::tuple{"K2", "C2", "R11"},
                                          std::tuple{"K3", "C3", "R2"}, std::tuple{"K4", "C4", "R111"}})
            Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_REGION_ID) VALUES "
                 "(?, ?, ?, ?)",
                 {id, number, QStringLiteral("客户") + number, region});
        // Dates, numbers and amounts in different orders.
        Sale("S1", "K1", "2026-05-02", "D-3", "10", "300", "0", "300");
        // S2 and S4 share a date, so a sort by date needs its next column to part them: D-1 before
        // D-4 by number, 100 before 400 by real amount.
        Sale("S2", "K2", "2026-05-01", "D-1", "30", "100", "100", "0");
        Sale("S3", "K3", "2026-05-03", "D-2", "20", "200", "50", "150");
        Sale("S4", "K4", "2026-05-01", "D-4", "40", "400", "20", "380");
    }
    void Sale(const char* id, const char* client, const char* date, const char* number, const char* kickback,
              const char* real, const char* paid, const char* owed) {
        // The quote would break a statement that had the name pasted into it. As a LIKE pattern
        // the name still matches itself, since % and _ also match those very characters.
        AddSale(id, {{"SELL_DATE", date}, {"SELL_ID", number}, {"ENDPRODUCT_NAME", QStringLiteral("电脑'%_")},
                     {"ENDPRODUCT_KICKBACK_MONEY", kickback}, {"ENDPRODUCT_REAL_MONEY", real},
                     {"ENDPRODUCT_PAY_MONEY", paid}, {"ENDPRODUCT_OWE_MONEY", owed}});
        // The client is set after the insert, as AddSale is handed none here. The region
        // conditions depend on it, because they test the region of the sale's client.
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = ? WHERE SELL_RECORD_ID = ?", {client, id});
    }
    // The SELL_IDs the statement lists, in its order.
    QStringList Listed(const TSqlCondition& statement) {
        auto rows = QXFun::OpenSql(t.Name(), statement.text, statement.params);
        return ColumnValues(rows.get(), "SELL_ID");
    }
};

// The form for R1: one placeholder for the region itself and two for R11 and R111 below it. A
// region with a different number below it would not fit this text.
const QString kRegion = QStringLiteral("(B.CLIENT_REGION_ID = ? OR B.CLIENT_REGION_ID IN (?, ?))");

TEST_F(SalesListTest, ABuildTakesTheSearchAndTheRegionOnlyWhenTheNodeChanged) {
    // All four sales have the same name, so the date alone decides: D-3 (2 May) and D-2 (3 May)
    // remain.
    const TSqlCondition search{QStringLiteral("(A.ENDPRODUCT_NAME LIKE ? AND A.SELL_DATE >= ?)"),
                               {QStringLiteral("电脑'%_"), QStringLiteral("2026-05-02")}};
    const QString date = QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID");
    struct Case {
        const char* what;
        // The state holds, in order, the current node, the node of the build before, whether the
        // list is open, the search and the kept order. The region is added only if the node before
        // is not empty and differs from the current one, and the current one is not the top node
        // G001. So R2 after an empty node searches every region, while R1 after R2 narrows the
        // search.
        SalesList::TListState state;
        bool build;
        QString conditions;  // behind the source, before the order
        // The values follow their placeholders: the search's first, then the region's. For R1
        // after a search, D-3 and D-2 meet R1's D-1, D-3 and D-4, which leaves D-3.
        QVariantList params;
        QStringList listed;
    } cases[] = {
        {"the first build, at the top node", {"G001", "", false, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"the top node again", {"G001", "R1", true, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"a region with regions below", {"R1", "G001", true, {}, date}, true, " AND " + kRegion,
         {"R1", "R11", "R111"}, {"D-1", "D-4", "D-3"}},
        {"a region without", {"R2", "R1", true, {}, date}, true, " AND B.CLIENT_REGION_ID = ?", {"R2"}, {"D-2"}},
        {"the same node while open", {"R1", "R1", true, {}, date}, false, "", {}, {}},
        {"the same node, closed", {"R1", "R1", false, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"a search: every region", {"R2", "", true, search, date}, true, " AND " + search.text, search.params,
         {"D-3", "D-2"}},
        {"the node after a search", {"R1", "R2", true, search, date}, true, " AND " + search.text + " AND " + kRegion,
         search.params + QVariantList{"R1", "R11", "R111"}, {"D-3"}},
        {"the cancelled search", {"R1", "G001", true, SalesList::SaleNoRows(), SalesList::kSaleNoRowsOrder}, true,
         " AND SELL_RECORD_ID ='SELL_RECORD_ID' AND " + kRegion, {"R1", "R11", "R111"}, {}},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // Every state here keeps an order, so the callback must not run; its empty answer would
        // otherwise lose the sort.
        const SalesList::TListBuild b = SalesList::BuildQuery(SalesList::SaleSource(), c.state, [&] {
            asked = true;
            return QString();
        });
        EXPECT_EQ(b.Build, c.build) << c.what;
        EXPECT_FALSE(asked) << c.what;
        // Without a build there is no statement to compare or run.
        if (!c.build) continue;
        EXPECT_EQ(b.Statement.text, SalesList::SaleSource() + c.conditions + c.state.SortText) << c.what;
        EXPECT_EQ(b.Statement.params, c.params) << c.what;
        EXPECT_EQ(b.SortText, c.state.SortText) << c.what;
        EXPECT_EQ(Listed(b.Statement), c.listed) << c.what;
    }
}

TEST_F(SalesListTest, TheRegionPartStopsAtARegionMetBeforeAndIsEmptyForAGoneOne) {
    // R1 below R111, which is below R1: the walk ends at the region met
    // before.
    Exec("UPDATE QX_CLIENT_REGION_TABLE SET PRIOR_ID = 'R111' WHERE CLIENT_REGION_ID = 'R1'");
    // The walk goes R1, R11, R111 and meets R1 again. Each region is bound once, and without that
    // stop the loop would have no end.
    EXPECT_EQ(SalesList::RegionPart("R1", "G001").params, (QVariantList{"R1", "R11", "R111"}));
    // A region deleted in another seat lists nothing.
    const SalesList::TListBuild b =
        SalesList::BuildQuery(SalesList::SaleSource(), {"R9", "G001", true, {}, " ORDER BY A.SELL_DATE"}, [] {
            return QString();
        });
    // R9 has no row, so nothing is found below it and the single-region form remains, which no
    // client matches.
    EXPECT_EQ(b.Region.text, "B.CLIENT_REGION_ID = ?");
    EXPECT_EQ(Listed(b.Statement), QStringList{});
}

TEST_F(SalesListTest, TheOrderIsAskedWhileNoneIsKeptAndEachChoiceSortsAsItSays) {
    struct Case {
        // Choices 1 to 6 follow the order of the captions; 0 picks none of them and falls back to
        // date and number. The direction changes only choices 1 and 2.
        int choice;
        bool descending;
        const char* order;
        // Amounts sort as numbers though the fixture passes them as text: paid 0, 20, 50, 100
        // gives D-3, D-4, D-2, D-1, whereas text order would put 100 before 20.
        QStringList listed;
    } cases[] = {
        {1, true, " ORDER BY A.SELL_DATE DESC,A.SELL_ID DESC,A.ENDPRODUCT_REAL_MONEY", {"D-2", "D-3", "D-4", "D-1"}},
        {1, false, " ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY", {"D-1", "D-4", "D-3", "D-2"}},
        {2, true, " ORDER BY A.SELL_ID DESC,A.SELL_DATE DESC,A.ENDPRODUCT_REAL_MONEY", {"D-4", "D-3", "D-2", "D-1"}},
        {2, false, " ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY", {"D-1", "D-2", "D-3", "D-4"}},
        {3, true, " ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE", {"D-3", "D-2", "D-1", "D-4"}},
        {3, false, " ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE", {"D-3", "D-2", "D-1", "D-4"}},
        {4, true, " ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {4, false, " ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {5, true, " ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {5, false, " ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {6, true, " ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE", {"D-3", "D-4", "D-2", "D-1"}},
        {6, false, " ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE", {"D-3", "D-4", "D-2", "D-1"}},
        {0, true, " ORDER BY A.SELL_DATE,A.SELL_ID", {"D-1", "D-4", "D-3", "D-2"}},
        {0, false, " ORDER BY A.SELL_DATE,A.SELL_ID", {"D-1", "D-4", "D-3", "D-2"}},
    };
    for (const Case& c : cases) {
        int asked = 0;
        TOffered seen;
        // The answer has to be set before the build, because the question comes up inside
        // BuildQuery.
        AnswerChoice(c.choice, &seen);
        const SalesList::TListBuild b = SalesList::BuildQuery(SalesList::SaleSource(), {"G001", "", false, {}, {}}, [&] {
            ++asked;
            return SalesList::ChooseSaleOrder(c.descending);
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(seen.caption, "排序方式选择");
        EXPECT_EQ(seen.items, SalesList::SaleSortCaptions());
        // The chosen order is handed back beside the statement, so that a later state can carry it
        // and no second question is needed.
        EXPECT_EQ(b.SortText, c.order) << c.choice << c.descending;
        EXPECT_EQ(Listed(b.Statement), c.listed) << c.order;
    }
    EXPECT_EQ(SalesList::SaleSortCaptions(),
              (QStringList{"按销售日期排序", "按单据编号排序", "按优惠金额排序", "按实售金额排序", "按未付金额排序",
                           "按已付金额排序"}));
}

TEST_F(SalesListTest, TheListCarriesTheClientTheRegionNameAndTheCalculatedColumns) {
    // The calculated columns need a type, a number and a cost price, which the fixture leaves out.
    // Cost is 2 * 90 = 180, and gain is the real amount less that, 400 - 180 = 220.
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_TYPE_ID = 'T01', ENDPRODUCT_SELL_NUMBER = '2', "
         "ENDPRODUCT_COST_PRICE = '90' WHERE SELL_RECORD_ID = 'S4'");
    auto rows = QXFun::OpenSql(t.Name(), SalesList::SaleSource() + " AND A.SELL_RECORD_ID = ?", {"S4"});
    ASSERT_FALSE(rows->IsEmpty());
    const QMap<QString, QString> expected{{"CLIENT_ID", "C4"},         {"CLIENT_NAME", "客户C4"},
                                          {"CLIENT_REGION_ID", "R111"}, {"CLIENT_REGION_NAME", "浦东"},
                                          {"ENDPRODUCT_TYPE_NAME", "电脑"}, {"ENDPRODUCT_COST_MONEY", "180"},
                                          {"ENDPRODUCT_GAIN_MONEY", "220"}, {"CLIENT_RECORD_ID", "K4"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(rows->FieldByName(it.key())->AsString(), it.value()) << it.key().toStdString();
}

TEST(ClientFieldCaption, ConfiguredCaptionsOrTheBuiltInOnesForAnEmptyTable) {
    const ClientCaptions::TFieldRows full{{"CLIENT_ID", "会员号"},           {"CLIENT_NAME", "会员"},
                                          {"CLIENT_RELATION_NAME", "联系人"}, {"CLIENT_PHONE", "电话"},
                                          {"CLIENT_ADD", "地址"},            {"TEXT_FIELD1", "级别"}};
    ClientCaptions::TFieldRows phoneless = full;
    // Index 3 is the CLIENT_PHONE row, so the order of the rows above matters.
    phoneless.removeAt(3);
    struct Case {
        const char* column;
        const char* empty;
        const char* full;
        // One missing row does not bring back the built-in caption: CLIENT_PHONE turns empty, not
        // 联系电话. Built-in captions apply only when there are no rows at all, and TEXT_FIELD2 has
        // none even then.
        const char* phoneless;
    } cases[] = {
        {"CLIENT_ID", "客户编号", "会员号", "会员号"},
        {"CLIENT_NAME", "客户名称", "会员", "会员"},
        {"CLIENT_REGION_NAME", "客户区域", "", ""},
        {"CLIENT_RELATION_NAME", "联系人员", "联系人", "联系人"},
        {"CLIENT_PHONE", "联系电话", "电话", ""},
        {"CLIENT_ADD", "客户地址", "地址", "地址"},
        {"TEXT_FIELD1", "客户类别", "级别", "级别"},
        {"DATE_FIELD1", "投诉日期", "", ""},
        {"TEXT_FIELD4", "邮编", "", ""},
        {"TEXT_NOTE", "备注", "", ""},
        {"TEXT_FIELD2", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientCaptions::ClientFieldCaption({}, c.column), QString::fromUtf8(c.empty)) << c.column;
        EXPECT_EQ(ClientCaptions::ClientFieldCaption(full, c.column), QString::fromUtf8(c.full)) << c.column;
        EXPECT_EQ(ClientCaptions::ClientFieldCaption(phoneless, c.column), QString::fromUtf8(c.phoneless)) << c.column;
    }
}

TEST_F(SalesListTest, TheCaptionRowsAreReadInTheTablesOrder) {
    // Cleared first, so that the reads below see no rows but their own.
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    EXPECT_EQ(ClientCaptions::ReadFieldRows(), ClientCaptions::TFieldRows{});
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES "
         "('CLIENT_NAME', '会员', 2), ('CLIENT_ID', '会员号', 1)");
    // The name was inserted first but has FIELD_ORDER 2, so the number comes back ahead of it.
    EXPECT_EQ(ClientCaptions::ReadFieldRows(),
              (ClientCaptions::TFieldRows{{"CLIENT_ID", "会员号"}, {"CLIENT_NAME", "会员"}}));
}

}  // namespace
