#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

// The rules of the main window's start that stand without the window: the
// captions and titles it loads, the layout reset the administrator marked,
// and the reminder ranges. Tables of subsystems the
// database does not hold yet give the defaults.
namespace MainFormRules {

// The run context's company, column captions, kind titles with their
// captions, and the date order, as the main window's creation loads them.
void LoadCaptions(db::Database& database);

// Consumes the user's marks: for each kind marked for him in
// SYS_DBGRID_UPDATE_TABLE, his rows of the kind's three layout tables go,
// then the mark; one transaction per kind. Other users' marks stay.
void ResetMarkedLayouts(db::Database& database, const QString& userId);

// A reminder range of the start-up choice (1 due, 2 today, 3 this week
// Monday to Sunday, 4 this month): the dates of the reminder window's
// period (ReminderPeriods, From empty for "everything due up to To") and
// that period's index.
struct TAwakeRange {
    QString From;
    QString To;
    int Index = -1;
};
TAwakeRange AwakeRange(int choice, const QDate& today);
// The valid reminders ("有效提醒") in the range; 0 without the table.
int CountReminders(db::Database& database, const TAwakeRange& range);

}  // namespace MainFormRules
