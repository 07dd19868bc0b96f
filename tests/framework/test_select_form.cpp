/*
 * Tests a modal window that picks a row from a query, along with the column fitting behind its
 * grid and two form helpers, one reading a grid footer and one setting input method names. Modal
 * tests arm WhenShown first and then call exec(), which blocks until the armed step closes the
 * window or WhenShown rejects it. The fitting functions are checked on plain lists of widths and
 * then once more on a real window, where font and viewport count.
 */
#include "TestSupport.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SelectFormUnit.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a fresh table of three rows. The amounts 1200.5, 3.25 and NULL are what the
// footer test adds up.
class SelectFormTest : public ::testing::Test {
protected:
    // The checks are EXPECT because ASSERT returns from the function, which a constructor does not
    // allow.
    SelectFormTest() : m_db(std::make_unique<TestDatabase>()) {
        EXPECT_TRUE(QXFun::ExecSql(m_db->Name(), "CREATE TABLE T_PICK (ID VARCHAR(10) PRIMARY KEY, NAME VARCHAR(20), "
                                                 "AMOUNT REAL)"));
        EXPECT_TRUE(QXFun::ExecSql(m_db->Name(), "INSERT INTO T_PICK VALUES ('1', '甲', 1200.5), ('2', '乙', 3.25), "
                                                 "('3', '丙', NULL)"));
    }
    std::unique_ptr<TestDatabase> m_db;
};

// Runs `act` on the modal window once it shows; closes it if `act` did not.
void WhenShown(std::function<void(QDialog*)> act) {
    // The timer cannot fire before an event loop runs, so this must be called before exec(), whose
    // loop then runs the step. The step is captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        act(d);
        // Without this exec() would never return when a step leaves the window open. It also makes
        // Rejected the sign that a step confirmed nothing.
        if (d->isVisible()) d->reject();
    });
}

}  // namespace

TEST(SelectFormFitting, WidensNarrowAndNarrowsWideRows) {
    // In these cases a comes from the distance between the sum and 102, shared among the columns,
    // less one. A smaller sum adds a to each column; a larger one takes it from columns wider than
    // 3a. So 60+40+20 is 18 over, a is 5, and all three exceed 15; in the last case 10 does not
    // exceed 159 and stays.
    const struct { QList<int> in, out; } cases[] = {
        {{10}, {101}},                           // 10 + round(92 - 1)
        {{60, 40, 20}, {40, 30, 15}},            // a = round(18 / 3 - 1) = 5
        {{50, 50}, {50, 50}},                    // a = round(2 / 2 - 1) = 0
        {{30, 30, 30, 11}, {29, 29, 29, 10}},    // a = round(1 / 4 - 1) = -1
        {{50, 47}, {52, 49}},                    // a = round(1.5) = 2: halves to even
        {{200, 10}, {147, 10}},                  // a = round(54 - 1) = 53: 200 > 3a only
    };
    for (const auto& c : cases) EXPECT_EQ(TSelectForm::FitColumnWidths(c.in), c.out) << c.in.first();
}

TEST_F(SelectFormTest, PicksARowByDoubleClickOrKeysAndClosesItsQuery) {
    auto form = std::make_unique<TSelectForm>();
    EXPECT_EQ(form->windowTitle(), "数据选择窗口");
    EXPECT_TRUE(form->DBGrid->HundredRows());
    form->Query_Select->SetDatabaseName(m_db->Name());
    form->Query_Select->SetSQLText("SELECT ID, NAME FROM T_PICK ORDER BY ID");
    form->Query_Select->Open();
    form->Query_Select->Fields(0)->SetDisplayLabel("编号");
    WhenShown([&](QDialog* d) {
        auto* f = static_cast<TSelectForm*>(d);
        // Moving to the second row before F3 shows that the confirmed row is the query's current
        // one, still readable after exec() has returned.
        f->Query_Select->Next();
        QTest::keyClick(f, Qt::Key_F3);
    });
    ASSERT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_EQ(form->Query_Select->FieldByName("NAME")->AsString(), "乙");
    WhenShown([](QDialog* d) { QTest::keyClick(d, Qt::Key_F12); });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    // The handler is called directly, so the test does not depend on where a row is drawn.
    WhenShown([](QDialog* d) { static_cast<TSelectForm*>(d)->DBGridDblClick(); });
    EXPECT_EQ(form->exec(), QDialog::Accepted);
    db::DataSet* q = form->Query_Select;
    // The spy is connected before the form goes and keeps its own list, so the count can be read
    // after the query is destroyed. One signal means the query was closed once on the way out.
    QSignalSpy closed(q, &db::DataSet::ActiveChanged);
    form.reset();
    EXPECT_EQ(closed.count(), 1);
}

TEST(SelectFormFitting, ShrinksInProportionOnlyWhenTheRoomIsShort) {
    // Each width becomes width * room / sum, rounded down, when the sum exceeds the room. For 147
    // and 10 in 78 that is 73.03 and 4.97, giving 73 and 4, a total of 77.
    const struct { QList<int> in; int room; QList<int> out; } cases[] = {
        {{45, 55}, 100, {45, 55}},
        {{45, 55}, 120, {45, 55}},   // never widened
        {{45, 55}, 80, {36, 44}},
        {{147, 10}, 78, {73, 4}},    // rounded down, so the sum stays within
        {{50, 0, 50}, 10, {5, 0, 5}},  // a dropped column stays dropped
    };
    for (const auto& c : cases) EXPECT_EQ(TSelectForm::ShrinkToRoom(c.in, c.room), c.out) << c.room;
}

// Enter confirms wherever the focus is, even on "关闭[F12]": the window
// sees keys before its buttons.
TEST_F(SelectFormTest, EnterConfirmsOnEveryControl) {
    // One form serves all the cases, so this also shows that a window already confirmed or
    // rejected can be run again.
    TSelectForm form;
    form.Query_Select->SetDatabaseName(m_db->Name());
    form.Query_Select->SetSQLText("SELECT ID, NAME FROM T_PICK ORDER BY ID");
    form.Query_Select->Open();
    const struct { QWidget* focus; Qt::Key key; int result; } cases[] = {
        {form.Button_Cancel, Qt::Key_Return, QDialog::Accepted},
        {form.Button_Cancel, Qt::Key_Enter, QDialog::Accepted},
        {form.Button_OK, Qt::Key_Return, QDialog::Accepted},
        {form.DBGrid, Qt::Key_Return, QDialog::Accepted},
        {form.DBGrid, Qt::Key_F3, QDialog::Accepted},
        {form.Button_OK, Qt::Key_F12, QDialog::Rejected},
        {form.DBGrid, Qt::Key_F12, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        WhenShown([&c](QDialog*) {
            // Focus is set inside the step, since a widget takes it only once its window is shown.
            c.focus->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(c.focus, c.key);
        });
        EXPECT_EQ(form.exec(), c.result) << c.focus->objectName().toStdString() << " " << c.key;
    }
}

// The widened or narrowed columns fit the 660-pixel window under the font
// in use: no sideways scroll, and the rows still fill it.
TEST_F(SelectFormTest, ColumnsFitTheWindowWithoutSidewaysScroll) {
    EXPECT_TRUE(QXFun::ExecSql(m_db->Name(), "CREATE TABLE T_WIDE (CODE VARCHAR(150), NOTE VARCHAR(60), "
                                             "CITY VARCHAR(30))"));
    // The first query has few short columns and the second long ones, so the fitting is tried from
    // both sides. T_WIDE has no rows, so no cell text plays a part in its widths.
    for (const char* sql : {"SELECT ID, NAME FROM T_PICK", "SELECT * FROM T_WIDE"}) {
        TSelectForm form;
        form.Query_Select->SetDatabaseName(m_db->Name());
        form.Query_Select->SetSQLText(sql);
        form.Query_Select->Open();
        // Scroll starts at -1, so a step that never ran cannot pass the check for 0.
        int columns = 0, room = 0, scroll = -1;
        WhenShown([&](QDialog*) {
            // Lets pending layout work finish, so the widths read below are the final ones.
            QCoreApplication::processEvents();
            for (int i = 0; i < form.Query_Select->FieldCount(); ++i) columns += form.DBGrid->columnWidth(i);
            room = form.DBGrid->viewport()->width();
            scroll = form.DBGrid->horizontalScrollBar()->maximum();
        });
        form.exec();
        EXPECT_EQ(form.width(), 660) << sql;
        EXPECT_LE(columns, room) << sql;
        // Together with the line above this keeps the columns between nine tenths of the room and
        // all of it: for a room of 600, from 540 to 600.
        EXPECT_GE(columns, room * 9 / 10) << sql;
        EXPECT_EQ(scroll, 0) << sql;
    }
}

TEST_F(SelectFormTest, DoubleClickOnAnEmptyListDoesNotConfirm) {
    TSelectForm form;
    form.Query_Select->SetDatabaseName(m_db->Name());
    // The condition is false for each row, so the query opens with its column but without a record
    // to pick.
    form.Query_Select->SetSQLText("SELECT ID FROM T_PICK WHERE 0");
    form.Query_Select->Open();
    WhenShown([](QDialog* d) { static_cast<TSelectForm*>(d)->DBGridDblClick(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

TEST_F(SelectFormTest, GridFooterValueReadsTheTotalAsPlainNumber) {
    // The parent is declared first and so destroyed last; the query and grid on the stack detach
    // from it before it would delete its children. The grid likewise goes before the source, and
    // the source before the query.
    QWidget window;
    TQXQuery query(&window, &window);
    db::DataSource source;
    TQXNDBGrid grid(&window);
    TFieldsDataArray descriptions(3);
    descriptions[0] = Desc("ID", "编号");
    descriptions[1] = Desc("NAME", "名称");
    descriptions[2] = Desc("AMOUNT", "金额");
    descriptions[2].FieldKind = "N";
    descriptions[2].FooterKind = "@Sum";
    descriptions[2].RoundDigits = "0";  // rounds what is shown, not the total
    descriptions[1].FooterKind = "合计";
    for (TFieldsData& d : descriptions) d.Visible = true;
    query.SetDatabaseName(m_db->Name());
    query.SetSQLText("SELECT * FROM T_PICK ORDER BY ID");
    query.SetFieldsData(descriptions);
    grid.SetFieldsData(descriptions);
    source.SetDataSet(&query);
    grid.SetDataSource(&source);
    query.DBNGride = &grid;
    // Descriptions, source and grid link are all in place before the query opens, so the footer is
    // worked out with them known.
    query.OpenQuery();
    // 1200.5 + 3.25 = 1203.75; the NULL adds nothing, and the text has no thousands separator.
    EXPECT_EQ(GetGridFooterValue(&grid, "AMOUNT"), "1203.75");
    // This footer holds a fixed caption and not a total, so it has no value to give.
    EXPECT_EQ(GetGridFooterValue(&grid, "NAME"), "");
    EXPECT_EQ(GetGridFooterValue(&grid, "amount"), "");  // names compare exactly
    EXPECT_EQ(GetGridFooterValue(nullptr, "AMOUNT"), "");
}

TEST(FormInputMethods, TextFieldsTakeTheNameFiguresAndGridsNone) {
    QWidget window;
    // The window owns these controls as their parent, so none of them is deleted here.
    auto* text = new TQXEdit(&window);
    auto* date = new TQXEdit(&window);
    date->setEditType(etDate);
    auto* left = new TQXEdit(&window);
    // A tag of 100 keeps a control out of the change: its name must survive the call.
    SetTag(left, 100);
    left->setImeName("kept");
    auto* list = new TQXListBox(&window);
    auto* grid = new TQXNDBGrid(&window);
    // The grid and the date field start with a name, so the empty result shows that it was cleared
    // and not merely never set.
    grid->setImeName("old");
    date->setImeName("old");
    SetFormImeNameExcept(&window, "拼音");
    EXPECT_EQ(text->ImeName(), "拼音");
    EXPECT_EQ(date->ImeName(), "");
    EXPECT_EQ(left->ImeName(), "kept");
    EXPECT_EQ(list->ImeName(), "拼音");
    EXPECT_EQ(grid->ImeName(), "");
}
