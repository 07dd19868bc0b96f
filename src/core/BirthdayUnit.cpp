/*
 * Finds birthdays within some days of today, either by testing one text or through an SQL
 * condition over the client table. Both ways derive the same window from the day count; the test
 * moves 29 February to the 28th in common years, while the condition adds "02-29" to its list.
 * BirthdayCondition and CountBirthdays put the column name into the statement, so it has to come
 * from CheckedBirthdayField.
 */
#include "BirthdayUnit.h"

#include "QXFun.h"
#include "QXFunTrees.h"
#include "RunContext.h"

#include "platform/db/Database.h"

QDate BirthdayInYear(int year, int month, int day) {
    if (month == 2 && day == 29 && !QDate::isLeapYear(year)) day = 28;
    return QDate(year, month, day);
}

bool IsBirthdayInWindow(const QString& dateText, const QDate& today, int days) {
    if (dateText.trimmed().isEmpty()) return false;
    QDate birthday;
    if (!QXFun::TryParseDate(dateText.trimmed(), birthday)) return false;
    // Today is always one end: 5 gives 0 to 5, and -3 gives -3 to 0.
    const int from = qMin(0, days), to = qMax(0, days);
    // A window near the year's turn may reach the birthday of the year
    // before or after.
    for (int year = today.year() - 1; year <= today.year() + 1; ++year) {
        // With today 2023-12-30 and 5 days, a birthday on 2 January is at -362 in 2023 but at 3 in
        // 2024, so it is found.
        const qint64 d = today.daysTo(BirthdayInYear(year, birthday.month(), birthday.day()));
        if (d >= from && d <= to) return true;
    }
    return false;
}

bool IsBirthdayInRange(const QString& dateText) {
    return IsBirthdayInWindow(dateText, Now().date(), RunContext.BirthdayDayCount);
}

QStringList BirthdayMonthDays(const QDate& today, int days) {
    QStringList monthDays;
    const int from = qMin(0, days), to = qMax(0, days);
    for (int i = from; i <= to; ++i) {
        const QDate d = today.addDays(i);
        monthDays << d.toString(QStringLiteral("MM-dd"));
        // From 2023-02-27 over 2 days the list is 02-27, 02-28, 02-29, 03-01; in 2024 the 29th
        // comes up as a day of its own.
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year())) monthDays << QStringLiteral("02-29");
    }
    return monthDays;
}

QString CheckedBirthdayField(db::Database& database, const QString& field) {
    if (field.isEmpty()) return QString();
    const QString name = database.DatabaseName();
    // Asked first because SQLite rejects a statement that names a missing table, as the next one
    // would.
    if (QXFun::GetNumber(name, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = "
                                              "'SYS_CLIENT_FIELD_TABLE' COLLATE NOCASE")) == 0)
        return QString();
    // The column as the clients' table spells it: none when the table or
    // the column is missing.
    return QXFun::GetString(name,
                            QStringLiteral("SELECT p.name FROM SYS_CLIENT_FIELD_TABLE AS f "
                                           "JOIN pragma_table_info('QX_CLIENT_TABLE') AS p ON p.name = f.FIELD_NAME COLLATE NOCASE "
                                           "WHERE f.FIELD_NAME = ? COLLATE NOCASE AND f.FIELD_TYPE = 'Date'"),
                            {field});
}

// The column is quoted as an identifier, while the month-days are bound as parameters. An empty
// answer from CheckedBirthdayField must be dealt with before this call.
TSqlCondition BirthdayCondition(const QString& field, const QDate& today, int days) {
    const QString column = QLatin1Char('"') + field + QLatin1Char('"');
    // Six is the first character of the month, counted from 1: "1990-05-17" gives "05-17".
    const TSqlCondition in = QXFun::ColumnInList(QStringLiteral("substr(%1, 6, 5)").arg(column), BirthdayMonthDays(today, days));
    // "1990-02-29" has the month-day of a leap day but is no date: the
    // round trip through a date normalises it to another text.
    return {QStringLiteral("(%1 AND date(%2, '+0 days') = %2)").arg(in.text, column), in.params};
}

int CountBirthdays(db::Database& database, const QString& field, const QDate& today, int days) {
    // The text and its parameters belong together and must be passed on as a pair.
    const TSqlCondition c = BirthdayCondition(field, today, days);
    return int(QXFun::GetNumber(database.DatabaseName(), QStringLiteral("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE ") + c.text,
                                c.params));
}
