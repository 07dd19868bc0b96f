// The reminder rules without a window: the periods, the list statement,
// the own-record rule and the row colours.
#include "CareTestSupport.h"

#include "care/ReminderRules.h"
#include "core/ReminderPeriods.h"

using ReminderPeriods::TRange;

namespace {

// An expected range for one node on one day. Both ends belong to the range, and an empty string is
// an open end: node 0 has no start, node 10 neither start nor end.
struct PeriodCase {
    QDate today;
    int node;
    const char* from;
    const char* to;
};

// Weeks run from Monday to Sunday. Thursday 2026-12-31 therefore has the week 2026-12-28 to
// 2027-01-03, across the year's end, and Sunday 2026-02-01 reaches back six days to 2026-01-26.
const PeriodCase kPeriods[] = {
    // 31 January: the next month is the whole of February.
    {QDate(2026, 1, 31), 0, "", "2026-01-31"},
    {QDate(2026, 1, 31), 1, "2026-01-31", "2026-01-31"},
    {QDate(2026, 1, 31), 2, "2026-02-01", "2026-02-01"},
    {QDate(2026, 1, 31), 3, "2026-01-30", "2026-01-30"},
    {QDate(2026, 1, 31), 7, "2026-01-01", "2026-01-31"},
    {QDate(2026, 1, 31), 8, "2026-02-01", "2026-02-28"},
    {QDate(2026, 1, 31), 9, "2025-12-01", "2025-12-31"},
    {QDate(2026, 1, 31), 10, "", ""},
    // 29 February of a leap year, and the day after.
    {QDate(2024, 2, 29), 2, "2024-03-01", "2024-03-01"},
    {QDate(2024, 2, 29), 7, "2024-02-01", "2024-02-29"},
    {QDate(2024, 3, 1), 3, "2024-02-29", "2024-02-29"},
    {QDate(2024, 3, 1), 9, "2024-02-01", "2024-02-29"},
    // 31 December: the next month lies in the next year.
    {QDate(2026, 12, 31), 2, "2027-01-01", "2027-01-01"},
    {QDate(2026, 12, 31), 8, "2027-01-01", "2027-01-31"},
    {QDate(2026, 12, 31), 4, "2026-12-28", "2027-01-03"},
    // A Sunday (2026-02-01) ends its week; the next week begins the day after.
    {QDate(2026, 2, 1), 4, "2026-01-26", "2026-02-01"},
    {QDate(2026, 2, 1), 5, "2026-02-02", "2026-02-08"},
    {QDate(2026, 2, 1), 6, "2026-01-19", "2026-01-25"},
    // A Monday begins its own.
    {QDate(2026, 2, 2), 4, "2026-02-02", "2026-02-08"},
    {QDate(2026, 2, 2), 6, "2026-01-26", "2026-02-01"},
    {QDate(2026, 2, 2), 3, "2026-02-01", "2026-02-01"},
};

}  // namespace

// The table above is checked against Range, then the captions and the start-up choices against the
// node numbers. These numbers are shared: the window's tree uses them as item positions, so a
// changed order has to be changed in all of these places.
TEST(ReminderPeriods, EveryNodeGivesItsInclusiveRange) {
    for (const PeriodCase& c : kPeriods)
        EXPECT_EQ(ReminderPeriods::Range(c.node, c.today), (TRange{c.from, c.to}))
            << c.today.toString(Qt::ISODate).toStdString() << " node " << c.node;
    const QStringList captions{"到期事务", "今日事务", "明日事务", "前日事务", "本周事务", "下周事务",
                               "上周事务", "本月事务", "下月事务", "上月事务", "全部事务"};
    // The caption list needs an entry for each node up to kNodeCount; a node added without one
    // would index past its end.
    for (int node = 0; node < ReminderPeriods::kNodeCount; ++node)
        EXPECT_EQ(ReminderPeriods::Caption(node), captions[node]);
    // The start-up choices open their nodes, with the same ranges.
    const int nodes[] = {-1, 0, 1, 4, 7, -1};
    // Choices 1 to 4 open the due, today, this week and this month nodes. Choices 0 and 5 give -1,
    // which is no node.
    for (int choice = 0; choice <= 5; ++choice) EXPECT_EQ(ReminderPeriods::StartNode(choice), nodes[choice]) << choice;
}

// The expected statement for a search and a node. The params stand in the order of the question
// marks in the text.
struct StatementCase {
    const char* what;
    TSqlCondition find;
    int node;
    const char* text;
    QVariantList params;
};

TEST(ReminderPeriods, TheListStatementJoinsTheSearchAndThePeriod) {
    const QDate today(2026, 1, 31);
    const TSqlCondition valid{"STATUS = '有效提醒'", {}};
    // The quote and the percent signs sit in the bound value, so the statement's text stays the
    // same whatever is searched for.
    const TSqlCondition bound{"(AWAKE_NAME Like ?)", {"%O'Br%"}};
    // The shape of the period decides its part of the WHERE: no ends add nothing, an open start
    // gives a single <=, equal ends a single =, and two different ends >= and <=. With neither
    // search nor period the WHERE itself goes.
    const StatementCase cases[] = {
        {"all, no search: no WHERE", {}, 10, "SELECT * FROM QX_CLIENT_AWAKE_TABLE ORDER BY AWAKE_DATE,AWAKE_ID", {}},
        {"all with a search", bound, 10,
         "SELECT * FROM QX_CLIENT_AWAKE_TABLE WHERE (AWAKE_NAME Like ?) ORDER BY AWAKE_DATE,AWAKE_ID", {"%O'Br%"}},
        {"due", {}, 0, "SELECT * FROM QX_CLIENT_AWAKE_TABLE WHERE AWAKE_DATE <= ? ORDER BY AWAKE_DATE,AWAKE_ID",
         {"2026-01-31"}},
        {"today, valid only", valid, 1,
         "SELECT * FROM QX_CLIENT_AWAKE_TABLE WHERE STATUS = '有效提醒' AND AWAKE_DATE = ? ORDER BY AWAKE_DATE,AWAKE_ID",
         {"2026-01-31"}},
        {"next month with a bound search", bound, 8,
         "SELECT * FROM QX_CLIENT_AWAKE_TABLE WHERE (AWAKE_NAME Like ?) AND AWAKE_DATE >= ? AND AWAKE_DATE <= ? "
         "ORDER BY AWAKE_DATE,AWAKE_ID",
         {"%O'Br%", "2026-02-01", "2026-02-28"}},
    };
    for (const StatementCase& c : cases) {
        // The search comes before the period in the text, so its values must come first too: next
        // month with the bound search gives %O'Br%, 2026-02-01, 2026-02-28.
        const TSqlCondition s = ReminderPeriods::ListStatement(c.find, c.node, today);
        EXPECT_EQ(s.text, c.text) << c.what;
        EXPECT_EQ(s.params, c.params) << c.what;
    }
}

TEST(ReminderRules, OthersRemindersNeedTheManageRightAndTheNameWhole) {
    TQXRights plain;
    TQXRights manager;
    // Currency is the field MayChange reads as the manage right; nothing else differs between the
    // two sets.
    manager.Currency = 1;
    // Twenty characters: the column holds it whole, and a name sharing its
    // first ten is another user.
    const QString longName = "ABCDEFGHIJKLMNOPQRST";
    // A change is allowed if the list is empty, the manage right is held, or creator and user are
    // the same name exactly, in length and in case.
    struct Case {
        const char* what;
        const TQXRights* rights;
        QString creator;
        QString user;
        // True when there is no current reminder. The creator is then blank and matches nobody,
        // yet the rule lets the call pass.
        bool empty;
        bool allowed;
    } cases[] = {
        {"own reminder", &plain, "张三", "张三", false, true},
        {"another's", &plain, "李四", "张三", false, false},
        {"another's with the manage right", &manager, "李四", "张三", false, true},
        {"a long name, its own", &plain, longName, longName, false, true},
        {"a name sharing ten characters", &plain, longName.left(10), longName, false, false},
        {"a longer name with the same start", &plain, longName, longName.left(10) + "XYZ", false, false},
        {"a case difference is another name", &plain, "abc", "ABC", false, false},
        {"an empty list refuses nothing", &plain, "", "张三", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReminderRules::MayChange(*c.rights, c.creator, c.user, c.empty), c.allowed) << c.what;
}

// TRowColour holds the background first and the text second. An unselected row carries its colour
// as background with black text; a selected one leaves the background unset and moves the colour
// to the text.
TEST(ReminderRules, ValidRowsAreRedAndPastOnesBlueTheSelectedRowOnItsText) {
    using ReminderRules::TRowColour;
    const QDate today(2026, 1, 31);
    // A valid reminder is red from today on and blue once its date is past: with today 2026-01-31,
    // the 31st is red and the 30th blue. A void one gets neither colour, whatever its date.
    const QColor red(255, 210, 210), blue(149, 221, 255);
    struct Case {
        const char* what;
        const char* status;
        const char* date;
        bool selected;
        TRowColour expected;
    } cases[] = {
        {"valid today", "有效提醒", "2026-01-31", false, {red, Qt::black}},
        {"valid tomorrow", "有效提醒", "2026-02-01", false, {red, Qt::black}},
        {"valid yesterday", "有效提醒", "2026-01-30", false, {blue, Qt::black}},
        {"void yesterday", "作废提醒", "2026-01-30", false, {}},
        {"selected, valid today", "有效提醒", "2026-01-31", true, {QColor(), red}},
        {"selected, valid yesterday", "有效提醒", "2026-01-30", true, {QColor(), blue}},
        {"selected, void", "作废提醒", "2026-01-30", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReminderRules::RowColour(c.status, c.date, today, c.selected), c.expected) << c.what;
}

// The statement runs as built: bound values are text, never SQL.
TEST_F(CareTest, TheStatementsFindWhatTheirBoundValuesSay) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-31", "O'Brien 100%");
    AddReminder("2026000002", "CLIENT_RECORD_ID", "2026-01-31", "O Brien 100");
    AddReminder("2026000003", "CLIENT_RECORD_ID", "2026-01-30", "O'Brien 100%", "作废提醒");
    // Node 0 takes dates up to today, so all three rows are in the period and only the bound
    // content decides. The second row lacks the quote and the percent sign and must stay out.
    const TSqlCondition s = ReminderPeriods::ListStatement({"(AWAKE_NAME = ?)", {"O'Brien 100%"}}, 0, today);
    auto rows = QXFun::OpenSql(t.Name(), s.text, s.params);
    QStringList found;
    for (rows->First(); !rows->Eof(); rows->Next()) found << rows->FieldByName("AWAKE_ID")->AsString();
    // The date sorts before the number, so 2026000003 of the 30th leads 2026000001 of the 31st.
    // Its void status does not matter to this statement.
    EXPECT_EQ(found, (QStringList{"2026000003", "2026000001"}));
    // The count of the start-up offer leaves the void one out.
    const TSqlCondition count = ReminderPeriods::ValidCount(ReminderPeriods::Range(0, today));
    // Rows 1 and 2 are valid and due, which makes 2; the content search above plays no part in the
    // count.
    EXPECT_EQ(QXFun::GetNumber(t.Name(), count.text, count.params), 2);
}
