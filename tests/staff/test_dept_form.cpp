/*
 * Drives the department window by its keys and checks the table, the tree and the messages, then
 * checks the printed list down to the text of its PDF. F5 adds, F6 edits, F7 deletes, F8 saves, F9
 * cancels and F11 prints. AddDept and Exec write straight to the table: before Open they seed the
 * tree, after it they act as another seat that the window has not heard of. The messages shown
 * gather in rec, so a test clears it before it expects a new list. The DeptReport tests work on
 * the report without the window.
 */
#include "StaffTestSupport.h"
#include "XlsxReadBack.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/DeptFormUnit.h"

#include <QAction>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStackedWidget>

namespace {

// Stands in for the main window: keeps the captions posted to it.
class CaptionCatcher : public QWidget {
public:
    QStringList captions;

protected:
    // The cast relies on the type check before it. The event still goes on to QWidget, so the
    // widget behaves as usual.
    bool event(QEvent* e) override {
        if (e->type() == TQXCaptionMessage::EventType()) captions << static_cast<TQXCaptionMessage*>(e)->Caption();
        return QWidget::event(e);
    }
};

// Opens the window over the seeded database and sends exported sheets to a temporary folder. The
// base class holds the database and is destroyed after these members, so the form goes while its
// database is still there.
class DeptWindow : public StaffTest {
protected:
    void SetUp() override {
        RunContext.TempFolder = out.path();
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override {
        SetSpreadsheetOpener(std::move(previous));
        // The main form set by a test is a local widget that is gone when TearDown runs, so the
        // pointer to it must not stay behind.
        SetApplicationMainForm(nullptr);
    }

    TDeptForm* Open() {
        form.reset(TForm::Create<TDeptForm>());
        form->show();
        // The wait's result is dropped, so a window that does not become active fails nothing
        // here.
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        return form.get();
    }
    // Gives nullptr when no node has the id, which the delete test uses to see that a node is
    // gone.
    QTreeWidgetItem* Node(const QString& id) { return FindNode(form->QXTreeView, id); }
    QTreeWidgetItem* Top() { return form->QXTreeView->topLevelItem(0); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void Key(int key) { KeyTo(form.get(), key); }
    // A department under the selected node, by keys: F5, its name, F8.
    void AddByKeys(const QString& name) {
        Key(Qt::Key_F5);
        Type(form->QXDBEdit1, name);
        Key(Qt::Key_F8);
    }
    // The column goes into the SQL as text, so it can be an expression: PRIOR_ID || '/' ||
    // ORDER_ID checks two values at once, and COUNT(*) gives "0" for a missing row. The id is
    // bound as a parameter.
    QString Column(const QString& id, const QString& column) {
        return Get(QString("SELECT %1 FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ?").arg(column), {id});
    }
    // Finds the generated id of a row added by keys, so the name must be unique within the test.
    QString IdOf(const QString& name) {
        return Get("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = ?", {name});
    }
    QStringList Print(int choice) { return PrintedDetail(form.get(), choice); }

    QTemporaryDir out;
    QStringList opened;
    TSpreadsheetOpener previous;
    std::unique_ptr<TDeptForm> form;
};

using Rows = std::vector<TDeptPrintRow>;

}  // namespace

TEST_F(DeptWindow, DepartmentsAreNumberedAmongTheirSiblingsAndShownAtOnce) {
    Open();
    EXPECT_EQ(form->windowTitle(), "公司部门资料录入编辑窗口");
    EXPECT_EQ(Top()->text(0), "示例公司");
    EXPECT_EQ(form->PageControl->currentWidget(), form->Panel_Company);
    EXPECT_EQ(form->QXDBEdit4->text(), "示例公司");
    AddByKeys("销售部");
    AddByKeys("财务部");
    // Stops here on any message, since the ids read next would be missing if a save had been
    // refused.
    ASSERT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    const QString sales = IdOf("销售部");
    EXPECT_EQ(sales.size(), 12);
    // Parent and order come from the selected node and its children, the creator and the date from
    // the session and the fixed clock.
    EXPECT_EQ(Column(sales, "PRIOR_ID || '/' || ORDER_ID || '/' || CREATE_NAME || '/' || CREATE_DATE"),
              "G001/1/张三/2026-11-02");
    EXPECT_EQ(Column(IdOf("财务部"), "ORDER_ID"), "2");
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"销售部", "财务部"}));
    // The company's row is shown again after each save.
    EXPECT_EQ(form->QXDBEdit4->text(), "示例公司");
    Select(sales);
    EXPECT_EQ(form->PageControl->currentWidget(), form->Panel_Dept);
    AddByKeys("一组");
    const QString group = IdOf("一组");
    // The order starts again at 1 below each parent, though 销售部 and 财务部 already hold 1 and 2 under
    // the company.
    EXPECT_EQ(Column(group, "PRIOR_ID || '/' || ORDER_ID"), sales + "/1");
    EXPECT_EQ(ChildCaptions(Node(sales)), QStringList{"一组"});
    // While a row is being added the tree cannot be used.
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    Key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel_Tree->isEnabled());
}

TEST_F(DeptWindow, ADepartmentAddedUnderAnUnopenedNodeShowsWhenItIsOpened) {
    AddDept("A", "G001", "一部", 1);
    AddDept("A1", "A", "一组", 1);
    Open();
    // Children are read when a node is opened, so A1 is in the table but not yet in the tree.
    ASSERT_TRUE(TQXTreeView::NotLoaded(Node("A")));
    Select("A");
    AddByKeys("二组");
    // Order 2 can only come from the table, as the tree does not know of A1.
    EXPECT_EQ(Column(IdOf("二组"), "PRIOR_ID || '/' || ORDER_ID"), "A/2");
    // The save must leave A unloaded. If only the new node were hung below it, A would seem loaded
    // and 一组 would be missing.
    EXPECT_TRUE(TQXTreeView::NotLoaded(Node("A")));
    Node("A")->setExpanded(true);
    EXPECT_EQ(ChildCaptions(Node("A")), (QStringList{"一组", "二组"}));
}

TEST_F(DeptWindow, RenamesChangeTheNodesAndTheCompanysNameReachesTheMainWindow) {
    CaptionCatcher main;
    SetApplicationMainForm(&main);
    AddDept("A", "G001", "一部", 1);
    Open();
    Select("A");
    Key(Qt::Key_F6);
    // The apostrophe would end a string literal if the name were pasted into SQL, so this also
    // checks that the save copes with quotes.
    Retype(form->QXDBEdit1, "O'Neil部");
    Key(Qt::Key_F8);
    EXPECT_EQ(Node("A")->text(0), "O'Neil部");
    EXPECT_EQ(Column("A", "COMPANY_NAME || '/' || EDIT_NAME"), "O'Neil部/张三");
    EXPECT_TRUE(main.captions.isEmpty());
    Select("G001");
    Key(Qt::Key_F6);
    EXPECT_TRUE(form->CompanyMode());
    Retype(form->QXDBEdit4, "新公司");
    Key(Qt::Key_F8);
    EXPECT_EQ(Top()->text(0), "新公司");
    // The rename leaves the company row's own parent, G002, as it was.
    EXPECT_EQ(Column("G001", "COMPANY_NAME || '/' || PRIOR_ID"), "新公司/G002");
    EXPECT_EQ(RunContext.Company, "新公司");
    // The caption is posted, not sent, so it waits in the queue until it is delivered here.
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(main.captions, QStringList{"新公司dozarizi"});
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(DeptWindow, EmptyValuesDuplicateOrdersAndNoSelectionAreRefused) {
    AddDept("A", "G001", "一部", 1);
    AddDept("B", "G001", "二部", 2);
    AddDept("C", "G001", "三部", 3);
    Open();
    // The row is new and has no name yet, so the save must stop at the name before it looks at the
    // order.
    Key(Qt::Key_F5);
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"单位名称必须有一个值"});
    // The order takes digits only; emptied, it is refused.
    Type(form->QXDBEdit1, "四部");
    // Clears the order that F5 proposed, so that the letters typed next would show if the field
    // took them.
    Retype(form->QXDBEdit3, "");
    Type(form->QXDBEdit3, "abc");
    EXPECT_EQ(form->QXDBEdit3->text(), "");
    rec->Clear();
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"序号必须有一个值"});
    // A sibling's order is replaced by a new one on adding.
    Retype(form->QXDBEdit3, "2");
    rec->Clear();
    Key(Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // Order 2 belongs to B. With 1, 2 and 3 taken, the new row gets the next free number, 4,
    // without a message.
    EXPECT_EQ(Column(IdOf("四部"), "ORDER_ID"), "4");
    // A sibling's order given on editing is renumbered within the row's own
    // parent, not by the parent of the last add.
    Select("A");
    // Leaves A behind as the parent of the last add. A has no children, so a check against it
    // would let C take order 1.
    Key(Qt::Key_F5);  // proposes the first order below A
    Key(Qt::Key_F9);
    Select("C");
    Key(Qt::Key_F6);
    Retype(form->QXDBEdit3, "1");
    Key(Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_FALSE(form->Query->Editing());
    // C asked for 1, which A holds. The orders under G001 now run to 4, so C becomes 5.
    EXPECT_EQ(Column("C", "ORDER_ID"), "5");
    // The same order below another parent is no clash.
    rec->Clear();
    Select("A");
    AddByKeys("一组");
    // A itself has order 1 under G001, but its child may have 1 too, since the parents differ.
    EXPECT_EQ(Column(IdOf("一组"), "PRIOR_ID || '/' || ORDER_ID"), "A/1");
    // The company's node is never deleted; without a node nothing works.
    Select("G001");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"根节点不能删除"});
    rec->Clear();
    form->QXTreeView->setCurrentItem(nullptr);
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) Key(key);
    EXPECT_EQ(rec->Texts(), (QStringList{"必须选择一个节点", "必须选择一个节点", "必须选择一个节点"}));
}

TEST_F(DeptWindow, EditingTheCompanyWithoutItsRowWritesIt) {
    // Removes the row seeded by the fixture, so the window opens on a company node without a
    // record.
    Exec("DELETE FROM SYS_COMPANY_TABLE");
    Open();
    // The table is empty, so this name cannot come from it; it is the one in RunContext.Company.
    EXPECT_EQ(Top()->text(0), "示例公司");
    EXPECT_TRUE(form->Query->IsEmpty());
    Key(Qt::Key_F6);
    // With no row to edit, F6 starts an insert instead.
    ASSERT_EQ(form->Query->State(), db::DataSetState::Insert);
    Type(form->QXDBEdit4, "新公司");
    Key(Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // The inserted row gets the same fixed ids, G001 and G002, that the fixture's row had.
    EXPECT_EQ(Column("G001", "COMPANY_NAME || '/' || PRIOR_ID"), "新公司/G002");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), "1");
}

TEST_F(DeptWindow, DeleteLooksAtTheTableNotTheTreeAndAtTheEmployees) {
    AddDept("A", "G001", "一部", 1);
    AddDept("B", "G001", "二部", 2);
    AddDept("C", "G001", "三部", 3);
    AddEmployee("R1", "B", "00001", "甲");
    Open();
    Select("A");
    // Another seat adds a department below the leaf A.
    AddDept("A1", "A", "一组", 1);
    // The tree still shows A as a leaf, so only a look at the table can find A1 and refuse.
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请先删除该部门的下级部门"});
    EXPECT_EQ(Column("A", "COUNT(*)"), "1");
    rec->Clear();
    Select("B");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"有该部门的员工记录,该部门记录不能删除"});
    // A leaf without employees goes after the question.
    rec->Clear();
    Select("C");
    // The answer is queued before the key, because the question is asked while F7 is being
    // handled.
    rec->answers = {true};
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Column("C", "COUNT(*)"), "0");
    EXPECT_EQ(Node("C"), nullptr);
    // The tree's new selection shows its row.
    ASSERT_TRUE(form->SelectedNode());
    // After the delete the query must stand on the row of the node now selected, or the next edit
    // would change another department.
    EXPECT_EQ(form->Query->FieldByName("COMPANY_ID")->AsString(), form->NodeId());
    // One deleted in another seat meanwhile: its save is refused, its
    // delete just drops the node.
    Exec("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'A1'");
    Exec("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'A'");
    Select("A");
    rec->Clear();
    Key(Qt::Key_F6);
    // The refusal comes already at F6, before any value is typed, and the query stays out of edit
    // mode.
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_FALSE(form->Query->Editing());
    EXPECT_NE(Node("A"), nullptr);
    rec->Clear();
    Key(Qt::Key_F7);
    // No question is asked this time, as there is no row left to delete.
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_EQ(Node("A"), nullptr);
}

TEST_F(DeptWindow, PrintRowsIndentAndNumberEitherWayAndCarryThePhones) {
    AddDept("D", "G001", "销售部", 1, "010-2", "总部");
    AddDept("A", "D", "一组", 1, "010-3");
    AddDept("A1", "A", "一班", 1, "010-4");
    AddDept("B", "D", "二组", 2, "010-5", "备");
    Open();
    Node("G001")->setExpanded(true);
    Select("D");
    // The chosen department heads the list without a number. Each level below it is indented by
    // two more blanks and counts from 1 again, so 一班 is "    1." below "  1.一组".
    EXPECT_EQ(Print(1), (QStringList{"销售部", "010-2", "  1.一组", "010-3", "    1.一班", "010-4", "  2.二组", "010-5"}));
    // The rows also carry the notes, which do not appear in the printed detail above.
    EXPECT_EQ(form->PrintRows(), (Rows{{"销售部", "010-2", "总部"},
                                       {"  1.一组", "010-3", ""},
                                       {"    1.一班", "010-4", ""},
                                       {"  2.二组", "010-5", "备"}}));
    // Choice 2 puts one running serial before each row and leaves the numbers out of the names;
    // the indent stays.
    EXPECT_EQ(Print(2), (QStringList{"1", "销售部", "010-2", "2", "  一组", "010-3", "3", "    一班", "010-4", "4",
                                     "  二组", "010-5"}));
    // The export of the serial list: the rows as printed, with their notes.
    AnswerChoice(2);
    // Set up before F11, which runs through the choice, the preview and the export before it
    // returns.
    WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
    Key(Qt::Key_F11);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), "公司部门资料");
    const auto cells = SheetCells(opened[0]);
    EXPECT_EQ(cells.value("A1").value, "序号");
    EXPECT_EQ(cells.value("B1").value, "任职部门");
    EXPECT_EQ(cells.value("C1").value, "电话");
    EXPECT_EQ(cells.value("D1").value, "备注");
    // Row 1 holds the headings, so the fourth record, 二组, is in row 5.
    EXPECT_EQ(cells.value("A5").value, "4");
    EXPECT_EQ(cells.value("B3").value, "一组");  // the sheet's cells are trimmed
    EXPECT_EQ(cells.value("C5").value, "010-5");
    EXPECT_EQ(cells.value("D5").value, "备");
    // Closing the choice prints nothing.
    AnswerChoice(0);
    Key(Qt::Key_F11);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(DeptWindow, TwelveSiblingsLineUpAndAnEmptyCompanyPrintsOnlyWithoutSerials) {
    Open();
    // With the company selected and no departments, choice 1 previews an empty list while choice 2
    // below is refused.
    EXPECT_EQ(Print(1), QStringList{});  // an empty list previews
    AnswerChoice(2);
    Key(Qt::Key_F11);
    EXPECT_EQ(rec->Texts(), QStringList{"没有数据，不能打印"});
    for (int k = 1; k <= 12; ++k) AddDept(QString("S%1").arg(k, 2, 10, QChar('0')), "G001", QString("部%1").arg(k), k);
    Print(1);
    const Rows& rows = form->PrintRows();
    // The company node is not a row itself, unlike the department that heads the list in the test
    // before.
    ASSERT_EQ(rows.size(), 12u);
    // Numbers are padded to the widest among the siblings: with twelve, "1." gets one blank so
    // that its name starts where that of "12." does.
    EXPECT_EQ(rows[0].CompanyName, "1. 部1");
    EXPECT_EQ(rows[8].CompanyName, "9. 部9");
    EXPECT_EQ(rows[9].CompanyName, "10.部10");
    EXPECT_EQ(rows[11].CompanyName, "12.部12");
}

TEST_F(DeptWindow, PrintRowsStopAtANodeMetAgain) {
    AddDept("P", "G001", "甲", 1);
    AddDept("Q", "P", "乙", 1);
    AddDept("R", "Q", "丙", 1);
    // P now hangs below R, R below Q and Q below P, so a walk without a check for nodes already
    // met would never end.
    Exec("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'R' WHERE COMPANY_ID = 'P'");  // P, Q, R in a ring
    Rows rows;
    AddNodePrintRows(rows, "", true, "P");
    // The walk starts below P, adds Q and R, then meets P again and stops; P itself is not listed.
    EXPECT_EQ(rows, (Rows{{"1.乙", "", ""}, {"  1.丙", "", ""}}));
    rows.clear();
    AddNodePrintRows(rows, "", false, "G001");
    // P was the only child of G001 and has moved into the ring, so nothing is left to list.
    EXPECT_TRUE(rows.empty());
}

TEST(DeptReport, ThirtySixRowsFillTwoPagesWithTheirNamesAndPhones) {
    TestDatabase t;
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 0)); });
    Rows rows;
    // One row more than the 35 that fit on a page, so the second page holds a single record.
    for (int k = 1; k <= 36; ++k)
        rows.push_back({QString("  %1.部门%2").arg(k).arg(k, 2, 10, QChar('0')), QString("010-%1").arg(k), "注"});
    auto form = RepDeptPrevForm(nullptr, rows, true, "示例公司");
    const BandReport::Document* d = form->Document();
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 35);
    EXPECT_EQ(d->Pages()[1].records, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("dept.pdf");
    // The PDF is written and read back, so the checks see the text that reaches the paper and not
    // just the document in memory.
    BandReport::WritePdf(*d, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // Text read from a PDF can have blanks and line breaks between its pieces. They are all
    // removed, so the expected strings must have none either.
    auto text = [&](int page) { return pdf.getAllText(page).text().remove(QRegularExpression("\\s")); };
    const QString first = text(0), second = text(1);
    for (const char* s : {"公司部门资料", "示例公司", "序号", "名称", "联系电话", "1.部门01", "010-1", "35.部门35",
                          "010-35", "共2页", "第1页", "打印日期:2026-11-02"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s << " in " << first.toStdString();
    EXPECT_TRUE(second.contains("36.部门36"));
    EXPECT_TRUE(second.contains("010-36"));
    EXPECT_TRUE(second.contains("第2页"));
    // A row of the first page must not be repeated on the second.
    EXPECT_FALSE(second.contains("部门01"));
    SetClock(nullptr);
}

TEST(DeptReport, BlanksAndDigitsOfThePaddedNamesAreOneWidth) {
    for (bool serial : {false, true}) {
        const BandReport::Report r = RepDeptLayout(serial);
        QFont font;
        font.setFamilies(r.fontFamilies);
        font.setPointSizeF(10);
        const QFontMetricsF m(font);
        // Names are indented and padded with blanks, so they line up only in a font whose blank is
        // as wide as a digit.
        EXPECT_DOUBLE_EQ(m.horizontalAdvance(' '), m.horizontalAdvance('1')) << QFontInfo(font).family().toStdString();
        // Both strings hold three blanks or digits and a dot before the name, so the name must
        // start at the same place.
        EXPECT_DOUBLE_EQ(m.horizontalAdvance("  1.甲"), m.horizontalAdvance("10. 甲"));
        EXPECT_EQ(r.rowsPerPage, 35);
        // Lets the list without departments preview as an empty page.
        EXPECT_TRUE(r.printIfEmpty);
    }
}

