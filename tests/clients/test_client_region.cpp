/*
 * Drives the client region window by its keys and tree and compares three things: the messages
 * caught in rec, the tree's nodes and the rows of QX_CLIENT_REGION_TABLE. Most tests seed regions,
 * call Open, select a node and press keys; rec is cleared between steps, so an expected list holds
 * just the messages since the last clear. Printing goes through the choice dialog to a preview,
 * and an export ends in the replaced spreadsheet opener, which notes the path. The last test skips
 * the window, hands rows straight to the report and reads its PDF back.
 */
#include "ClientWindowSupport.h"
#include "XlsxReadBack.h"

#include "clients/ClientRegionFormUnit.h"
#include "core/QXExcelUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "platform/CodePage.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RegionWindow : public ClientWindowTest {
protected:
    // The replaced opener notes the path and reports success, so an export starts no outside
    // program and the workbook can be read back from opened.
    RegionWindow() {
        RunContext.TempFolder = out.path();
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    // The opener's lambda holds this, so the former one has to be back before the fixture's
    // members go.
    ~RegionWindow() override { SetSpreadsheetOpener(std::move(previous)); }

    TClientRegionForm* Open() {
        form.reset(TForm::Create<TClientRegionForm>());
        form->show();
        // Keys follow right after Open, so the window gets its chance to become active first. The
        // result is dropped: a wait that times out does not fail here.
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        return form.get();
    }
    // Null when the tree holds no such node, which the delete test uses as its proof; a caller
    // that goes on to use the node must have its parent opened.
    QTreeWidgetItem* Node(const QString& id) { return FindNode(form->QXTreeView, id); }
    QTreeWidgetItem* Top() { return form->QXTreeView->topLevelItem(0); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void Key(int key) { KeyTo(form.get(), key); }
    // A region under the selected node, by keys: F5, its name (and order
    // number), F8.
    void AddByKeys(const QString& name, const QString& order = QString()) {
        Key(Qt::Key_F5);
        Type(form->QXDBEdit_CLIENT_REGION_NAME, name);
        // With no order given, the number the new row already carries is saved, which is how the
        // tests see the form's own numbering.
        if (!order.isEmpty()) Retype(form->QXDBEdit_ORDER_ID, order);
        Key(Qt::Key_F8);
    }
    // The column text goes into the statement as it stands, so an expression works too: PRIOR_ID
    // || '/' || ORDER_ID gives "A/2", and COUNT(*) gives "0" for a region that has gone.
    QString Column(const QString& id, const QString& column) {
        return Get(QString("SELECT %1 FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?").arg(column), {id});
    }
    // Finds a region whose id the window made up; the name must be unique in the table for the
    // answer to mean anything.
    QString IdOf(const QString& name) {
        return Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = ?", {name});
    }
    // The cells come back in one flat list: choice 1 gives two a region (name, note), choice 2
    // gives three (serial, name, note).
    QStringList Print(int choice) { return PrintedDetail(form.get(), choice); }
    // 一 below the top node, a chain of four levels below it.
    void FourLevels() {
        // The arguments are id, parent id, name and order number; G001 is the top node. The rows
        // go straight into the table, so L5 can exist although the window would refuse to add it.
        AddRegion("L1", "G001", "华东", 1);
        AddRegion("L2", "L1", "江苏", 1);
        AddRegion("L3", "L2", "南京", 1);
        AddRegion("L4", "L3", "鼓楼", 1);
        AddRegion("L5", "L4", "湖南路", 1);  // deeper than the tree shows
    }
    void OpenDown(const QString& last) {
        for (const QString& id : QStringList{"L1", "L2", "L3", "L4"}) {
            // Goes from the top down because an unopened node holds just a placeholder: L2 can be
            // found once L1 is open. The node named by last is expanded as well.
            Node(id)->setExpanded(true);
            if (id == last) break;
        }
    }

    // Declared before form, so the form is destroyed first and the folder outlives it.
    QTemporaryDir out;
    QStringList opened;
    TSpreadsheetOpener previous;
    std::unique_ptr<TClientRegionForm> form;
};

using Rows = std::vector<QStringList>;

}  // namespace

TEST_F(RegionWindow, RegionsAreNumberedAmongTheirSiblingsAndTheTreeWaitsWhileEditing) {
    Open();
    EXPECT_EQ(form->windowTitle(), "客户区域资料录入编辑窗口");
    EXPECT_FALSE(form->button_find->isVisible());
    EXPECT_EQ(Top()->text(0), "客户区域");
    AddByKeys("东区");
    // Nothing is selected in between, yet 西区 also lands under G001: a saved add leaves the parent
    // selected, not the new node.
    AddByKeys("西区");
    ASSERT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    const QString east = IdOf("东区");
    EXPECT_EQ(east.size(), 12);
    EXPECT_EQ(Column(east, "PRIOR_ID || '/' || ORDER_ID || '/' || CREATE_NAME || '/' || CREATE_DATE"),
              "G001/1/张三/2026-11-02");
    EXPECT_EQ(Column(IdOf("西区"), "ORDER_ID"), "2");
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"东区", "西区"}));
    Select(east);
    EXPECT_EQ(form->QXDBEdit_CLIENT_REGION_NAME->text(), "东区");
    AddByKeys("一街");
    // Numbers count per parent: 一街 gets 1 although G001's children already use 1 and 2.
    EXPECT_EQ(Column(IdOf("一街"), "PRIOR_ID || '/' || ORDER_ID"), east + "/1");
    EXPECT_EQ(ChildCaptions(Node(east)), QStringList{"一街"});
    // While a row is added or edited the tree cannot be used.
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    Key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel_Tree->isEnabled());
    Key(Qt::Key_F6);
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    Key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel_Tree->isEnabled());
}

TEST_F(RegionWindow, BelowTheFourthLevelNothingIsAddedAndTheThirdTakesALeaf) {
    FourLevels();
    Open();
    OpenDown("L4");
    // The fourth level lists its children, which get no expander even with
    // children of their own.
    ASSERT_TRUE(Node("L5"));
    EXPECT_EQ(Node("L5")->childCount(), 0);
    Select("L4");
    // L4 is the fourth region down from the top node, so F5 must stop before the query starts an
    // insert.
    Key(Qt::Key_F5);
    EXPECT_EQ(rec->Texts(), QStringList{"客户区域只能有四级"});
    EXPECT_FALSE(form->Query->Editing());
    rec->Clear();
    Select("L3");
    AddByKeys("新街口");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    QTreeWidgetItem* added = Node(IdOf("新街口"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->parent(), Node("L3"));
    EXPECT_EQ(added->childCount(), 0);
    // L4 already has number 1 below L3, so its new sibling gets 2.
    EXPECT_EQ(Column(IdOf("新街口"), "ORDER_ID"), "2");
}

TEST_F(RegionWindow, NamesAndOrderNumbersAreChecked) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("B", "G001", "西区", 2);
    AddRegion("A1", "A", "一街", 1);
    Open();
    // An empty name.
    Key(Qt::Key_F5);
    // A refused save leaves the new row pending; the steps below go on filling that same row until
    // F9 drops it.
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户区域必须有一个值"});
    // More than 20 GBK bytes are not typed; a text is no order number.
    Type(form->QXDBEdit_CLIENT_REGION_NAME, "一二三四五六七八九十甲乙");
    EXPECT_EQ(form->QXDBEdit_CLIENT_REGION_NAME->text(), "一二三四五六七八九十");
    Retype(form->QXDBEdit_ORDER_ID, "abc");
    EXPECT_EQ(form->QXDBEdit_ORDER_ID->text(), "");
    rec->Clear();
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"记录编号必须有一个值"});
    // A sibling's order number is refused; the same below another parent is
    // accepted.
    Retype(form->QXDBEdit_ORDER_ID, "2");
    rec->Clear();
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"序号重复"});
    EXPECT_TRUE(form->Query->Editing());
    Key(Qt::Key_F9);
    rec->Clear();
    Select("A");
    // A has one child, numbered 1, so 2 is free here although 西区 uses it under G001.
    AddByKeys("二街", "2");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Column(IdOf("二街"), "PRIOR_ID || '/' || ORDER_ID"), "A/2");
    // The top node is neither edited nor deleted; without a node nothing runs.
    Select("G001");
    // F6 on the top node does nothing and says nothing: the list checked after F7 holds the delete
    // refusal alone.
    Key(Qt::Key_F6);
    EXPECT_FALSE(form->Query->Editing());
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"根节点不能删除"});
    rec->Clear();
    form->QXTreeView->setCurrentItem(nullptr);
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) Key(key);
    EXPECT_EQ(rec->Texts(), (QStringList{"必须选择一个节点", "必须选择一个节点", "必须选择一个节点"}));
}

TEST_F(RegionWindow, ARenameReachesEveryNodeOfTheRegion) {
    AddRegion("A", "G001", "东区", 1);
    Open();
    // The same region shown twice (the tree of a seat that has not reloaded).
    form->QXTreeView->AddNode(Top(), "东区", "A");
    Select("A");
    Key(Qt::Key_F6);
    // The apostrophe would end a quoted SQL text early if the name were pasted into a statement;
    // the row and both nodes must keep it whole.
    Retype(form->QXDBEdit_CLIENT_REGION_NAME, "O'东区");
    Key(Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"O'东区", "O'东区"}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(form->QXTreeView->GetNodeName(Top()->child(i)), "O'东区");
    EXPECT_EQ(Column("A", "CLIENT_REGION_NAME || '/' || EDIT_NAME || '/' || EDIT_DATE"), "O'东区/张三/2026-11-02");
}

TEST_F(RegionWindow, DeleteCountsChildrenAndClientsInTheTablesNotOnlyInTheTree) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("B", "G001", "西区", 2);
    AddRegion("C", "G001", "南区", 3);
    AddRegion("D", "G001", "北区", 4);
    AddRegion("D1", "D", "一街", 1);
    AddClient("K1", "B", "0001", "甲公司");
    Open();
    // A child added behind the tree's back.
    Select("A");
    // The tree still shows A as a leaf, so the refusal can come from a count in the table alone.
    AddRegion("A1", "A", "一街", 1);
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请先删除该客户区域的下级客户区域"});
    // An unopened node's placeholder counts as a child.
    rec->Clear();
    // D was never expanded, so D1 itself is not in the tree yet.
    Select("D");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请先删除该客户区域的下级客户区域"});
    // One client, with the client list not open.
    rec->Clear();
    Select("B");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"客户资料管理窗口里有该客户区域下的客户资料,不能删除该客户区域"});
    EXPECT_EQ(Column("B", "COUNT(*)"), "1");
    // A leaf without clients goes after the question; No keeps it.
    rec->Clear();
    Select("C");
    // The answers are used in order: No for the first F7, Yes for the second.
    rec->answers = {false, true};
    Key(Qt::Key_F7);
    EXPECT_EQ(Column("C", "COUNT(*)"), "1");
    EXPECT_NE(Node("C"), nullptr);
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "请确认是否删除 ?"}));
    EXPECT_EQ(Column("C", "COUNT(*)"), "0");
    EXPECT_EQ(Node("C"), nullptr);
    // The commands need a current node, so deleting one must leave another selected.
    ASSERT_TRUE(form->SelectedNode());
    // One deleted in another seat meanwhile: an empty row, no crash.
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'A1'");
    Select("A");
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'A'");
    // Moving away and back makes the form look up A's row again. The node is still in the tree,
    // but the row has gone.
    Select("G001");
    Select("A");
    EXPECT_TRUE(form->Query->IsEmpty());
    rec->Clear();
    Key(Qt::Key_F6);
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_FALSE(form->Query->Editing());
}

TEST_F(RegionWindow, PrintRowsNumberTheNamesOrAddTheSerialColumn) {
    AddRegion("E", "G001", "东区", 1, "东部");
    AddRegion("E1", "E", "一街", 1);
    AddRegion("E2", "E", "二街", 2, "新");
    AddRegion("W", "G001", "西区", 2);
    Open();
    EXPECT_EQ(Print(1), (QStringList{"1.东区", "东部", "  1.一街", "", "  2.二街", "新", "2.西区", ""}));
    // Choice 1 numbers within each parent and indents two blanks a level; choice 2 runs one serial
    // through the whole list and leaves the names unnumbered.
    EXPECT_EQ(form->PrintRows(), (Rows{{"1.东区", "东部"}, {"  1.一街", ""}, {"  2.二街", "新"}, {"2.西区", ""}}));
    EXPECT_EQ(Print(2), (QStringList{"1", "东区", "东部", "2", "  一街", "", "3", "  二街", "新", "4", "西区", ""}));
    // A region prints its own row first, then its descendants.
    Select("E");
    Print(1);
    // The selected region heads the list without a number, and its children start at the first
    // indent.
    EXPECT_EQ(form->PrintRows(), (Rows{{"东区", "东部"}, {"  1.一街", ""}, {"  2.二街", "新"}}));
    // The export of the serial list.
    Select("G001");
    AnswerChoice(2);
    // Choice and preview are both arranged before F11, as they come up while that key is handled.
    WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
    Key(Qt::Key_F11);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), "客户区域列表");
    const auto cells = SheetCells(opened[0]);
    EXPECT_EQ(cells.value("A1").value, "序号");
    EXPECT_EQ(cells.value("B1").value, "客户区域");
    EXPECT_EQ(cells.value("C1").value, "备注");
    // Row 1 holds the headings, so region k is in row k + 1: A5 is the fourth serial, C4 the note
    // of 二街, the third region.
    EXPECT_EQ(cells.value("A5").value, "4");
    EXPECT_EQ(cells.value("C4").value, "新");
    // Closing the choice prints nothing.
    AnswerChoice(0);
    Key(Qt::Key_F11);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(RegionWindow, TwelveSiblingsLineUpLongNamesAreCutWholeAndAnEmptyTreePrintsOnlyWithoutSerials) {
    Open();
    EXPECT_EQ(Print(1), QStringList{});  // an empty list previews
    AnswerChoice(2);
    Key(Qt::Key_F11);
    EXPECT_EQ(rec->Texts(), QStringList{"没有数据，不能打印"});
    for (int k = 1; k <= 12; ++k) AddRegion(QString("S%1").arg(k, 2, 10, QChar('0')), "G001", QString("区%1").arg(k), k);
    // Nine Chinese characters behind "1. " take 21 bytes: the last one goes.
    AddRegion("S01A", "S01", "一二三四五六七八九", 1);
    AddRegion("S01B", "S01", "abcdefghijklmnopqrst", 2);
    Print(1);
    const Rows& rows = form->PrintRows();
    // Twelve siblings and the two children of S01, which follow it directly; from the second on,
    // sibling k is therefore at index k + 1.
    ASSERT_EQ(rows.size(), 14u);
    // The highest sibling number, 12, has two digits, so "1." is padded to the width of "10." and
    // the names line up.
    EXPECT_EQ(rows[0][0], "1. 区1");
    EXPECT_EQ(rows[1][0], "  1.一二三四五六七八");
    // Indent and "2." take 4 of the 20 bytes, which leaves 16 for the name: the letters a to p.
    EXPECT_EQ(rows[2][0], "  2.abcdefghijklmnop");
    EXPECT_EQ(rows[10][0], "9. 区9");
    EXPECT_EQ(rows[11][0], "10.区10");
    EXPECT_EQ(rows[13][0], "12.区12");
    for (const QStringList& r : rows) EXPECT_LE(CodePage::GbkLength(r[0]), 20) << r[0].toStdString();
}

TEST(RegionReport, ThirtySixRowsFillTwoPagesWithTheirTexts) {
    TestDatabase t;
    // The print date on the page comes from this clock, so it is fixed to a known day.
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 0)); });
    Rows rows;
    for (int k = 1; k <= 36; ++k) rows.push_back({QString("%1.区域%2").arg(k).arg(k, 2, 10, QChar('0')), "备"});
    auto form = RepRegionPrevForm(nullptr, rows, true, "示例公司");
    const BandReport::Document* d = form->Document();
    ASSERT_EQ(d->PageCount(), 2);
    // A page takes 35 rows, so 36 is the smallest list that needs a second one.
    EXPECT_EQ(d->Pages()[0].records, 35);
    EXPECT_EQ(d->Pages()[1].records, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("regions.pdf");
    BandReport::WritePdf(*d, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // Text read from a PDF may be broken by blanks and line ends, so white space is removed; the
    // expected texts therefore contain none.
    auto text = [&](int page) { return pdf.getAllText(page).text().remove(QRegularExpression("\\s")); };
    const QString first = text(0), second = text(1);
    for (const char* s : {"客户区域列表", "示例公司", "序号", "客户区域", "备注", "1.区域01", "35.区域35", "共2页",
                          "第1页", "打印日期:2026-11-02"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s << " in " << first.toStdString();
    EXPECT_TRUE(second.contains("36.区域36"));
    EXPECT_TRUE(second.contains("第2页"));
    EXPECT_FALSE(second.contains("区域01"));
    // The clock would otherwise stay set for tests that run later.
    SetClock(nullptr);
}
