#include "BirthdayUnit.h"

#include "QXFun.h"
#include "RunContext.h"

QDate BirthdayInYear(int year, int month, int day) {
    if (month == 2 && day == 29 && !QDate::isLeapYear(year)) day = 28;
    return QDate(year, month, day);
}

bool IsBirthdayInRange(const QString& dateText) {
    if (dateText.trimmed().isEmpty()) return false;
    QDate birthday;
    if (!QXFun::TryParseDate(dateText.trimmed(), birthday)) return false;
    const QDate today = Now().date();
    const int n = RunContext.BirthdayDayCount;
    const int from = qMin(0, n), to = qMax(0, n);
    // A window near the year's turn may reach the birthday of the year
    // before or after.
    for (int year = today.year() - 1; year <= today.year() + 1; ++year) {
        const qint64 d = today.daysTo(BirthdayInYear(year, birthday.month(), birthday.day()));
        if (d >= from && d <= to) return true;
    }
    return false;
}
