/*
 * Checks the tables and shipped rows that a newly opened database holds: menu groups, programs,
 * rights columns and the widths of user fields. Where a test must show that applying the schema
 * again neither doubles rows nor undoes a change, the fixture closes and reopens the connection.
 * Captions are compared as exact text, since programs are looked up by them.
 */
#include "TestSupport.h"

#include "core/SettingTablesUnit.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

class ShellSchema : public ::testing::Test {
protected:
    // A second connect applies every schema again, as each start does.
    void Reconnect() {
        t.Db().Close();
        t.Db().Open();
    }
    int Count(const QString& sql, const QVariantList& params = {}) {
        return int(QXFun::GetNumber(t.Name(), sql, params));
    }
    TestDatabase t;
};

}  // namespace

TEST_F(ShellSchema, ShippedRowsExistOnceAfterOpeningTwice) {
    Reconnect();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_COMPOSE_TABLE"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 25);
    // The program counts add up to 7 + 7 + 8 + 3 = 25, the total checked above, so no program lies
    // outside these groups and number ranges.
    const struct { int group; int programs; const char* name; } groups[] = {
        {1, 7, "客户服务管理"}, {2, 7, "数据统计报表"}, {3, 8, "基本数据录入编辑"}, {4, 3, "系统管理"},
    };
    for (const auto& g : groups) {
        EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = ?", {g.group}),
                  QString::fromUtf8(g.name));
        // Numbered from 1 within the group, without gaps.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID BETWEEN 1 AND ?",
                        {g.group, g.programs}),
                  g.programs)
            << g.name;
    }
    // Compared with the full row count: one program lacking one of the six rights would bring the
    // result below 25.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE ADD_RIGHT = '是' AND EDIT_RIGHT = '是' AND"
                    " BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' AND CURRENCY_RIGHT = '是'"),
              25);
}

TEST_F(ShellSchema, EveryRightsTestCaptionHasItsProgramRow) {
    const struct { const char* group; const char* program; } launches[] = {
        {"客户服务管理", "客户资料录入编辑"}, {"客户服务管理", "产品销售资料管理"},
        {"客户服务管理", "客户付款资料管理"}, {"客户服务管理", "客户投诉资料管理"},
        {"客户服务管理", "客户回访资料管理"}, {"客户服务管理", "客户礼品赠送管理"},
        {"客户服务管理", "事务提醒资料管理"}, {"数据统计报表", "产品销售数据统计报表"},
        {"数据统计报表", "产品销售收款统计报表"}, {"数据统计报表", "客户投诉资料统计报表"},
        {"数据统计报表", "客户回访资料统计报表"}, {"数据统计报表", "客户礼品赠送统计报表"},
        {"数据统计报表", "产品配件销售数据统计报表"}, {"数据统计报表", "产品配件销售数据查询管理"},
        {"基本数据录入编辑", "产品类别录入编辑"}, {"基本数据录入编辑", "产品资料录入编辑"},
        {"基本数据录入编辑", "配件类别录入编辑"}, {"基本数据录入编辑", "配件资料录入编辑"},
        {"基本数据录入编辑", "礼品资料录入编辑"}, {"基本数据录入编辑", "客户区域资料录入编辑"},
        {"基本数据录入编辑", "公司部门资料录入编辑"}, {"基本数据录入编辑", "公司员工资料录入编辑"},
        {"系统管理", "数据备份管理"}, {"系统管理", "过时数据删除"},
    };
    // Expecting exactly 1 catches a caption that differs by a character, which gives 0, as well as
    // one stored twice in its group.
    for (const auto& l : launches)
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE P JOIN SYS_COMPOSE_TABLE C ON C.COMPOSE_ID = P.COMPOSE_ID"
                        " WHERE C.COMPOSE_NAME = ? AND P.PROGRAM_NAME = ?",
                        {l.group, l.program}),
                  1)
            << l.group << " / " << l.program;
}

TEST_F(ShellSchema, ARenamedTitleSurvivesTheNextConnect) {
    ASSERT_TRUE(SetServiceKindTitle(TServiceKind::First, "售后回访"));
    Reconnect();
    // One title serves two rows, the management program 5 of group 1 and the report 4 of group 2.
    // The suffix is taken off the answer: 客户投诉资料管理 comes back as 客户投诉.
    EXPECT_EQ(GetProgramName(1, 5, kManageSuffix), "售后回访");
    EXPECT_EQ(GetProgramName(2, 4, kReportSuffix), "售后回访");
    EXPECT_EQ(GetProgramName(1, 4, kManageSuffix), "客户投诉");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 25);
}

TEST_F(ShellSchema, RightsColumnAnswersBothSpellingsAndRowsAreKeyed) {
    // The insert spells the column DElETE_RIGHT and the query below DELETE_RIGHT. SQL compares
    // such names without regard to case, so both reach the same column.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT,"
                               " DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT)"
                               " VALUES ('ADMIN', 1, 1, '是', '是', '是', '是', '是', '是', '是')"));
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT DELETE_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN'"), "是");
    // Repeats the user, group and program of the row above, which the key over these three columns
    // refuses.
    EXPECT_FALSE(QXFun::ExecSql(t.Name(), "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('ADMIN', 1, 1)"));
    QSqlDatabase c = t.Db().Connection();
    EXPECT_EQ(c.record("SYS_RIGHT_TABLE").count(), 10);
    EXPECT_EQ(c.record("SYS_PROGRAM_TABLE").count(), 9);
}

TEST_F(ShellSchema, UserWidthsCountCharacters) {
    // The long name is 系统管理员 four times, 20 characters or 60 bytes in UTF-8, and is accepted; one
    // more x makes 21 and is refused. Likewise six characters pass as a number and seven do not,
    // and a status of five is refused.
    const struct { const char* id; const char* name; const char* stop; bool accepted; } cases[] = {
        {"ADMIN1", "系统管理员系统管理员系统管理员系统管理员", "有效", true},
        {"ADMIN12", "x", "有效", false},
        {"U2", "系统管理员系统管理员系统管理员系统管理员x", "有效", false},
        {"U3", "x", "有效有效x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXFun::ExecSql(t.Name(),
                                 "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT, SYS_USER) VALUES (?, ?, ?, '是')",
                                 {c.id, c.name, c.stop}),
                  c.accepted)
            << c.id;
}
