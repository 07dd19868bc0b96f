// The payments list as data: the sort clauses, its builds by the sales
// list's rule (region part, search, cancelled search) and the column
// descriptions, checked against stored rows.
#include "SalesTestSupport.h"

#include "sales/PaymentListUnit.h"
#include "sales/SalesListUnit.h"

#include "core/QXFun.h"
#include "platform/db/DataSet.h"

using namespace PaymentList;

namespace {

// Names all five configurable client columns, so a source built from it describes contact, phone
// and address too. The descriptions test passes a shorter set instead, because a column missing
// from a non-empty configuration is dropped.
const ClientCaptions::TFieldRows kFullCaptions = {
    {"CLIENT_ID", "客户编号"},        {"CLIENT_NAME", "客户名称"},   {"CLIENT_PHONE", "联系电话"},
    {"CLIENT_RELATION_NAME", "联系人员"}, {"CLIENT_ADD", "客户地址"},
};

// Stores a small region tree with clients and payments, then runs the built statements against it,
// so the tests compare real rows as well as SQL text. The expected lists in the tests depend on
// these exact rows; a new payment here changes nearly all of them.
class PaymentListTest : public SalesTest {
protected:
    PaymentListTest() {
        // 华东 (R1) holds 上海 (R11), which holds 浦东 (R111); 华北 (R2) is a leaf.
        Region("R1", "G001", "华东");
        Region("R11", "R1", "上海");
        Region("R111", "R11", "浦东");
        Region("R2", "G001", "华北");
        // No client sits directly in R11, and K2 is two levels below R1. Choosing R1 or R11
        // therefore finds K2's payments only if the whole subtree is followed, not just the direct
        // children.
        Client("K1", "A001", "甲公司", "R1");
        Client("K2", "A002", "乙公司", "R111");
        Client("K3", "A003", "O'Neil 100%", "R2");
        // The values tie on purpose so that the later sort terms decide: P2, P3 and P4 share the
        // amount 100, P3 and P4 also the date, and P1 and P4 the collector. Bill numbers are
        // unique and run P2, P1, P3, P4, which differs from the order of the keys.
        Payment("P1", "K1", "2026-01-05", 300, "B2", "王五");
        Payment("P2", "K2", "2026-03-01", 100, "B1", "李四");
        Payment("P3", "K3", "2026-02-01", 100, "B3", "赵六");
        Payment("P4", "K2", "2026-02-01", 100, "B4", "王五");
    }
    void Region(const char* id, const char* prior, const char* name) {
        // The counter is static, so it keeps growing over all tests of the process. Regions get
        // rising ORDER_ID values in the order they are added, but no test can count on a
        // particular number.
        static int order = 0;
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
             "VALUES (?, ?, ?, ?)",
             {id, prior, QString::fromUtf8(name), ++order});
    }
    void Client(const char* key, const char* number, const char* name, const char* region) {
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_REGION_ID) "
             "VALUES (?, ?, ?, ?)",
             {key, number, QString::fromUtf8(name), region});
    }
    // Every payment is stored as 未审核, so the search for that status matches all four and any
    // narrowing must come from the region part. The sale key is just "S" plus the payment key; no
    // sale row is added for it.
    void Payment(const char* id, const char* client, const char* date, double amount, const char* bill,
                 const char* collector) {
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, "
             "PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_MONEY_ID, PAY_EMPLOYEE_NAME, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {QStringLiteral("S") + id, id, client, date, amount, bill, QString::fromUtf8(collector),
              QStringLiteral("未审核")});
    }
    // The payments the statement lists, in its order.
    QStringList Listed(const TSqlCondition& statement) {
        // The bound values travel beside the text, in the order of its question marks. Rows are
        // collected as they arrive, without sorting, so comparing the result also checks the ORDER
        // BY.
        auto rows = QXFun::OpenSql(t.Name(), statement.text, statement.params);
        QStringList ids;
        for (rows->First(); !rows->Eof(); rows->Next()) ids << rows->FieldByName("PAY_RECORD_ID")->AsString();
        return ids;
    }
    // The text ends inside an open WHERE, so further conditions can be appended with " AND ...",
    // as the descriptions test does.
    QString Source() const { return ListSource(Fields(kFullCaptions)); }
    // A build from `state`, the sort question answered `choice` (dates
    // descending).
    SalesList::TListBuild Build(const SalesList::TListState& state, int choice = 1, int* asked = nullptr) {
        // The callback stands in for the sort question and counts its calls in `asked`. BuildQuery
        // calls it only when the state carries no SortText, so a state with one ignores `choice`.
        return SalesList::BuildQuery(Source(), state, [&] {
            if (asked) ++*asked;
            return SortClause(choice, true);
        });
    }
};

TEST_F(PaymentListTest, EachSortOrdersTheRowsAsItsTermsSay) {
    struct Case {
        int choice;
        bool descending;
        const char* clause;
        QStringList order;
    };
    // For choice 4 descending, the collectors still ascend (李四, 王五, 赵六) and only the date turns:
    // P2 comes first, then 王五's P4 of February before P1 of January, then P3. The switch likewise
    // leaves the amount ascending in choice 3.
    const Case cases[] = {
        {1, true, " ORDER BY A.PAY_MONEY_DATE DESC, A.PAY_MONEY_ID DESC, A.PAY_MONEY_NUMBER", {"P2", "P4", "P3", "P1"}},
        {1, false, " ORDER BY A.PAY_MONEY_DATE, A.PAY_MONEY_ID, A.PAY_MONEY_NUMBER", {"P1", "P3", "P4", "P2"}},
        {2, true, " ORDER BY A.PAY_MONEY_ID DESC, A.PAY_MONEY_DATE DESC, A.PAY_MONEY_NUMBER", {"P4", "P3", "P1", "P2"}},
        {2, false, " ORDER BY A.PAY_MONEY_ID, A.PAY_MONEY_DATE, A.PAY_MONEY_NUMBER", {"P2", "P1", "P3", "P4"}},
        // By amount, then the newest date, then the highest bill number.
        {3, true, " ORDER BY A.PAY_MONEY_NUMBER, A.PAY_MONEY_DATE DESC, A.PAY_MONEY_ID DESC", {"P2", "P4", "P3", "P1"}},
        {3, false, " ORDER BY A.PAY_MONEY_NUMBER, A.PAY_MONEY_DATE, A.PAY_MONEY_ID", {"P3", "P4", "P2", "P1"}},
        {4, true, " ORDER BY A.PAY_EMPLOYEE_NAME, A.PAY_MONEY_DATE DESC, A.PAY_MONEY_NUMBER", {"P2", "P4", "P1", "P3"}},
        {4, false, " ORDER BY A.PAY_EMPLOYEE_NAME, A.PAY_MONEY_DATE, A.PAY_MONEY_NUMBER", {"P2", "P1", "P4", "P3"}},
        // The question cancelled: ascending whatever the switch says.
        {0, true, " ORDER BY A.PAY_MONEY_DATE, A.PAY_MONEY_NUMBER, A.PAY_MONEY_ID", {"P1", "P3", "P4", "P2"}},
        {0, false, " ORDER BY A.PAY_MONEY_DATE, A.PAY_MONEY_NUMBER, A.PAY_MONEY_ID", {"P1", "P3", "P4", "P2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << (c.descending ? " desc" : " asc"));
        // The state of a list just being opened: top node, no earlier build, no search and no
        // remembered sort. It lists every payment and has to ask for the order, so only the clause
        // differs between the cases.
        const SalesList::TListBuild b = SalesList::BuildQuery(
            Source(), {"G001", {}, false, {}, {}}, [&] { return SortClause(c.choice, c.descending); });
        // The text pins the exact terms and the rows prove their effect. Neither is enough alone,
        // since two different clauses can give the same order, as choices 1 and 3 descending do
        // here.
        EXPECT_EQ(b.SortText, QString::fromLatin1(c.clause));
        EXPECT_EQ(Listed(b.Statement), c.order);
    }
    EXPECT_EQ(SortCaptions(), (QStringList{"按付款日期排序", "按票据编号排序", "按付款金额排序", "按经办人员排序"}));
}

TEST_F(PaymentListTest, TheRegionPartComesOnlyWithAChangeOfNodeAndASearchCoversEveryRegion) {
    const TSqlCondition unverified{"(A.STATUS = ?)", {"未审核"}};
    struct Case {
        const char* what;
        SalesList::TListState state;
        bool built;
        QStringList listed;
    };
    // Each state reads: chosen node, node of the last build, whether the list is open, search
    // condition, remembered sort. With R111 chosen after R2 and a search set, both parts apply and
    // K2's P2 and P4 remain; with an empty last node the search runs without a region part.
    const Case cases[] = {
        {"opening on the top node", {"G001", {}, false, {}, {}}, true, {"P2", "P4", "P3", "P1"}},
        {"the same node while open", {"G001", "G001", true, {}, " ORDER BY A.PAY_MONEY_DATE"}, false, {}},
        {"a node with descendants", {"R1", "G001", true, {}, {}}, true, {"P2", "P4", "P1"}},
        {"a node below it", {"R11", "R1", true, {}, {}}, true, {"P2", "P4"}},
        {"a leaf", {"R2", "R11", true, {}, {}}, true, {"P3"}},
        {"back to the top", {"G001", "R2", true, {}, {}}, true, {"P2", "P4", "P3", "P1"}},
        // No build since the search: every region, whatever node is chosen.
        {"a search on a node", {"R2", {}, true, unverified, {}}, true, {"P2", "P4", "P3", "P1"}},
        {"another node after it", {"R111", "R2", true, unverified, {}}, true, {"P2", "P4"}},
        // A closed list on the node of the last build: built, no region part.
        {"a closed list", {"R111", "R111", false, {}, {}}, true, {"P2", "P4", "P3", "P1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const SalesList::TListBuild b = Build(c.state, 1, &asked);
        EXPECT_EQ(b.Build, c.built);
        // Nothing is to be run when the list stays as it is, so the statement and the question
        // count are checked only for real builds.
        if (!b.Build) continue;
        EXPECT_EQ(Listed(b.Statement), c.listed);
        EXPECT_EQ(asked, c.state.SortText.isEmpty() ? 1 : 0);
    }
}

TEST_F(PaymentListTest, ARegionIsBoundWithItsDescendantsAndOneDeletedMeanwhileListsWhatStillPointsAtIt) {
    SalesList::TListBuild b = Build({"R1", "G001", true, {}, {}});
    // The chosen region comes first, then its descendants going down. A leaf such as R2 binds only
    // itself.
    EXPECT_EQ(b.Statement.params, (QVariantList{"R1", "R11", "R111"}));
    EXPECT_FALSE(b.Statement.text.contains("'R1"));
    EXPECT_EQ(Build({"R2", "G001", true, {}, {}}).Statement.params, (QVariantList{"R2"}));
    // Another seat deleted 上海: the clients still filed under it and below
    // it are listed, and nothing fails.
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'R11'");
    // The row of R111 still names R11 as its parent, so the descent from the missing region
    // reaches it and finds K2's payments.
    b = Build({"R11", "G001", true, {}, {}});
    EXPECT_EQ(Listed(b.Statement), (QStringList{"P2", "P4"}));
}

TEST_F(PaymentListTest, ACancelledSearchListsNothingByDateUntilASearchFillsIt) {
    int asked = 0;
    // NoRows binds the text PAY_RECORD_ID as a value, which matches no stored payment key. Because
    // NoRowsOrder already supplies a sort, the question is not asked; the search that follows
    // carries none and asks once.
    const SalesList::TListBuild first = Build({"G001", {}, false, NoRows(), NoRowsOrder()}, 1, &asked);
    EXPECT_EQ(first.Statement.params, (QVariantList{"PAY_RECORD_ID"}));
    EXPECT_TRUE(first.Statement.text.endsWith(" ORDER BY A.PAY_MONEY_DATE"));
    EXPECT_TRUE(Listed(first.Statement).isEmpty());
    EXPECT_EQ(asked, 0);
    // A search value with a quote and a percent sign stays a bound value.
    const SalesList::TListBuild b =
        Build({"G001", {}, true, {"(B.CLIENT_NAME = ?)", {"O'Neil 100%"}}, {}}, 1, &asked);
    EXPECT_EQ(Listed(b.Statement), QStringList{"P3"});
    EXPECT_TRUE(b.Statement.text.contains("AND (B.CLIENT_NAME = ?) ORDER BY"));
    EXPECT_EQ(asked, 1);
}

TEST_F(PaymentListTest, DescriptionsCarryAliasesSearchKindsAndTheConfiguredCaptions) {
    struct Expect {
        const char* column;
        const char* caption;
        const char* alias;
        const char* find;
        bool shown;
    };
    const Expect expected[] = {
        {"STATUS", "状态", "A", "B", true},
        {"PAY_MONEY_DATE", "付款日期", "A", "D", true},
        {"CLIENT_ID", "编号", "B", "T", true},
        {"CLIENT_NAME", "名称", "B", "T", true},
        {"CLIENT_REGION_NAME", "客户区域", "", "", false},
        {"CLIENT_PHONE", "电话", "B", "BS", false},
        {"PAY_MODEL", "付款方式", "A", "T", true},
        {"PAY_MONEY_NAME", "帐款名称", "A", "DT", true},
        {"PAY_MONEY_NUMBER", "付款金额", "A", "T", true},
        {"PAY_EMPLOYEE_NAME", "收款人员", "A", "DT", true},
        {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "", "", false},
    };
    // A configuration naming the phone but neither contact nor address.
    const TFieldsDataArray fields = Fields({{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}, {"CLIENT_PHONE", "电话"}});
    // With no configuration, the built-in captions and every client column.
    QStringList builtIn;
    // Here the configuration is empty, which differs from one that leaves columns out: contact and
    // address are present under their built-in captions.
    for (const TFieldsData& d : Fields({})) builtIn << d.FieldName + "=" + d.DisplayName;
    for (const char* c : {"CLIENT_ID=客户编号", "CLIENT_NAME=客户名称", "CLIENT_RELATION_NAME=联系人员",
                          "CLIENT_PHONE=联系电话", "CLIENT_ADD=客户地址", "CLIENT_REGION_NAME=客户区域"})
        EXPECT_TRUE(builtIn.contains(QString::fromUtf8(c))) << c;
    QStringList names;
    for (const TFieldsData& d : fields) names << d.FieldName;
    EXPECT_FALSE(names.contains("CLIENT_RELATION_NAME"));
    EXPECT_FALSE(names.contains("CLIENT_ADD"));
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.column);
        const int at = int(names.indexOf(QLatin1String(e.column)));
        // A missing column gives -1, so this must stop the test before the value is used as an
        // index. It also covers the amount's unguarded lookup below, as PAY_MONEY_NUMBER is in the
        // table.
        ASSERT_GE(at, 0);
        const TFieldsData& d = fields[at];
        EXPECT_EQ(d.DisplayName, QString::fromUtf8(e.caption));
        EXPECT_EQ(d.TableAlias, QLatin1String(e.alias));
        EXPECT_EQ(d.FindKind, QLatin1String(e.find));
        EXPECT_EQ(d.Visible, e.shown);
    }
    const TFieldsData& amount = fields[int(names.indexOf("PAY_MONEY_NUMBER"))];
    EXPECT_EQ(amount.FooterKind, "@Sum");
    EXPECT_EQ(amount.IsMoney, 1);
    EXPECT_EQ(amount.MinDigits, 11);
    EXPECT_EQ(amount.Width, 19);
    EXPECT_EQ(fields[0].FooterKind, "合计:");
    // The statement reads the columns in the descriptions' order, the
    // region name looked up.
    auto rows = QXFun::OpenSql(t.Name(), ListSource(fields) + " AND A.PAY_RECORD_ID = ?", {"P2"});
    // Equal counts keep the index loop within both lists. They also show that the contact and
    // address left out of the configuration are not selected either.
    ASSERT_EQ(rows->FieldCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) EXPECT_EQ(rows->Fields(i)->FieldName(), fields[i].FieldName);
    // P2 belongs to K2 in R111, so the client's own region is named, not its parent 上海.
    EXPECT_EQ(rows->FieldByName("CLIENT_REGION_NAME")->AsString(), "浦东");
    EXPECT_EQ(rows->FieldByName("CLIENT_NAME")->AsString(), "乙公司");
}

// CLIENT_RECORD_ID is described but must not be offered for printing. Being hidden in the grid is
// no reason to leave a column out: CLIENT_REGION_NAME is described as not shown, yet it is
// printed.
TEST_F(PaymentListTest, ThePrintFieldsAreTheDescribedColumnsWithoutTheKeys) {
    QStringList printed;
    for (const TPrintFields& p : PrintFields(Fields(kFullCaptions))) {
        printed << p.FieldName;
        // Print fields carry the one alias D, whatever table alias (A, B or none) the column has
        // in the list's statement.
        EXPECT_EQ(p.DataSetAlias, "D");
        EXPECT_TRUE(p.Master && p.Detail);
    }
    EXPECT_EQ(printed, (QStringList{"STATUS", "PAY_MONEY_DATE", "CLIENT_ID", "CLIENT_NAME", "CLIENT_REGION_NAME",
                                    "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD", "PAY_MODEL", "PAY_MONEY_NAME",
                                    "PAY_MONEY_NUMBER", "PAY_MONEY_ID", "PAY_EMPLOYEE_NAME", "NOTE", "VERIFY_NAME",
                                    "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
}

}  // namespace
