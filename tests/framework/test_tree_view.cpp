/*
 * Exercises a tree that reads its nodes from SQL one level at a time and marks unread nodes with a
 * placeholder child. LoadRoot builds the root and its first level; expanding an unread node calls
 * the handler, which chooses the statements for that depth, and the tree then reads the children
 * and counts theirs. The fixture's handler reads its statement heads, padding and suffix from
 * fields at that moment, so a test can change them between two expansions. Each node's data is
 * also kept in a linked list, which the tests count to see that adding and deleting keep it in
 * step.
 */
#include "FrameworkTestSupport.h"

#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QStyleOptionViewItem>

namespace {

// Both heads stop at the equals sign, because the parent's identifier is added behind them when a
// node is read.
const char* const kChildren =
    "SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ";
const char* const kCount = "SELECT Count(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ";

// A region tree set up as the region picker sets its own.
class TreeView : public ::testing::Test {
protected:
    void SetUp() override {
        RunContext = TRunContext();
        // The clients module ships this table; the cases need its tree columns only.
        Exec("DROP TABLE IF EXISTS QX_CLIENT_REGION_TABLE");
        Exec("CREATE TABLE QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID VARCHAR(16) PRIMARY KEY, PRIOR_ID VARCHAR(16), "
             "CLIENT_REGION_NAME VARCHAR(20), ORDER_ID INTEGER)");
        // The children of R1 are inserted as 3, 1, 2, so they come out in order only if the ORDER
        // BY text is used.
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE VALUES ('R1', 'G001', '华东', 1), ('R2', 'G001', '华北', 2), "
             "('R13', 'R1', '浙江', 3), ('R11', 'R1', '上海', 1), ('R12', 'R1', '江苏', 2), "
             "('R111', 'R11', '浦东', 1)");
        tree.DataBaseName = t.Name();
        tree.RootId = "G001";
        tree.RootName = "客户区域";
        // The first argument picks the statement: 0 reads the children, 1 counts the children of
        // each child.
        tree.SetLevelSql(1, "", 0, "", "A", "");
        tree.OnExpanding = [this](TQXTreeView* sender, QTreeWidgetItem* node, bool&) {
            ++expandings;
            const int level = TQXTreeView::Level(node);
            // Both statements are emptied first, so nothing set for the node expanded before is
            // used for this one.
            sender->SetLevelSql(0, "", 0, "", "", "");
            sender->SetLevelSql(1, "", 0, "", "", "");
            // The root's statement is complete with its identifier; deeper levels pass just the
            // head, which the tree completes with the identifier of the node being opened.
            if (level == 0)
                sender->SetLevelSql(0, QString::fromLatin1(kChildren) + "'G001'", 0, "", "", " ORDER BY ORDER_ID");
            else
                sender->SetLevelSql(0, childHead, digits, suffix, "C", " ORDER BY ORDER_ID");
            // From level 4 down no count is set, so the slot stays empty as cleared above.
            if (level < 4) sender->SetLevelSql(1, countHead, 0, "", "C", "");
        };
        // HookEvents comes after the handler is assigned, because the tree wraps the handlers it
        // finds at that point.
        tree.HookEvents();
    }
    void Exec(const char* sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), QString::fromUtf8(sql))) << sql; }
    QTreeWidgetItem* Root() { return tree.topLevelItem(0); }
    // Sees loaded nodes only, so a parent must be expanded before its children can be found.
    // Placeholders have an empty identifier.
    QTreeWidgetItem* Find(const QString& id) {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (tree.GetNodeId(*it) == id) return *it;
        return nullptr;
    }
    static QStringList Captions(QTreeWidgetItem* node) {
        QStringList c;
        for (int i = 0; i < node->childCount(); ++i) c << node->child(i)->text(0);
        return c;
    }
    void Reopen(QTreeWidgetItem* node) {
        // Expanding a node that is already open signals nothing, so it is closed first.
        node->setExpanded(false);
        node->setExpanded(true);
    }
    // Follows the tree's own list of node records, which is separate from the items on screen.
    int Records() {
        int n = 0;
        for (TTreeData* d = tree.FrontData(); d; d = d->NextData) ++n;
        return n;
    }

    // The tree is declared after the database and the recorder, so it is destroyed while both
    // still exist.
    TestDatabase t;
    ScopedRecorder rec;
    TQXTreeView tree;
    QString childHead = QString::fromLatin1(kChildren);
    QString countHead = QString::fromLatin1(kCount);
    int digits = 0;
    QString suffix;
    int expandings = 0;
};

}  // namespace

TEST_F(TreeView, LoadsTheFirstLevelAndMarksNodesThatHaveChildren) {
    tree.LoadRoot();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), "客户区域");
    EXPECT_EQ(tree.GetNodeId(Root()), "G001");
    EXPECT_EQ(tree.ImageIndex(Root()), TQXTreeView::OpenFolder);
    EXPECT_EQ(Captions(Root()), QStringList({"华东", "华北"}));
    QTreeWidgetItem* east = Find("R1");
    QTreeWidgetItem* north = Find("R2");
    // A count of 3 gives a placeholder and an expand button; 0 none.
    EXPECT_TRUE(TQXTreeView::NotLoaded(east));
    // The child under an unread node is just the placeholder, with no identifier of its own.
    EXPECT_EQ(tree.GetNodeId(east->child(0)), "");
    EXPECT_EQ(tree.ImageIndex(east), TQXTreeView::ClosedFolder);
    EXPECT_EQ(north->childCount(), 0);
    EXPECT_EQ(tree.ImageIndex(north), TQXTreeView::Leaf);
    east->setExpanded(true);
    // Loading replaced the placeholder: three real children, not four.
    EXPECT_EQ(Captions(east), QStringList({"上海", "江苏", "浙江"}));
    EXPECT_EQ(tree.GetNodeName(east->child(0)), "上海");
    // The children just read were counted in the same pass; R11 has one child of its own, so it
    // gets a placeholder in turn.
    EXPECT_TRUE(TQXTreeView::NotLoaded(Find("R11")));
    EXPECT_EQ(tree.ImageIndex(east), TQXTreeView::OpenFolder);
}

TEST_F(TreeView, AnOpenedNodeIsNotReadAgain) {
    tree.LoadRoot();
    QTreeWidgetItem* east = Find("R1");
    east->setExpanded(true);
    const int handled = expandings;
    // The row goes in behind the tree's back, so it shows up only if the tree reads again.
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE VALUES ('R14', 'R1', '安徽', 4)");
    Reopen(east);
    EXPECT_EQ(east->childCount(), 3);
    EXPECT_EQ(expandings, handled);  // the window's handler runs for unloaded nodes only
    // A rebuild reads afresh.
    tree.LoadRoot();
    // The node is looked up again because LoadRoot has replaced the items, and the old pointer
    // must not be used.
    Find("R1")->setExpanded(true);
    EXPECT_EQ(Find("R1")->childCount(), 4);
}

TEST_F(TreeView, AddNodeWaitsForAnUnopenedParentAndAddsUnderALoadedOne) {
    tree.LoadRoot();
    Find("R1")->setExpanded(true);
    QTreeWidgetItem* shanghai = Find("R11");
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE VALUES ('R112', 'R11', '闵行', 2)");
    // Nothing is added under an unread parent, since the row is already in the table and comes in
    // with the first expansion; adding it here as well would show it twice.
    EXPECT_EQ(tree.AddNode(shanghai, "闵行", "R112"), nullptr);
    EXPECT_TRUE(TQXTreeView::NotLoaded(shanghai));
    shanghai->setExpanded(true);
    EXPECT_EQ(Captions(shanghai), QStringList({"浦东", "闵行"}));

    QTreeWidgetItem* north = Find("R2");
    const int before = Records();
    // R2 was counted as having no children, so it has nothing left to read and takes the node at
    // once. The tree goes by what it is told here: R21 has no row in the table.
    QTreeWidgetItem* added = tree.AddNode(north, "河北", "R21");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(tree.GetNodeId(added), "R21");
    EXPECT_TRUE(north->isExpanded());
    // Its first child turns the leaf picture into a folder.
    EXPECT_EQ(tree.ImageIndex(north), TQXTreeView::ClosedFolder);
    EXPECT_EQ(tree.ImageIndex(added), TQXTreeView::Leaf);
}

TEST_F(TreeView, DeleteRefusesANodeWithChildrenUnlessAsked) {
    tree.LoadRoot();
    QTreeWidgetItem* east = Find("R1");
    east->setExpanded(true);
    const int before = Records();
    // The refusal must leave the list of records as it was, not just the items.
    EXPECT_FALSE(tree.DeleteNode(east, false));
    EXPECT_EQ(rec->Texts(), QStringList({"请先删除该节点的子节点"}));
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(tree.DeleteNode(nullptr, true));
    tree.setCurrentItem(Find("R2"));
    EXPECT_TRUE(tree.DeleteNode(east, true));
    // The placeholder under R11 has no record, so it does not count here.
    EXPECT_EQ(Records(), before - 4);  // 华东 and its three loaded children
    EXPECT_EQ(Find("R1"), nullptr);
    EXPECT_EQ(Captions(Root()), QStringList({"华北"}));
    // Clearing has to empty the list of records along with the items.
    EXPECT_TRUE(tree.ClearAll());
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.FrontData(), nullptr);
}

TEST_F(TreeView, SetColorSwallowsTheNextSelectionChangeOnly) {
    QList<QString> changes;
    // The window's handler is set before the tree hooks it.
    TQXTreeView hooked;
    hooked.DataBaseName = t.Name();
    hooked.RootId = "G001";
    hooked.RootName = "客户区域";
    hooked.OnChange = [&](TQXTreeView* sender, QTreeWidgetItem* node) { changes << sender->GetNodeId(node); };
    hooked.HookEvents();
    hooked.LoadRoot();
    hooked.AddNode(hooked.topLevelItem(0), "甲", "A1");
    hooked.AddNode(hooked.topLevelItem(0), "乙", "A2");
    // The flag works once: the next selection change is kept from the handler and resets it, and
    // the one after that is reported as usual.
    hooked.SetColor = true;
    hooked.setCurrentItem(hooked.topLevelItem(0)->child(0));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(hooked.SetColor);
    hooked.setCurrentItem(hooked.topLevelItem(0)->child(1));
    EXPECT_EQ(changes, QList<QString>({"A2"}));
}

TEST_F(TreeView, TheRightsTestNarrowsTheLevelItGuards) {
    Exec("CREATE TABLE T_RIGHT (NODE_ID VARCHAR(16))");
    Exec("INSERT INTO T_RIGHT VALUES ('R12')");
    // For a node at this level the first statement, completed with its identifier, asks whether
    // the node itself is granted. If it finds no row, the second is added as a condition on the
    // children. With R12 alone granted, R1 shows 1 child of 3; once R1 is granted it shows all 3.
    tree.RIGHT_LEVEL = 1;
    tree.RIGHT_SQL1 = "SELECT NODE_ID FROM T_RIGHT WHERE NODE_ID = ";
    tree.RIGHT_SQL2 = "CLIENT_REGION_ID IN (SELECT NODE_ID FROM T_RIGHT)";
    // The first level is read for the root at level 0, so R1 appears although it holds no right
    // yet.
    tree.LoadRoot();
    Find("R1")->setExpanded(true);
    EXPECT_EQ(Captions(Find("R1")), QStringList({"江苏"}));
    // A right on the node itself shows all its children.
    Exec("INSERT INTO T_RIGHT VALUES ('R1')");
    tree.LoadRoot();
    Find("R1")->setExpanded(true);
    EXPECT_EQ(Captions(Find("R1")), QStringList({"上海", "江苏", "浙江"}));
}

TEST_F(TreeView, CaptionsArePaddedAndIdentifiersStayValues) {
    // Doubled quotes store the identifier R'9 and, for its child, a name that looks like a
    // condition. Expanding R'9 works only if its quote is escaped when it goes into the statement.
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE VALUES ('R''9', 'R2', '7', 1), ('R''9a', 'R''9', 'x'' OR ''1''=''1', 1)");
    digits = 3;
    suffix = "区";
    tree.LoadRoot();
    Find("R2")->setExpanded(true);
    QTreeWidgetItem* quoted = Find("R'9");
    ASSERT_NE(quoted, nullptr);
    // The name 7 is padded to three digits and then takes the suffix; the name kept with the node
    // stays unpadded.
    EXPECT_EQ(quoted->text(0), "007区");
    EXPECT_EQ(tree.GetNodeName(quoted), "7");
    // The handler reads this field when the node opens, so the change has to come before the
    // expansion.
    digits = 0;
    quoted->setExpanded(true);
    EXPECT_EQ(Captions(quoted), QStringList({"x' OR '1'='1区"}));
    tree.RenameNodeById("R'9", "九区");
    // A rename uses the caption as given, without padding or a second suffix.
    EXPECT_EQ(quoted->text(0), "九区");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(TreeView, WithoutADatabaseOnlyTheRootIsBuilt) {
    tree.DataBaseName.clear();
    tree.LoadRoot();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // No statement can run without a database name, so the root stays without children, and no
    // error is expected.
    EXPECT_EQ(Root()->childCount(), 0);
    tree.RootId.clear();
    tree.LoadRoot();
    EXPECT_EQ(rec->Texts(), QStringList({"没有节点ID或没有节点名称，不能建立节点"}));
    // The refused load leaves one root standing, so the check on identifier and name does not cost
    // the user the tree already built.
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST_F(TreeView, AFailingStatementIsReportedAndKeepsTheNodesBeforeIt) {
    tree.LoadRoot();
    // The count is broken only after the first level has loaded, so R1 already has its placeholder
    // and can be opened.
    countHead = "SELECT Count(*) FROM NO_SUCH_TABLE WHERE PRIOR_ID = ";
    // Children are inserted and counted one by one, so the failure on the first count stops the
    // loop before the other two.
    Find("R1")->setExpanded(true);
    // The first child was inserted before its count failed.
    EXPECT_EQ(Captions(Find("R1")), QStringList({"上海"}));
    ASSERT_FALSE(rec->entries.isEmpty());
    EXPECT_EQ(rec->entries.first().text, "数据库操作错误");
}

TEST_F(TreeView, FixedChildrenAndTheSelectedColour) {
    TQXTreeView notes;
    notes.RootId = "G001";
    notes.RootName = "提醒";
    notes.SetLevelSql(1, "", 0, "", "A", "");
    notes.SetLevelSql(0, "A", 0, "", "", "");
    // Pairs of caption and identifier take the place of rows, so this tree needs neither a
    // database name nor an expanding handler.
    notes.NoteTexts = {{"今天", "T1"}, {"本周", "T2"}};
    int drawn = 0;
    notes.OnCustomDrawItem = [&](TQXTreeView*, QTreeWidgetItem*, QStyleOptionViewItem&) { ++drawn; };
    notes.HookEvents();
    notes.LoadRoot();
    QTreeWidgetItem* root = notes.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), "本周");
    EXPECT_EQ(notes.GetNodeId(root->child(1)), "T2");
    // No count statement exists here, yet the fixed children are still marked as unread.
    EXPECT_TRUE(TQXTreeView::NotLoaded(root->child(0)));
    QStyleOptionViewItem option;
    option.state = QStyle::State_Selected;
    notes.SelectColor = Qt::red;
    // HookEvents has wrapped the handler: the one set above only counts, yet this call also
    // colours the option. The tree's colours and the window's own handler must both take effect.
    notes.OnCustomDrawItem(&notes, root, option);
    EXPECT_EQ(option.backgroundBrush.color(), QColor(Qt::red));
    EXPECT_EQ(option.palette.color(QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_EQ(drawn, 1);
    notes.LoadRoot();
    // LoadRoot puts the selection colour back to its default, so a window that wants another has
    // to set it after each load.
    EXPECT_EQ(notes.SelectColor, QColor(0, 128, 192));
}
