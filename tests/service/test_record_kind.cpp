/*
 * Checks the rules behind the two record kinds: titles, default field rows, known columns,
 * automatic numbers and the reset of saved grid layouts. Most tests take a TKindCase and run once
 * per kind, reading table and column names from the profile. They also look at the other kind
 * after an action, to prove that its rows and state were left alone. The layout tests use a
 * further fixture that stores users and layouts first, then follow a reset from the deleted rows
 * through the per-user marks to the clean-up at a user's next start.
 */
#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "service/RecordKindProfileUnit.h"
#include "shell/MainFormRules.h"

#include "platform/db/EngineError.h"

#include <QWidget>

#include <algorithm>

namespace {


// The field table's rows as "FIELD_NAME display type find width/display order".
QStringList FieldRows(ServiceTest& t, const TRecordKindProfile& kind) {
    // The expected lists end with order 21 after 5, so the sorting must be numeric; as text, 21
    // would come between 2 and 3.
    auto rows = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    QStringList out;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto v = [&rows](const char* c) { return rows->FieldByName(QLatin1String(c))->AsString(); };
        // The number row of the first kind becomes "DEMAND_ID 回访编号 String T 20/13 1 []": width 20,
        // display width 13, order 1. The brackets make an empty order type visible.
        out << QStringLiteral("%1 %2 %3 %4 %5/%6 %7 [%8]")
                   .arg(v("FIELD_NAME"), v("FIELD_DISPLAY_NAME"), v("FIELD_TYPE"), v("FIELD_FIND_TYPE"),
                        v("FIELD_WIDTH"), v("FIELD_DISPLAY_WIDTH"), v("FIELD_ORDER"), v("FIELD_ORDER_TYPE"));
    }
    Q_UNUSED(t);
    return out;
}

// What the kinds' tests expect where the kinds differ.
struct TKindCase {
    // Becomes the last part of the test name through KindName, so it has to be unique and made of
    // characters a test name may have.
    const char* name;
    // The kinds are held as functions and not as references, so building this static table does
    // not call into the profiles before the program has started.
    const TRecordKindProfile& (*kind)();
    const TRecordKindProfile& (*other)();
    QStringList seeds;
};

// The tests receive pointers into this array, which lives as long as the program. `kind` and
// `other` are crossed in the two entries, so what one run changes the other run watches.
const TKindCase kKindCases[] = {
    {"First", &FirstKindProfile, &SecondKindProfile,
     {"DEMAND_ID 回访编号 String T 20/13 1 []", "DEMAND_DATE_TIME 回访时间 String D 17/17 2 []",
      "TRANSACT_DATE_TIME 结束时间 String D 17/17 3 []", "DEMAND_TEXT_FIELD1 客户反馈 String T 50/40 4 []",
      "DEMAND_TEXT_FIELD2 处理结果 String T 50/40 5 []", "DEMAND_TEXT_NOTE 备注 String T 160/80 21 []"}},
    // Five rows, no end time.
    {"Second", &SecondKindProfile, &FirstKindProfile,
     {"TRUCK_ID 投诉编号 String T 20/13 1 []", "TRUCK_DATE_TIME 投诉时间 String D 17/17 2 []",
      "TRUCK_TEXT_FIELD1 投诉原因 String T 50/40 3 []", "TRUCK_TEXT_FIELD2 处理结果 String T 50/40 5 []",
      "TRUCK_TEXT_NOTE 备注 String T 160/80 21 []"}},
};

std::string KindName(const ::testing::TestParamInfo<const TKindCase*>& info) { return info.param->name; }

class RecordKindTest : public ServiceTest {};

// The profile-written tests, run over each kind.
class EachKind : public ServiceTest, public ::testing::WithParamInterface<const TKindCase*> {
protected:
    const TRecordKindProfile& Kind() const { return GetParam()->kind(); }
    const TRecordKindProfile& Other() const { return GetParam()->other(); }
    // The row is keyed by the profile's group and program, so the same call can store the title
    // for the kind under test or a decoy for the other one.
    void StoreTitleRow(const TRecordKindProfile& kind, const QString& name) {
        Exec("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (?, ?, ?)",
             {kind.ManageGroup, kind.ManageProgram, name});
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothKinds, EachKind,
                         ::testing::Values(&kKindCases[0], &kKindCases[1]), KindName);

// Runs stored module names through ReadTitle. The ending 资料管理 is cut off, a name without it is
// taken whole, and an empty name or a missing row gives the kind's default.
TEST_P(EachKind, TheTitleIsReadFromTheKindsModuleRow) {
    struct Case {
        const char* stored;  // nullptr: no row
        const char* title;   // nullptr: the kind's default
    };
    const Case cases[] = {
        {"售后回访资料管理", "售后回访"},
        {"投诉单资料管理", "投诉单"},
        {"回访记录", "回访记录"},  // no suffix: the whole name
        {"", nullptr},
        {nullptr, nullptr},
    };
    EXPECT_EQ(Kind().DefaultTitle, GetParam()->kind == &FirstKindProfile ? "客户回访" : "客户投诉");
    for (const Case& c : cases) {
        // Removes the rows of both kinds before each case, since a row left from the case before
        // would hide the missing one.
        Exec("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID IN (4, 5)");
        // The other kind's row is never read for this one.
        StoreTitleRow(Other(), QStringLiteral("别项资料管理"));
        if (c.stored) StoreTitleRow(Kind(), QString::fromUtf8(c.stored));
        EXPECT_EQ(RecordKind::ReadTitle(Kind()), c.title ? QString::fromUtf8(c.title) : Kind().DefaultTitle)
            << (c.stored ? c.stored : "no row");
        EXPECT_EQ(RecordKind::ReadTitle(Other()), QStringLiteral("别项"));
    }
    // The profile holds pointers to members of RunContext, so `RunContext.*Other().Title` is the
    // other kind's own title field. Its value is copied here to compare after SetTitle.
    const QString otherTitle = RunContext.*Other().Title;
    // One call must fill three texts: the bare title and the captions made from it for management
    // and for the report.
    RecordKind::SetTitle(Kind(), QStringLiteral("售后回访"));
    EXPECT_EQ(RunContext.*Kind().Title, QStringLiteral("售后回访"));
    EXPECT_EQ(RunContext.*Kind().ManageCaption, QStringLiteral("售后回访资料管理"));
    EXPECT_EQ(RunContext.*Kind().ReportCaption, QStringLiteral("售后回访资料统计报表"));
    EXPECT_EQ(RunContext.*Other().Title, otherTitle);
    (RunContext.*Kind().Title).clear();
    // Title falls back to the default when the stored one is empty, so callers get a usable name
    // even before one has been read.
    EXPECT_EQ(RecordKind::Title(Kind()), Kind().DefaultTitle);
}

// The result tells whether rows were written. The second call must answer false and change
// nothing, which makes seeding at each start harmless.
TEST_P(EachKind, AnEmptyFieldTableIsSeededOnceWithTheKindsRows) {
    EXPECT_TRUE(RecordKind::SeedFieldTable(Kind()));
    EXPECT_EQ(FieldRows(*this, Kind()), GetParam()->seeds);
    EXPECT_FALSE(RecordKind::SeedFieldTable(Kind()));
    EXPECT_EQ(FieldRows(*this, Kind()), GetParam()->seeds);
    // The other kind's table is its own.
    EXPECT_EQ(Count(Other().FieldTable), 0);
}

TEST_P(EachKind, ATableWithAnyRowIsLeftAlone) {
    SetFields(Kind(), {{Kind().NoteColumn.toUtf8().constData(), "说明", "T", "21"}});
    EXPECT_FALSE(RecordKind::SeedFieldTable(Kind()));
    EXPECT_EQ(Count(Kind().FieldTable), 1);
    // Even a row the catalogue does not know counts.
    SetFields(Kind(), {{"NO_SUCH_COLUMN", "怪", "T", "4"}});
    // SetFields has replaced the former row, so the count of 1 below is this unknown column alone.
    // The test for emptiness counts rows and does not ask whether they make sense.
    EXPECT_FALSE(RecordKind::SeedFieldTable(Kind()));
    EXPECT_EQ(Count(Kind().FieldTable), 1);
}

TEST_P(EachKind, SeedingThatFailsLeavesTheTableEmpty) {
    // The note, the last row, cannot be written: no part configuration
    // without it may stay, or it would never be completed.
    Exec(QStringLiteral("CREATE TRIGGER refuse_note BEFORE INSERT ON %1 WHEN NEW.FIELD_NAME = '%2' "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
             .arg(Kind().FieldTable, Kind().NoteColumn));
    // For the first kind five rows go in before the note fails. The count of zero afterwards shows
    // that they are written as one unit and undone together.
    EXPECT_THROW(RecordKind::SeedFieldTable(Kind()), db::EDBEngineError);
    EXPECT_EQ(Count(Kind().FieldTable), 0);
    Exec("DROP TRIGGER refuse_note");
    // With the trigger gone the same call succeeds, which works because the failed attempt left
    // the table empty and not half filled.
    EXPECT_TRUE(RecordKind::SeedFieldTable(Kind()));
    EXPECT_EQ(Count(Kind().FieldTable), GetParam()->seeds.size());
}

// The match is exact and case-sensitive: "Date" gives D, but "date" falls to C like any unknown or
// empty type. Both number types share N.
TEST_F(RecordKindTest, FieldTypeLetters) {
    const std::pair<const char*, const char*> cases[] = {{"String", "C"}, {"Integer", "N"}, {"Float", "N"},
                                                         {"Date", "D"},   {"", "C"},        {"date", "C"},
                                                         {"Memo", "C"}};
    for (const auto& [type, letter] : cases)
        EXPECT_EQ(RecordKind::FieldTypeLetter(QLatin1String(type)), QLatin1String(letter)) << type;
}

// Tests the edges of the numbered columns: text 12 is known and 13 is not, number value 4 is known
// and 5 is not. The end moment is known for both kinds, even though the second one seeds no row
// for it.
TEST_P(EachKind, TheCatalogueKnowsTheKindsColumnsOnly) {
    const TRecordKindProfile& k = Kind();
    for (const QString& known : {k.NumberColumn, k.StartMoment, k.EndMoment, k.DateColumn(2), k.TextColumn(12),
                                 k.NumberValueColumn(4), k.NoteColumn})
        EXPECT_TRUE(k.IsColumn(known)) << known.toStdString();
    // The start is configured as a moment, so its bare date column is not in the catalogue. Names
    // must match as a whole and in case; lower case or appended text makes them unknown.
    for (const QString& unknown :
         {k.StartDate, k.TextColumn(13), k.NumberValueColumn(5), Other().NumberColumn, Other().EndMoment,
          QStringLiteral("STATUS"), QStringLiteral("CLIENT_NAME"), QStringLiteral("X"), k.NumberColumn.toLower(),
          k.NumberColumn + QStringLiteral("; DROP TABLE X")})
        EXPECT_FALSE(k.IsColumn(unknown)) << unknown.toStdString();
    // Captions are read for the kind's columns only.
    SetFields(k, {{k.NumberColumn.toUtf8().constData(), "单号", "T", "1"}, {"BOGUS", "怪", "T", "4"}});
    RecordKind::ReadFieldCaptions(k);
    EXPECT_EQ(RecordKind::NumberCaption(k), QStringLiteral("单号"));
    EXPECT_FALSE(RecordKind::State(k).FieldCaptions.contains(QStringLiteral("BOGUS")));
    // Captions are kept per kind, so reading them for one must leave the other without any.
    EXPECT_TRUE(RecordKind::NumberCaption(Other()).isEmpty());
}

// The next number is the highest of the current year plus one: 2026000004 gives 2026000005. The
// higher number of the next year, the one of the year before and the other kind's 2026000044 must
// not count.
TEST_P(EachKind, NumbersCountWithinTheYearAndKeysCarryTheirPrefix) {
    const TRecordKindProfile& k = Kind();
    // Declared before the lists and so destroyed after them, which keeps the owner valid for their
    // whole life.
    QWidget owner;
    AddRecord(k, "K1", "C1", "2025000009");
    AddRecord(k, "K2", "C1", "2026000004");
    AddRecord(k, "K3", "C1", "2027000001");
    // The other kind's numbers count for it alone.
    AddRecord(Other(), "K4", "C1", "2026000044");
    RecordList list(k, &owner, QStringLiteral("S"), true);
    list.query.AppendRecord();
    EXPECT_EQ(list.query.FieldByName(k.NumberColumn)->AsString(), QStringLiteral("2026000005"));
    EXPECT_EQ(list.query.FieldByName("STATUS")->AsString(), QStringLiteral("未审核"));
    EXPECT_EQ(list.query.FieldByName("CREATE_NAME")->AsString(), QStringLiteral("张三"));
    const QString key = list.query.FieldByName(k.KeyColumn)->AsString();
    // The length of 13 is the prefix S followed by 12 digits. The list without a prefix further
    // down gets the 12 digits alone.
    EXPECT_EQ(key.size(), 13);
    EXPECT_TRUE(key.startsWith(QLatin1Char('S'))) << key.toStdString();
    // Gives up the new row, so it is not stored and cannot count when the next list looks for its
    // number.
    list.query.CancelRecord();

    Exec(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE '2026%'").arg(k.RecordTable, k.NumberColumn));
    RecordList first(k, &owner, QString(), true);
    first.query.AppendRecord();
    // With no number of this year left, counting starts at 1, although the rows of the years
    // before and after are still there.
    EXPECT_EQ(first.query.FieldByName(k.NumberColumn)->AsString(), QStringLiteral("2026000001"));
    const QString digits = first.query.FieldByName(k.KeyColumn)->AsString();
    EXPECT_EQ(digits.size(), 12);
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) << digits.toStdString();
    first.query.CancelRecord();

    RecordList typed(k, &owner, QString(), false);
    typed.query.AppendRecord();
    // With automatic numbering off, an append leaves the number empty for the user to type.
    EXPECT_EQ(typed.query.FieldByName(k.NumberColumn)->AsString(), QString());
    typed.query.CancelRecord();
}

TEST_P(EachKind, TheNumberingSwitchIsTheKindsOwn) {
    // The two switches are set to opposite values, so reading the wrong kind's setting would fail
    // both checks.
    SetSetting(Kind().NumberingSwitch, QStringLiteral("是"));
    SetSetting(Other().NumberingSwitch, QStringLiteral("否"));
    EXPECT_TRUE(RecordKind::NumberingOn(Kind()));
    EXPECT_FALSE(RecordKind::NumberingOn(Other()));
}

namespace {

class LayoutReset : public EachKind {
protected:
    // Gives the layout tables of both kinds two rows, one of user 0001 and one of the stopped user
    // 0003. The users cover the states active, stopped and null, so the counts tell whose rows
    // went and who was marked.
    LayoutReset() {
        Exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('0002', '李四', '有效'), "
             "('0003', '王五', '停用'), ('0004', '赵六', NULL)");
        for (const TRecordKindProfile* kind : {&FirstKindProfile(), &SecondKindProfile()})
            for (const QString& table : kind->FieldLayoutTables() + QStringList{kind->FileLayoutTable})
                Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                                    "('0001', 'F', 'G', 'A', 10), ('0003', 'F', 'G', 'A', 10)")
                         .arg(table));
        // Both rows have the same grid name and user and differ in the form name, so a delete that
        // ignores the form would take one row too many.
        Exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
             "('0003', 'ClientDemandForm', 'DBGrid1', 'X'), ('0003', 'ClientForm', 'DBGrid1', 'X')");
        // Form name, layout table and object name together identify the grid's stored layout. They
        // match the first of the two rows above.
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
    // Builds the expected marks in the form Marks returns, a user id, a blank and the kind's mark.
    // The ids must be passed in ascending order, as Marks sorts by user.
    QStringList MarksOf(const QStringList& users) const {
        QStringList out;
        for (const QString& u : users) out << u + QLatin1Char(' ') + Kind().ResetMark;
        return out;
    }
    TQXNDBGrid grid;
};

}  // namespace

// Tests written for EachKind are not inherited by this fixture, and its own tests need an
// instantiation of their own to run.
INSTANTIATE_TEST_SUITE_P(BothKinds, LayoutReset, ::testing::Values(&kKindCases[0], &kKindCases[1]), KindName);

TEST_P(LayoutReset, DropsTheFieldLayoutsOfAllUsersAndMarksTheActiveOnes) {
    EXPECT_EQ(Kind().ResetMark, GetParam()->kind == &FirstKindProfile ? "GDEMAND_SHOW_NAME" : "GTRUCK_SHOW_NAME");
    // User 0001 starts with a mark already set. The later comparison expects it once, so the reset
    // must not add a second one.
    Exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('0001', ?)", {Kind().ResetMark});
    ASSERT_TRUE(RecordKind::ResetKindLayouts(Kind(), &grid, RecordKind::TResetCaller::List));
    EXPECT_TRUE(rec->entries.isEmpty());
    for (const QString& table : Kind().FieldLayoutTables()) EXPECT_EQ(Count(table), 0) << table.toStdString();
    // The document list does not follow the fields; the other kind is not touched.
    EXPECT_EQ(Count(Kind().FileLayoutTable), 2);
    for (const QString& table : Other().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    // The calling grid's own layout, for every user, and nothing else of its table.
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE", "FORM_NAME = 'ClientDemandForm'"), 0);
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE"), 1);
    // Only "有效" users; a user marked before keeps one mark.
    EXPECT_EQ(Marks(), MarksOf({"0001", "0002"}));
    // From the list window the side-list mark only.
    EXPECT_TRUE(RecordKind::State(Kind()).SideListMark);
    EXPECT_FALSE(RecordKind::State(Kind()).ListMark);
    // Consuming reads the mark and lowers it in one step, hence true and then false. A side list
    // therefore reacts once to each reset.
    EXPECT_TRUE(RecordKind::ConsumeSideListMark(Kind()));
    EXPECT_FALSE(RecordKind::ConsumeSideListMark(Kind()));
}

TEST_P(LayoutReset, FromASideListBothMarksRise) {
    // The null grid means that no calling grid's own layout has to be dropped; the rest of the
    // reset runs as before.
    ASSERT_TRUE(RecordKind::ResetKindLayouts(Kind(), nullptr, RecordKind::TResetCaller::SideList));
    for (const QString& table : Kind().FieldLayoutTables()) EXPECT_EQ(Count(table), 0) << table.toStdString();
    for (const QString& table : Other().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    EXPECT_EQ(Count(Kind().FileLayoutTable), 2);
    EXPECT_EQ(Marks(), MarksOf({"0001", "0002"}));
    EXPECT_TRUE(RecordKind::ConsumeListMark(Kind()));
    EXPECT_TRUE(RecordKind::ConsumeSideListMark(Kind()));
    EXPECT_FALSE(RecordKind::State(Other()).SideListMark);
    EXPECT_FALSE(RecordKind::State(Other()).ListMark);
}

// Having no one to mark is not a failure: the reset still succeeds and the layouts are still
// deleted.
TEST_P(LayoutReset, WithoutAnActiveUserNothingIsMarked) {
    Exec("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用'");
    ASSERT_TRUE(RecordKind::ResetKindLayouts(Kind(), &grid, RecordKind::TResetCaller::List));
    EXPECT_TRUE(Marks().isEmpty());
    EXPECT_EQ(Count(Kind().ListLayoutTable), 0);
}

// The trigger lets the reset fail when it writes the marks for the users. The full counts show
// that deletions belong to the same transaction, and the marks in memory may rise only when it has
// succeeded.
TEST_P(LayoutReset, AFailingStepRollsEverythingBackAndIsShown) {
    Exec("CREATE TRIGGER refuse_mark BEFORE INSERT ON SYS_DBGRID_UPDATE_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(RecordKind::ResetKindLayouts(Kind(), &grid, RecordKind::TResetCaller::SideList));
    EXPECT_EQ(rec->Texts(), QStringList{"恢复默认显示设置过程发生错误"});
    for (const QString& table : Kind().FieldLayoutTables()) EXPECT_EQ(Count(table), 2) << table.toStdString();
    EXPECT_EQ(Count("SYS_CLIENT_DBGRID_TABLE"), 2);
    EXPECT_FALSE(RecordKind::State(Kind()).SideListMark);
    EXPECT_FALSE(RecordKind::State(Kind()).ListMark);
}

// A user's session may write its old layouts back after the reset. The stored mark makes the next
// start delete them again, and this test plays that through for a marked and an unmarked user.
TEST_P(LayoutReset, AMarkedUsersLaterLayoutsGoAtTheirNextStartAnInactiveUsersStay) {
    ASSERT_TRUE(RecordKind::ResetKindLayouts(Kind(), &grid, RecordKind::TResetCaller::List));
    // Written after the reset, before each user's next start.
    for (const QString& table : Kind().FieldLayoutTables())
        Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                            "('0001', 'F', 'G', 'B', 10), ('0003', 'F', 'G', 'B', 10)")
                 .arg(table));
    MainFormRules::ResetMarkedLayouts(t.Db(), QStringLiteral("0001"));
    MainFormRules::ResetMarkedLayouts(t.Db(), QStringLiteral("0003"));
    for (const QString& table : Kind().FieldLayoutTables()) {
        EXPECT_EQ(Count(table, "USE_ID = '0001'"), 0) << table.toStdString();
        // User 0003 got no mark because of the stopped state, so the start has nothing to act on
        // and the later row stays.
        EXPECT_EQ(Count(table, "USE_ID = '0003'"), 1) << table.toStdString();
    }
    // The other kind's layouts of the marked user are not this mark's.
    for (const QString& table : Other().FieldLayoutTables()) EXPECT_EQ(Count(table, "USE_ID = '0001'"), 1);
    // The mark of 0001 has been used up by that user's start, while 0002 has not started yet and
    // keeps its own.
    EXPECT_EQ(Marks(), MarksOf({"0002"}));
}
