/*
 * Checks a database grid together with its query: how columns get captions, widths and visibility
 * from field descriptions and from a per-user layout table, how footer totals are formed and kept
 * current, and what is painted. The fixture supplies a temporary database, and MakeWindow wires
 * descriptions, query, data source and grid but leaves the query closed. Stored widths, parameters
 * and options must be in place before OpenQuery, because opening applies the layout. Widths go
 * back to the table through SaveColumnSettings or when the window is destroyed. The painting tests
 * grab widgets into images and compare single pixels.
 */
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture's helper statements spell this table name out themselves, so a change here has to be
// made there too.
const char* kLayoutTable = "SYS_CLIENT_DBGRID_TABLE";

// IsMoney selects the ledger drawing with one box per digit, and an empty footer leaves the column
// without a total.
TFieldsData Money(const QString& name, const QString& caption, const QString& footer = QString()) {
    TFieldsData d = Desc(name, caption);
    d.Visible = true;
    d.IsMoney = 1;
    d.MinDigits = 9;
    d.FieldKind = QStringLiteral("N");
    d.FooterKind = footer;
    return d;
}

// Width 0 prescribes no width. The tests also pass the negative values -1 and -2, which both hide
// the column, and positive ones, which count characters.
TFieldsData Shown(const QString& name, const QString& caption, int width = 0) {
    TFieldsData d = Desc(name, caption, width);
    d.Visible = true;
    d.FieldKind = QStringLiteral("C");
    return d;
}

// A temporary database with the framework's tables and a small list table.
class GridTest : public ::testing::Test {
protected:
    // The database is opened in the initializer list because the CREATE TABLE in the body already
    // needs its name. PRICE is a text column so that amounts can be stored with separators or a
    // currency sign.
    GridTest() : m_db(std::make_unique<TestDatabase>()) {
        Exec("CREATE TABLE T_LIST (ID TEXT PRIMARY KEY, NAME TEXT, NOTE TEXT, AMOUNT REAL, PRICE TEXT, GRP INTEGER)");
        RunContext.UserId = QStringLiteral("01");
    }

    void Exec(const char* sql, const QVariantList& params = {}) {
        // ASSERT needs a function returning void and leaves only this helper; a failed statement
        // marks the test as failed but does not stop the caller.
        ASSERT_TRUE(QXFun::ExecSql(m_db->Name(), QString::fromUtf8(sql), params)) << sql;
    }
    // An amount or price passed as an empty QVariant gives a row without that value, which the
    // footer tests use.
    void AddRow(const QString& id, const QString& name, const QVariant& amount, const QVariant& price = {},
                int group = 1) {
        Exec("INSERT INTO T_LIST (ID, NAME, NOTE, AMOUNT, PRICE, GRP) VALUES (?, ?, 'n', ?, ?, ?)",
             {id, name, amount, price, group});
    }
    // Rows are keyed by user, form, grid and field. The default form and the grid name DBGrid1
    // match what MakeWindow sets; another form name makes a row that belongs to a different
    // window.
    void StoreWidth(const QString& user, const QString& field, int width, const QString& form = "ClientForm") {
        Exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
             "VALUES (?, ?, 'DBGrid1', ?, ?)",
             {user, form, field, width});
    }
    // A missing row comes back as a null value, which is how the tests tell a deleted row from a
    // stored width.
    QVariant StoredWidth(const QString& user, const QString& field) {
        return QXFun::GetRow(m_db->Name(),
                             QStringLiteral("SELECT FIELD_WIDTH FROM SYS_CLIENT_DBGRID_TABLE WHERE USE_ID = ? AND "
                                            "FORM_NAME = 'ClientForm' AND DBGRID_NAME = 'DBGrid1' AND FIELD_NAME = ?"),
                             {user, field});
    }
    // Counts over all forms of the user, unlike StoredWidth, which looks at ClientForm alone.
    int StoredRows(const QString& user) {
        return QXFun::GetString(m_db->Name(),
                                QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE WHERE USE_ID = ?"), {user})
            .toInt();
    }

    // One window's query, data source and grid, as a list window sets them up.
    struct Window {
        // The form owns the query, the data source and the grid as Qt children, so the plain
        // pointers below stay valid exactly as long as it lives. Destroying a Window is what the
        // tests mean by closing the window.
        std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
        TQXQuery* query = new TQXQuery(form.get(), form.get());
        db::DataSource* source = new db::DataSource(form.get());
        TQXNDBGrid* grid = new TQXNDBGrid(form.get());
        // Kept here so a test can change a description after the window is built; the grid sees
        // the change without another SetFieldsData call, at its next application of the settings
        // or its next footer text.
        TFieldsDataArray descriptions;

        // Columns are looked up by field name because SELECT * yields a column for undescribed
        // fields as well, so positions differ from those in the descriptions.
        int Col(const char* field) const { return grid->ColumnOf(QString::fromLatin1(field)); }
        // Drags a column to a width given in layout pixels, as the user would.
        void Drag(const char* field, int layoutPixels) {
            // Stored widths and widths on screen use different units; ViewPixels converts, so a
            // dragged 180 is also stored as 180.
            grid->horizontalHeader()->resizeSection(Col(field), grid->ViewPixels(layoutPixels));
        }
    };

    std::unique_ptr<Window> MakeWindow(const QList<TFieldsData>& descriptions, const QString& form = "ClientForm",
                                       const QString& sql = "SELECT * FROM T_LIST ORDER BY ID") {
        auto w = std::make_unique<Window>();
        w->form->resize(700, 300);
        // The object name is part of the key under which the layout is stored.
        w->grid->setObjectName(QStringLiteral("DBGrid1"));
        w->grid->resize(680, 280);
        w->grid->FormName = form;
        w->grid->LayoutTable = QString::fromLatin1(kLayoutTable);
        // The user is copied when the window is made, so a test that wants another user has to
        // change RunContext before calling MakeWindow.
        w->grid->UserId = RunContext.UserId;
        for (const TFieldsData& d : descriptions) {
            w->descriptions.resize(w->descriptions.size() + 1);
            w->descriptions[w->descriptions.size() - 1] = d;
        }
        w->query->SetDatabaseName(m_db->Name());
        w->query->SetSQLText(sql);
        w->query->SetFieldsData(w->descriptions);
        w->grid->SetFieldsData(w->descriptions);
        w->source->SetDataSet(w->query);
        w->grid->SetDataSource(w->source);
        // The query also needs to know its grid, a link that the data source does not give it.
        w->query->DBNGride = w->grid;
        return w;
    }

    QList<TFieldsData> ThreeColumns() {
        // AMOUNT carries a sum, which matters beyond the footer tests: a column with a total is
        // not hidden when it becomes narrow.
        return {Shown("ID", "编号"), Shown("NAME", "客户姓名"), Money("AMOUNT", "金额", "@Sum")};
    }

    // Held by pointer so that a test can close the database and open a new one midway.
    std::unique_ptr<TestDatabase> m_db;
};

// ---- columns from the descriptions ---------------------------------------------------

TEST_F(GridTest, DescriptionsGiveCaptionsWidthsAndHiddenColumns) {
    AddRow("1", "张三", 10.5);
    TFieldsData note = Shown("NOTE", "备注", -2);
    TFieldsData dropped = Shown("PRICE", "单价", -1);
    auto w = MakeWindow({Shown("ID", "编号", 6), Shown("NAME", "客户姓名", 12), note, dropped});
    w->query->OpenQuery();
    QHeaderView* h = w->grid->horizontalHeader();
    EXPECT_EQ(w->grid->model()->headerData(w->Col("NAME"), Qt::Horizontal).toString(), QStringLiteral("客户姓名"));
    // A description's width counts characters: 12 means twelve times the grid's character width.
    EXPECT_EQ(h->sectionSize(w->Col("NAME")), 12 * w->grid->CharWidth());
    EXPECT_EQ(h->sectionSize(w->Col("ID")), 6 * w->grid->CharWidth());
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("NOTE")));
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("PRICE")));
    EXPECT_EQ(w->grid->ColumnWidthOf(w->Col("PRICE")), 0);
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("GRP")));  // described nowhere
    EXPECT_FALSE(w->grid->isColumnHidden(w->Col("ID")));
}

// Opening the query applies the layout and sets a flag. The next ApplyColumnSettings only clears
// that flag, and the one after it does the work, which is why the hidden NAME column takes effect
// at the second call.
TEST_F(GridTest, SecondApplicationInARowDoesNothing) {
    AddRow("1", "a", 1);
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    ASSERT_TRUE(w->grid->LayoutApplied());
    w->descriptions[1].Visible = false;
    w->grid->ApplyColumnSettings();
    EXPECT_FALSE(w->grid->isColumnHidden(w->Col("NAME")));
    EXPECT_FALSE(w->grid->LayoutApplied());
    w->grid->ApplyColumnSettings();
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("NAME")));
}

// ---- stored layout --------------------------------------------------------------------

struct WidthCase {
    // Both widths are layout pixels, the unit of FIELD_WIDTH.
    int stored;
    int dragged;
    QVariant expected;  // FIELD_WIDTH after the window closed
};

TEST_F(GridTest, SavesOnlyChangesWorthACharacter) {
    // Wide columns are compared in whole characters, so a drag that shifts the width by a single
    // one is ignored while three are written. For narrow columns even the two pixels from 60 to 62
    // count.
    const WidthCase cases[] = {
        {200, 195, 200},  // 32 to 31 characters: not written
        {200, 180, 180},  // 32 to 29 characters: updated
        {200, 200, 200},
        {60, 62, 62},     // ten characters or less: any change is kept
    };
    for (const auto& c : cases) {
        Exec("DELETE FROM SYS_CLIENT_DBGRID_TABLE");
        // All three columns get a row: once a user has a stored layout, a shown column without a
        // row in it is hidden, and NAME could not be measured alone.
        StoreWidth("01", "ID", 100);
        StoreWidth("01", "NAME", c.stored);
        StoreWidth("01", "AMOUNT", 100);
        // T_LIST is not emptied between the cases, so the key is made unique from both widths: 200
        // and 195 give 200195, 60 and 62 give 60062.
        AddRow(QString::number(c.stored * 1000 + c.dragged), "x", 1);
        auto w = MakeWindow(ThreeColumns());
        w->query->OpenQuery();
        w->Drag("NAME", c.dragged);
        w->grid->SaveColumnSettings();
        EXPECT_EQ(StoredWidth("01", "NAME"), c.expected) << c.stored << " -> " << c.dragged;
        // The list read at opening is dropped after a save, since it no longer matches the table.
        EXPECT_FALSE(w->grid->LayoutList().has_value()) << "discarded after the save";
    }
}

TEST_F(GridTest, NarrowColumnIsHiddenFromTheNextOpeningButFooterColumnsStay) {
    AddRow("1", "a", 1);
    {
        // The inner scope destroys this window before the second one opens, so the two never share
        // the layout rows.
        auto w = MakeWindow(ThreeColumns());
        w->query->OpenQuery();
        // Eight pixels are still stored as a width. Only the next opening takes such a narrow
        // column as hidden and deletes its row.
        w->Drag("NAME", 8);
        w->Drag("AMOUNT", 8);
        w->grid->SaveColumnSettings();
    }
    EXPECT_EQ(StoredWidth("01", "NAME"), QVariant(8));
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("NAME")));
    EXPECT_TRUE(StoredWidth("01", "NAME").isNull()) << "the row of a hidden column is deleted";
    EXPECT_FALSE(w->grid->isColumnHidden(w->Col("AMOUNT"))) << "an @Sum column stays shown";
    // Staying shown does not mean being wide: the sum column is not marked hidden, yet its section
    // has no width, and its stored 8 is left as it is.
    EXPECT_EQ(w->grid->horizontalHeader()->sectionSize(w->Col("AMOUNT")), 0);
    EXPECT_EQ(StoredWidth("01", "AMOUNT"), QVariant(8));
}

// A description that hides a column has the last word, whatever width the user has stored: NAME
// stays away despite its 150.
TEST_F(GridTest, DroppedDescriptionWinsOverStoredLayout) {
    AddRow("1", "a", 1);
    StoreWidth("01", "ID", 100);
    StoreWidth("01", "NAME", 150);
    StoreWidth("01", "AMOUNT", 100);
    QList<TFieldsData> d = ThreeColumns();
    d[1].Width = -1;
    auto w = MakeWindow(d);
    w->query->OpenQuery();
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("NAME")));
    EXPECT_EQ(w->grid->ColumnWidthOf(w->Col("NAME")), 0);
    w->descriptions[2].Width = -2;
    // Unlike ApplyColumnSettings right after an opening, this call is not skipped, so the changed
    // description hides AMOUNT at once.
    w->grid->ApplyFieldsData();
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("AMOUNT")));
    EXPECT_FALSE(w->grid->isColumnHidden(w->Col("ID")));
    // The stored width came back through the field's display width.
    EXPECT_EQ(w->grid->horizontalHeader()->sectionSize(w->Col("ID")), 16 * w->grid->CharWidth());
}

TEST_F(GridTest, LayoutIsPerUser) {
    AddRow("1", "a", 1);
    StoreWidth("01", "ID", 100);
    StoreWidth("01", "NAME", 300);
    StoreWidth("02", "ID", 100);
    StoreWidth("02", "AMOUNT", 100);
    // Has to precede MakeWindow, which copies the user into the grid.
    RunContext.UserId = QStringLiteral("02");
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    // The second user stored no NAME column, so it is hidden for them only.
    EXPECT_TRUE(w->grid->isColumnHidden(w->Col("NAME")));
    EXPECT_FALSE(w->grid->isColumnHidden(w->Col("AMOUNT")));
    // The drag takes ID from 100 to 180 for the second user; the first user's 100 for the same
    // column must not move.
    w->Drag("ID", 180);
    w->grid->SaveColumnSettings();
    EXPECT_EQ(StoredWidth("02", "ID"), QVariant(180));
    EXPECT_EQ(StoredWidth("01", "ID"), QVariant(100));
    EXPECT_EQ(StoredWidth("01", "NAME"), QVariant(300));
}

TEST_F(GridTest, ResetByTheUserLeavesNoRowsAfterClosing) {
    AddRow("1", "a", 1);
    StoreWidth("01", "ID", 100);
    StoreWidth("01", "NAME", 200);
    StoreWidth("01", "AMOUNT", 100);
    // A row of another user, which must survive the reset.
    StoreWidth("02", "NAME", 200);
    ScopedRecorder rec;
    {
        auto w = MakeWindow(ThreeColumns());
        w->query->OpenQuery();
        // The recorder answers the next question with yes. The reset asks first and then tells the
        // user to reopen the window.
        rec->answers.push_back(true);
        w->grid->RestoreUserDefaults();
        EXPECT_EQ(rec->Texts(), QStringList({QStringLiteral("是否恢复默认显示设置 ?"),
                                             QStringLiteral("请关闭窗口后再重新打开")}));
        EXPECT_TRUE(w->grid->LayoutDropped());
        EXPECT_FALSE(w->grid->isColumnHidden(w->Col("NAME"))) << "the window keeps its columns";
        // Dragged after the reset, so that closing has a changed width to save. The dropped flag
        // has to hold that save back, or the rows just deleted would reappear.
        w->Drag("NAME", 100);
    }  // the window closes
    EXPECT_EQ(StoredRows("01"), 0);
    EXPECT_EQ(StoredRows("02"), 1);
}

TEST_F(GridTest, ResetDeclinedKeepsTheLayout) {
    AddRow("1", "a", 1);
    StoreWidth("01", "ID", 100);
    StoreWidth("01", "NAME", 200);
    ScopedRecorder rec;
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    // Answered with no: both rows stay and the window keeps its right to save.
    rec->answers.push_back(false);
    w->grid->RestoreUserDefaults();
    EXPECT_FALSE(w->grid->LayoutDropped());
    EXPECT_EQ(StoredRows("01"), 2);
}

TEST_F(GridTest, ResetForAllUsersDropsEveryUsersRows) {
    AddRow("1", "a", 1);
    StoreWidth("01", "NAME", 200);
    StoreWidth("02", "NAME", 200);
    // Same user and field but another form, which the reset of this window has to leave alone.
    StoreWidth("02", "NAME", 200, "SelectClientForm");
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    // Drops the rows of all users for this form and grid, and the list in memory with them.
    // Without that list the later drag and save write nothing.
    w->grid->RestoreAllDefaults();
    EXPECT_EQ(StoredRows("01"), 0);
    EXPECT_EQ(StoredRows("02"), 1) << "another window's layout stays";
    EXPECT_FALSE(w->grid->LayoutList().has_value());
    w->Drag("NAME", 100);
    w->grid->SaveColumnSettings();
    EXPECT_EQ(StoredRows("01"), 0);
}

TEST_F(GridTest, GridWithoutFormNameKeepsNoLayout) {
    AddRow("1", "a", 1);
    // An empty form name means there is no key to store a layout under, so the grid works from the
    // descriptions alone and neither reads nor writes the table.
    auto w = MakeWindow(ThreeColumns(), QString());
    w->grid->LayoutTable = QStringLiteral("NO SUCH; TABLE");  // never used
    w->query->OpenQuery();
    EXPECT_EQ(w->grid->model()->headerData(w->Col("NAME"), Qt::Horizontal).toString(), QStringLiteral("客户姓名"));
    w->Drag("NAME", 100);
    w->Drag("ID", 30);
    w->grid->SaveColumnSettings();
    EXPECT_EQ(QXFun::GetString(m_db->Name(), QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE")),
              QStringLiteral("0"));
}

TEST_F(GridTest, SingleColumnSavesNothing) {
    AddRow("1", "a", 1);
    // The statement yields one column, not just one described column, and such a grid does not
    // store its width.
    auto w = MakeWindow({Shown("ID", "编号")}, "ClientForm", "SELECT ID FROM T_LIST");
    w->query->OpenQuery();
    w->Drag("ID", 100);
    w->grid->SaveColumnSettings();
    EXPECT_EQ(StoredRows("01"), 0);
}

TEST_F(GridTest, FailedDeleteOfAHiddenFieldRowIsReported) {
    ScopedRecorder rec;
    auto w = MakeWindow(ThreeColumns());
    w->grid->LayoutTable = QStringLiteral("MISSING_LAYOUT_TABLE");
    // Called directly, with the query still closed; the failing statement has to end in a message
    // and not in an exception.
    w->grid->DeleteFieldSetting(QStringLiteral("NAME"));
    EXPECT_EQ(rec->Texts(), QStringList({QStringLiteral("隐藏字段删除过程发生错误")}));
}

// ---- footer sums ---------------------------------------------------------------------

TEST_F(GridTest, FooterSumsAreExactMoney) {
    AddRow("1", "a", 0.1, "1,200.5");
    AddRow("2", "b", 0.2, "3.25");
    AddRow("3", "c", 0.3);
    // A row without amount and price adds nothing to either sum but still counts for ID, hence 4.
    AddRow("4", "d", QVariant());
    TFieldsData price = Shown("PRICE", "单价");
    price.FooterKind = QStringLiteral("@Sum");
    TFieldsData id = Shown("ID", "编号");
    id.FooterKind = QStringLiteral("@Count");
    TFieldsData name = Shown("NAME", "姓名");
    // A footer kind other than @Sum or @Count, like this one, is shown as it stands.
    name.FooterKind = QStringLiteral("合计");
    auto w = MakeWindow({id, name, Money("AMOUNT", "金额", "@Sum"), price});
    w->query->OpenQuery();
    ASSERT_TRUE(w->query->AllFetched());
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("0.6"));
    EXPECT_EQ(w->grid->FooterText(w->Col("PRICE")), QStringLiteral("1203.75"));
    EXPECT_EQ(w->grid->FooterText(w->Col("ID")), QStringLiteral("4"));
    EXPECT_EQ(w->grid->FooterText(w->Col("NAME")), QStringLiteral("合计"));
    // A child of a window that was not shown reports itself as invisible, so the strip is only
    // required to be visible if the grid is.
    EXPECT_TRUE(w->grid->FooterStrip()->isVisible() || !w->grid->isVisible());
}

TEST_F(GridTest, FooterFollowsTheColumnsRoundingRule) {
    AddRow("1", "a", 1.18);
    AddRow("2", "b", 1.18);
    TFieldsData amount = Money("AMOUNT", "金额", "@Sum");
    amount.RoundDigits = QStringLiteral("1");
    // This rule drops a 5 and raises a 6: the total 2.36 at one digit becomes 2.4.
    amount.RoundRule = QStringLiteral("五舍六入");
    auto w = MakeWindow({Shown("ID", "编号"), amount});
    w->query->OpenQuery();
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("2.4"));  // 2.36 rounds up from 6
    // No recalculation follows, so the new rounding must be applied when the text is asked for:
    // 2.36 without decimals is 2.
    w->descriptions[1].RoundRule.clear();
    w->descriptions[1].RoundDigits = QStringLiteral("0");
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("2"));
}

TEST_F(GridTest, FooterSumsCoverRowsNotYetFetched) {
    // More rows than the first fetch, behind a parameter and an ORDER BY.
    const double values[] = {0.1, 0.2, 0.3};
    // The first 600 rows form group 1 and hold each amount 200 times: 20 + 40 + 60 = 120. The last
    // 300 rows belong to group 2 and must not be counted. Keys are padded to four digits so that
    // their text order is also their number order.
    for (int i = 0; i < 900; ++i)
        AddRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "x", values[i % 3],
               i % 2 ? QStringLiteral("1,000.05") : QStringLiteral("￥2.5"), i < 600 ? 1 : 2);
    TFieldsData price = Shown("PRICE", "单价");
    price.FooterKind = QStringLiteral("@Sum");
    TFieldsData id = Shown("ID", "编号");
    id.FooterKind = QStringLiteral("@Count");
    auto w = MakeWindow({id, Money("AMOUNT", "金额", "@Sum"), price}, "ClientForm",
                        "SELECT * FROM T_LIST WHERE GRP = ? ORDER BY ID DESC");
    w->query->SetParams({1});
    w->query->OpenQuery();
    // The test would prove little if every row were already in memory; here the totals must come
    // from the database, with the same parameter as the list.
    ASSERT_FALSE(w->query->AllFetched());
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("120"));
    EXPECT_EQ(w->grid->FooterText(w->Col("PRICE")), QStringLiteral("300765"));  // 300 x 1000.05 + 300 x 2.5
    EXPECT_EQ(w->grid->FooterText(w->Col("ID")), QStringLiteral("600"));
    // The same totals once every row is in memory.
    w->query->RecordCount();
    ASSERT_TRUE(w->query->AllFetched());
    // Forces the sums to be formed afresh, now from the rows at hand, so both ways of summing are
    // held to the same figures, including text prices with a separator or a currency sign.
    w->grid->RecalculateFooterSums();
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("120"));
    EXPECT_EQ(w->grid->FooterText(w->Col("PRICE")), QStringLiteral("300765"));
}

// The frame painted right after a result is reopened shows that result's
// totals, not the last one's: for a short result and for a long one read
// whole (as the statistics windows read theirs) before the paint.
TEST_F(GridTest, TheFirstFrameAfterAReopenShowsItsOwnTotals) {
    // The amount follows the group: 1, 2 or 3 for groups 0, 1 and 2. Leaving out group 0 and then
    // group 1 thus changes the total: with four rows from 10 to 8, with the long result from 1500
    // to 1200.
    for (int i = 0; i < 900; ++i) AddRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "x", 1 + i % 3, {}, i % 3);
    for (const int rows : {4, 900}) {
        SCOPED_TRACE(rows);
        auto w = MakeWindow(ThreeColumns(), "ClientForm", "SELECT * FROM T_LIST WHERE GRP <> ? ORDER BY ID LIMIT ?");
        w->form->show();
        w->query->SetParams({0, rows});
        w->query->OpenQuery();
        w->query->RecordCount();
        // Lets any footer work still queued finish, so the reopening starts from a settled window.
        QCoreApplication::processEvents();
        const QString before = w->grid->FooterText(w->Col("AMOUNT"));
        w->query->CloseQuery();
        w->query->SetParams({1, rows});
        w->query->OpenQuery();
        w->query->RecordCount();
        ASSERT_TRUE(w->query->AllFetched());
        // Grabbed before any event is processed, so this is the strip as its first paint draws it,
        // without help from a deferred recalculation.
        const QImage first = w->grid->FooterStrip()->grab().toImage();
        QCoreApplication::processEvents();
        const QString after = w->grid->FooterText(w->Col("AMOUNT"));
        // If both results had the same total, equal images could not tell a stale footer from a
        // current one.
        ASSERT_NE(after, before);
        // The settled strip may be narrower, once the scroll bar is laid out.
        const QImage settled = w->grid->FooterStrip()->grab().toImage();
        // Only the area that both images cover is compared, as their widths may differ.
        const QRect common = first.rect() & settled.rect();
        EXPECT_EQ(first.copy(common), settled.copy(common));
    }
}

TEST_F(GridTest, FooterRefreshesAfterAnEdit) {
    AddRow("1", "a", 1.5);
    AddRow("2", "b", 2.25);
    auto w = MakeWindow(ThreeColumns());
    w->query->OpenQuery();
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("3.75"));
    w->query->First();
    w->query->Edit();
    w->query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(10.1);
    // Posting alone must bring the footer up to date: 10.1 + 2.25 = 12.35, with no call to
    // recalculate.
    w->query->Post();
    EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), QStringLiteral("12.35"));
}

// A row deleted through the window leaves totals as a recount without it
// gives them, from its own values: with every row at hand and with a long
// result that the database sums, where a recount would be a pass over all
// its rows. A row without a value leaves the count.
TEST_F(GridTest, ADeletedRowsValuesLeaveTheFooterWithoutARecount) {
    // One state of the footer: the id of the row deleted to reach it, empty for the start, and the
    // three texts expected then.
    struct Step {
        const char* id;
        const char* amount;
        const char* price;
        const char* names;
    };
    struct Case {
        const char* name;
        int rows;
        Step before;
        Step deleted[2];
    };
    // Amounts repeat 0.1, 0.2, 0.3, and only odd rows have a price and a name. With four rows that
    // is 0.7, twice 1000.05 and a count of 2. Deleting row 0000 takes 0.1 from the amount alone;
    // deleting 0001 takes 0.2, 1000.05 and one name.
    const Case cases[] = {
        {"rows at hand", 4, {"", "0.7", "2000.1", "2"}, {{"0000", "0.6", "2000.1", "2"}, {"0001", "0.4", "1000.05", "1"}}},
        {"long result", 900, {"", "180", "450022.5", "450"},
         {{"0000", "179.9", "450022.5", "450"}, {"0001", "179.7", "449022.45", "449"}}},
    };
    // The statements of connections opened from here on are logged.
    StatementLog log;
    // The fixture's connection was opened before the log existed, so the database is closed and
    // replaced; the new one starts without T_LIST, which is why it is created again.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>();
    Exec("CREATE TABLE T_LIST (ID TEXT PRIMARY KEY, NAME TEXT, NOTE TEXT, AMOUNT REAL, PRICE TEXT, GRP INTEGER)");
    const double amounts[] = {0.1, 0.2, 0.3};
    for (const Case& c : cases) {
        Exec("DELETE FROM T_LIST");
        for (int i = 0; i < c.rows; ++i)
            AddRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), i % 2 ? "x" : "", amounts[i % 3],
                   i % 2 ? QVariant("1,000.05") : QVariant());
        TFieldsData price = Shown("PRICE", "单价");
        price.FooterKind = QStringLiteral("@Sum");
        TFieldsData names = Shown("NAME", "姓名");
        names.FooterKind = QStringLiteral("@Count");
        auto w = MakeWindow({Shown("ID", "编号"), names, Money("AMOUNT", "金额", "@Sum"), price});
        db::UpdateSql updates;
        updates.ModifySQL = {"update T_LIST set NAME = :NAME", "where ID = :OLD_ID"};
        updates.DeleteSQL = {"delete from T_LIST", "where ID = :OLD_ID"};
        w->query->SetTableName("T_LIST");
        w->query->SetUpdateObject(&updates);
        w->query->OpenQuery();
        const auto footer = [&] {
            return QStringList{w->grid->FooterText(w->Col("AMOUNT")), w->grid->FooterText(w->Col("PRICE")),
                               w->grid->FooterText(w->Col("NAME"))};
        };
        EXPECT_EQ(footer(), (QStringList{c.before.amount, c.before.price, c.before.names})) << c.name;
        // Shows that statements are being logged at all. Otherwise the empty result expected after
        // a delete would also come from a log that records nothing.
        ASSERT_FALSE(log.Naming("T_LIST").isEmpty()) << "the log follows the fixture's connections";
        for (const Step& step : c.deleted) {
            ASSERT_TRUE(w->query->Locate({"ID"}, {QString::fromLatin1(step.id)})) << c.name;
            // Cleared after Locate, so that only statements caused by the delete itself are
            // examined.
            log.Clear();
            // Keeps DeleteRecord from asking the user to confirm, which would get in the way of
            // the test.
            w->query->SkipDeleteQuestion = true;
            w->query->DeleteRecord();
            QCoreApplication::processEvents();
            const QStringList expected{step.amount, step.price, step.names};
            EXPECT_EQ(footer(), expected) << c.name << " " << step.id;
            // A summing statement here would mean that the totals were read again from the
            // database instead of having the row's values taken off.
            EXPECT_EQ(log.Naming("QX_MONEY_SUM"), QStringList{}) << c.name << " " << step.id;
            EXPECT_EQ(QXFun::GetString(m_db->Name(), "SELECT COUNT(*) FROM T_LIST WHERE ID = ?", {step.id}), "0");
            // A recount agrees.
            w->grid->RecalculateFooterSums();
            EXPECT_EQ(footer(), expected) << c.name << " " << step.id;
        }
    }
}

// A row appended and posted into the window but never stored, then dropped
// from the dataset without the query's delete: totals the database summed
// never held it, so none of its values is taken out of them; totals over
// the rows at hand lose it. Either way the footer shows what a recount
// gives.
TEST_F(GridTest, ARowNeverStoredLeavesTheFooterAsTheStoredRowsSumIt) {
    // The new row has the amount 5. With four rows at hand the total goes from 0.7 to 5.7 and
    // back; for the long result it stays at the stored 180 throughout, and subtracting 5 on
    // removal would wrongly give 175.
    const struct {
        const char* name;
        int rows;
        const char* withRow;  // the amount's total while the row is held
        const char* stored;   // the stored rows' total
    } cases[] = {
        {"rows at hand", 4, "5.7", "0.7"},
        {"long result", 900, "180", "180"},
    };
    const double amounts[] = {0.1, 0.2, 0.3};
    for (const auto& c : cases) {
        Exec("DELETE FROM T_LIST");
        for (int i = 0; i < c.rows; ++i)
            AddRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "x", amounts[i % 3]);
        auto w = MakeWindow(ThreeColumns());
        w->query->OpenQuery();
        // Pins down which way of summing each case uses: the short result is read whole at
        // opening, the long one is not.
        ASSERT_EQ(w->query->AllFetched(), c.rows < 100) << c.name;
        // The query has no update statements here, so Post puts the row into the dataset but not
        // into T_LIST.
        w->query->Append();
        w->query->FieldByName(QStringLiteral("ID"))->SetAsString(QStringLiteral("9999"));
        w->query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(5);
        w->query->Post();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), c.withRow) << c.name;
        ASSERT_TRUE(w->query->Locate({"ID"}, {QStringLiteral("9999")})) << c.name;
        // The dataset's own Delete, not DeleteRecord as in the previous test, so the footer has to
        // notice the removal by itself.
        w->query->Delete();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), c.stored) << c.name;
        w->grid->RecalculateFooterSums();
        EXPECT_EQ(w->grid->FooterText(w->Col("AMOUNT")), c.stored) << c.name;
    }
}

// ---- fixed row count -------------------------------------------------------------------

TEST_F(GridTest, HundredRowsShowsBlankRowsBelowTheRecords) {
    AddRow("1", "a", 1);
    AddRow("2", "b", 2);
    AddRow("3", "c", 3);
    auto w = MakeWindow(ThreeColumns());
    w->grid->SetHundredRows(true);
    // Attached before the query opens, so the model's row signals are checked from the first
    // record on; in Fatal mode a wrong insertion or count ends the run on the spot.
    QAbstractItemModelTester tester(w->grid->GridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    w->query->OpenQuery();
    TQXGridModel* m = w->grid->GridModel();
    EXPECT_EQ(m->rowCount(), 99);  // with the title row, 100
    // rowCount includes the blank filler rows, RecordRows only the real ones, so a row index must
    // be compared with the latter before it is used as a record.
    EXPECT_EQ(m->RecordRows(), 3);
    // Row 3 is the first blank one, as rows count from 0. It has no flags, so it can be neither
    // selected nor edited, and it yields no data.
    EXPECT_EQ(m->flags(m->index(3, 0)), Qt::NoItemFlags);
    EXPECT_FALSE(m->data(m->index(3, 0)).isValid());
    EXPECT_EQ(m->data(m->index(2, w->Col("NAME"))).toString(), QStringLiteral("c"));
    // A new record takes the first blank row in place.
    w->query->Append();
    w->query->FieldByName(QStringLiteral("ID"))->SetAsString(QStringLiteral("4"));
    w->query->Post();
    // The total stays at 99 while a record is added: 3 records and 96 blanks become 4 and 95.
    EXPECT_EQ(m->rowCount(), 99);
    EXPECT_EQ(m->RecordRows(), 4);
    w->query->Delete();
    EXPECT_EQ(m->RecordRows(), 3);
    // Blank rows cannot be stood on.
    w->grid->setCurrentIndex(m->index(50, 0));
    // Row 50 is blank, so the cursor ends up on the last record, row 2, instead.
    EXPECT_EQ(w->grid->currentIndex().row(), 2);
    // Switching the mode off takes the blank rows away at once and leaves the three records.
    w->grid->SetHundredRows(false);
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(GridTest, HundredRowsGrowsPastTheMinimumAsRowsAreFetched) {
    // Far more than the 99 rows of the fixed mode, and more than one fetch brings, so the model
    // has to replace blanks first and grow afterwards.
    for (int i = 0; i < 700; ++i) AddRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "x", 1);
    auto w = MakeWindow(ThreeColumns());
    w->grid->SetHundredRows(true);
    QAbstractItemModelTester tester(w->grid->GridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    w->query->OpenQuery();
    TQXGridModel* m = w->grid->GridModel();
    EXPECT_GE(m->rowCount(), 99);
    while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
    // Once the records pass the minimum no blank rows are left: the count is exactly 700.
    EXPECT_EQ(m->rowCount(), 700);
    EXPECT_EQ(m->data(m->index(699, w->Col("ID"))).toString(), QStringLiteral("0699"));
}

// ---- navigation ------------------------------------------------------------------------

TEST_F(GridTest, ViewAndDataSetFollowEachOther) {
    for (int i = 1; i <= 5; ++i) AddRow(QString::number(i), QStringLiteral("n%1").arg(i), i);
    auto w = MakeWindow(ThreeColumns());
    // Key presses need a shown and focused grid, so the window is shown here although most tests
    // leave it hidden.
    w->form->show();
    w->query->OpenQuery();
    w->grid->setFocus();
    w->grid->setCurrentIndex(w->grid->model()->index(2, w->Col("NAME")));
    // View rows count from 0 and RecNo from 1, so row 2 is record 3.
    EXPECT_EQ(w->query->RecNo(), 3);
    QTest::keyClick(w->grid, Qt::Key_Down);
    EXPECT_EQ(w->query->RecNo(), 4);
    EXPECT_TRUE(w->grid->selectionModel()->isRowSelected(3, QModelIndex()));
    // The other direction: moving in the dataset must bring the view's current row along.
    w->query->First();
    EXPECT_EQ(w->grid->currentIndex().row(), 0);
    w->query->Last();
    EXPECT_EQ(w->grid->currentIndex().row(), 4);
}

// ---- drawing ---------------------------------------------------------------------------

TEST_F(GridTest, CellAttributeEventColoursARowBeforeItIsDrawn) {
    AddRow("1", "normal", 1);
    AddRow("2", "owes", -5);
    AddRow("3", "normal", 3);
    auto w = MakeWindow({Shown("ID", "编号", 6), Shown("NAME", "姓名", 10), Money("AMOUNT", "金额")});
    QStringList seenFields;
    bool senderRight = true;
    // The row being drawn is at hand, so a row is coloured by its values.
    w->grid->OnApplyCellAttr = [&](TQXNDBGrid* sender, db::Field* field, QPainter* canvas, TGridDrawState state) {
        senderRight = senderRight && sender == w->grid;
        // The handler checks the field pointer before using it and collects the names of the
        // columns that are really painted, for the checks after the grab.
        if (field) seenFields << field->FieldName();
        const int name = w->query->FieldByName("NAME")->Index();
        // PaintingRow gives the record being painted, independent of the dataset's current record.
        // Selected cells are left out so that they keep the selection colours.
        if (!(state & gdSelected) && w->query->ValueAt(sender->PaintingRow(), name).toString() == "owes")
            canvas->setBrush(QColor(255, 255, 0));
    };
    w->form->show();
    w->query->OpenQuery();
    // Puts the selection on the first row, so the second, which the handler colours, is painted
    // unselected.
    w->query->First();
    // Grabbing paints the viewport right away, so the handler has run for the visible cells when
    // this returns.
    QImage img = w->grid->viewport()->grab().toImage();
    EXPECT_TRUE(senderRight);
    EXPECT_TRUE(seenFields.contains(QStringLiteral("NAME")));
    EXPECT_TRUE(seenFields.contains(QStringLiteral("AMOUNT")));
    EXPECT_FALSE(seenFields.contains(QStringLiteral("GRP"))) << "hidden columns are not drawn";
    // The second row is not selected: its cells carry the event's brush.
    QRect nameCell = w->grid->visualRect(w->grid->model()->index(1, w->Col("NAME")));
    EXPECT_EQ(img.pixelColor(nameCell.right() - 2, nameCell.center().y()), QColor(255, 255, 0));
    QRect firstRow = w->grid->visualRect(w->grid->model()->index(0, w->Col("NAME")));
    EXPECT_NE(img.pixelColor(firstRow.right() - 2, firstRow.center().y()), QColor(255, 255, 0));
    QRect thirdRow = w->grid->visualRect(w->grid->model()->index(2, w->Col("NAME")));
    EXPECT_NE(img.pixelColor(thirdRow.right() - 2, thirdRow.center().y()), QColor(255, 255, 0));
    // Outside of painting there is no row being drawn, and the value falls back to -1.
    EXPECT_EQ(w->grid->PaintingRow(), -1);
}

TEST_F(GridTest, LedgerCellsAreDrawnWithColouredLinesAndRedNegatives) {
    AddRow("1", "a", -12.3);
    auto w = MakeWindow({Shown("ID", "编号", 6), Money("AMOUNT", "金额")});
    w->grid->OnApplyCellAttr = [](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState) {
        // A plain white background makes the line and digit colours readable as exact pixel
        // values.
        canvas->setBrush(Qt::white);
    };
    w->grid->SetHundredRows(true);
    w->form->show();
    w->query->OpenQuery();
    // Selection and current cell are both removed, since their highlight would change the sampled
    // colours.
    w->grid->clearSelection();
    w->grid->setCurrentIndex(QModelIndex());
    QImage img = w->grid->viewport()->grab().toImage();
    QRect cell = w->grid->visualRect(w->grid->model()->index(0, w->Col("AMOUNT")));
    // The width of one digit box: a character plus four pixels.
    const int b = w->grid->CharWidth() + 4;
    // One past the last pixel of the cell, so right - 1 is the outermost line. QRect::right()
    // would already be one less.
    const int right = cell.x() + cell.width();
    const int y = cell.center().y();
    EXPECT_EQ(img.pixelColor(right - 1, y), QColor(0, 128, 0));
    // The line of box p stands at its right edge, right - (p - 1) * b.
    EXPECT_EQ(img.pixelColor(right - 2 * b - 1, y), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(right - 5 * b - 1, y), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(right - 3 * b - 1, y), w->grid->palette().color(QPalette::Disabled, QPalette::Text));
    bool redDigit = false;
    // Searches box 4. Counted from the right, -12.30 puts 0 in box 1, 3 in box 2, 2 in box 3 and 1
    // in box 4. The bounds leave out the box's own line so that only a digit can supply the red.
    for (int x = right - 4 * b; x < right - 3 * b - 1; ++x)
        for (int yy = cell.top(); yy <= cell.bottom(); ++yy)
            if (img.pixelColor(x, yy) == QColor(255, 0, 0)) redDigit = true;
    EXPECT_TRUE(redDigit) << "the 1 of -12.30 is drawn in red";
    // A blank row of the fixed-row mode shows empty boxes: lines, no digits.
    QRect blank = w->grid->visualRect(w->grid->model()->index(3, w->Col("AMOUNT")));
    EXPECT_EQ(img.pixelColor(blank.x() + blank.width() - 2 * b - 1, blank.center().y()), QColor(255, 0, 0));
    // Looks between the lines of box 3 in a blank row: any pixel off the base colour would be a
    // digit or sign drawn where there is no record.
    for (int x = blank.x() + blank.width() - 3 * b; x < blank.x() + blank.width() - 2 * b - 1; ++x)
        for (int yy = blank.top(); yy <= blank.bottom(); ++yy)
            EXPECT_EQ(img.pixelColor(x, yy), w->grid->palette().color(QPalette::Base)) << x << "," << yy;
}

TEST_F(GridTest, LedgerBoxesFitTheCellWithAWideFontAndTheFooterKeepsTheirLines) {
    AddRow("1", "a", 1234567.89);
    auto w = MakeWindow({Shown("ID", "编号", 6), Money("AMOUNT", "金额", "@Sum")});
    w->grid->OnApplyCellAttr = [](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState) {
        canvas->setBrush(Qt::white);
    };
    QFont font = w->grid->font();
    font.setPixelSize(18);
    w->grid->setFont(font);
    // Worked out from the font itself, in the way the grid sizes its boxes, so the expected
    // positions follow whatever width the platform gives the 18-pixel font.
    const int b = QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) + 4;
    ASSERT_GE(b, 12) << "the case needs boxes wider than 11 pixels";
    w->form->show();
    w->query->OpenQuery();
    // Room for seven whole boxes, where one box per 11 pixels would make eight or more.
    const int col = w->Col("AMOUNT");
    w->grid->horizontalHeader()->resizeSection(col, 7 * b + 5);
    w->grid->clearSelection();
    w->grid->setCurrentIndex(QModelIndex());
    const QImage img = w->grid->viewport()->grab().toImage();
    const QRect cell = w->grid->visualRect(w->grid->model()->index(0, col));
    // The visible cell is one pixel narrower than the section because the grid line takes the last
    // one: 7 boxes and 5 pixels give a cell of 7 boxes and 4.
    ASSERT_EQ(cell.width(), 7 * b + 4);
    const int right = cell.x() + cell.width();
    const int y = cell.center().y();
    EXPECT_EQ(img.pixelColor(right - 1, y), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(right - 2 * b - 1, y), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(right - 5 * b - 1, y), QColor(0, 128, 0));
    // Seven boxes (3 ... 9 of 1234567.89): nothing stands left of the seventh, no cut digit.
    for (int x = cell.left(); x < right - 7 * b; ++x)
        for (int yy = cell.top(); yy <= cell.bottom(); ++yy)
            ASSERT_EQ(img.pixelColor(x, yy), QColor(Qt::white)) << x << "," << yy;

    // The footer's boxes stand where the cells' do; its column separator
    // takes the pixel after them and leaves box 1's green line.
    QWidget* footer = w->grid->FooterStrip();
    ASSERT_TRUE(footer->isVisible());
    const QImage strip = footer->grab().toImage();
    const int fy = strip.height() / 2;
    // The viewport and the strip may start at different x positions in the grid; adding this
    // difference turns a cell position into one on the strip's image.
    const int offset = w->grid->viewport()->geometry().left() - footer->geometry().left();
    EXPECT_EQ(strip.pixelColor(offset + right - 1, fy), QColor(0, 128, 0));
    EXPECT_EQ(strip.pixelColor(offset + right - 2 * b - 1, fy), QColor(255, 0, 0));
    // The pixel right after the cell, the one the grid line holds in the body, carries the
    // footer's separator.
    EXPECT_EQ(strip.pixel(offset + right, fy), w->grid->palette().color(QPalette::Mid).rgb());
}

}  // namespace

TEST_F(GridTest, OpeningCreatesEveryLayoutTableAndTheResetMarks) {
    // Finds the layout tables by their shape, a FIELD_WIDTH and a DBGRID_NAME column, and not from
    // a list. The underscore after SYS is escaped because LIKE treats a bare one as any single
    // character, and C++ needs each backslash doubled. Adding a layout table changes the expected
    // count.
    EXPECT_EQ(QXFun::GetString(m_db->Name(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                             "sql LIKE '%FIELD_WIDTH INTEGER%' AND sql LIKE '%DBGRID_NAME%' AND "
                                             "name LIKE 'SYS\\_%' ESCAPE '\\'"),
              "32");
    // Asks for three tables by name as well, since a count alone would not notice one table
    // missing while another was added.
    for (const char* table : {"SYS_CLIENT_DBGRID_TABLE", "SYS_SELECT_CLIENT_AWAKE_TABLE", "SYS_DBGRID_UPDATE_TABLE"})
        EXPECT_EQ(QXFun::GetString(m_db->Name(), "SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {table}), "1")
            << table;
}
