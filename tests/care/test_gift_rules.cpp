// The gift rules without a window: the value arithmetic, the register's
// statement with its region part and sort orders, the status rule and the
// catalogue's stock value.
#include "CareTestSupport.h"

#include "care/GiftRules.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"

using GiftRules::TGiftValueArithmetic;
using GiftRules::TValueBox;

namespace {

// One step of a user at the three boxes: entering or leaving a box, or a
// box's text becoming a value (typed, pasted or written by a picker).
struct Step {
    // Enter and Leave move the focus and carry no text; Text changes a box whether or not it has
    // the focus.
    enum Kind { Enter, Leave, Text } kind;
    TValueBox box;
    const char* text = "";
};
// These three helpers build one step each, so a case below reads as a sequence of user actions.
Step In(TValueBox b) { return {Step::Enter, b}; }
Step Out(TValueBox b) { return {Step::Leave, b}; }
Step Set(TValueBox b, const char* text) { return {Step::Text, b, text}; }

constexpr TValueBox P = TValueBox::Price;
constexpr TValueBox N = TValueBox::Number;
constexpr TValueBox M = TValueBox::Money;

// One input sequence. The texts of `start` and `expected` stand in the order price, quantity,
// value.
struct ArithmeticCase {
    const char* what;
    TGiftValueArithmetic::TTexts start;
    bool editing;
    std::vector<Step> steps;
    TGiftValueArithmetic::TTexts expected;
};

}  // namespace

// Checks how the three boxes derive from each other while a record is edited. A changed price
// always sets the value. A changed quantity or value has an effect only while its own box has the
// focus, so a text written by the program does not set off a second calculation.
TEST(GiftArithmetic, InputSequencesGiveTheseTexts) {
    // A typed value sets the price, and the changed price sets the value again. With quantity 3, a
    // value of 10 gives the price 10 / 3 = 3.33 and then the value 3.33 x 3 = 9.99. With quantity
    // 0 there is no quotient: the price 5 is emptied, and this change sets the value to 0. If the
    // price was empty already, nothing changes and the typed 8 stays.
    const ArithmeticCase cases[] = {
        {"a picked gift of 12.5 with quantity 2", {"", "2", ""}, true, {Set(P, "12.5")}, {"12.5", "2", "25"}},
        {"quantity 3 typed, then price 4.5",
         {"", "", ""},
         true,
         {In(N), Set(N, "3"), Out(N), Set(P, "4.5")},
         {"4.5", "3", "13.5"}},
        {"value 10 pasted over quantity 3 re-derives itself",
         {"4.5", "3", "13.5"},
         true,
         {In(M), Set(M, "10")},
         {"3.33", "3", "9.99"}},
        {"a value while the quantity is 0 empties the price, whose emptying sets the value 0",
         {"5", "0", "0"},
         true,
         {In(M), Set(M, "8")},
         {"", "0", "0"}},
        {"a value with the quantity and the price empty stays as typed",
         {"", "", ""},
         true,
         {In(M), Set(M, "8")},
         {"", "", "8"}},
        {"an emptied price sets the value 0", {"5", "2", "10"}, true, {Set(P, "")}, {"", "2", "0"}},
        {"quantity 1 keeps a two-decimal value and sets the same price",
         {"", "1", ""},
         true,
         {In(M), Set(M, "7.25")},
         {"7.25", "1", "7.25"}},
        {"a value with three decimals is rounded through the price",
         {"", "1", ""},
         true,
         {In(M), Set(M, "7.255")},
         {"7.26", "1", "7.26"}},
        {"the quantity rule is silent without the focus", {"2", "1", "2"}, true, {Set(N, "5")}, {"2", "5", "2"}},
        {"the value rule is silent without the focus", {"2", "1", "2"}, true, {Set(M, "9")}, {"2", "1", "9"}},
        {"entering the value box takes the focus from the quantity box",
         {"2", "1", "2"},
         true,
         {In(N), In(M), Set(N, "4")},
         {"2", "4", "2"}},
        {"leaving the value box ends its rule", {"2", "1", "2"}, true, {In(M), Out(M), Set(M, "9")}, {"2", "1", "9"}},
        {"no rule while browsing", {"", "2", ""}, false, {In(N), Set(P, "12.5"), Set(N, "3")}, {"12.5", "3", ""}},
        {"a price with separators reads by the money parser",
         {"", "2", ""},
         true,
         {Set(P, "1,234.5")},
         {"1,234.5", "2", "2469"}},
        {"a price that is no number reads 0", {"", "2", "5"}, true, {Set(P, "abc")}, {"abc", "2", "0"}},
        {"an empty quantity reads 0", {"", "", ""}, true, {Set(P, "3")}, {"3", "", "0"}},
        {"a product is rounded half away from zero", {"", "3", ""}, true, {Set(P, "0.335")}, {"0.335", "3", "1.01"}},
    };
    for (const ArithmeticCase& c : cases) {
        // Each case starts with a new object, so no focus is left over from the case before.
        TGiftValueArithmetic a;
        // The start texts are loaded and do not count as input: several cases begin with an empty
        // value beside a quantity, and it must stay empty until a step changes a box.
        a.Load(c.start);
        // Without editing, the steps still change the texts but derive nothing, as the browsing
        // case shows.
        a.SetEditing(c.editing);
        for (const Step& s : c.steps) {
            if (s.kind == Step::Enter) a.Enter(s.box);
            else if (s.kind == Step::Leave) a.Leave(s.box);
            else a.Changed(s.box, QString::fromUtf8(s.text));
        }
        // The texts are compared literally, so the form counts too: a result is "25" and not
        // "25.00", while a typed "1,234.5" keeps its separator.
        EXPECT_EQ(a.Texts().Price, c.expected.Price) << c.what;
        EXPECT_EQ(a.Texts().Number, c.expected.Number) << c.what;
        EXPECT_EQ(a.Texts().Money, c.expected.Money) << c.what;
    }
}

// Checks the two operations on Money itself. The last argument is the number of decimals that the
// result is rounded to.
TEST(GiftArithmetic, ExactProductAndQuotientOfMoney) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        const char* product;
        const char* quotient;
    };
    // Halves and signs are the delicate part. 2 / 3 = 0.666... gives 0.67, and a minus on either
    // side gives -0.67, so rounding works on the size and not towards one end. 0.0001 x 0.0001 is
    // too small for four decimals and gives 0, while the quotient of the same two is 1. Trailing
    // zeros are not written: "30", not "30.00".
    const Case cases[] = {
        {"10", "3", 2, "30", "3.33"},
        {"2", "3", 2, "6", "0.67"},
        {"-2", "3", 2, "-6", "-0.67"},
        {"2", "-3", 2, "-6", "-0.67"},
        {"1.005", "1", 2, "1.01", "1.01"},  // 1.005 is below its decimal as a double
        {"0.1", "0.1", 2, "0.01", "1"},
        {"0.0001", "0.0001", 4, "0", "1"},
        {"123456789.12", "1000", 2, "123456789120", "123456.79"},
    };
    for (const Case& c : cases) {
        const Money a = Money::FromText(c.a), b = Money::FromText(c.b);
        EXPECT_EQ(a.Times(b, c.n).ToText(), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(a.DividedRounded(b, c.n).ToText(), c.quotient) << c.a << " / " << c.b;
    }
    // A default Money is zero, and dividing by it throws instead of returning some amount.
    EXPECT_THROW(Money::FromText("1").DividedRounded(Money(), 2), ERangeError);
    // The product is beyond what Money can hold. It must throw and not wrap round to a wrong
    // amount.
    EXPECT_THROW(Money::FromText("900000000000000").Times(Money::FromText("10"), 2), ERangeError);
}

TEST(GiftRules, SortEntriesFollowTheDateOrderSwitch) {
    const QList<GiftRules::TSortEntry> up = GiftRules::SortEntries(false);
    const QList<GiftRules::TSortEntry> down = GiftRules::SortEntries(true);
    const QStringList captions{"按赠送日期排序", "按赠送编号排序", "按礼品名称排序", "按赠送数量排序",
                               "按礼品价值排序"};
    // Each order goes on with further columns after its main one, so gifts that are equal in it
    // still come in a fixed sequence.
    const QStringList ascending{" ORDER BY A.GIFT_DATE,A.GIFT_ID", " ORDER BY A.GIFT_ID,A.GIFT_DATE,A.GIFT_NAME",
                                " ORDER BY A.GIFT_NAME,A.GIFT_DATE,A.GIFT_ID",
                                " ORDER BY A.GIFT_NUMBER,A.GIFT_DATE,A.GIFT_ID",
                                " ORDER BY A.GIFT_MONEY,A.GIFT_DATE,A.GIFT_ID"};
    // The switch affects only the first two entries. Sorting by name, number or value stays
    // ascending, and so does the name at the end of the second entry.
    QStringList descending = ascending;
    descending[0] = " ORDER BY A.GIFT_DATE DESC,A.GIFT_ID DESC";
    descending[1] = " ORDER BY A.GIFT_ID DESC,A.GIFT_DATE DESC,A.GIFT_NAME";
    // Sizes are asserted first, because the loop reads both lists by the index of the captions.
    ASSERT_EQ(up.size(), captions.size());
    ASSERT_EQ(down.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(up[i].Caption, captions[i]);
        EXPECT_EQ(down[i].Caption, captions[i]);
        EXPECT_EQ(up[i].OrderBy, ascending[i]);
        EXPECT_EQ(down[i].OrderBy, descending[i]);
    }
    // The default order takes no switch: it is the ascending date order.
    EXPECT_EQ(GiftRules::DefaultOrder(), ascending[0]);
}

namespace {

// Regions: R1 under the top node with R11 below it, and the leaf R2; one
// client in each of R1, R11, R2 and the top node, each with gifts.
class GiftStatementTest : public CareTest {
protected:
    // The four gifts are laid out so that every ascending order gives a different sequence. Gifts
    // 3 and 4 share a date, which puts the number to work as the second sort column.
    GiftStatementTest() {
        Exec(
            "INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
            "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1), ('R2', 'G001', '华北', 2)");
        // Each entry holds the client's key, its region and its visible number. The keys differ
        // from the numbers, so a join on the wrong one finds nothing.
        const char* clients[][3] = {
            {"C1", "R1", "K1"}, {"C11", "R11", "K11"}, {"C2", "R2", "K2"}, {"C0", "G001", "K0"}};
        for (const auto& c : clients)
            Exec(
                "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                "CLIENT_PHONE) VALUES (?, ?, ?, ?, ?)",
                {c[0], c[1], c[2], QString("客户") + c[2], "010-1'2"});
        AddGift("202600000001", "C1", "2026-01-03", "茶叶", 3, 30);
        AddGift("202600000002", "C11", "2026-01-01", "台历", 1, 15);
        AddGift("202600000003", "C2", "2026-01-02", "O'Brien 100%", 2, 5);
        AddGift("202600000004", "C0", "2026-01-02", "茶叶", 4, 1);
    }
    void AddGift(const QString& id, const QString& client, const QString& date, const QString& name, double number,
                 double money) {
        Exec(
            "INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_NUMBER, "
            "GIFT_MONEY, STATUS) VALUES (?, ?, ?, ?, ?, ?, '未赠送')",
            {id, client, date, name, number, money});
    }
    // Runs a statement with its bound values on the test database and returns the last digit of
    // each gift number, in the order of the rows. One digit is enough while there are fewer than
    // ten gifts.
    QStringList Ids(const TSqlCondition& s) {
        auto rows = QXFun::OpenSql(t.Name(), s.text, s.params);
        QStringList found;
        for (rows->First(); !rows->Eof(); rows->Next()) found << rows->FieldByName("GIFT_ID")->AsString().right(1);
        return found;
    }
};

}  // namespace

// The region part is in every build: the top node lists all, an inner node
// itself and every region below it, a leaf itself; the search stands beside.
TEST_F(GiftStatementTest, StatementsByRegionAndSearch) {
    struct Case {
        const char* what;
        TSqlCondition find;
        const char* region;
        QStringList ids;
    };
    // Searches use the aliases of the register's statement, A for the gift and B for the client,
    // so they only run inside that statement.
    const TSqlCondition byName{"(A.GIFT_NAME = ?)", {"茶叶"}};
    const TSqlCondition quoted{"(A.GIFT_NAME = ? AND B.CLIENT_PHONE = ?)", {"O'Brien 100%", "010-1'2"}};
    // Region and search must both hold. R1 covers the gifts 1 and 2, and of these only gift 1 is
    // 茶叶, so the search under R1 finds just that one. R11 has only 台历 and finds nothing. An empty
    // region, before a node is selected, counts as the top node.
    const Case cases[] = {
        {"top node", {}, "G001", {"2", "3", "4", "1"}},
        {"no node selected yet", {}, "", {"2", "3", "4", "1"}},
        {"inner node", {}, "R1", {"2", "1"}},
        {"leaf", {}, "R11", {"2"}},
        {"other leaf", {}, "R2", {"3"}},
        {"top node with a search", byName, "G001", {"4", "1"}},
        {"inner node with a search", byName, "R1", {"1"}},
        {"leaf with a search", byName, "R11", {}},
        {"bound values with quotes and percent", quoted, "R2", {"3"}},
        {"the cancelled first search", {GiftRules::NoRowCondition(), {}}, "G001", {}},
        {"the cancelled first search under a region", {GiftRules::NoRowCondition(), {}}, "R1", {}},
    };
    for (const Case& c : cases) {
        // The bound values are matched to the question marks by position, so the search and the
        // region must add theirs in the order of their text. The cases with both would list the
        // wrong gifts otherwise.
        const TSqlCondition s = GiftRules::RegisterStatement(c.find, c.region, QString());
        EXPECT_EQ(Ids(s), c.ids) << c.what << ": " << s.text.toStdString();
        // An empty order was passed, so the statement has to fall back on the default one.
        EXPECT_TRUE(s.text.endsWith(GiftRules::DefaultOrder())) << c.what;
    }
    // The region part's shape: none for the top node, bound ids otherwise.
    EXPECT_TRUE(GiftRules::RegionPart("G001").empty());
    const TSqlCondition inner = GiftRules::RegionPart("R1");
    EXPECT_TRUE(inner.text.contains("B.CLIENT_REGION_ID")) << inner.text.toStdString();
    // The id must not stand in the text itself, only among the bound values. This also rules out
    // R11, which contains "R1".
    EXPECT_FALSE(inner.text.contains("R1"));
    // The selected region comes first, then the one below it.
    EXPECT_EQ(inner.params, (QVariantList{"R1", "R11"}));
}

// Every offered order runs on the join and sorts as it says.
TEST_F(GiftStatementTest, EveryOfferedOrderRuns) {
    struct Case {
        bool descending;
        int entry;
        QStringList ids;
    };
    // By date the gifts run 2, 3, 4, 1, with 3 before 4 by number on their common date. Descending
    // turns this round completely, the tie included. By name O'Brien comes before the Chinese
    // names, and the two 茶叶 gifts follow their dates, 4 before 1.
    const Case cases[] = {
        {false, 0, {"2", "3", "4", "1"}}, {true, 0, {"1", "4", "3", "2"}},  {false, 1, {"1", "2", "3", "4"}},
        {true, 1, {"4", "3", "2", "1"}},  {false, 2, {"3", "2", "4", "1"}}, {false, 3, {"2", "3", "1", "4"}},
        {false, 4, {"4", "3", "2", "1"}},
    };
    for (const Case& c : cases) {
        // Entries count from 0 here, while the answers in the window tests count from 1.
        const QString order = GiftRules::SortEntries(c.descending)[c.entry].OrderBy;
        EXPECT_EQ(Ids(GiftRules::RegisterStatement({}, "G001", order)), c.ids) << order.toStdString();
    }
}

// Checks which status change is written. StatusChange returns the status to store, or nullopt when
// there is nothing to write.
TEST(GiftRules, StatusRule) {
    struct Case {
        const char* current;
        const char* chosen;
        std::optional<QString> write;
        const char* other;
    };
    // Choosing the current status or no status writes nothing. A record without a status can still
    // be set to given, and for it the other status is 已赠送, the same as for a record not yet given.
    const Case cases[] = {
        {"未赠送", "未赠送", std::nullopt, "已赠送"},
        {"已赠送", "已赠送", std::nullopt, "未赠送"},
        {"未赠送", "已赠送", QString("已赠送"), "已赠送"},
        {"已赠送", "未赠送", QString("未赠送"), "未赠送"},
        {"未赠送", "", std::nullopt, "已赠送"},
        {"", "已赠送", QString("已赠送"), "已赠送"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GiftRules::StatusChange(c.current, c.chosen), c.write) << c.current << " -> " << c.chosen;
        EXPECT_EQ(GiftRules::OtherStatus(c.current), c.other) << c.current;
    }
    EXPECT_TRUE(GiftRules::MayEditOrDelete("未赠送"));
    EXPECT_FALSE(GiftRules::MayEditOrDelete("已赠送"));
    // A status outside the two known ones is frozen as well: being different from 已赠送 is not
    // enough to allow a change.
    EXPECT_FALSE(GiftRules::MayEditOrDelete("作废"));
}

TEST(GiftRules, StockValue) {
    struct Case {
        const char* price;
        const char* stock;
        const char* value;
    };
    // An empty or blank price or stock means that the value is unknown, so the result is empty,
    // while a stock of 0 gives a real "0". 2.675 x 1 must give 2.68; as a double, 2.675 lies just
    // below its decimal and would round to 2.67.
    const Case cases[] = {
        {"12.5", "3", "37.5"}, {"", "3", ""},          {"12.5", "", ""},       {" ", "3", ""},
        {"0.1", "3", "0.3"},   {"1,000", "2", "2000"}, {"2.675", "1", "2.68"}, {"12.5", "0", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GiftRules::StockValue(c.price, c.stock), c.value) << c.price << " x " << c.stock;
}

// The client captions decide the client columns: a related column without
// one keeps its slot empty in the grid, the search and the print lists.
TEST(GiftRules, RegisterColumnsFollowTheClientCaptions) {
    // Stands in for the caption settings: three client columns have a caption, and the others get
    // an empty one.
    const auto captions = [](const QString& column) -> QString {
        if (column == u"CLIENT_ID") return "会员编号";
        if (column == u"CLIENT_NAME") return "会员名称";
        if (column == u"CLIENT_ADD") return "地址";
        return QString();  // no row for the contact and the phone
    };
    const TFieldsDataArray columns = GiftRules::RegisterColumns(captions);
    // The size stays 38 although two client columns are missing, because their places are kept.
    ASSERT_EQ(columns.size(), 38);
    struct Slot {
        int index;
        const char* name;
        const char* caption;
        const char* alias;
        const char* find;
        bool visible;
    };
    // Columns are addressed by index, so a missing caption must not move the ones behind it. The
    // contact and the phone leave 6 and 7 empty, yet the address stays at 8 and the value at 12.
    // The client key at 21 is present but hidden, with its field name as caption.
    const Slot expected[] = {
        {0, "STATUS", "状态", "A", "B", true},
        {3, "CLIENT_ID", "会员编号", "B", "T", true},
        {4, "CLIENT_NAME", "会员名称", "B", "T", true},
        {5, "CLIENT_REGION_NAME", "客户区域", "", "", false},
        {6, "", "", "", "", false},
        {7, "", "", "", "", false},
        {8, "CLIENT_ADD", "地址", "B", "T", false},
        {12, "GIFT_MONEY", "礼品价值", "A", "T", true},
        {21, "CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "", "", false},
        {22, "", "", "", "", false},
    };
    for (const Slot& s : expected) {
        EXPECT_EQ(columns[s.index].FieldName, s.name) << s.index;
        EXPECT_EQ(columns[s.index].DisplayName, s.caption) << s.index;
        EXPECT_EQ(columns[s.index].TableAlias, s.alias) << s.index;
        EXPECT_EQ(columns[s.index].FindKind, s.find) << s.index;
        // Visibility is compared only for columns that have a name; for an empty slot it is left
        // open.
        if (*s.name) {
            EXPECT_EQ(columns[s.index].Visible, s.visible) << s.index;
        }
    }
    EXPECT_EQ(columns[0].ValueList, "未赠送;已赠送");
    EXPECT_EQ(columns[1].FooterKind, "@Count");
    EXPECT_EQ(columns[11].FooterKind, "@Sum");
    EXPECT_EQ(columns[12].IsMoney, 1);

    // The print list follows the same places as the grid, so 4 is the client name and 7 is empty
    // here too.
    const TPrintFieldsArray print = GiftRules::RegisterPrintFields(captions);
    ASSERT_EQ(print.size(), 38);
    EXPECT_EQ(print[4].FieldName, "CLIENT_NAME");
    EXPECT_TRUE(print[7].FieldName.isEmpty());
    EXPECT_EQ(print[20].FieldName, "EDIT_DATE");
    EXPECT_TRUE(print[21].FieldName.isEmpty());  // the client key is not printable
    EXPECT_EQ(print[9].DataSetAlias, "D");
    EXPECT_TRUE(print[9].Master && print[9].Detail);
}

TEST_F(CareTest, GiftWriteStatementsNameTheTablesColumns) {
    // The column names come from the database itself, so a column added to the table but not to
    // the statements makes this test fail.
    const QStringList stored = RecordRules::TableColumns(t.Name(), "QX_CLIENT_GIFT_TABLE");
    db::UpdateSql full, status;
    GiftRules::SetStatements(&full);
    GiftRules::SetStatusStatements(&status);
    // Each bound value starts with a colon, so their count shows whether the insert gives every
    // stored column a value. The statement is kept as several lines, which are joined first.
    EXPECT_EQ(full.InsertSQL.join(" ").count(':'), stored.size());
    // The closing "where" belongs to the check: it shows that a status change sets no column
    // beyond these five.
    EXPECT_TRUE(status.ModifySQL.join(" ").startsWith(
        "update QX_CLIENT_GIFT_TABLE set GIFT_ID = :GIFT_ID, CLIENT_RECORD_ID = :CLIENT_RECORD_ID, STATUS = :STATUS, "
        "VERIFY_NAME = :VERIFY_NAME, VERIFY_DATE = :VERIFY_DATE where"));
    for (const QString& c : stored) EXPECT_TRUE(full.ModifySQL.join(" ").contains(c + " = :" + c)) << c.toStdString();
    // The one-client columns name every stored column once, in the window's order.
    const TFieldsDataArray own = GiftRules::ClientColumns();
    QStringList names;
    for (int i = 0; i < own.size(); ++i) names << own[i].FieldName;
    // Sorted copies are compared, so a missing, additional or repeated column fails while the
    // sequence may differ. `names` keeps the window's order for the messages below.
    QStringList sortedOwn = names, sortedStored = stored;
    sortedOwn.sort();
    sortedStored.sort();
    EXPECT_EQ(sortedOwn, sortedStored);
    for (int i : {4, 5, 6}) EXPECT_TRUE(own[i].Required) << names[i].toStdString();
    EXPECT_FALSE(own[15].Visible);
}

// The picker's filter is text: quotes, "%" and "_" find themselves only.
TEST_F(CareTest, PickerFilterMatchesTheTextItself) {
    // The pairs differ only where a wildcard would hide it: "a_b台历" and "axb台历" would both match
    // if "_" stood for any character, as would "100%纯棉" and "1000纯棉" for a "%" in the middle.
    for (const char* name : {"O'Brien茶叶", "100%纯棉", "1000纯棉", "a_b台历", "axb台历", "月饼"})
        Exec("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) VALUES (?, 1, 1)", {name});
    struct Case {
        const char* filter;
        QStringList names;
    };
    // An empty filter lists every gift. The names come back in character order, so "%" puts 100%纯棉
    // before 1000纯棉, and Latin letters come before the Chinese names.
    const Case cases[] = {
        {"", {"100%纯棉", "1000纯棉", "O'Brien茶叶", "a_b台历", "axb台历", "月饼"}},
        {"'", {"O'Brien茶叶"}},
        {"%", {"100%纯棉"}},
        {"_", {"a_b台历"}},
        {"纯棉", {"100%纯棉", "1000纯棉"}},
        {"无此礼品", {}},
    };
    for (const Case& c : cases) {
        const TSqlCondition s = GiftRules::PickerStatement(c.filter);
        auto rows = QXFun::OpenSql(t.Name(), s.text, s.params);
        QStringList found;
        for (rows->First(); !rows->Eof(); rows->Next()) found << rows->FieldByName("GIFT_NAME")->AsString();
        EXPECT_EQ(found, c.names) << c.filter;
    }
}

TEST_F(CareTest, CatalogueColumnsAndStatements) {
    // The argument decides whether the stock value is among the columns. The window has it, the
    // picker does not.
    const TFieldsDataArray window = GiftRules::CatalogueColumns(true);
    const TFieldsDataArray picker = GiftRules::CatalogueColumns(false);
    ASSERT_EQ(window.size(), 9);
    ASSERT_EQ(picker.size(), 8);
    EXPECT_EQ(window[3].FieldName, "GIFT_MONEY_STOREROOM");
    EXPECT_EQ(window[3].IsMoney, 1);
    EXPECT_EQ(window[3].FooterKind, "@Sum");
    // Without the stock value the following columns move up by one, so the note takes index 3 in
    // the picker.
    EXPECT_EQ(picker[3].FieldName, "NOTE");
    // The name, price and stock come before that difference and have the same index in both lists.
    for (int i : {0, 1, 2}) EXPECT_TRUE(window[i].Required && picker[i].Required) << i;
    // The stored columns are written; the stock value is not stored.
    const QStringList stored = RecordRules::TableColumns(t.Name(), "QX_GIFT_NAME_TABLE");
    // The stock value is worked out on reading. If it were named in a write statement, the table
    // would have no column for it.
    EXPECT_FALSE(stored.contains("GIFT_MONEY_STOREROOM"));
    db::UpdateSql update;
    GiftRules::SetCatalogueStatements(&update);
    // One bound value for each stored column, counted by the colons.
    EXPECT_EQ(update.InsertSQL.join(" ").count(':'), stored.size());
    // The name is the key and can itself be edited, so the row is found by its old name.
    EXPECT_TRUE(update.DeleteSQL.join(" ").endsWith("where GIFT_NAME = :OLD_GIFT_NAME"));
    // The first check gives the very message that the window and the picker show for a name
    // already taken.
    EXPECT_EQ(GiftRules::CatalogueChecks()[0].Message, "已有该名称的礼品,礼品名称重复");
}
