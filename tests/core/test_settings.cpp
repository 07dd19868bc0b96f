/*
 * Checks three stores of settings: switches in SYS_ID_TABLE and SYS_AWAKE_TABLE, module titles in
 * SYS_PROGRAM_TABLE, and values kept through Settings. The database tests write with the setters
 * or with plain SQL, then read back through the getters or the raw columns, so reading and writing
 * can be judged apart. The Settings tests do the same in a temporary folder. The fixtures hold a
 * recorder that collects prompts, so a test can tell a silent default from a reported failure.
 */
#include "TestSupport.h"

#include "core/RegistryUnit.h"
#include "core/SettingTablesUnit.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The prompt expected when a setting cannot be saved, compared in full.
const QString kSaveFailed = QStringLiteral("参数保存过程发生错误");

// googletest builds a new fixture object for each test, so rows and recorded prompts do not carry
// over from one test to the next.
class SettingTables : public ::testing::Test {
protected:
    int Count(const QString& sql, const QVariantList& params = {}) {
        return int(QXFun::GetNumber(t.Name(), sql, params));
    }
    TestDatabase t;
    ScopedRecorder rec;
};

}  // namespace

// ---- installation switches --------------------------------------------------

TEST_F(SettingTables, OnlyExactlyYesIsOn) {
    // The stored text must equal 是 as a whole. Nothing is trimmed, so a space before or after it
    // means off, and GetSettingValue still returns that space.
    const struct { const char* stored; bool on; } cases[] = {
        {"是", true}, {"否", false}, {"Y", false}, {"", false}, {" 是", false}, {"是 ", false}, {"是是", false},
    };
    for (const auto& c : cases) {
        // Written with SQL instead of SetSetting, so the readers are tested against exactly this
        // text.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT OR REPLACE INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)",
                                   {kDateAscendingKey, c.stored}));
        EXPECT_EQ(IsSettingOn(kDateAscendingKey), c.on) << c.stored;
        EXPECT_EQ(GetSettingValue(kDateAscendingKey), QString::fromUtf8(c.stored));
    }
    // A NULL value reads as off and does not raise.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE SYS_ID_TABLE SET AUTO_ID = NULL"));
    EXPECT_FALSE(IsSettingOn(kDateAscendingKey));
}

TEST_F(SettingTables, MissingRowIsOffAndEmpty) {
    // An absent row is a normal state, read as off or empty without a prompt. An absent table is
    // different: there the readers raise.
    EXPECT_FALSE(IsSettingOn(kMemberServiceNumberingKey));
    EXPECT_EQ(GetSettingValue(kMemberServiceNumberingKey), "");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(SettingTables, TwoWritesLeaveOneRowWithTheSecondValue) {
    SetSetting(kBirthdayFieldKey, "CLIENT_BIRTHDAY");
    SetSetting(kBirthdayFieldKey, "CLIENT_DATE_FIELD1");
    // Counting rows catches a setter that only adds: the getter alone could still return the newer
    // value.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?", {kBirthdayFieldKey}), 1);
    EXPECT_EQ(GetSettingValue(kBirthdayFieldKey), "CLIENT_DATE_FIELD1");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(SettingTables, KeysAndValuesWithQuotesAreStoredAsGiven) {
    // The text would end an SQL literal early if it were pasted into a statement, so it has to
    // reach the table as data.
    SetSetting("it's", "O'N');DROP TABLE T;--");
    EXPECT_EQ(GetSettingValue("it's"), "O'N');DROP TABLE T;--");
    EXPECT_TRUE(rec->entries.isEmpty());
    SetSetting("it's", "是");
    EXPECT_TRUE(IsSettingOn("it's"));
    // The key is matched whole. One cut off at the quote would find the row of "it's" here.
    EXPECT_FALSE(IsSettingOn("it"));
}

TEST_F(SettingTables, FailedWriteShowsThePromptAndKeepsTheOldValue) {
    SetSetting(kBirthdayFieldKey, "CLIENT_BIRTHDAY");
    // 31 characters are more than the value column accepts, which makes the write fail while the
    // table is intact.
    const QString tooWide(31, QLatin1Char('X'));
    SetSetting(kBirthdayFieldKey, tooWide);
    SetSetting(kWholePagePrintKey, tooWide);
    // One refused write meets an existing row and the other a new key. Each prompts once, the old
    // value survives, and no row appears for the new key. A setter that deleted before inserting,
    // without undoing it, would lose the old value.
    EXPECT_EQ(rec->Texts(), QStringList({kSaveFailed, kSaveFailed}));
    EXPECT_EQ(GetSettingValue(kBirthdayFieldKey), "CLIENT_BIRTHDAY");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?", {kWholePagePrintKey}), 0);
}

TEST_F(SettingTables, WithoutTheTablesWritesPromptAndReadsRaise) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TABLE SYS_ID_TABLE"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TABLE SYS_AWAKE_TABLE"));
    SetSetting(kNoAutoBackupKey, "是");
    SetUserSetting("U1", kStartupReminderKey, "是");
    EXPECT_EQ(rec->Texts(), QStringList({kSaveFailed, kSaveFailed}));
    // Writers turn the database error into a prompt, but readers let it through, so a caller
    // cannot mistake a missing table for a switch that is off.
    EXPECT_THROW(IsSettingOn(kNoAutoBackupKey), EDatabaseError);
    EXPECT_THROW(GetUserSetting("U1", kStartupReminderKey), EDatabaseError);
}

// ---- per-user switches --------------------------------------------------------

TEST_F(SettingTables, UserSwitchesAreKeptPerUser) {
    // U1 goes on, off and on again and must end with one row. If the user were left out of the
    // key, the last write would switch U2 on as well. U3 has no row and reads as off.
    SetUserSetting("U1", kStartupReminderKey, "是");
    SetUserSetting("U2", kStartupReminderKey, "否");
    SetUserSetting("U1", kStartupReminderKey, "否");
    SetUserSetting("U1", kStartupReminderKey, "是");
    EXPECT_TRUE(GetUserSetting("U1", kStartupReminderKey));
    EXPECT_FALSE(GetUserSetting("U2", kStartupReminderKey));
    EXPECT_FALSE(GetUserSetting("U3", kStartupReminderKey));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_AWAKE_TABLE WHERE USE_ID = 'U1'"), 1);
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE USE_ID = 'U2'"), "否");
    // The installation table is a different store.
    EXPECT_FALSE(IsSettingOn(kStartupReminderKey));
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(SettingTables, UserSwitchRowHoldsKeyValueAndUserInTheirColumns) {
    SetUserSetting("U'9", kStartupReminderKey, "是");
    // Reads the raw columns, because a setter and getter that swapped the same two columns would
    // still agree with each other.
    const QVariantList row =
        QXFun::GetRow(t.Name(), "SELECT NAME_ID, AUTO_ID, USE_ID FROM SYS_AWAKE_TABLE").toList();
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].toString(), kStartupReminderKey);
    EXPECT_EQ(row[1].toString(), "是");
    EXPECT_EQ(row[2].toString(), "U'9");
}

// ---- module titles ------------------------------------------------------------

namespace {

// Only the title rows the cases read, in the table the installation ships.
class ProgramTitles : public SettingTables {
protected:
    // Runs before each test and is also called by hand between the rounds of the failed-rename
    // test, so it must undo whatever a round left: the refusing trigger, removed rows and changed
    // names.
    void SetUp() override {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TRIGGER IF EXISTS REFUSE_REPORT"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM SYS_PROGRAM_TABLE"));
        // Group 1 holds the management titles and group 2 the report titles. The program numbers
        // of a pair differ: 回访 is (1, 5) with (2, 4), and 投诉 is (1, 4) with (2, 3).
        for (const auto& [group, program, name] : std::initializer_list<std::tuple<int, int, const char*>>{
                 {1, 5, "客户回访资料管理"}, {2, 4, "客户回访资料统计报表"},
                 {1, 4, "客户投诉资料管理"}, {2, 3, "客户投诉资料统计报表"}, {1, 1, "客户资料录入编辑"}})
            ASSERT_TRUE(Put(group, program, name));
    }
    // Replaces the row if the pair of numbers already exists, so a test can overwrite a seeded
    // title. It returns the result because ASSERT_TRUE works only in functions that return void.
    bool Put(int group, int program, const QString& name) {
        return QXFun::ExecSql(t.Name(),
                              "INSERT OR REPLACE INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (?, ?, ?)",
                              {group, program, name});
    }
    // Gives an empty text when the row is absent, which the failed-rename test relies on for
    // removed rows.
    QString Name(int group, int program) {
        return QXFun::GetString(t.Name(), "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?",
                                {group, program});
    }
    void Remove(int group, int program) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?",
                                   {group, program}));
    }
};

}  // namespace

TEST_F(ProgramTitles, TitleIsTheNameBeforeItsSuffix) {
    const struct { const char* stored; const char* suffix; const char* title; } cases[] = {
        {"客户回访资料管理", "资料管理", "客户回访"},
        {"回访", "资料管理", "回访"},
        {"资料管理", "资料管理", ""},
        {"资料管理回访", "资料管理", ""},
        {"甲资料管理乙资料管理", "资料管理", "甲"},
        {"客户回访资料统计报表", "资料管理", "客户回访资料统计报表"},
        {"", "资料管理", ""},
    };
    // The title ends at the first place the suffix occurs, even if more text follows: 甲资料管理乙资料管理
    // gives 甲, and 资料管理回访 gives nothing. A name without the suffix comes back whole.
    for (const auto& c : cases) {
        ASSERT_TRUE(Put(1, 5, c.stored));
        EXPECT_EQ(GetProgramName(1, 5, c.suffix), QString::fromUtf8(c.title)) << c.stored;
    }
    // With no such row the title is empty, the same as for an empty name.
    EXPECT_EQ(GetProgramName(9, 9, kManageSuffix), "");
    // The numbers pick the row: (1, 4) is the other kind.
    EXPECT_EQ(GetProgramName(1, 4, kManageSuffix), "客户投诉");
}

TEST_F(ProgramTitles, SetProgramNameWritesTitleAndSuffix) {
    // The caller passes the bare title and the suffix is added on writing, so reading with the
    // same suffix returns what was passed. The report row of the same kind keeps its name, since
    // this call changes one row only.
    EXPECT_TRUE(SetProgramName("O'Brien回访", 1, 5, kManageSuffix));
    EXPECT_EQ(Name(1, 5), "O'Brien回访资料管理");
    EXPECT_EQ(GetProgramName(1, 5, kManageSuffix), "O'Brien回访");
    EXPECT_EQ(Name(2, 4), "客户回访资料统计报表");
}

TEST_F(ProgramTitles, SetProgramNameOnMissingOrEmptyRowWritesNothing) {
    const int before = Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE");
    // SetProgramName only updates. Without a row, or with an empty stored name, it returns false,
    // adds nothing and shows no prompt, so the caller has to check the result.
    EXPECT_FALSE(SetProgramName("新标题", 7, 7, kManageSuffix));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), before);
    ASSERT_TRUE(Put(1, 5, ""));
    EXPECT_FALSE(SetProgramName("新标题", 1, 5, kManageSuffix));
    EXPECT_EQ(Name(1, 5), "");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(ProgramTitles, RenamingAKindWritesBothOfItsRows) {
    EXPECT_TRUE(SetServiceKindTitle(TServiceKind::First, "售后回访"));
    EXPECT_TRUE(SetServiceKindTitle(TServiceKind::Second, "客户建议"));
    EXPECT_EQ(Name(1, 5), "售后回访资料管理");
    EXPECT_EQ(Name(2, 4), "售后回访资料统计报表");
    EXPECT_EQ(Name(1, 4), "客户建议资料管理");
    EXPECT_EQ(Name(2, 3), "客户建议资料统计报表");
    EXPECT_EQ(Name(1, 1), "客户资料录入编辑");
    // A depth of 0 shows that the transaction around the two updates was closed. One left open
    // would take in later writes.
    EXPECT_EQ(t.Db().TransactionDepth(), 0);
}

TEST_F(ProgramTitles, RenameChangesNeitherRowWhenOneWriteFails) {
    enum class Fault { ModuleRowMissing, ReportRowMissing, ReportUpdateRefused };
    // Each fault stops one of the two updates. The other row must keep its old title, whichever is
    // written first, so both updates have to share one transaction that is rolled back on failure.
    for (Fault fault : {Fault::ModuleRowMissing, Fault::ReportRowMissing, Fault::ReportUpdateRefused}) {
        SetUp();
        switch (fault) {
        case Fault::ModuleRowMissing: Remove(1, 5); break;
        case Fault::ReportRowMissing: Remove(2, 4); break;
        case Fault::ReportUpdateRefused:
            // Here both rows exist but the report update fails with an error. In SQLite, ABORT
            // undoes only the failing statement and leaves the transaction open, so rolling back
            // the module row is up to the code under test.
            ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                       "CREATE TRIGGER REFUSE_REPORT BEFORE UPDATE ON SYS_PROGRAM_TABLE"
                                       " WHEN OLD.COMPOSE_ID = 2 AND OLD.PROGRAM_ID = 4"
                                       " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            break;
        }
        EXPECT_FALSE(SetServiceKindTitle(TServiceKind::First, "售后回访")) << int(fault);
        // A removed row must stay absent, read as an empty text: the rename may not create it.
        EXPECT_EQ(Name(1, 5), fault == Fault::ModuleRowMissing ? "" : "客户回访资料管理") << int(fault);
        EXPECT_EQ(Name(2, 4), fault == Fault::ReportRowMissing ? "" : "客户回访资料统计报表") << int(fault);
        EXPECT_EQ(t.Db().TransactionDepth(), 0);
    }
}

// ---- registry values ------------------------------------------------------

namespace {

class RegistryValues : public ::testing::Test {
protected:
    // Points Settings at the temporary folder, so the tests do not touch the user's own values.
    // Members are constructed before SetUp, so the folder already exists.
    void SetUp() override { IsolateSettings(m_dir.path()); }
    // The store the key stands for becomes unusable: a folder where its file
    // should be.
    void BreakKey() {
        const QString file = Settings::Location();
        // The result is ignored because the file may not have been written yet. It has to be gone
        // before mkpath, which cannot create a folder where a file stands.
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(file));
    }
    QTemporaryDir m_dir;
    ScopedRecorder rec;
};

}  // namespace

TEST_F(RegistryValues, StringsComeBackAsWritten) {
    // Commas, equals signs, semicolons and backslashes have a meaning of their own in ini files,
    // so these texts would come back changed if they were not quoted or escaped.
    const QString texts[] = {"D:/备份/", "a,b", "x = y; z", "", "C:\\NORVEL\\"};
    for (const QString& text : texts) {
        WriteRegValue(kRegBackupFolder, text);
        EXPECT_EQ(ReadRegString(kRegBackupFolder), text);
        WriteRegString(kRegBackgroundPicture, text);
        EXPECT_EQ(ReadBackgroundPicture(), text);
    }
    // A value that was never written reads like a stored empty text, without a prompt.
    EXPECT_EQ(ReadRegString("NoSuchValue"), "");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(RegistryValues, ReadRegIntegerGivesOnlyWholeNumbers) {
    // The result is text so that an empty one can mean "no number" while "0" stays a real value.
    // The whole text must be a number: 12a does not give 12. 99999999999 is above the 32-bit limit
    // of 2147483647 and is refused too.
    const struct { const char* stored; const char* result; } cases[] = {
        {"42", "42"}, {"-7", "-7"}, {"0", "0"}, {"12a", ""}, {"1.5", ""}, {"", ""}, {"abc", ""},
        {"99999999999", ""},
    };
    for (const auto& c : cases) {
        WriteRegValue(kRegReceiptPaper, c.stored);
        EXPECT_EQ(ReadRegInteger(kRegReceiptPaper), QString::fromUtf8(c.result)) << c.stored;
    }
    EXPECT_EQ(ReadRegInteger("NoSuchValue"), "");
}

TEST_F(RegistryValues, NumbersAreStoredAsDecimalText) {
    WriteBirthdayDayCount("15");
    WriteReceiptPaper(TReceiptPaper::Custom210x140);
    WriteListReportPaper(TListReportPaper::A4Landscape);
    WritePanelColor(QColor(1, 2, 3));
    // Paper choices are stored as the number of their enumerator, such as 2 for Custom210x140.
    // Reordering an enum would change the meaning of values already saved.
    EXPECT_EQ(Settings::ReadString(kRegBirthdayDayCount), "15");
    EXPECT_EQ(Settings::ReadString(kRegReceiptPaper), "2");
    EXPECT_EQ(Settings::ReadString(kRegListReportPaper), "1");
    // Red sits in the lowest byte, then green, then blue: 1 + 2 * 256 + 3 * 65536 = 197121.
    // Swapping red and blue on writing would fail here even if the reader swapped them back.
    EXPECT_EQ(Settings::ReadString(kRegPanelColor), QString::number(0x030201));
    EXPECT_EQ(ReadPanelColor(), QColor(1, 2, 3));
}

TEST_F(RegistryValues, MissingOrOddValuesGiveTheDefaults) {
    // The temporary store is still empty, so these reads show the defaults.
    EXPECT_EQ(ReadReceiptPaper(), TReceiptPaper::A4Portrait);
    EXPECT_FALSE(ReadPanelColor().has_value());
    EXPECT_EQ(ReadImeName(), "");
    EXPECT_EQ(ReadBackgroundPicture(), "");
    const struct { const char* stored; TReceiptPaper paper; } cases[] = {
        {"0", TReceiptPaper::A4Portrait}, {"1", TReceiptPaper::A5Landscape}, {"2", TReceiptPaper::Custom210x140},
        {"3", TReceiptPaper::A4Portrait}, {"2x", TReceiptPaper::A4Portrait}, {"", TReceiptPaper::A4Portrait},
    };
    for (const auto& c : cases) {
        // Goes through Settings directly, since texts such as "2x" cannot come from
        // WriteReceiptPaper. The number 3 has no paper and falls back like text that is no number.
        Settings::WriteString(kRegReceiptPaper, c.stored);
        EXPECT_EQ(ReadReceiptPaper(), c.paper) << c.stored;
    }
    // A negative number is no red, green and blue value, so the reader reports no colour instead
    // of cutting it down to its low bytes.
    Settings::WriteString(kRegPanelColor, "-2147483633");  // a system colour
    EXPECT_FALSE(ReadPanelColor().has_value());
    Settings::WriteString(kRegPanelColor, "red");
    EXPECT_FALSE(ReadPanelColor().has_value());
    WriteImeName("五笔");
    EXPECT_EQ(ReadImeName(), "五笔");
}

TEST_F(RegistryValues, AValueOfAnotherTypeRaises) {
    // A list stands for a value of the wrong type. It is neither joined into one text nor replaced
    // by a default: ReadReceiptPaper passes the exception on, although it accepts odd text.
    Settings::Open()->setValue(kRegReceiptPaper, QStringList{"1", "2"});
    EXPECT_THROW(ReadRegString(kRegReceiptPaper), ERegistryException);
    EXPECT_THROW(ReadReceiptPaper(), ERegistryException);
}

TEST_F(RegistryValues, UnavailableKeyShowsTheBoxReadsEmptyAndWritesNothing) {
    WriteRegValue(kRegImeName, "拼音");
    BreakKey();
    EXPECT_EQ(ReadRegString(kRegImeName), "");
    WriteRegValue(kRegImeName, "五笔");
    WriteRegString(kRegImeName, "五笔");
    // One read and two writes give three prompts, so each call reports for itself and a failure is
    // not remembered to silence the next.
    ASSERT_EQ(rec->entries.size(), 3);
    for (const auto& e : rec->entries) {
        EXPECT_EQ(e.kind, QXFun::MessageKind::Prompt);
        EXPECT_EQ(e.caption, "提示信息");
        EXPECT_EQ(e.text, "注册表打开错误");
    }
    // Once the store works again, none of the refused writes shows up.
    ASSERT_TRUE(QDir(Settings::Location()).removeRecursively());
    // BreakKey deleted the file that held 拼音, so the check only rules out the refused text and
    // does not expect the old one back.
    EXPECT_NE(ReadRegString(kRegImeName), "五笔");
}
