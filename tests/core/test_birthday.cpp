#include "TestSupport.h"

#include "core/BirthdayUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/db/Database.h"

#include <QSet>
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
    {"2025-12-28", 7, "1990-01-02", true},
    {"2025-01-31", 31, "1990-03-03", true},
    {"2025-01-31", 31, "1990-03-04", false},
    {"2025-01-31", 31, "1990-02-28", true},
    {"2025-01-31", 31, "1992-02-29", true},
    // The leap day: on the 28th of a common year, in a leap year on the
    // 29th only; a window of a common year's 28th and 1 March holds it.
    {"2025-02-28", 0, "1992-02-29", true},
    {"2025-02-28", 0, "1992-02-28", true},
    {"2025-03-01", 0, "1992-02-29", false},
    {"2024-02-28", 0, "1992-02-29", false},
    {"2024-02-29", 0, "1992-02-29", true},
    {"2024-02-29", 0, "1992-02-28", false},
    {"2024-03-01", 0, "1992-02-29", false},
    {"2025-03-01", -1, "1992-02-29", true},
    {"2025-03-01", -1, "1993-02-28", true},
    {"2025-03-01", -1, "1993-02-27", false},
    // Texts that are no date answer no, so that a search goes on.
    {"2024-03-10", 31, "", false},
    {"2024-03-10", 31, "   ", false},
    {"2024-03-10", 31, "abc", false},
    {"2024-03-10", 31, "2021-02-30", false},
    {"2024-03-10", 31, "2021-13-01", false},
    {"2025-02-28", 31, "1990-02-29", false},
    {"2025-02-28", 31, "2021-02-30", false},
};

// Each birthday of the cases is a client, the stored column as the client
// list keeps it.
class BirthdayColumn : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("INSERT OR REPLACE INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_TYPE) VALUES ('DATE_FIELD1', 'Date'), "
             "('DATE_FIELD9', 'Date'), ('TEXT_FIELD1', 'String')");
        for (const BirthdayCase& c : kCases) {
            const QString birthday = QString::fromLatin1(c.birthday);
            if (birthdays.contains(birthday)) continue;
            birthdays << birthday;
            Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, DATE_FIELD1) VALUES (?, ?, ?)",
                 {birthday, birthday, birthday});
        }
    }
    void TearDown() override {
        SetClock(nullptr);
        RunContext = TRunContext();
    }
    void Exec(const QString& sql, const QVariantList& params = {}) {
        QSqlDatabase c = t.Db().Connection();
        db::ExecBound(c, sql, params);
    }
    QSet<QString> FoundBySql(const QDate& today, int days) {
        const TSqlCondition c = BirthdayCondition("DATE_FIELD1", today, days);
        QSet<QString> found;
        auto q = QXFun::OpenSql(t.Name(), "SELECT CLIENT_ID FROM QX_CLIENT_TABLE WHERE " + c.text, c.params);
        for (q->First(); !q->Eof(); q->Next()) found << q->FieldByName("CLIENT_ID")->Value().toString();
        return found;
    }
    TestDatabase t;
    QStringList birthdays;
};

}  // namespace

// The test of one text and the bound month-days of the column find the
// same clients, and the one each case names is found or not as it says.
TEST_F(BirthdayColumn, BothFormsFindTheSameClients) {
    for (const BirthdayCase& c : kCases) {
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        const QString birthday = QString::fromLatin1(c.birthday);
        EXPECT_EQ(IsBirthdayInWindow(birthday, today, c.days), c.inRange) << c.today << " " << c.days << " " << c.birthday;
        const QSet<QString> bySql = FoundBySql(today, c.days);
        EXPECT_EQ(bySql.contains(birthday), c.inRange) << c.today << " " << c.days << " " << c.birthday;
        QSet<QString> byText;
        for (const QString& b : birthdays)
            if (IsBirthdayInWindow(b, today, c.days)) byText << b;
        EXPECT_EQ(bySql, byText) << c.today << " " << c.days;
        EXPECT_EQ(CountBirthdays(t.Db(), "DATE_FIELD1", today, c.days), bySql.size()) << c.today << " " << c.days;
    }
}

// Only the FIELD_NAME of a "Date" row that is a column of the clients'
// table enters a statement, spelled as the table has it.
TEST_F(BirthdayColumn, OnlyAConfiguredDateColumnIsChecked) {
    for (const char* refused : {"TEXT_FIELD1", "DATE_FIELD1) OR (1=1", "DATE_FIELD9", "NO_SUCH", ""})
        EXPECT_EQ(CheckedBirthdayField(t.Db(), refused), "") << refused;
    EXPECT_EQ(CheckedBirthdayField(t.Db(), "date_field1"), "DATE_FIELD1");
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_TYPE = 'Date'");
    EXPECT_EQ(CheckedBirthdayField(t.Db(), "DATE_FIELD1"), "");
}

TEST(Birthdays, MonthDaysOfTheWindow) {
    EXPECT_EQ(BirthdayMonthDays(QDate(2025, 12, 30), 3), (QStringList{"12-30", "12-31", "01-01", "01-02"}));
    EXPECT_EQ(BirthdayMonthDays(QDate(2025, 3, 1), -1), (QStringList{"02-28", "02-29", "03-01"}));
    EXPECT_EQ(BirthdayMonthDays(QDate(2024, 2, 28), 1), (QStringList{"02-28", "02-29"}));
    EXPECT_EQ(BirthdayMonthDays(QDate(2024, 5, 6), 0), QStringList{"05-06"});
}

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
