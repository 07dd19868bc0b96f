/*
 * Opens queries on a small table and checks what the open brings with it: the statement made from
 * a table name, the order of handlers, grid layout, display formats, the row count note, rights,
 * and the switching of buttons and controls. The fixture gives each test a table of two rows and a
 * closed query that knows only the table's name. A test attaches its grid, data source or
 * descriptions and then calls OpenQuery, which applies them. A ScopedRecorder collects the
 * prompts, so a refusal is checked both by its EAbort and by its text. The count note tests need
 * far more rows and build their own tables.
 */
#include "TestSupport.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "core/QXSearchUnit.h"
#include "platform/db/DataSource.h"
#include "platform/Tag.h"

#include <QAction>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A grid as the query sees it: stored rows to hand out, calls recorded.
class FakeGrid : public TQXGridLink {
public:
    // Hands out the member widget, so a test can disable it beforehand and see whether the query
    // enabled it again.
    QWidget* GridWidget() override { return &widget; }
    void LoadStoredLayout() override { log << "load"; }
    QList<QPair<QString, int>> StoredColumns() const override { return stored; }
    // Deletions go into a list of their own, so log keeps nothing but the order of the other
    // calls.
    void DeleteStoredColumn(const QString& f) override { deleted << f; }
    // Each direction has its own word, so a comparison of the log shows that tracking went off
    // first and came back on.
    void SetTrackWidths(bool on) override { log << (on ? "track" : "notrack"); }
    void ApplyFieldsData() override { log << "apply"; }
    void MarkNotLaidOut() override { log << "unlaid"; }
    // Answers from the flag below, which starts false. A test that expects "sums" in the log has
    // to set it before the action.
    bool FooterSumsActive() const override { return footerSums; }
    void RecalculateFooterSums() override { log << "sums"; }
    bool footerSums = false;
    QWidget widget;
    // Pairs of field name and width in pixels, which the query turns into character widths when it
    // opens.
    QList<QPair<QString, int>> stored;
    QStringList deleted, log;
};

// The members are built in the order database, window, query and destroyed in reverse, so the
// query goes first, while its window and its database still exist.
class QueryOpen : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, and GoogleTest then skips the test body, so no test runs on a
    // half-built table.
    void SetUp() override {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "CREATE TABLE QX_T (T_ID VARCHAR(16) PRIMARY KEY, T_NAME VARCHAR(20), "
                                   "AMOUNT REAL, T_DATE DATETEXT, STATUS VARCHAR(6))"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_T VALUES ('1', 'one', 1234.5, '2026-01-02', '未审核')"));
        // This row is verified and the first is not, which the status rule in the handler test
        // depends on.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_T VALUES ('2', 'two', 2, '2026-01-03', '已审核')"));
        q.SetTableName("QX_T");
    }
    // Describes four of the five columns. STATUS has no description, and StoredLayoutRules uses
    // that to see an undescribed field hidden.
    TFieldsDataArray Descriptions() {
        TFieldsDataArray a(4);
        // The last argument is the width. 8 is taken as it stands, while the zeros below leave the
        // width to the query: DisplayFormatsFromDescriptions expects 13 for AMOUNT and 10 for
        // T_DATE.
        a[0] = Desc("T_ID", "编号", 8);
        a[1] = Desc("T_NAME", "名称", 0);
        a[2] = Desc("AMOUNT", "金额", 0);
        a[2].FieldKind = "N";
        a[2].FooterKind = "@Sum";
        a[3] = Desc("T_DATE", "日期", 0);
        a[3].FieldKind = "D";
        // All descriptions start visible, so a field found hidden later was hidden by the query or
        // by the test itself.
        for (TFieldsData& d : a) d.Visible = true;
        return a;
    }
    TestDatabase t;
    QWidget window;
    TQXQuery q{&window};
};

}  // namespace

TEST_F(QueryOpen, TableNameSetsTheStatement) {
    // The comparison is exact, so the double blanks around the star and after FROM belong to the
    // expected text.
    EXPECT_EQ(q.SQLText(), "SELECT  *  FROM  QX_T");
    q.OpenQuery();
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(QueryOpen, WindowHandlersRunAfterTheQuerysAndLateOnesAreNotChained) {
    QStringList log;
    q.AfterScroll = [&](db::DataSet&) { log << "scroll"; };
    q.BeforeEdit = [&](db::DataSet&) { log << "edit"; };
    q.OpenQuery();  // the opening scroll stays silent; then one call
    EXPECT_EQ(log, QStringList{"scroll"});
    q.OpenQuery();  // already open: only the after-scroll call
    EXPECT_EQ(log, (QStringList{"scroll", "scroll"}));
    // Moves to row "two" and logs the third scroll. The old value "two" and the status rule below
    // both rely on standing here.
    q.Next();
    EXPECT_EQ(log.size(), 3);
    // The query's own before-edit (status rules, check old values) ran too.
    TCheckDataArray checks(1);
    checks[0].TriggerField = "T_NAME";
    checks[0].SelectText = "SELECT T_ID FROM QX_T WHERE ";
    checks[0].Fields[0] = CheckField("T_NAME", "T_NAME");
    q.SetCheckData(checks);
    q.EditRecord();
    EXPECT_EQ(log.back(), "edit");
    // The query writes the old value into the elements that this array shares with it, so its own
    // before-edit can be observed from outside.
    EXPECT_EQ(checks[0].Fields[0].OldValue, "two");
    // Ends the edit, so that the EditRecord further down starts from browsing and calls the
    // before-edit handler again.
    q.CancelRecord();
    // Assigned after the first open: replaces the query's handler.
    q.ActiveStatus = true;
    q.SetStatusEditValue("未审核");
    q.BeforeEdit = [&](db::DataSet&) { log << "late"; };
    q.EditRecord();  // row "two" is verified, but the late handler skips the rule
    EXPECT_EQ(log.back(), "late");
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
}

TEST_F(QueryOpen, MasterOpeningClosesTheDetail) {
    TQXQuery detail(&window);
    detail.SetTableName("QX_T");
    detail.OpenQuery();
    q.QyDetail = &detail;
    FakeGrid grid;
    // The grid is attached after the detail was opened, so its log holds nothing from that opening
    // and "unlaid" must come from the master's.
    detail.DBNGride = &grid;
    q.OpenQuery();
    EXPECT_FALSE(detail.Active());
    EXPECT_TRUE(grid.log.contains("unlaid"));
}

TEST_F(QueryOpen, StoredLayoutRules) {
    FakeGrid grid;
    q.DBNGride = &grid;
    TFieldsDataArray a = Descriptions();
    // A footer with fixed text, not a sum. T_NAME and AMOUNT both get 9 pixels and end at width 0,
    // but AMOUNT stays visible because its footer is "@Sum", while T_NAME is hidden.
    a[1].FooterKind = "合计";
    q.SetFieldsData(a);
    // 10 px -> 2 characters; 9 px hides unless the footer is a sum/count;
    // a description without a stored row is hidden.
    grid.stored = {{"T_ID", 10}, {"T_NAME", 9}, {"AMOUNT", 9}};
    q.OpenQuery();
    // The results are read from the array given to SetFieldsData, because the query works on the
    // same elements.
    EXPECT_EQ(a[0].Width, 2);
    EXPECT_TRUE(a[0].Visible);
    EXPECT_EQ(a[1].Width, 0);
    EXPECT_FALSE(a[1].Visible);
    EXPECT_EQ(a[2].Width, 0);
    EXPECT_TRUE(a[2].Visible);
    EXPECT_FALSE(a[3].Visible);
    // Only the row of the column hidden for its width is deleted. AMOUNT keeps its row, and T_DATE
    // had none.
    EXPECT_EQ(grid.deleted, QStringList{"T_NAME"});
    // The stored layout is loaded first, width tracking is switched off and on again, and the
    // field data is applied last.
    EXPECT_EQ(grid.log, (QStringList{"load", "notrack", "track", "apply"}));
    EXPECT_FALSE(q.FieldByName("T_NAME")->Visible());
    EXPECT_FALSE(q.FieldByName("STATUS")->Visible());  // named by no description
}

TEST_F(QueryOpen, DisplayFormatsFromDescriptions) {
    TFieldsDataArray a = Descriptions();
    // Width -1 wins over Visible = false: the field stays visible, with a display width of 0.
    a[1].Width = -1;
    a[1].Visible = false;
    q.SetFieldsData(a);
    q.OpenQuery();
    db::Field* amount = q.FieldByName("AMOUNT");
    EXPECT_EQ(amount->DisplayWidth(), 13);
    EXPECT_EQ(amount->DisplayText(), "1234.5");
    EXPECT_EQ(amount->DisplayLabel(), "金额");
    EXPECT_EQ(q.FieldByName("T_DATE")->DisplayWidth(), 10);
    EXPECT_EQ(q.FieldByName("T_ID")->DisplayWidth(), 8);
    EXPECT_TRUE(q.FieldByName("T_NAME")->Visible());  // -1 keeps it with width 0
    EXPECT_EQ(q.FieldByName("T_NAME")->DisplayWidth(), 0);
    // A change made to the shared array afterwards is seen by the query.
    a[0].DisplayName = "新编号";
    // Labels are set while opening, and OpenQuery on an open query does not open it again, so the
    // query is closed first. SetFieldsData is not needed a second time.
    q.CloseQuery();
    q.OpenQuery();
    EXPECT_EQ(q.FieldByName("T_ID")->DisplayLabel(), "新编号");
}

TEST_F(QueryOpen, FailingOpenPromptsAndAborts) {
    ScopedRecorder rec;
    q.SetSQLText("SELECT * FROM NO_SUCH_TABLE");
    // The engine's error does not reach the caller. The query shows its own prompt and throws
    // EAbort in its place.
    EXPECT_THROW(q.OpenQuery(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"数据库操作过程发生错误"});
    EXPECT_FALSE(q.Active());
    // The failing open must also undo its disabling of the controls, or those bound to the query
    // would no longer follow it.
    EXPECT_FALSE(q.ControlsDisabled());
}

TEST(QueryCountNote, ShownFromTheCapOnCountingTheUnchangedStatement) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE BIG (N INTEGER, NAME TEXT)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 261632) "
                               "INSERT INTO BIG SELECT x, CASE WHEN x = 1 THEN 'low' ELSE 'Low' END FROM c"));
    // AND binds before OR, so the statement finds the "Low" rows up to the limit plus row 1. For
    // 261631 that is 261630 + 1 rows, one below the cap, with no note. For 261632 it is 261631 +
    // 1, which reaches the cap and brings the note.
    for (int rows : {261631, 261632}) {
        ScopedRecorder rec;
        TQXQuery q;
        q.CountField = "N";
        // The quoted value keeps its case: an upper-cased statement would
        // count differently.
        q.SetSQLText("SELECT * FROM BIG WHERE N <= :LIMIT AND NAME <> 'low' OR N = 1 ORDER BY N");
        // The limit is a bound parameter, so the count has to receive it too in order to arrive at
        // the same total.
        q.SetParam("LIMIT", rows);
        q.OpenQuery();
        if (rows == 261631) {
            EXPECT_TRUE(rec->entries.isEmpty());
        } else {
            EXPECT_EQ(rec->Texts(), QStringList{"记录总数是：261632,\n\r实际显示记录数量是：261632。"});
        }
    }
}

TEST(QueryCountNote, QualifiedOrUnknownCountFieldNeverStopsTheOpen) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE BIG (ID INTEGER, NAME TEXT)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE KIND (ID INTEGER, NOTE TEXT)"));
    // Eight rows more than the cap of 261632, so the total in the note, 261640, differs from the
    // number of rows shown.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 261640) "
                               "INSERT INTO BIG SELECT x, 'n' FROM c"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO KIND VALUES (1, 'one')"));
    const char* joined = "SELECT A.ID, A.NAME, B.NOTE FROM BIG A LEFT JOIN KIND B ON B.ID = A.ID ORDER BY A.ID";
    const struct { const char* countField; const char* sql; bool note; } cases[] = {
        {"A.ID", joined, true},    // counted by its result name inside the statement
        {"ID", joined, true},
        {"B.NOTE", joined, true},  // a left-joined column: counted where it has a value
        {"A.NO_SUCH", joined, false},
        {"ID", "SELECT ID, NAME FROM BIG;", false},  // opens, but cannot stand inside a count
    };
    for (const auto& c : cases) {
        ScopedRecorder rec;
        TQXQuery q;
        q.CountField = c.countField;
        q.SetSQLText(c.sql);
        q.OpenQuery();
        EXPECT_TRUE(q.Active()) << c.countField;
        // KIND matches only ID 1, so B.NOTE is NULL in the other 261639 joined rows. Counting a
        // column skips NULL, which gives 1 although 261632 rows are shown.
        const QString total = QString(c.countField) == "B.NOTE" ? "1" : "261640";
        if (c.note)
            EXPECT_EQ(rec->Texts(), QStringList{"记录总数是：" + total + ",\n\r实际显示记录数量是：261632。"})
                << c.countField;
        else
            EXPECT_TRUE(rec->entries.isEmpty()) << c.countField << " " << rec->Texts().join("|").toStdString();
    }
}

TEST_F(QueryOpen, ProgramMadeAddsSkipTheAddRight) {
    TQXDataSource ds(&window);
    ds.SetDataSet(&q);
    q.QXDS = &ds;
    ds.RightAdd = false;
    q.OpenQuery();
    ScopedRecorder rec;
    EXPECT_THROW(q.AppendRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
    // The refusal comes before the state changes, so there is no started row to cancel.
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    rec->Clear();
    // Rows the program makes, e.g. a result list built in memory.
    for (bool local : {true, false}) {
        (local ? q.LocalOnly : q.InternalChange) = true;
        // RightAdd is still false here, so reaching Insert shows that the flag passes by the
        // right.
        q.AppendRecord();
        EXPECT_EQ(q.State(), db::DataSetState::Insert) << local;
        q.CancelRecord();
    }
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
}

TEST_F(QueryOpen, PrintingNeedsThePrintRight) {
    int printed = 0;
    auto report = [&] { ++printed; };
    q.OpenQuery();
    q.PrintRecords(report);  // a window without a data source prints
    EXPECT_EQ(printed, 1);
    TQXDataSource ds(&window);
    ds.SetDataSet(&q);
    q.QXDS = &ds;
    q.PrintRecords(report);
    EXPECT_EQ(printed, 2);
    ds.RightPrint = false;
    ScopedRecorder rec;
    EXPECT_THROW(q.PrintRecords(report), EAbort);
    // The count stays at 2 because the right is checked before the report is called.
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
}

TEST_F(QueryOpen, DeleteFinishesAsACancel) {
    db::UpdateSql upd;
    // The parameter with the OLD_ prefix carries the key as it was read, so the row is found even
    // after its key was edited.
    upd.ModifySQL = {"update QX_T", "set T_NAME = :T_NAME", "where T_ID = :OLD_T_ID"};
    upd.DeleteSQL = {"delete from QX_T", "where T_ID = :OLD_T_ID"};
    q.SetUpdateObject(&upd);
    TQXDataSource ds(&window);
    ds.SetDataSet(&q);
    q.QXDS = &ds;
    FakeGrid grid;
    grid.footerSums = true;
    q.DBNGride = &grid;
    q.OpenQuery();
    // As the window leaves them after a program-made change.
    ds.ActiveColor = false;
    grid.widget.setEnabled(false);
    // Drops what the opening logged, so the comparison at the end sees the delete's calls alone.
    grid.log.clear();
    q.SkipDeleteQuestion = true;
    q.DeleteRecord();
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM QX_T"), "1");
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.Done);
    EXPECT_TRUE(ds.ActiveColor);
    EXPECT_TRUE(grid.widget.isEnabled());
    EXPECT_EQ(grid.log, QStringList{"sums"});
}

TEST_F(QueryOpen, DataSourceEnablesButtonsByStateAndRights) {
    TQXDataSource ds(&window);
    ds.SetDataSet(&q);
    q.QXDS = &ds;
    QAction add("add"), edit("edit"), save("save"), cancel("cancel");
    ds.ButtonAdd = &add;
    ds.ButtonEdit = &edit;
    ds.ButtonSave = &save;
    ds.ButtonCancel = &cancel;
    ds.RightEdit = false;
    int windowHandler = 0;
    ds.OnStateChange = [&](db::DataSource&) { ++windowHandler; };
    // Switching is off: nothing changes, the window's handler still runs.
    q.OpenQuery();
    // A QAction starts enabled. It is still enabled although RightEdit is false, which shows that
    // the data source has not touched it.
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_GT(windowHandler, 0);
    ds.ActiveColor = true;
    // The query is open already and no state change is due, so Activate applies the switching to
    // the present state.
    ds.Activate();
    EXPECT_TRUE(add.isEnabled());
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_FALSE(save.isEnabled());
    q.AppendRecord();
    EXPECT_FALSE(add.isEnabled());
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(cancel.isEnabled());
    q.CancelRecord();
    EXPECT_TRUE(add.isEnabled());
    // Back in browsing, add returns but edit does not, since a button needs both the fitting state
    // and its right.
    EXPECT_FALSE(edit.isEnabled());
    // The same right holds on the command path, not only on the button.
    ScopedRecorder rec;
    EXPECT_THROW(q.EditRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
}

TEST_F(QueryOpen, DataSourceSwitchesControlsByTagAndClass) {
    TQXDataSource ds(&window);
    ds.SetDataSet(&q);
    ds.ActiveColor = true;
    auto* plain = new QLineEdit(&window);
    auto* bound = new QLineEdit(&window);
    BindLineEdit(bound, &ds, "T_NAME");
    auto* always = new QLineEdit(&window);
    SetTag(always, 2);
    auto* fixed = new QLineEdit(&window);
    BindLineEdit(fixed, &ds, "T_ID");
    SetTag(fixed, 3);
    auto* combo = new QComboBox(&window);
    auto* left = new QLineEdit(&window);
    SetTag(left, 100);
    // Made read-only by hand: if the data source switched it, the edit below would make it
    // writable.
    left->setReadOnly(true);
    auto* spin = new QSpinBox(&window);  // left alone, and so are its own parts
    SetTag(spin, 100);
    auto* grid = new QTableView(&window);
    auto* pinned = new QTableView(&window);
    SetTag(pinned, 1);
    q.OpenQuery();
    ds.Activate();
    EXPECT_TRUE(plain->isReadOnly());
    EXPECT_TRUE(bound->isReadOnly());
    EXPECT_TRUE(combo->isEnabled());
    // The spin box contains a line edit without a tag. A search through all children of the window
    // would find it, so it must be recognised as part of the spin box.
    EXPECT_FALSE(spin->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_EQ(bound->palette().color(QPalette::Base), ds.BrowseColor);
    q.EditRecord();
    EXPECT_FALSE(plain->isReadOnly());
    EXPECT_FALSE(bound->isReadOnly());
    EXPECT_EQ(bound->palette().color(QPalette::Base), ds.EditColor);
    EXPECT_TRUE(always->isReadOnly());
    EXPECT_TRUE(fixed->isReadOnly());
    EXPECT_EQ(fixed->focusPolicy(), Qt::NoFocus);
    // A combo box bound to no field goes the other way from the line edits: usable while browsing,
    // disabled while editing. The untagged grid does the same.
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(left->isReadOnly());  // tag 100 is left alone
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_TRUE(pinned->isEnabled());
    q.CancelRecord();
    EXPECT_TRUE(grid->isEnabled());
    // Detail mode: only controls tagged 500 or more are switched.
    ds.IS_DETAIL_CHANGE = true;
    auto* detailEdit = new QLineEdit(&window);
    SetTag(detailEdit, 500);
    // Starts read-only, so becoming writable in the edit below can only be the work of the data
    // source.
    detailEdit->setReadOnly(true);
    q.EditRecord();
    EXPECT_FALSE(detailEdit->isReadOnly());
    EXPECT_TRUE(plain->isReadOnly());  // below 500: untouched since browsing
    q.CancelRecord();
}

TEST_F(QueryOpen, SearchWithProgressReportsTheRowsFound) {
    ScopedRecorder rec;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_T (T_ID, T_NAME) VALUES ('3', 'three')"));
    QXFun::SearchWithProgress(q, "SELECT * FROM QX_T ORDER BY T_ID");
    EXPECT_EQ(rec->Texts(), QStringList{"共找到 3 个符合条件的纪录"});
    // The search leaves the query on the first row, whatever it did to learn the count.
    EXPECT_EQ(q.RecNo(), 1);
    rec->Clear();
    QXFun::SearchWithProgress(q, "SELECT * FROM QX_T WHERE T_ID = 'none'");
    EXPECT_EQ(rec->Texts(), QStringList{"没有找到符合条件的纪录"});
    rec->Clear();
    EXPECT_THROW(QXFun::SearchWithProgress(q, "SELECT * FROM NOWHERE"), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"数据库操作过程发生错误"});
    // The cursor must be restored on the failing path too, or it would stay in place for the whole
    // application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QueryOpen, SearchWithProgressBindsTheConditionsValues) {
    ScopedRecorder rec;
    // The doubled quote is SQL's way to write one, so the stored name is o'brien. The search below
    // binds that name and needs no doubling.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_T (T_ID, T_NAME) VALUES ('3', 'o''brien')"));
    QXFun::SearchWithProgress(q, TSqlCondition{"SELECT * FROM QX_T WHERE T_NAME = ? ORDER BY T_ID", {"o'brien"}});
    EXPECT_EQ(rec->Texts(), QStringList{"共找到 1 个符合条件的纪录"});
    EXPECT_EQ(q.FieldByName("T_ID")->AsString(), "3");
    // The next statement brings its own values, none left from the last.
    rec->Clear();
    // This statement has no placeholder, so a value left over from the search before would not fit
    // it.
    QXFun::SearchWithProgress(q, TSqlCondition{"SELECT * FROM QX_T ORDER BY T_ID", {}});
    EXPECT_EQ(rec->Texts(), QStringList{"共找到 3 个符合条件的纪录"});
}
