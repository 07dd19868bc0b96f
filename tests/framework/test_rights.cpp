/*
 * Checks how QXRights reads and writes user rights in SYS_RIGHT_TABLE. Read goes from group
 * caption to program caption to the user's row and returns flags, while ReadOne and WriteOne take
 * ids and a column index and work with the stored text. Every test gets its own database and
 * recorder, so row counts are absolute and prompts can be compared exactly.
 */
#include "FrameworkTestSupport.h"

#include "framework/forms/QXRightsUnit.h"

#include "platform/Exceptions.h"

namespace {

// Captions of group 1 and program 1, the ids under which the tests store their rows.
const QString kGroup = QStringLiteral("客户服务管理");
const QString kProgram = QStringLiteral("客户资料录入编辑");

class Rights : public ::testing::Test {
protected:
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    // A rights row of user "01" in program (1, 1) with the seven values.
    void Grant(const QStringList& values) {
        // The order of the values is also the column index of ReadOne and WriteOne: 0 is add, 2
        // delete, 3 browse, 4 print, 6 currency. The list must hold seven values.
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                            "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('01', 1, 1, "
                            "?, ?, ?, ?, ?, ?, ?)"),
             {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
    }
    int RowCount() { return QXFun::GetString(t.Name(), QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")).toInt(); }

    TestDatabase t;
    ScopedRecorder rec;
};

TEST_F(Rights, EachByteIsOneExactlyWhenItsColumnHoldsYes) {
    Grant({"是", "否", "是", "是", "", "是", "是 "});
    const TQXRights r = QXRights::Read(t.Name(), kGroup, kProgram, "01");
    // Seven flags in column order, then Found. '否', the empty text and '是 ' with a trailing blank
    // all give 0; Found is 1 because the row exists.
    EXPECT_EQ(r, (TQXRights{1, 0, 1, 1, 0, 1, 0, 1}));
    EXPECT_TRUE(rec->entries.isEmpty());
}

struct MissingCase {
    const char* group;
    const char* program;
    const char* user;
    const char* prompt;  // nullptr: none
};

TEST_F(Rights, MissingGroupProgramOrRowGiveAllZero) {
    Grant({"是", "是", "是", "是", "是", "是", "是"});
    // The look-up stops at the first missing step. Both prompts start with the group caption, even
    // when it is the program that is missing. A user without a row gets zeros and no prompt.
    const MissingCase cases[] = {
        {"没有的组", "客户资料录入编辑", "01", "没有的组程序组找不到"},
        {"客户服务管理", "没有的程序", "01", "客户服务管理程序找不到"},
        // The program exists, but in another group.
        {"系统管理", "客户资料录入编辑", "01", "系统管理程序找不到"},
        {"客户服务管理", "客户资料录入编辑", "02", nullptr},
    };
    for (const MissingCase& c : cases) {
        rec->Clear();
        EXPECT_EQ(QXRights::Read(t.Name(), c.group, c.program, c.user), TQXRights{}) << c.group << c.program;
        EXPECT_EQ(rec->Texts(), c.prompt ? QStringList{c.prompt} : QStringList{}) << c.group << c.program;
    }
}

TEST_F(Rights, AWithdrawnRightHoldsAtTheNextCheckAcrossReconnects) {
    QXRights::WriteOne(t.Name(), "01", 1, "是", 3, 1);
    EXPECT_EQ(QXRights::Read(t.Name(), kGroup, kProgram, "01").Browse, 1);
    QXRights::WriteOne(t.Name(), "01", 1, "否", 3, 1);
    EXPECT_EQ(QXRights::Read(t.Name(), kGroup, kProgram, "01").Browse, 0);
    // The look-up survives the database going away and coming back, and
    // holds no read open that would keep the file from closing.
    t.Db().Close();
    // Nothing may keep the connection open here; the WriteOne that follows has to connect again by
    // itself.
    EXPECT_FALSE(t.Db().Connected());
    QXRights::WriteOne(t.Name(), "01", 1, "是", 3, 1);
    EXPECT_EQ(QXRights::Read(t.Name(), kGroup, kProgram, "01").Browse, 1);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(Rights, ASecondProgramOfTheSameCaptionIsNotRead) {
    // Group 1 now has the caption twice, as programs 1 and 99, with a right only under 99. All
    // zero shows that the look-up settles on program 1.
    Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (1, 99, ?)"),
         {kProgram});
    Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
                        "('01', 1, 99, '是')"));
    EXPECT_EQ(QXRights::Read(t.Name(), kGroup, kProgram, "01"), TQXRights{});
}

TEST_F(Rights, CaptionsWithQuotesAreValuesNotSql) {
    Exec(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE VALUES (9, ?)"), {"O'Brien组"});
    Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (9, 1, ?)"),
         {"x' OR '1'='1"});
    Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
                        "('a''b', 9, 1, '是')"));
    EXPECT_EQ(QXRights::Read(t.Name(), "O'Brien组", "x' OR '1'='1", "a'b").Browse, 1);
    // Pasted into the SQL, this user would turn the condition into USE_ID = '' OR ''='', which is
    // true for every row. As a bound value it matches none.
    EXPECT_EQ(QXRights::Read(t.Name(), "O'Brien组", "x' OR '1'='1", "' OR ''='").Found, 0);
}

TEST_F(Rights, OneRightReadsNoForMissingRowOrEmptyColumn) {
    Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, PRINT_RIGHT) VALUES "
                        "('01', 1, 1, '是')"));
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "01", 1, 4, 1), "是");
    // The row exists but its add column was never filled; the next two calls find no row at all.
    // Both cases read as '否', not as empty text.
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "01", 1, 0, 1), "否");
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "01", 1, 4, 2), "否");
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "02", 1, 4, 1), "否");
}

TEST_F(Rights, WritingOneRightUpdatesOrAddsTheRow) {
    QXRights::WriteOne(t.Name(), "01", 1, "是", 3, 1);
    EXPECT_EQ(RowCount(), 1);
    // Another column of the same row: it must neither add a second row nor disturb index 3.
    QXRights::WriteOne(t.Name(), "01", 1, "是", 2, 1);
    QXRights::WriteOne(t.Name(), "01", 1, "否", 3, 1);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "01", 1, 2, 1), "是");
    EXPECT_EQ(QXRights::ReadOne(t.Name(), "01", 1, 3, 1), "否");
    // The delete right written here is the column that first-run set-up
    // writes as DElETE_RIGHT.
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT DElETE_RIGHT FROM SYS_RIGHT_TABLE"), "是");
}

TEST_F(Rights, IndexOutsideTheSevenColumnsIsRefusedAndWritesNothing) {
    // Valid indexes are 0 to 6, so -1 and 7 are the nearest values outside. The count below shows
    // that the refusal comes before a row is added.
    for (int index : {-1, 7, 100}) {
        EXPECT_THROW(QXRights::WriteOne(t.Name(), "01", 1, "是", index, 1), ERangeError) << index;
        EXPECT_THROW(QXRights::ReadOne(t.Name(), "01", 1, index, 1), ERangeError) << index;
    }
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(Rights, WritingWithoutDatabaseNameShowsThePromptAndWritesNothing) {
    // A missing database name is reported by a prompt and not by an exception, unlike a bad index.
    QXRights::WriteOne(QString(), "01", 1, "是", 3, 1);
    EXPECT_EQ(rec->Texts(), QStringList{"DataBaseName必须有一个值"});
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(Rights, AFailedWriteIsNoSilentSuccess) {
    // A value longer than the column allows is refused by the table.
    EXPECT_THROW(QXRights::WriteOne(t.Name(), "01", 1, "是是是", 3, 1), EDatabaseError);
    // The failed insert must not leave a row with the other columns behind.
    EXPECT_EQ(RowCount(), 0);
}

}  // namespace
