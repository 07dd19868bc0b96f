#pragma once

#include "QXFunRecords.h"

#include <QDate>
#include <QString>

// The eleven date periods of the reminder list and the statements built on
// them. The start-up offer counts by the same ranges, so a period is
// computed in this one place for both. Weeks run Monday to Sunday, months
// are calendar months; dates are "yyyy-mm-dd" texts, always bound.
namespace ReminderPeriods {

constexpr int kNodeCount = 11;
// The period without a date bound ("全部事务").
constexpr int kAllNode = 10;

// "到期事务", "今日事务", ... "全部事务" by node index; empty outside 0..10.
QString Caption(int node);

// The inclusive range of a period: both empty for no bound, From empty for
// "on or before To".
struct TRange {
    QString From;
    QString To;
    friend bool operator==(const TRange&, const TRange&) = default;
};
TRange Range(int node, const QDate& today);

// The condition a range puts on AWAKE_DATE; empty for no bound.
TSqlCondition DateCondition(const TRange& range);

// The list window's statement: "SELECT * FROM QX_CLIENT_AWAKE_TABLE", the
// search condition and the node's range joined by " AND " behind " WHERE "
// (no WHERE when neither is there), then " ORDER BY AWAKE_DATE,AWAKE_ID".
TSqlCondition ListStatement(const TSqlCondition& findCondition, int node, const QDate& today);

// The node the start-up choice opens (1 due, 2 today, 3 this week, 4 this
// month give 0, 1, 4, 7); -1 for anything else.
int StartNode(int choice);

// The COUNT of the valid reminders ("有效提醒") in a range.
TSqlCondition ValidCount(const TRange& range);

}  // namespace ReminderPeriods
