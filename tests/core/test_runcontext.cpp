/*
 * Checks that the global RunContext takes its day and time texts from a replaceable clock or a
 * given reading, that DataRootOf finds the folder above a database folder, and that TDM prepares
 * the main database at start. RunContext, the clock and the database alias outlive a single test,
 * so the tests set them to a known state before use. Messages land in a ScopedRecorder, where the
 * tests can count and read them.
 */
#include "TestSupport.h"

#include "core/RunContext.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(RunContext, RefreshTodayReadsTheClock) {
    RunContext = TRunContext();
    SetClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30)); });
    SetTodayFromClock();
    EXPECT_EQ(RunContext.Today, "2026-12-31");
    // SetTodayFromClock fills only Today. NowTime stays empty until RefreshToday, which sets both.
    EXPECT_TRUE(RunContext.NowTime.isEmpty());
    // Past midnight, today stays until the next refresh.
    SetClock([] { return QDateTime(QDate(2027, 1, 1), QTime(0, 5)); });
    EXPECT_EQ(RunContext.Today, "2026-12-31");
    RefreshToday();
    EXPECT_EQ(RunContext.Today, "2027-01-01");
    EXPECT_EQ(RunContext.NowTime, "00:05");
    // Drops the fixed clock so later tests do not inherit 2027. EXPECT failures do not end a test,
    // so this line is still reached.
    SetClock(nullptr);
}

TEST(RunContext, TheTextsFollowEveryReadingRowAfterRow) {
    // Readings as an import's rows meet them: the same minute again, the
    // next minute, the same time of day on another day, a day back.
    const struct { QDateTime at; const char* today; const char* time; const char* dayKey; } cases[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(9, 15, 1)), "2026-03-04", "09:15", "20260304"},
        {QDateTime(QDate(2026, 3, 4), QTime(9, 15, 59)), "2026-03-04", "09:15", "20260304"},
        {QDateTime(QDate(2026, 3, 4), QTime(9, 16, 0)), "2026-03-04", "09:16", "20260304"},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 16, 0)), "2026-03-05", "09:16", "20260305"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59)), "2025-12-31", "23:59", "20251231"},
        {QDateTime(QDate(2025, 12, 31), QTime(0, 0)), "2025-12-31", "00:00", "20251231"},
        {QDateTime(), "", "", ""},
        {QDateTime(QDate(2026, 3, 4), QTime(9, 15, 1)), "2026-03-04", "09:15", "20260304"},
    };
    // The context is not reset between rows, so each reading must replace what the last one left.
    // Seconds are cut, not rounded: 09:15:59 still gives 09:15. The invalid reading blanks both
    // texts, and the row after it shows they fill again.
    for (const auto& c : cases) {
        RefreshToday(c.at);
        EXPECT_EQ(RunContext.Today, c.today) << c.today;
        EXPECT_EQ(RunContext.NowTime, c.time) << c.today;
        // The day key is asked for between the set day's texts, as a query does.
        EXPECT_EQ(DayText(c.at.date(), QStringLiteral("yyyyMMdd")), c.dayKey) << c.today;
        EXPECT_EQ(DayText(c.at.date(), QStringLiteral("yyyy-MM-dd")), c.today) << c.today;
    }
    RunContext = TRunContext();
}

TEST(RunContext, DataRootIsTheFolderAboveTheDatabaseFolder) {
    const struct { const char* folder; const char* root; } cases[] = {
        {"C:\\APP\\DATA", "C:\\APP"},
        {"C:\\APP\\DATA\\", "C:\\APP"},
        {"/home/u/.local/share/dozarizi/Data", "/home/u/.local/share/dozarizi"},
        {"/home/u/Data//", "/home/u"},
    };
    // Either kind of slash is accepted, and trailing ones do not count as a level:
    // "/home/u/Data//" gives "/home/u", not "/home/u/Data".
    for (const auto& c : cases) EXPECT_EQ(DataRootOf(c.folder), c.root) << c.folder;
}

TEST(DataModule, CreatesTheDefaultDatabaseOnAFirstStart) {
    ScopedRecorder rec;
    TestDatabase t;  // isolates settings
    t.Db().Close();
    db::Aliases::Set(kAliasName, "");
    // A folder left by an earlier run would make this something other than a first start.
    QDir(db::Aliases::DefaultDataRoot()).removeRecursively();
    RunContext = TRunContext();
    TDM dm2;
    dm2.DataModuleCreate();
    EXPECT_FALSE(RunContext.AliasMissing);
    EXPECT_TRUE(rec->entries.isEmpty());
    QString folder = db::Aliases::Path(kAliasName);
    EXPECT_TRUE(folder.startsWith(db::Aliases::DefaultDataRoot()));
    dm2.MainDatabase()->Open();
    EXPECT_TRUE(QFile::exists(dm2.MainDatabase()->FilePath()));
    dm2.DataModuleDestroy();
    EXPECT_FALSE(dm2.MainDatabase()->Connected());
    QDir(db::Aliases::DefaultDataRoot()).removeRecursively();
}

TEST(DataModule, AMissingFolderShowsThePromptAndFlagsTheAlias) {
    ScopedRecorder rec;
    TestDatabase t;
    t.Db().Close();
    db::Aliases::Set(kAliasName, t.Root() + "/moved-away");
    RunContext = TRunContext();
    TDM dm2;
    dm2.DataModuleCreate();
    EXPECT_TRUE(RunContext.AliasMissing);
    // An ASSERT, because the next line indexes entries[0] and must not run on an empty list.
    ASSERT_EQ(rec->entries.size(), 1);
    const QString& text = rec->entries[0].text;
    EXPECT_TRUE(text.contains("moved-away"));
    EXPECT_TRUE(text.contains(kAliasName));
    EXPECT_TRUE(text.contains("备份"));
    EXPECT_FALSE(text.contains("管理员"));
}
