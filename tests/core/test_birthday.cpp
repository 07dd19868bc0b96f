#include "TestSupport.h"

#include "core/BirthdayUnit.h"
#include "core/RunContext.h"

#include <gtest/gtest.h>

namespace {

struct BirthdayCase {
    const char* today;
    int days;
    const char* birthday;
    bool inRange;
};

const BirthdayCase kCases[] = {
    // Ahead: both ends count, the year of birth plays no part.
    {"2024-03-10", 7, "1980-03-17", true},
    {"2024-03-10", 7, "2001-03-18", false},
    {"2024-03-10", 7, "1999-03-09", false},
    {"2024-03-10", 7, "1999-03-10", true},
    // Back.
    {"2024-03-10", -7, "1970-03-03", true},
    {"2024-03-10", -7, "1970-03-10", true},
    {"2024-03-10", -7, "1970-03-02", false},
    {"2024-03-10", -7, "1970-03-11", false},
    // Today only.
    {"2024-03-10", 0, "1990-03-10", true},
    {"2024-03-10", 0, "1990-03-11", false},
    // 29 February in a year without it is the 28th.
    {"2023-02-21", 7, "2000-02-29", true},
    {"2023-02-21", 6, "2000-02-29", false},
    {"2024-02-22", 7, "2000-02-29", true},
    // The window crosses the turn of the year either way.
    {"2024-12-28", 7, "1990-01-02", true},
    {"2024-12-28", 7, "1990-01-05", false},
    {"2025-01-03", -7, "1980-12-30", true},
    {"2025-01-03", -7, "1980-12-27", true},
    {"2025-01-03", -7, "1980-12-26", false},
    {"2024-12-28", 31, "1990-01-28", true},
    // Texts that are no date answer no, so that a search goes on.
    {"2024-03-10", 31, "", false},
    {"2024-03-10", 31, "   ", false},
    {"2024-03-10", 31, "abc", false},
    {"2024-03-10", 31, "2021-02-30", false},
    {"2024-03-10", 31, "2021-13-01", false},
};

}  // namespace

TEST(Birthdays, InTheDayWindowOfTheRunContext) {
    for (const BirthdayCase& c : kCases) {
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        SetClock([today] { return QDateTime(today, QTime(8, 0)); });
        RunContext.BirthdayDayCount = c.days;
        EXPECT_EQ(IsBirthdayInRange(QString::fromLatin1(c.birthday)), c.inRange)
            << c.today << " " << c.days << " " << c.birthday;
    }
    SetClock(nullptr);
    RunContext = TRunContext();
}

TEST(Birthdays, TwentyNinthOfFebruaryInAnyYear) {
    EXPECT_EQ(BirthdayInYear(2023, 2, 29), QDate(2023, 2, 28));
    EXPECT_EQ(BirthdayInYear(2024, 2, 29), QDate(2024, 2, 29));
    EXPECT_EQ(BirthdayInYear(2023, 3, 1), QDate(2023, 3, 1));
}
