/*
 * Turns a node number and a day into a pair of date texts, and the pair into a condition with
 * bound values. Range chooses the dates, DateCondition words them, and ListStatement and
 * ValidCount each append the result to their own SELECT. No clock is read here: the caller passes
 * the day, so the same arguments give the same statement.
 */
#include "ReminderPeriods.h"

namespace ReminderPeriods {

namespace {

// Year first and zero-padded, so comparing the texts orders them as dates. "MM" is the month; "mm"
// would be minutes.
QString Text(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

TRange Day(const QDate& d) { return {Text(d), Text(d)}; }

TRange WeekOf(const QDate& d) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday (3) goes back two days, a
    // Sunday six, and a Monday stays.
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    return {Text(monday), Text(monday.addDays(6))};
}

TRange MonthOf(const QDate& anyDay) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // The day before the next month's first is the last day, whatever the month's length.
    return {Text(first), Text(first.addMonths(1).addDays(-1))};
}

}  // namespace

QString Caption(int node) {
    // The order must match the cases in Range, since the same node number indexes both.
    static const char* const captions[kNodeCount] = {"到期事务", "今日事务", "明日事务", "前日事务",
                                                     "本周事务", "下周事务", "上周事务", "本月事务",
                                                     "下月事务", "上月事务", "全部事务"};
    return node >= 0 && node < kNodeCount ? QString::fromUtf8(captions[node]) : QString();
}

TRange Range(int node, const QDate& today) {
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (node) {
    case 0: return {QString(), Text(today)};
    case 1: return Day(today);
    case 2: return Day(today.addDays(1));
    case 3: return Day(today.addDays(-1));
    case 4: return WeekOf(today);
    case 5: return WeekOf(today.addDays(7));
    case 6: return WeekOf(today.addDays(-7));
    case 7: return MonthOf(today);
    // From the first of the month, so 31 January never skips February.
    case 8: return MonthOf(firstOfMonth.addMonths(1));
    case 9: return MonthOf(firstOfMonth.addMonths(-1));
    // kAllNode and any unknown number both end here, with a range that sets no bound.
    default: return {};
    }
}

TSqlCondition DateCondition(const TRange& range) {
    // An empty To alone decides that there is no bound; Range makes no period that has only a
    // From.
    if (range.To.isEmpty()) return {};
    if (range.From.isEmpty()) return {QStringLiteral("AWAKE_DATE <= ?"), {range.To}};
    if (range.From == range.To) return {QStringLiteral("AWAKE_DATE = ?"), {range.From}};
    return {QStringLiteral("AWAKE_DATE >= ? AND AWAKE_DATE <= ?"), {range.From, range.To}};
}

// The marks are bound by position, so each part's values are added in the same turn as its text.
// `findCondition` is joined without brackets, so an OR at its top level needs its own, or the AND
// would bind tighter.
TSqlCondition ListStatement(const TSqlCondition& findCondition, int node, const QDate& today) {
    TSqlCondition statement{QStringLiteral("SELECT * FROM QX_CLIENT_AWAKE_TABLE"), {}};
    const TSqlCondition dates = DateCondition(Range(node, today));
    QStringList parts;
    for (const TSqlCondition* part : {&findCondition, &dates}) {
        if (part->empty()) continue;
        parts << part->text;
        statement.params << part->params;
    }
    if (!parts.isEmpty()) statement.text += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    statement.text += QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
    return statement;
}

int StartNode(int choice) {
    static const int nodes[] = {0, 1, 4, 7};
    // Choice 3 reads nodes[2], which is 4, the current week in Range.
    return choice >= 1 && choice <= 4 ? nodes[choice - 1] : -1;
}

TSqlCondition ValidCount(const TRange& range) {
    TSqlCondition count{QStringLiteral("SELECT Count(AWAKE_ID) FROM QX_CLIENT_AWAKE_TABLE WHERE STATUS = ?"),
                        {QStringLiteral("有效提醒")}};
    const TSqlCondition dates = DateCondition(range);
    if (!dates.empty()) {
        count.text += QStringLiteral(" AND ") + dates.text;
        // The status value is already first in the list, matching its "?" ahead of the dates.
        count.params << dates.params;
    }
    return count;
}

}  // namespace ReminderPeriods
