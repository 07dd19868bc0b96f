#pragma once

#include "QXFunRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The one rule of the clients' birthday window, in two forms that find the
// same clients: a test of one birthday text, and the month-days of the
// window bound into a condition on the birthday column, for the start-up
// count, the start-up list and any search that filters in SQL.
//
// The window runs from today over N days: ahead for N of 0 or more, back
// for a negative N, both ends counting. It crosses the turn of the year,
// and 29 February counts as 28 February in a year without it (so on 28
// February of a common year such birthdays are found, in a leap year only
// on the 29th). An empty text, or one that is no date, is never found, so
// that one bad birthday does not stop a search.

// Whether the birthday written in the text ("yyyy-mm-dd") falls into the
// window of N days from today.
bool IsBirthdayInWindow(const QString& dateText, const QDate& today, int days);
// The same for the run context: RunContext.BirthdayDayCount from the
// clock's date.
bool IsBirthdayInRange(const QString& dateText);

// The day of a month and day in a year: 29 February falls back to the 28th
// in a year without it.
QDate BirthdayInYear(int year, int month, int day);

// The month-days ("MM-DD") of the window, in the window's order; "02-29"
// follows "02-28" of a year without it.
QStringList BirthdayMonthDays(const QDate& today, int days);

// The birthday column named by the setting, when it is the FIELD_NAME of a
// "Date" field of SYS_CLIENT_FIELD_TABLE and a column of QX_CLIENT_TABLE,
// spelled as the table has it; empty otherwise, so nothing else ever
// enters a statement.
QString CheckedBirthdayField(db::Database& database, const QString& field);
// "The birthday on a checked column falls into the window": the month-days
// bound, the column's text a real date. Dates are kept as "yyyy-mm-dd"
// texts, so the month and day are the text from the sixth character.
TSqlCondition BirthdayCondition(const QString& field, const QDate& today, int days);
// The clients whose birthday on the checked column falls into the window.
int CountBirthdays(db::Database& database, const QString& field, const QDate& today, int days);
