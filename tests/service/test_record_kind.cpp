#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "service/RecordKindProfileUnit.h"
#include "shell/MainFormRules.h"

#include "platform/db/EngineError.h"

#include <QWidget>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }
const TRecordKindProfile& Second() { return SecondKindTestProfile(); }

// The field table's rows as "FIELD_NAME display type find width/display order".
QStringList FieldRows(ServiceTest& t, const TRecordKindProfile& kind) {
    auto rows = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    QStringList out;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto v = [&rows](const char* c) { return rows->FieldByName(QLatin1String(c))->AsString(); };
        out << QStringLiteral("%1 %2 %3 %4 %5/%6 %7 [%8]")
                   .arg(v("FIELD_NAME"), v("FIELD_DISPLAY_NAME"), v("FIELD_TYPE"), v("FIELD_FIND_TYPE"),
                        v("FIELD_WIDTH"), v("FIELD_DISPLAY_WIDTH"), v("FIELD_ORDER"), v("FIELD_ORDER_TYPE"));
    }
    Q_UNUSED(t);
    return out;
}

class RecordKindTest : public ServiceTest {};

}  // namespace

TEST_F(RecordKindTest, TheTitleIsReadFromTheModuleRow) {
    struct Case {
        const char* stored;  // nullptr: no row
        const char* first;
    };
    const Case cases[] = {
        {"客户回访资料管理", "客户回访"},
        {"售后回访资料管理", "售后回访"},
        {"回访记录", "回访记录"},  // no suffix: the whole name
        {"", "客户回访"},
        {nullptr, "客户回访"},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID IN (4, 5)");
        if (c.stored) {
            Exec("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (1, 5, ?)",
                 {QString::fromUtf8(c.stored)});
            Exec("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (1, 4, '投诉单资料管理')");
        }
        EXPECT_EQ(RecordKind::ReadTitle(First()), QString::fromUtf8(c.first)) << (c.stored ? c.stored : "no row");
        // The second kind reads its own row (1, 4).
        EXPECT_EQ(RecordKind::ReadTitle(Second()), c.stored ? QStringLiteral("投诉单") : QStringLiteral("客户投诉"));
    }
    RecordKind::SetTitle(First(), QStringLiteral("售后回访"));
    EXPECT_EQ(RunContext.FirstKindTitle, QStringLiteral("售后回访"));
    EXPECT_EQ(RunContext.FirstKindManageCaption, QStringLiteral("售后回访资料管理"));
    EXPECT_EQ(RunContext.FirstKindReportCaption, QStringLiteral("售后回访资料统计报表"));
    EXPECT_EQ(RunContext.SecondKindTitle, QStringLiteral("客户投诉"));
    RunContext.FirstKindTitle.clear();
    EXPECT_EQ(RecordKind::Title(First()), QStringLiteral("客户回访"));
}

TEST_F(RecordKindTest, AnEmptyFieldTableIsSeededOnceWithTheKindsRows) {
    const QStringList firstSeeds{
        "DEMAND_ID 回访编号 String T 20/13 1 []",         "DEMAND_DATE_TIME 回访时间 String D 17/17 2 []",
        "TRANSACT_DATE_TIME 结束时间 String D 17/17 3 []", "DEMAND_TEXT_FIELD1 客户反馈 String T 50/40 4 []",
        "DEMAND_TEXT_FIELD2 处理结果 String T 50/40 5 []", "DEMAND_TEXT_NOTE 备注 String T 160/80 21 []"};
    const QStringList secondSeeds{"TRUCK_ID 投诉编号 String T 20/13 1 []", "TRUCK_DATE_TIME 投诉时间 String D 17/17 2 []",
                                  "TRUCK_TEXT_FIELD1 投诉原因 String T 50/40 3 []",
                                  "TRUCK_TEXT_FIELD2 处理结果 String T 50/40 5 []",
                                  "TRUCK_TEXT_NOTE 备注 String T 160/80 21 []"};
    for (const auto& [kind, seeds] : {std::pair{&First(), firstSeeds}, std::pair{&Second(), secondSeeds}}) {
        EXPECT_TRUE(RecordKind::SeedFieldTable(*kind)) << kind->FieldTable.toStdString();
        EXPECT_EQ(FieldRows(*this, *kind), seeds);
        EXPECT_FALSE(RecordKind::SeedFieldTable(*kind));
        EXPECT_EQ(FieldRows(*this, *kind), seeds);
    }
}

TEST_F(RecordKindTest, ATableWithAnyRowIsLeftAlone) {
    SetFields(First(), {{"DEMAND_TEXT_NOTE", "说明", "T", "21"}});
    EXPECT_FALSE(RecordKind::SeedFieldTable(First()));
    EXPECT_EQ(Count(First().FieldTable), 1);
    // Even a row the catalogue does not know counts.
    SetFields(First(), {{"NO_SUCH_COLUMN", "怪", "T", "4"}});
    EXPECT_FALSE(RecordKind::SeedFieldTable(First()));
    EXPECT_EQ(Count(First().FieldTable), 1);
}

TEST_F(RecordKindTest, SeedingThatFailsLeavesTheTableEmpty) {
    // The note, the last row, cannot be written: no part configuration
    // without it may stay, or it would never be completed.
    Exec("CREATE TRIGGER refuse_note BEFORE INSERT ON SYS_CLIENT_DEMAND_FIELD_TABLE WHEN NEW.FIELD_NAME = "
         "'DEMAND_TEXT_NOTE' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(RecordKind::SeedFieldTable(First()), db::EDBEngineError);
    EXPECT_EQ(Count(First().FieldTable), 0);
    Exec("DROP TRIGGER refuse_note");
    EXPECT_TRUE(RecordKind::SeedFieldTable(First()));
    EXPECT_EQ(Count(First().FieldTable), 6);
}

TEST_F(RecordKindTest, FieldTypeLetters) {
    const std::pair<const char*, const char*> cases[] = {{"String", "C"}, {"Integer", "N"}, {"Float", "N"},
                                                         {"Date", "D"},   {"", "C"},        {"date", "C"},
                                                         {"Memo", "C"}};
    for (const auto& [type, letter] : cases)
        EXPECT_EQ(RecordKind::FieldTypeLetter(QLatin1String(type)), QLatin1String(letter)) << type;
}

TEST_F(RecordKindTest, TheCatalogueKnowsTheKindsColumnsOnly) {
    for (const char* known : {"DEMAND_ID", "DEMAND_DATE_TIME", "TRANSACT_DATE_TIME", "DEMAND_DATE_FIELD2",
                              "DEMAND_TEXT_FIELD12", "DEMAND_NUMBER_FIELD4", "DEMAND_TEXT_NOTE"})
        EXPECT_TRUE(First().IsColumn(QLatin1String(known))) << known;
    for (const char* unknown : {"DEMAND_DATE", "DEMAND_TEXT_FIELD13", "DEMAND_NUMBER_FIELD5", "TRUCK_ID", "STATUS",
                                "demand_id", "DEMAND_ID; DROP TABLE X"})
        EXPECT_FALSE(First().IsColumn(QLatin1String(unknown))) << unknown;
    EXPECT_TRUE(Second().IsColumn(QStringLiteral("FINISH_DATE_TIME")));
    EXPECT_FALSE(Second().IsColumn(QStringLiteral("TRANSACT_DATE_TIME")));
    // Captions are read for the kind's columns only.
    SetFields(First(), {{"DEMAND_ID", "单号", "T", "1"}, {"BOGUS", "怪", "T", "4"}});
    RecordKind::ReadFieldCaptions(First());
    EXPECT_EQ(RecordKind::NumberCaption(First()), QStringLiteral("单号"));
    EXPECT_FALSE(RecordKind::State(First()).FieldCaptions.contains(QStringLiteral("BOGUS")));
}

TEST_F(RecordKindTest, NumbersCountWithinTheYearAndKeysCarryTheirPrefix) {
    QWidget owner;
    AddRecord(First(), "K1", "C1", "2025000009");
    AddRecord(First(), "K2", "C1", "2026000004");
    AddRecord(First(), "K3", "C1", "2027000001");
    RecordList list(First(), &owner, QStringLiteral("S"), true);
    list.query.AppendRecord();
    EXPECT_EQ(list.query.FieldByName("DEMAND_ID")->AsString(), QStringLiteral("2026000005"));
    EXPECT_EQ(list.query.FieldByName("STATUS")->AsString(), QStringLiteral("未审核"));
    EXPECT_EQ(list.query.FieldByName("CREATE_NAME")->AsString(), QStringLiteral("张三"));
    const QString key = list.query.FieldByName("DEMAND_RECORD_ID")->AsString();
    EXPECT_EQ(key.size(), 13);
    EXPECT_TRUE(key.startsWith(QLatin1Char('S'))) << key.toStdString();
    list.query.CancelRecord();

    Exec("DELETE FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID LIKE '2026%'");
    RecordList first(First(), &owner, QString(), true);
    first.query.AppendRecord();
    EXPECT_EQ(first.query.FieldByName("DEMAND_ID")->AsString(), QStringLiteral("2026000001"));
    EXPECT_EQ(first.query.FieldByName("DEMAND_RECORD_ID")->AsString().size(), 12);
    first.query.CancelRecord();

    RecordList typed(Second(), &owner, QString(), false);
    typed.query.AppendRecord();
    EXPECT_EQ(typed.query.FieldByName("TRUCK_ID")->AsString(), QString());
    typed.query.CancelRecord();
}

namespace {

class LayoutReset : public ServiceTest {
protected:
    LayoutReset() {
        Exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('0002', '李四', '有效'), "
             "('0003', '王五', '停用'), ('0004', '赵六', NULL)");
        for (const TRecordKindProfile* kind : {&First(), &Second()})
            for (const QString& table : kind->FieldLayoutTables() + QStringList{kind->FileLayoutTable})
                Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                                    "('0001', 'F', 'G', 'A', 10), ('0003', 'F', 'G', 'A', 10)")
                         .arg(table));
        Exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
             "('0003', 'ClientDemandForm', 'DBGrid1', 'X'), ('0003', 'ClientForm', 'DBGrid1', 'X')");
        grid.FormName = QStringLiteral("ClientDemandForm");
        grid.LayoutTable = QStringLiteral("SYS_CLIENT_DBGRID_TABLE");
        grid.setObjectName(QStringLiteral("DBGrid1"));
    }
    QStringList Marks() {
        auto rows = QXFun::OpenSql(t.Name(), QStringLiteral("SELECT USE_ID || ' ' || DBGRID_NAME AS M FROM "
                                                            "SYS_DBGRID_UPDATE_TABLE ORDER BY USE_ID, DBGRID_NAME"));
        QStringList out;
        for (rows->First(); !rows->Eof(); rows->Next()) out << rows->FieldByName("M")->AsString();
        return out;
    }
    TQXNDBGrid grid;
};

}  // namespace

TEST_F(LayoutReset, DropsTheFieldLayoutsOfAllUsersAndMarksTheActiveOnes) {
    Exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('0001', 'GDEMAND_SHOW_NAME')");
    ASSERT_TRUE(RecordKind::ResetKindLayouts(First(), &grid, RecordKind::TResetCaller::List));
    EXPECT_TRUE(rec->entries.isEmpty());
    for (const QString& table : First().FieldLayoutTables()) EXPECT_EQ(Count(table), 0) << table.toStdString();
    // The document list does not follow the fields; the other kind is not touched.
    EXPECT_EQ(Count(First().FileLayoutTable), 2);
    for (const QString& table : Second().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    // The calling grid's own layout, for every user, and nothing else of its table.
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE", "FORM_NAME = 'ClientDemandForm'"), 0);
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE"), 1);
    // Only "有效" users; a user marked before keeps one mark.
    EXPECT_EQ(Marks(), (QStringList{"0001 GDEMAND_SHOW_NAME", "0002 GDEMAND_SHOW_NAME"}));
    // From the list window the side-list mark only.
    EXPECT_TRUE(RecordKind::State(First()).SideListMark);
    EXPECT_FALSE(RecordKind::State(First()).ListMark);
    EXPECT_TRUE(RecordKind::ConsumeSideListMark(First()));
    EXPECT_FALSE(RecordKind::ConsumeSideListMark(First()));
}

TEST_F(LayoutReset, FromASideListBothMarksRiseAndTheSecondKindRunsTheSameWay) {
    ASSERT_TRUE(RecordKind::ResetKindLayouts(Second(), nullptr, RecordKind::TResetCaller::SideList));
    for (const QString& table : Second().FieldLayoutTables()) EXPECT_EQ(Count(table), 0) << table.toStdString();
    for (const QString& table : First().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    EXPECT_EQ(Count(Second().FileLayoutTable), 2);
    EXPECT_EQ(Marks(), (QStringList{"0001 GTRUCK_SHOW_NAME", "0002 GTRUCK_SHOW_NAME"}));
    EXPECT_TRUE(RecordKind::ConsumeListMark(Second()));
    EXPECT_TRUE(RecordKind::ConsumeSideListMark(Second()));
    EXPECT_FALSE(RecordKind::State(First()).SideListMark);
}

TEST_F(LayoutReset, WithoutAnActiveUserNothingIsMarked) {
    Exec("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用'");
    ASSERT_TRUE(RecordKind::ResetKindLayouts(First(), &grid, RecordKind::TResetCaller::List));
    EXPECT_TRUE(Marks().isEmpty());
    EXPECT_EQ(Count(First().ListLayoutTable), 0);
}

TEST_F(LayoutReset, AFailingStepRollsEverythingBackAndIsShown) {
    Exec("CREATE TRIGGER refuse_mark BEFORE INSERT ON SYS_DBGRID_UPDATE_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(RecordKind::ResetKindLayouts(First(), &grid, RecordKind::TResetCaller::SideList));
    EXPECT_EQ(rec->Texts(), QStringList{"恢复默认显示设置过程发生错误"});
    for (const QString& table : First().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE"), 2);
    EXPECT_FALSE(RecordKind::State(First()).SideListMark);
    EXPECT_FALSE(RecordKind::State(First()).ListMark);
}

TEST_F(LayoutReset, AMarkedUsersLaterLayoutsGoAtTheirNextStartAnInactiveUsersStay) {
    ASSERT_TRUE(RecordKind::ResetKindLayouts(First(), &grid, RecordKind::TResetCaller::List));
    // Written after the reset, before each user's next start.
    for (const QString& table : First().FieldLayoutTables())
        Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                            "('0001', 'F', 'G', 'B', 10), ('0003', 'F', 'G', 'B', 10)")
                 .arg(table));
    MainFormRules::ResetMarkedLayouts(t.Db(), QStringLiteral("0001"));
    MainFormRules::ResetMarkedLayouts(t.Db(), QStringLiteral("0003"));
    for (const QString& table : First().FieldLayoutTables()) {
        EXPECT_EQ(Count(table, "USE_ID = '0001'"), 0) << table.toStdString();
        EXPECT_EQ(Count(table, "USE_ID = '0003'"), 1) << table.toStdString();
    }
    EXPECT_EQ(Marks(), QStringList{"0002 GDEMAND_SHOW_NAME"});
}
