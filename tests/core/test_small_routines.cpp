/*
 * Runs the small QXFun helpers for text, dates, files and menu locking on literal inputs and
 * compares exact results. Each test stands by itself, but the date cases lean on two pieces of
 * global state, RunContext.DateSeparator and the clock installed by SetClock, which outlast a test
 * unless put back. File cases work in a temporary folder that goes away with its QTemporaryDir.
 * The menu case is one long sequence: each call changes the counters that the next call starts
 * from, so its steps can't be reordered.
 */
#include "TestSupport.h"

#include "core/RunContext.h"
#include "platform/CodePage.h"
#include "platform/Tag.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(SmallRoutines, GetToken) {
    const struct { const char* text; int n; const char* expected; } cases[] = {
        {"a\\b\\c", 1, "b"}, {"a\\b\\c", 2, "c"}, {"a\\b\\c", -1, "c"}, {"a\\b\\c", 3, ""},
        {"a\\b\\c", 0, ""},  {"abc", -1, "abc"},  {"abc", 1, ""},       {"a\\\\c", 1, ""},
    };
    // The number counts separators: n yields the piece after the nth one, so 1 on a\b\c gives b
    // and 0 gives nothing, not a. -1 means the last piece, which is the whole text when no
    // separator occurs. Two separators side by side enclose an empty piece.
    for (const auto& c : cases) EXPECT_EQ(QXFun::GetToken(c.text, "\\", c.n), c.expected) << c.text << " " << c.n;
}

TEST(SmallRoutines, ZeroPad) {
    EXPECT_EQ(QXFun::ZeroPad("7", 4), "0007");
    // The result is exactly as wide as asked, so a longer text loses characters on the left: 12345
    // at width 3 keeps 345.
    EXPECT_EQ(QXFun::ZeroPad("12345", 3), "345");
    EXPECT_EQ(QXFun::ZeroPad("12345", 12), "000000012345");
    EXPECT_EQ(QXFun::ZeroPad("1", 0), "");
}

TEST(SmallRoutines, DoubleByteAndWrapping) {
    QByteArray gbk = CodePage::ToGbk("a客户");  // 61 BF CD BB A7
    // Positions are zero-based bytes. Byte 1 starts the first two-byte character and byte 2 is its
    // second half, so a cut in front of byte 2 would split it; byte 3 starts the next character.
    EXPECT_FALSE(QXFun::IsInsideDoubleByte(gbk, 1));
    EXPECT_TRUE(QXFun::IsInsideDoubleByte(gbk, 2));
    EXPECT_FALSE(QXFun::IsInsideDoubleByte(gbk, 3));
    // Lines of n bytes; a two-byte character that would straddle moves down.
    const struct { const char* text; int n; const char* expected; } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz1234", 11, "abcdefghijk\r\nlmnopqrstuv\r\nwxyz1234"},
        {"abcdef", 3, "abc\r\ndef"},
        {"a客户名称", 4, "a客\r\n户名\r\n称"},
        {"客户", 3, "客\r\n户"},
        {"ab\ncd", 3, "ab\ncd"},
        {"", 5, ""},
    };
    // Width is counted in GBK bytes, not characters. With n = 4, a客 takes 3 bytes and 户 would make
    // 5, so the line ends one byte short. A line feed already in the text restarts the count,
    // which is why ab and cd pass unchanged at 3, and no break is added after the last line.
    for (const auto& c : cases) EXPECT_EQ(QXFun::WrapText(c.text, c.n), c.expected) << c.text;
}

TEST(SmallRoutines, CheckDateText) {
    ScopedRecorder rec;
    RunContext.DateSeparator = "-";
    // Empty text is refused without a message, so a false result alone doesn't mean the user was
    // told anything.
    EXPECT_FALSE(QXFun::CheckDateText("", "出生日期"));
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_TRUE(QXFun::CheckDateText("2000-09-18", "出生日期"));
    EXPECT_TRUE(rec->entries.isEmpty());
    // This check is stricter than TryParseDate: 2000-9-8 is refused for its one-digit parts,
    // though the parser accepts such a form.
    for (const char* bad : {"2000-9-8", "2000-02-30", "abc", "2000/09/18"}) {
        // Emptied for each input so that the list below proves exactly one message per bad text.
        rec->Clear();
        EXPECT_FALSE(QXFun::CheckDateText(bad, "出生日期")) << bad;
        EXPECT_EQ(rec->Texts(), QStringList{"错误的出生日期,正确的出生日期格式是:\"2000-09-18\" "}) << bad;
    }
}

TEST(SmallRoutines, TwoDigitYearsUseTheCenturyWindow) {
    // The century given to a two-digit year depends on today, so the clock is held in 2026. Year
    // 55 lies 29 years ahead and becomes 2055; 57 would lie 31 ahead and falls back to 1957.
    SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
    QDate d;
    ASSERT_TRUE(QXFun::TryParseDate("55-1-2", d));
    EXPECT_EQ(d, QDate(2055, 1, 2));
    ASSERT_TRUE(QXFun::TryParseDate("57-01-02", d));
    EXPECT_EQ(d, QDate(1957, 1, 2));
    // StrToDate reports a bad date by throwing, where TryParseDate returns false.
    EXPECT_THROW(QXFun::StrToDate("2001-13-01"), EConvertError);
    SetClock(nullptr);
}

TEST(SmallRoutines, DateTextsTakenAndRefusedUnderTheSeparatorInForce) {
    SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
    struct Case { const char* separator; const char* text; QDate date; };
    // An invalid QDate marks a text that must be refused. Outer white space is dropped, and a
    // four-digit year is taken literally, so 0024 is the year 24 and skips the century window.
    // With 1 as separator, 2024103105 splits into 2024, 03 and 05.
    const Case cases[] = {
        {"-", "2024-03-05", QDate(2024, 3, 5)},  {"-", " \t2024-3-5\r\n", QDate(2024, 3, 5)},
        {"-", "0024-03-05", QDate(24, 3, 5)},  {"-", "2024-02-30", QDate()},
        {"-", "20240-03-05", QDate()},           {"-", "2024-003-05", QDate()},
        {"-", "2024-03-05x", QDate()},           {"-", "2024/03/05", QDate()},
        {"-", "2024--03-05", QDate()},           {"-", "-2024-03-05", QDate()},
        {"-", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94-03-05", QDate()},  // full-width digits
        {"-", "", QDate()},                      {"/", "2024/03/05", QDate(2024, 3, 5)},
        {"/", "2024-03-05", QDate()},            {"/", "9/1/2", QDate(2009, 1, 2)},
        {"年", "2024年3年5", QDate(2024, 3, 5)}, {"1", "2024103105", QDate(2024, 3, 5)},
    };
    const QString kept = RunContext.DateSeparator;
    for (const Case& c : cases) {
        RunContext.DateSeparator = QString::fromUtf8(c.separator);
        QDate d;
        const bool read = QXFun::TryParseDate(QString::fromUtf8(c.text), d);
        EXPECT_EQ(read, c.date.isValid()) << c.separator << " " << c.text;
        // The date is compared only after a successful read; nothing is claimed about d after a
        // refusal.
        if (read) {
            EXPECT_EQ(d, c.date) << c.separator << " " << c.text;
        }
    }
    RunContext.DateSeparator = kept;
    SetClock(nullptr);
}

TEST(SmallRoutines, DeleteTableFilesKeepsTheBackupTableAndSubfolders) {
    QTemporaryDir dir;
    for (const char* name : {"A.DB", "b.mb", "c.Db", "sys_back_table.db", "keep.txt", "x.dbf"}) {
        // The file closes when f leaves scope at the end of each pass, so no handle is open when
        // the deletion runs; Windows would refuse to delete an open file.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkpath("sub");
    QFile inner(dir.filePath("sub/inner.DB"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    QXFun::DeleteTableFiles(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // Extensions match in any case but as a whole, so c.Db goes and x.dbf stays. sys_back_table.db
    // is spared by name.
    EXPECT_EQ(left, (QStringList{"keep.txt", "sys_back_table.db", "x.dbf"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/inner.DB")));
    QXFun::DeleteTableFiles(dir.filePath("missing"));  // silently nothing
}

TEST(SmallRoutines, DirectoriesTempAndCopy) {
    QTemporaryDir dir;
    QFile f(dir.filePath("file"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_TRUE(QXFun::IsDirectory(dir.path()));
    EXPECT_FALSE(QXFun::IsDirectory(dir.filePath("file")));
    EXPECT_FALSE(QXFun::IsDirectory(dir.filePath("none")));
    EXPECT_TRUE(QXFun::GetTempDir().endsWith(QDir::separator()));
    QDir(dir.path()).mkpath("src/deep");
    QFile g(dir.filePath("src/deep/g.txt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("hello");
    // QFile buffers its writes, so the text must be closed out to disk before the folder is
    // copied.
    g.close();
    EXPECT_TRUE(QXFun::CopyFolder(dir.filePath("src"), dir.filePath("copy")));
    QFile c(dir.filePath("copy/deep/g.txt"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "hello");
    EXPECT_FALSE(QXFun::CopyFolder(dir.filePath("none"), dir.filePath("copy2")));
}

namespace {
// The tag doubles as the caption; the menu owns the action returned.
QAction* Entry(QMenu* m, int tag) {
    QAction* a = m->addAction(QString::number(tag));
    SetTag(a, tag);
    return a;
}
}  // namespace

TEST(SmallRoutines, MenuLocksCountOpenWindows) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("文件");
    SetTag(file->menuAction(), 100);
    QAction* m100 = Entry(file, 100);
    QAction* m300 = Entry(file, 300);
    QAction* m200 = Entry(file, 200);
    QMenu* deeper = file->addMenu("deeper");
    QAction* deep100 = Entry(deeper, 100);
    QToolBar tools;
    QAction* t100 = tools.addAction("t");
    SetTag(t100, 100);
    int c200 = 0, c100 = 0;
    QXFun::EnableMenuByRight(&tools, &bar, false, false, c200, c100);
    // A second lock, as if two windows were open: it takes two enables to release the entries, so
    // the first one below leaves them disabled.
    QXFun::EnableMenuByRight(&tools, &bar, false, false, c200, c100);
    EXPECT_FALSE(m100->isEnabled());
    EXPECT_FALSE(m300->isEnabled());
    EXPECT_FALSE(t100->isEnabled());
    EXPECT_TRUE(m200->isEnabled());
    // Only entries directly in a top-level menu are locked. The nested entry and the menu's own
    // action carry tag 100 too, yet both stay enabled.
    EXPECT_TRUE(deep100->isEnabled());
    EXPECT_TRUE(file->menuAction()->isEnabled());
    QXFun::EnableMenuByRight(&tools, &bar, true, false, c200, c100);
    EXPECT_FALSE(m100->isEnabled());
    QXFun::EnableMenuByRight(&tools, &bar, true, false, c200, c100);
    EXPECT_TRUE(m100->isEnabled());
    EXPECT_TRUE(t100->isEnabled());
    // An unpaired enable drives the counter below zero; nothing changes until
    // a later lock brings it back.
    QXFun::EnableMenuByRight(&tools, &bar, true, false, c200, c100);
    EXPECT_EQ(c100, -1);
    // The count goes from -1 to 0, and entries are disabled only above zero, so this lock has no
    // visible effect.
    QXFun::EnableMenuByRight(&tools, &bar, false, false, c200, c100);
    EXPECT_TRUE(m100->isEnabled());
    EXPECT_EQ(c100, 0);
    // Without a menu nothing happens, the bar included.
    QXFun::EnableMenuByRight(&tools, nullptr, false, false, c200, c100);
    EXPECT_TRUE(t100->isEnabled());
    EXPECT_EQ(c100, 0);
    // The 20 group.
    QAction* m20 = Entry(file, 20);
    // This group has counters of its own. Tag 300 is locked here as it was with the 100 group,
    // while 100 itself is left alone.
    int c20 = 0, c10 = 0;
    QXFun::EnableControlsByRight(&tools, &bar, false, true, c20, c10);
    EXPECT_FALSE(m20->isEnabled());
    EXPECT_FALSE(m300->isEnabled());
    EXPECT_TRUE(m100->isEnabled());
}
