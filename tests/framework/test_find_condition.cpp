/*
 * Feeds field definitions and user input to BuildFindCondition and checks what comes back: a SQL
 * fragment with bound values and a display text, or a prompt with the input to focus. F and Sub
 * build the field, Values turns a sparse In into TFindValues, and Rows runs an accepted fragment
 * against a small table, so a condition is judged by the rows it finds as well as by its wording.
 * The fixture creates and fills the tables before each of its tests, and the expected row IDs
 * depend on that data. The remaining tests cover the cutting of popup conditions at markers, the
 * length limit on typed values, and FindSetupOf, which needs no database.
 */
#include "TestSupport.h"

#include "core/RunContext.h"
#include "framework/search/FindConditionUnit.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// valueList has several uses, depending on findKind. For B it holds the choices, for DS the outer
// key column ("ID" with alias "A" gives "A.ID IN ("), for DLS the date column, and for ES, ESB and
// ELS the column or open subquery that is compared with the chosen key.
TFieldsData F(const char* name, const char* findKind, const char* dataKind, const char* valueList = "",
              const char* alias = "") {
    TFieldsData d;
    d.FieldName = QString::fromUtf8(name);
    d.DisplayName = QStringLiteral("字段");
    d.FindKind = QString::fromLatin1(findKind);
    d.FieldKind = QString::fromLatin1(dataKind);
    d.ValueList = QString::fromUtf8(valueList);
    d.TableAlias = QString::fromLatin1(alias);
    return d;
}

// Takes the field by value and returns the completed copy, so it can wrap a call of F inside a
// table row. The field argument is the column selected and key is the one compared: T_SUB,
// OWNER_ID, ITEM becomes "SELECT OWNER_ID FROM T_SUB WHERE ITEM = ?".
TFieldsData Sub(TFieldsData d, const char* table, const char* field, const char* key) {
    d.SubTable = QString::fromLatin1(table);
    d.SubField = QString::fromLatin1(field);
    d.SubKey = QString::fromLatin1(key);
    return d;
}

// The defaults let a case name just the inputs it sets; what it leaves out is an empty string, not
// null, and the operator is "=". Designated initialisers must follow declaration order, so
// reordering these members breaks the cases.
struct In {
    const char* op = "=";
    const char* text = "";
    const char* list = "";
    const char* box = "";
    const char* year = "";
    const char* month = "";
    const char* popupValue = "";
    // For ES, ESB and ELS the text is the key of the chosen record; for BS, LBS and BF it is a
    // whole condition, with the values for its question marks in the params.
    TSqlCondition popupId{};
};

// MaxBytes is not set here and keeps the default of TFindValues, so these cases run without a
// limit taken from a column.
TFindValues Values(const In& in) {
    TFindValues v;
    v.Operator = QString::fromLatin1(in.op);
    v.Text = QString::fromUtf8(in.text);
    v.List = QString::fromUtf8(in.list);
    v.Box = QString::fromUtf8(in.box);
    v.Year = QString::fromUtf8(in.year);
    v.Month = QString::fromUtf8(in.month);
    v.PopupValue = QString::fromUtf8(in.popupValue);
    v.PopupId = in.popupId;
    return v;
}

TSqlCondition Id(const char* text, QVariantList params = {}) { return {QString::fromUtf8(text), params}; }

// A case with a prompt expects a refusal, and its text, rows and display are then not looked at.
// Without one, the fragment must run and find exactly the listed rows.
struct Case {
    const char* what;
    TFieldsData field;
    In in;
    const char* text;      // nullptr: not compared
    // In ascending order, because Rows sorts by ID and the lists are compared element by element.
    QList<int> rows;       // of T_FIND the fragment finds
    const char* display;   // nullptr: not compared
    const char* prompt = "";
};

// The doubled backslash is a single one in the SQL. Naming it as the escape character is what lets
// a typed % or _ match itself: "%" finds just row 3, whose name contains one, where an unescaped
// pattern would find every row.
const char* const kLike = "NAME LIKE ? ESCAPE '\\'";
const char* const kDatePrompt = "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”";

// Expected rows follow from the data in SetUp. Y with "<=" and 2008-11 compares the first seven
// characters of BUY_DATE, so 2008-01, 2008-11 and 2008-01 pass for rows 1, 2 and 4 while 2009-01
// in row 3 does not. On a text column Y compares with the written form "2008年11月" instead. BT with
// " 三 " finds row 2, whose name has no spaces, so the surrounding spaces stay in the display value
// but not in the search.
const Case kCases[] = {
    {"相似 on SQL-looking text", F("NAME", "T", "C"), {.op = "Like", .text = "x' OR '1'='1"}, kLike, {1}, "x' OR '1'='1"},
    {"相似 wraps in %", F("NAME", "T", "C"), {.op = "Like", .text = "三"}, kLike, {2}, "三"},
    {"a typed % is no wildcard", F("NAME", "T", "C"), {.op = "Like", .text = "%"}, kLike, {3}, "%"},
    {"a typed _ is no wildcard", F("NAME", "T", "C"), {.op = "Like", .text = "_"}, kLike, {4}, "_"},
    {"T equal", F("NAME", "T", "C", "", "A"), {.text = "张三"}, "A.NAME = ?", {2}, "张三"},
    {"LT as T", F("NAME", "LT", "C", "", "A"), {.text = "张三"}, "A.NAME = ?", {2}, "张三"},
    {"LS closes", F("ID IN (SELECT ID FROM T_FIND WHERE NAME", "LS", "C"), {.text = "张三"},
     "ID IN (SELECT ID FROM T_FIND WHERE NAME = ?)", {2}, "张三"},
    {"number", F("QTY", "T", "N"), {.op = ">=", .text = "10"}, "QTY >= ?", {2, 3}, "10"},
    {"no number", F("QTY", "T", "N"), {.op = ">=", .text = "十"}, nullptr, {}, nullptr, "查找的值必须是数字"},
    {"no value", F("NAME", "T", "C"), {.text = "  "}, nullptr, {}, nullptr, "必须有一个查找的值"},
    {"D finds that day", F("BUY_DATE", "D", "D"), {.box = "2008-01-05"}, "BUY_DATE = ?", {1}, "2008-01-05"},
    {"D before", F("BUY_DATE", "D", "D"), {.op = "<=", .box = "2008-01-05"}, "BUY_DATE <= ?", {1}, "2008-01-05"},
    {"D on a text column", F("NOTE", "D", "C"), {.box = "2008-01-05"}, "NOTE = ?", {1}, "2008-01-05"},
    {"D too short", F("BUY_DATE", "D", "D"), {.box = "2008-1-5"}, nullptr, {}, nullptr, kDatePrompt},
    {"D no date", F("BUY_DATE", "D", "D"), {.box = "2008-02-30"}, nullptr, {}, nullptr, kDatePrompt},
    {"D empty", F("BUY_DATE", "D", "D"), {}, nullptr, {}, nullptr, "必须有一个查找的日期"},
    {"DLS", F("A.ID IN (SELECT ID FROM T_FIND WHERE", "DLS", "D", "BUY_DATE"), {.box = "2008-11-30"},
     "A.ID IN (SELECT ID FROM T_FIND WHERE BUY_DATE = ?)", {2}, "2008-11-30"},
    {"Y 2008-11 and before", F("BUY_DATE", "Y", "D", "购买年月"), {.op = "<=", .year = "2008", .month = "11"},
     "substr(BUY_DATE, 1, 7) <= ?", {1, 2, 4}, "2008年11月"},
    {"Y 2009-01 after 2008-11", F("BUY_DATE", "Y", "D"), {.op = ">=", .year = "2009", .month = "01"}, nullptr, {3},
     "2009年01月"},
    {"Y on a text column", F("NOTE", "Y", "C"), {.year = "2008", .month = "11"}, "NOTE = ?", {2}, "2008年11月"},
    {"Y no year", F("BUY_DATE", "Y", "D"), {.month = "11"}, nullptr, {}, nullptr, "必须有一个查找的年份"},
    {"Y short year", F("BUY_DATE", "Y", "D"), {.year = "08", .month = "11"}, nullptr, {}, nullptr,
     "错误的年份,正确的年份如2000年是:“2000”"},
    {"Y no month", F("BUY_DATE", "Y", "D"), {.year = "2008"}, nullptr, {}, nullptr, "必须有一个查找的月份"},
    {"Y short month", F("BUY_DATE", "Y", "D"), {.year = "2008", .month = "8"}, nullptr, {}, nullptr,
     "错误的月份,正确的月份如8月是:“08”"},
    {"B", F("STATUS", "B", "C", "已审核;未审核"), {.list = "已审核"}, "STATUS = ?", {1, 3}, "已审核"},
    {"BLS closes", F("ID IN (SELECT ID FROM T_FIND WHERE STATUS", "BLS", "C"), {.list = "未审核"},
     "ID IN (SELECT ID FROM T_FIND WHERE STATUS = ?)", {2, 4}, "未审核"},
    {"DT", F("NAME", "DT", "C"), {.box = "张三"}, "NAME = ?", {2}, "张三"},
    {"LDT closes", F("ID IN (SELECT ID FROM T_FIND WHERE NAME", "LDT", "C"), {.box = "张三"},
     "ID IN (SELECT ID FROM T_FIND WHERE NAME = ?)", {2}, "张三"},
    {"DS", Sub(F("ITEM_NAME", "DS", "C", "ID", "A"), "T_SUB", "OWNER_ID", "ITEM"), {.box = "螺丝"},
     "A.ID IN (SELECT OWNER_ID FROM T_SUB WHERE ITEM = ?)", {1, 3}, "螺丝"},
    {"DS 相似", Sub(F("ITEM_NAME", "DS", "C", "ID", "A"), "T_SUB", "OWNER_ID", "ITEM"), {.op = "Like", .box = "母"},
     "A.ID IN (SELECT OWNER_ID FROM T_SUB WHERE ITEM LIKE ? ESCAPE '\\')", {2}, "母"},
    {"ES binds the chosen key", F("OWNER", "ES", "C", "NAME", "A"),
     {.box = "张三", .popupValue = "张三", .popupId = Id("张三")}, "A.NAME = ?", {2}, "张三"},
    {"ES after the value was changed", F("OWNER", "ES", "C", "NAME"),
     {.box = "张三丰", .popupValue = "张三", .popupId = Id("张三")}, nullptr, {}, nullptr, "选择出来的值不能改变"},
    {"ES without a choice", F("OWNER", "ES", "C", "NAME"), {.box = "张三"}, nullptr, {}, nullptr,
     "必须从弹出的窗口里选择一个值"},
    {"ESB on a number key", F("OWNER", "ESB", "N", "QTY"), {.box = "七", .popupValue = "七", .popupId = Id("7")},
     "QTY = ?", {4}, "七"},
    {"ELS closes", F("OWNER", "ELS", "C", "ID IN (SELECT ID FROM T_FIND WHERE NAME"),
     {.box = "李_四", .popupValue = "李_四", .popupId = Id("李_四")}, "ID IN (SELECT ID FROM T_FIND WHERE NAME = ?)",
     {4}, "李_四"},
    {"BS takes the handler's condition", F("OWNER", "BS", "C"),
     {.box = "审核或多", .popupId = Id("(A.STATUS = ? OR A.QTY > ?)", {"未审核", 15})},
     "(A.STATUS = ? OR A.QTY > ?)", {2, 3, 4}, "审核或多"},
    {"BS without a choice", F("OWNER", "BS", "C"), {.box = "审核"}, nullptr, {}, nullptr,
     "必须从弹出的窗口里选择一个值"},
    {"LBS", F("A.ID IN (SELECT ID FROM T_FIND WHERE", "LBS", "C"), {.box = "审核", .popupId = Id("STATUS = ?", {"已审核"})},
     "A.ID IN (SELECT ID FROM T_FIND WHERE STATUS = ?)", {1, 3}, "审核"},
    {"BF * puts the built part between the halves", F("NAME", "BF", "C"),
     {.box = "李_四", .popupId = Id("A.ID IN (SELECT ID FROM T_FIND WHERE QTY > ? AND * AND QTY < ?)", {6, 8})},
     nullptr, {4}, "李_四"},
    {"BF @ cuts the ID", F("NAME", "BF", "C"), {.box = "审核", .popupId = Id("A.STATUS = ?@ tail ?", {"已审核", 1})},
     "A.STATUS = ?", {1, 3}, "审核"},
    {"BF plain ID", F("NAME", "BF", "C"), {.box = "审核", .popupId = Id("A.STATUS = ?", {"未审核"})}, "A.STATUS = ?",
     {2, 4}, "审核"},
    {"BT", F("NAME", "BT", "C", "", "A"), {.box = " 三 "}, "A.NAME LIKE ? ESCAPE '\\'", {2}, " 三 "},
};

class FindCondition : public ::testing::Test {
protected:
    void SetUp() override {
        // RunContext is global, so whatever an earlier test left in it has to be cleared before
        // the database is used.
        RunContext = TRunContext();
        // A type name containing TEXT gives the column text affinity in SQLite, so dates stay ISO
        // strings, whose alphabetical order is also date order. The "<=" and ">=" date cases rely
        // on this.
        Exec("CREATE TABLE T_FIND (ID INTEGER PRIMARY KEY, NAME VARCHAR(30), QTY REAL, BUY_DATE DATETEXT, "
             "STATUS VARCHAR(6), NOTE VARCHAR(20))");
        // Each row has a job: row 1 has a name full of quotes that would change the SQL if pasted
        // into it, row 3 has a % and row 4 a _ in the name. NOTE holds a day in row 1 and a
        // written month in row 2, for the D and Y cases on a text column.
        Exec("INSERT INTO T_FIND VALUES (1, 'x'' OR ''1''=''1', 5, '2008-01-05', '已审核', '2008-01-05'), "
             "(2, '张三', 10, '2008-11-30', '未审核', '2008年11月'), (3, '100%纯', 20, '2009-01-02', '已审核', ''), "
             "(4, '李_四', 7, '2008-01-06', '未审核', '')");
        Exec("CREATE TABLE T_SUB (OWNER_ID INTEGER, ITEM VARCHAR(10))");
        // Owners 1 and 3 share an item, so an equal search must return both; "母" occurs only in
        // the item of owner 2, which is what the 相似 case finds.
        Exec("INSERT INTO T_SUB VALUES (1, '螺丝'), (2, '螺母'), (3, '螺丝')");
    }
    // ASSERT_TRUE can only stand in a function returning void, and on failure it leaves this
    // function, not the calling test. The statement is printed because later row mismatches may
    // merely follow from it.
    void Exec(const char* sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), QString::fromUtf8(sql))) << sql; }
    // Uses EXPECT rather than ASSERT because it returns a value. After a failed prepare or exec it
    // carries on and returns an empty list, so the row comparison may fail as well.
    QList<int> Rows(const TSqlCondition& c) {
        QSqlQuery q(t.Db().Connection());
        // The alias A lets both "NAME" and "A.NAME" resolve. A fragment whose subquery is left
        // unclosed fails here, which makes this a syntax check on the kinds that add the closing
        // bracket.
        EXPECT_TRUE(q.prepare("SELECT ID FROM T_FIND A WHERE " + c.text + " ORDER BY ID")) << c.text.toStdString();
        // Binding is by position, so the params must be in the order of the question marks in the
        // text.
        for (const QVariant& v : c.params) q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << c.text.toStdString();
        QList<int> rows;
        while (q.next()) rows << q.value(0).toInt();
        return rows;
    }
    TestDatabase t;
};

}  // namespace

TEST_F(FindCondition, BuildsBoundFragmentsOrRefusesWithThePrompt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const TFindResult r = BuildFindCondition(c.field, Values(c.in));
        // Compared for accepted cases too, where the prompt must be empty.
        EXPECT_EQ(r.Prompt, QString::fromUtf8(c.prompt));
        if (*c.prompt) {
            EXPECT_TRUE(r.Fragment.empty());
            EXPECT_NE(r.Focus, TFindFocus::None);
            // A refused case has no condition to run; an empty one would leave WHERE with nothing
            // after it.
            continue;
        }
        if (c.text) {
            EXPECT_EQ(r.Fragment.text, QString::fromUtf8(c.text));
        }
        if (c.display) {
            EXPECT_EQ(r.DisplayValue, QString::fromUtf8(c.display));
        }
        // Catches a value written into the text or lost on the way, even when the exact text is
        // not compared.
        EXPECT_EQ(r.Fragment.text.count('?'), r.Fragment.params.size());
        EXPECT_EQ(Rows(r.Fragment), c.rows);
    }
}

// The kCases rows check which records such conditions find; this test checks the values themselves
// and whether the relation becomes fixed.
TEST_F(FindCondition, BfCutsAtTheMarkersAndKeepsTheValuesInOrder) {
    const TFindResult star = BuildFindCondition(
        F("NAME", "BF", "C"), Values({.box = "李_四", .popupId = Id("A.QTY > ? AND * AND A.QTY < ?", {6, 8})}));
    // The built NAME condition replaces the *, so its value must land between those of the two
    // halves: 6 belongs to the question mark before the marker and 8 to the one after it.
    // Appending it at the end would bind 8 to NAME.
    EXPECT_EQ(star.Fragment.params, QVariantList({6, "李_四", 8}));
    EXPECT_FALSE(star.RelationFixed);
    const TFindResult at =
        BuildFindCondition(F("NAME", "BF", "C"), Values({.box = "审核", .popupId = Id("A.STATUS = ?@ tail ?", {"已审核", 1})}));
    // Everything from the @ on is dropped, and the value 1 has to go with the question mark in
    // that tail, or there would be two values for one placeholder.
    EXPECT_EQ(at.Fragment.params, QVariantList({"已审核"}));
    EXPECT_TRUE(at.RelationFixed);
}

TEST_F(FindCondition, FocusGoesToTheInputConcerned) {
    // The last two rows fix the order of the checks: with year "1" the month is missing too, yet
    // focus goes to the year, and only a complete year moves it on to the month.
    const struct { TFieldsData field; In in; TFindFocus focus; } cases[] = {
        {F("NAME", "T", "C"), {}, TFindFocus::Text},
        {F("STATUS", "B", "C"), {}, TFindFocus::List},
        {F("BUY_DATE", "D", "D"), {.box = "x"}, TFindFocus::Box},
        {F("BUY_DATE", "Y", "D"), {.year = "2008"}, TFindFocus::Month},
        {F("BUY_DATE", "Y", "D"), {.year = "1"}, TFindFocus::Year},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildFindCondition(c.field, Values(c.in)).Focus, c.focus) << c.field.FindKind.toStdString();
}

// The limit is what the stored column holds: the widest declaration among
// the tables holding a column of that name, none where one is undeclared
// or no table holds it.
TEST_F(FindCondition, TheValueLimitIsTheStoredColumnsWidth) {
    // WIDE_NAME is declared with 12 and 40, so 40 applies. MIXED_NOTE has a width in one table but
    // plain TEXT in the other, which lifts the limit altogether.
    Exec("CREATE TABLE T_WIDTH_A (WIDE_NAME VARCHAR(12), MIXED_NOTE TEXT, ONE_CODE CHAR(8))");
    Exec("CREATE TABLE T_WIDTH_B (WIDE_NAME VARCHAR(40), MIXED_NOTE VARCHAR(10))");
    // The lower-case wide_name still gives 40, so the column lookup ignores case. The LS field
    // ends in NAME, a VARCHAR(30) column, but its whole text is an open subquery rather than a
    // column name, so it gets the general limit.
    const struct {
        TFieldsData field;
        int limit;
    } cases[] = {
        {F("WIDE_NAME", "T", "C"), 40},
        {F("wide_name", "T", "C", "", "A"), 40},
        {F("ONE_CODE", "DT", "C"), 8},
        {F("MIXED_NOTE", "T", "C"), kFindValueMaxBytes},
        {F("QTY", "T", "N"), kFindValueMaxBytes},
        {F("NO_SUCH_COLUMN", "T", "C"), kFindValueMaxBytes},
        {F("ID IN (SELECT ID FROM T_FIND WHERE NAME", "LS", "C"), kFindValueMaxBytes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindValueLimit(c.field, t.Name()), c.limit) << c.field.FieldName.toStdString();
    // An unknown database name yields the general limit instead of an error or zero.
    EXPECT_EQ(FindValueLimit(F("WIDE_NAME", "T", "C"), "NoSuchDataBase"), kFindValueMaxBytes);
}

// A typed value longer than the column holds is refused with a prompt of
// its own before any SQL runs: a 相似 search with a long enough one would
// fail in SQLite as a pattern too complex. A Chinese character counts two.
TEST_F(FindCondition, AValueLongerThanTheColumnIsRefusedBeforeAnySql) {
    // At two bytes a character this is exactly the limit of 30, which must still be accepted; one
    // character more is the smallest excess. Counted in UTF-8 it would be 45 bytes and be refused.
    const QString fits = QString(15, QChar(0x4E09));    // 30 bytes
    const QString longer = QString(16, QChar(0x4E09));  // 32 bytes
    // Gives BF a chosen condition, so that the length of the box is the only thing that differs
    // between the accepted and the refused call.
    const TSqlCondition picked{"A.STATUS = ?", {"未审核"}};
    const struct {
        const char* what;
        TFieldsData field;
        // Writes the value into the input that the kind reads. It runs twice on the same
        // TFindValues, so the longer value has to overwrite the fitting one.
        std::function<void(TFindValues&, const QString&)> put;
        TFindFocus focus;
    } cases[] = {
        {"T 相似", F("NAME", "T", "C"), [](TFindValues& v, const QString& x) { v.Operator = "Like"; v.Text = x; },
         TFindFocus::Text},
        {"T equal", F("NAME", "T", "C"), [](TFindValues& v, const QString& x) { v.Text = x; }, TFindFocus::Text},
        {"S list", F("NAME", "S", "C"), [](TFindValues& v, const QString& x) { v.List = x; }, TFindFocus::List},
        {"DT box", F("NAME", "DT", "C"), [](TFindValues& v, const QString& x) { v.Box = x; }, TFindFocus::Box},
        {"DS box", Sub(F("ITEM_NAME", "DS", "C", "ID"), "T_SUB", "OWNER_ID", "ITEM"),
         [](TFindValues& v, const QString& x) { v.Operator = "Like"; v.Box = x; }, TFindFocus::Box},
        {"BF box", F("NAME", "BF", "C"),
         [&](TFindValues& v, const QString& x) {
             // The capture by reference is sound because picked is declared before the table and
             // outlives it.
             v.Box = x;
             v.PopupId = picked;
         },
         TFindFocus::Box},
        {"BT box", F("NAME", "BT", "C"), [](TFindValues& v, const QString& x) { v.Box = x; }, TFindFocus::Box},
    };
    const QString prompt = "查找的值太长,最多只能有30个字节(一个汉字算两个字节)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFindValues v;
        v.Operator = "=";
        // BuildFindCondition receives no database, so the limit has to arrive with the values; 30
        // is also the declared width of NAME.
        v.MaxBytes = 30;
        // Must come after Operator is set to "=", since some entries replace it with Like.
        c.put(v, fits);
        const TFindResult ok = BuildFindCondition(c.field, v);
        EXPECT_TRUE(ok.Prompt.isEmpty()) << ok.Prompt.toStdString();
        EXPECT_FALSE(ok.Fragment.empty());
        c.put(v, longer);
        const TFindResult refused = BuildFindCondition(c.field, v);
        EXPECT_EQ(refused.Prompt, prompt);
        EXPECT_EQ(refused.Focus, c.focus);
        EXPECT_TRUE(refused.Fragment.empty());
    }
    // Without a limit of the field's own, a pasted page of text is refused
    // too, where SQLite would have failed on the pattern.
    TFindValues pasted;
    pasted.Operator = "Like";
    // MaxBytes is left at its default here, and the prompt below must quote kFindValueMaxBytes as
    // the limit.
    pasted.Text = QString(60000, QLatin1Char('x'));
    const TFindResult r = BuildFindCondition(F("NAME", "T", "C"), pasted);
    EXPECT_EQ(r.Prompt, QStringLiteral("查找的值太长,最多只能有%1个字节(一个汉字算两个字节)").arg(kFindValueMaxBytes));
    EXPECT_TRUE(r.Fragment.empty());
}

// FindSetupOf works from the field definition alone, so this is a plain TEST without the fixture's
// tables.
TEST(FindSetup, KindsShowTheirInputAndRelations) {
    const struct {
        TFieldsData field;
        TFindInput input;
        // The data kind matters as well as the find kind: T on a number field accepts only
        // numbers, while DT and DS on a number field do not restrict typing. BF is not fixed here
        // because that depends on the choice: BuildFindCondition reports it as fixed when the
        // chosen condition has an @.
        bool removeLike, numbersOnly, fixed, equals, readOnly;
    } cases[] = {
        {F("Q", "T", "N"), TFindInput::Text, true, true, false, false, false},
        {F("Q", "LS", "C"), TFindInput::Text, false, false, false, false, false},
        {F("Q", "DT", "N"), TFindInput::Box, true, false, false, false, false},
        {F("Q", "DS", "N"), TFindInput::Box, false, false, false, false, false},
        {F("Q", "D", "D"), TFindInput::Box, true, false, false, false, false},
        {F("Q", "Y", "D"), TFindInput::YearMonth, true, false, false, false, false},
        {F("Q", "B", "C"), TFindInput::List, true, false, false, false, false},
        {F("Q", "S", "C"), TFindInput::List, false, false, false, false, false},
        {F("Q", "ESB", "C"), TFindInput::Box, true, false, false, false, true},
        {F("Q", "BS", "C"), TFindInput::Box, false, false, true, false, true},
        {F("Q", "BF", "C"), TFindInput::Box, false, false, false, true, true},
        {F("Q", "BT", "C"), TFindInput::Box, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        const TFindSetup s = FindSetupOf(c.field);
        // No find kind occurs twice in the table, so the kind alone identifies the failing row.
        SCOPED_TRACE(c.field.FindKind.toStdString());
        EXPECT_EQ(s.Input, c.input);
        EXPECT_EQ(s.RemoveLike, c.removeLike);
        EXPECT_EQ(s.NumbersOnly, c.numbersOnly);
        EXPECT_EQ(s.RelationFixed, c.fixed);
        EXPECT_EQ(s.RelationEquals, c.equals);
        EXPECT_EQ(s.ReadOnly, c.readOnly);
    }
}
