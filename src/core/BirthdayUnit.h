#pragma once

#include <QDate>
#include <QString>

// Whether the birthday written in the text ("yyyy-mm-dd") falls into the
// day window of RunContext.BirthdayDayCount from today (the clock's date):
// ahead for a count of 0 or more, back for a negative one, both ends
// counting. The window crosses the turn of the year, and 29 February counts
// as 28 February in a year without it. An empty text, or one that is no
// date, answers no, so that one bad birthday does not stop a search.
bool IsBirthdayInRange(const QString& dateText);

// The day of a month and day in a year: 29 February falls back to the 28th
// in a year without it.
QDate BirthdayInYear(int year, int month, int day);
