#include "CatalogueTestSupport.h"

#include "catalogue/AdjunctTypeFormUnit.h"
#include "catalogue/CatalogueServices.h"
#include "catalogue/EndproductTypeFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QTest>

#include <memory>

namespace {

// Each test runs over both profiles, by keys, with the texts of the
// profile in play.
class TypeWindow : public CatalogueTest, public ::testing::WithParamInterface<const TTypeProfile*> {
protected:
    const TTypeProfile& P() const { return *GetParam(); }

    TTypeTreeForm* Open() {
        if (&P() == &TypeProfiles::Endproduct()) form.reset(TForm::Create<TEndproductTypeForm>());
        else form.reset(TForm::Create<TAdjunctTypeForm>());
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        return form.get();
    }
    void Add(const QString& id, const QString& prior, const QString& name, int order,
             const QString& note = QString()) {
        AddType(P(), id, prior, name, order, note);
    }
    QTreeWidgetItem* Node(const QString& id) { return FindNode(form->QXTreeView, id); }
    QTreeWidgetItem* Top() { return form->QXTreeView->topLevelItem(0); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void Key(int key) { KeyTo(form.get(), key); }
    void AddByKeys(const QString& name, const QString& order = QString()) {
        Key(Qt::Key_F5);
        Type(form->QXDBEdit_TYPE_NAME, name);
        if (!order.isEmpty()) Retype(form->QXDBEdit_ORDER_ID, order);
        Key(Qt::Key_F8);
    }
    void EditOrderByKeys(const QString& id, const QString& order) {
        Select(id);
        Key(Qt::Key_F6);
        Retype(form->QXDBEdit_ORDER_ID, order);
        Key(Qt::Key_F8);
    }
    QString Column(const QString& id, const QString& column) {
        return Get(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, P().Table, P().IdColumn), {id});
    }
    QString IdOf(const QString& name) {
        return Get(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(P().IdColumn, P().Table, P().NameColumn), {name});
    }
    void ExpectNoMessage() { EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString(); }

    std::unique_ptr<TTypeTreeForm> form;
};

}  // namespace

TEST_P(TypeWindow, OpensOnTheTopLevelTypesInOrderWithExpandersBeforeAnyOpening) {
    Add("B", "G001", "乙类", 2);
    Add("A", "G001", "甲类", 1);
    Add("C", "G001", "丙类", 3);
    Add("B1", "B", "乙一", 1);
    Open();
    EXPECT_EQ(form->windowTitle(), P().Caption);
    EXPECT_EQ(form->objectName(), P().FormName);
    EXPECT_FALSE(form->button_find->isVisible());
    EXPECT_EQ(RunContext.HelpContext, 7);
    ASSERT_EQ(form->QXTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(Top()->text(0), P().TypeWord);
    EXPECT_TRUE(Top()->isExpanded());
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"甲类", "乙类", "丙类"}));
    // Only the type with a child opens; nothing below it is read yet.
    EXPECT_TRUE(TQXTreeView::NotLoaded(Node("B")));
    EXPECT_EQ(Node("A")->childCount(), 0);
    EXPECT_EQ(form->SelectedNode(), Top());
    EXPECT_EQ(form->NodeId(), "G001");
    EXPECT_TRUE(form->Query->IsEmpty());
    // Selecting a type shows its row.
    Select("A");
    EXPECT_EQ(form->QXDBEdit_TYPE_NAME->text(), "甲类");
    EXPECT_EQ(form->QXDBEdit_ORDER_ID->text(), "1");
}

TEST_P(TypeWindow, AddsBelowUnopenedAndOpenNodesDownToTheFourthLevel) {
    Add("A", "G001", "甲类", 1);
    Add("A1", "A", "甲一", 5);
    Add("L3", "A1", "三级", 1);
    Open();
    // Under the top node: a top-level type numbered after the others.
    AddByKeys("乙类");
    ExpectNoMessage();
    const QString second = IdOf("乙类");
    EXPECT_EQ(second.size(), 12);
    EXPECT_EQ(Column(second, "PRIOR_ID || '/' || ORDER_ID || '/' || CREATE_NAME || '/' || CREATE_DATE"),
              "G001/2/张三/2026-11-02");
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"甲类", "乙类"}));
    // Under a node never opened the tree waits; opening shows it in order.
    Select("A");
    AddByKeys("甲二");
    ExpectNoMessage();
    EXPECT_EQ(Column(IdOf("甲二"), "PRIOR_ID || '/' || ORDER_ID"), "A/6");
    EXPECT_TRUE(TQXTreeView::NotLoaded(Node("A")));
    Node("A")->setExpanded(true);
    EXPECT_EQ(ChildCaptions(Node("A")), (QStringList{"甲一", "甲二"}));
    // Under an open node the new one comes last, whatever its number.
    Select("A");
    AddByKeys("甲零", "0");
    ExpectNoMessage();
    EXPECT_EQ(ChildCaptions(Node("A")), (QStringList{"甲一", "甲二", "甲零"}));
    EXPECT_EQ(Column(IdOf("甲零"), "ORDER_ID"), "0");
    // Under a type without children: number 1. The fourth level takes none.
    Node("A1")->setExpanded(true);
    Select("L3");
    AddByKeys("四级");
    ExpectNoMessage();
    EXPECT_EQ(Column(IdOf("四级"), "PRIOR_ID || '/' || ORDER_ID"), "L3/1");
    EXPECT_EQ(Node(IdOf("四级"))->childCount(), 0);
    ASSERT_TRUE(Node(IdOf("四级")));
    EXPECT_EQ(TQXTreeView::Level(Node(IdOf("四级"))), 4);
    Select(IdOf("四级"));
    Key(Qt::Key_F5);
    EXPECT_EQ(rec->Texts(), QStringList{P().DepthRefusal});
    EXPECT_FALSE(form->Query->Editing());
    // Rows below the fourth level (which this window never makes) show
    // without expanders, whatever hangs below them.
    rec->Clear();
    QString prior = "G001";
    for (int level = 1; level <= 6; ++level) {
        Add(QString("B%1").arg(level), prior, QString("乙%1").arg(level), 9);
        prior = QString("B%1").arg(level);
    }
    form.reset();
    Open();
    for (int level = 1; level <= 4; ++level) Node(QString("B%1").arg(level))->setExpanded(true);
    ASSERT_TRUE(Node("B5"));
    EXPECT_EQ(Node("B5")->childCount(), 0);
    EXPECT_EQ(Node("B6"), nullptr);
    // The tree cannot be used while a row is added or edited.
    Select("B4");
    Key(Qt::Key_F6);
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    Key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel_Tree->isEnabled());
}

TEST_P(TypeWindow, NamesAndOrderNumbersAreCheckedAndASiblingsNumberIsRenumbered) {
    Add("A", "G001", "甲类", 1);
    Add("B", "G001", "乙类", 2);
    Add("A1", "A", "甲一", 1);
    Open();
    const QString required = P().TypeWord + "必须有一个值";
    Key(Qt::Key_F5);
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{required});
    // More than 20 GBK bytes are not typed; a text is no order number.
    Type(form->QXDBEdit_TYPE_NAME, "一二三四五六七八九十甲");
    EXPECT_EQ(form->QXDBEdit_TYPE_NAME->text(), "一二三四五六七八九十");
    Retype(form->QXDBEdit_ORDER_ID, "abc");
    EXPECT_EQ(form->QXDBEdit_ORDER_ID->text(), "");
    rec->Clear();
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"记录编号必须有一个值"});
    // A sibling's number on add: the next free one, without a word.
    Retype(form->QXDBEdit_ORDER_ID, "1");
    rec->Clear();
    Key(Qt::Key_F8);
    ExpectNoMessage();
    EXPECT_EQ(Column(IdOf("一二三四五六七八九十"), "ORDER_ID"), "3");
    // The same number below another parent stands; a quote is a character.
    Select("A");
    AddByKeys("O'甲", "2");
    ExpectNoMessage();
    EXPECT_EQ(Column(IdOf("O'甲"), "PRIOR_ID || '/' || ORDER_ID"), "A/2");
}

// The numbering of an edit: within the row's own parent, neither the whole
// table's (a window that added nothing yet) nor the last add's parent's.
TEST_P(TypeWindow, ASiblingsNumberGivenOnEditIsRenumberedWithinTheRowsParent) {
    Add("A", "G001", "甲类", 1);
    Add("A1", "A", "甲一", 1);
    Add("A2", "A", "甲二", 2);
    Add("B", "G001", "乙类", 2);
    Add("B1", "B", "乙一", 9);
    Open();
    Node("A")->setExpanded(true);
    for (bool addFirst : {false, true}) {
        SCOPED_TRACE(addFirst ? "after an add below B" : "in a fresh window");
        if (addFirst) {
            Select("B");
            AddByKeys("乙二");
            ExpectNoMessage();
            EXPECT_EQ(Column(IdOf("乙二"), "ORDER_ID"), "10");
        }
        EditOrderByKeys("A2", "1");
        ExpectNoMessage();
        EXPECT_FALSE(form->Query->Editing());
        EXPECT_EQ(Column("A2", "ORDER_ID"), "3");
        EXPECT_EQ(Column("A2", "EDIT_NAME || '/' || EDIT_DATE"), "张三/2026-11-02");
        // Back to a free number; the node keeps its place until reopening.
        EditOrderByKeys("A2", "2");
        EXPECT_EQ(Column("A2", "ORDER_ID"), "2");
    }
    EditOrderByKeys("A1", "7");
    EXPECT_EQ(Column("A1", "ORDER_ID"), "7");
    EXPECT_EQ(ChildCaptions(Node("A")), (QStringList{"甲一", "甲二"}));
}

TEST_P(TypeWindow, ARenameReachesEveryNodeOfTheType) {
    Add("A", "G001", "甲类", 1);
    Open();
    // The same type shown twice (the tree of a seat that has not reloaded).
    form->QXTreeView->AddNode(Top(), "甲类", "A");
    Select("A");
    Key(Qt::Key_F6);
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    Retype(form->QXDBEdit_TYPE_NAME, "新'甲类");
    Key(Qt::Key_F8);
    ExpectNoMessage();
    EXPECT_EQ(ChildCaptions(Top()), (QStringList{"新'甲类", "新'甲类"}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(form->QXTreeView->GetNodeName(Top()->child(i)), "新'甲类");
    EXPECT_EQ(Column("A", P().NameColumn), "新'甲类");
}

TEST_P(TypeWindow, DeleteRefusesInOrderCountingTheTablesNotOnlyTheTree) {
    Add("A", "G001", "甲类", 1);
    Add("B", "G001", "乙类", 2);
    Add("C", "G001", "丙类", 3);
    Add("D", "G001", "丁类", 4);
    Add("D1", "D", "丁一", 1);
    Add("E", "G001", "戊类", 5);
    Exec(QString("INSERT INTO %1 (%2, %3) VALUES ('P1', 'B')")
             .arg(P().CatalogueTable, P().CatalogueTable == "BOM_ENDPRODUCT_TABLE" ? "ENDPRODUCT_RECORD_ID"
                                                                                    : "ADJUNCT_RECORD_ID",
                  P().CatalogueColumn));
    if (P().SalesTable == "QX_CLIENT_BUY_TABLE")
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, ENDPRODUCT_TYPE_ID) VALUES ('S1', 'C')");
    else
        Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID) "
             "VALUES ('S1', 1, 'C')");
    Open();
    Select("G001");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"根节点不能删除"});
    // A child added behind the tree's back; an unopened node's placeholder.
    for (const char* id : {"A", "D"}) {
        rec->Clear();
        Select(id);
        if (QString(id) == "A") Add("A1", "A", "甲一", 1);
        Key(Qt::Key_F7);
        EXPECT_EQ(rec->Texts(), QStringList{P().ChildrenRefusal}) << id;
    }
    // Catalogue rows refuse before any sales count runs.
    rec->Clear();
    Select("B");
    log.Clear();
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{P().CatalogueRefusal});
    EXPECT_EQ(log.Count(P().SalesTable), 0);
    rec->Clear();
    Select("C");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{P().SalesRefusal});
    EXPECT_EQ(Column("C", "COUNT(*)"), "1");
    // The last child of an open node goes; then its parent may go too.
    rec->Clear();
    Node("D")->setExpanded(true);
    Select("D1");
    rec->answers = {true, true};
    Key(Qt::Key_F7);
    EXPECT_EQ(Node("D1"), nullptr);
    EXPECT_EQ(Node("D")->childCount(), 0);
    Select("D");
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "请确认是否删除 ?"}));
    EXPECT_EQ(Column("D", "COUNT(*)") + Column("D1", "COUNT(*)"), "00");
    EXPECT_EQ(Node("D"), nullptr);
    ASSERT_TRUE(form->SelectedNode());
    // One deleted from another seat: an empty panel, no crash, no edit.
    Exec(QString("DELETE FROM %1 WHERE %2 = 'E'").arg(P().Table, P().IdColumn));
    Select("G001");
    Select("E");
    EXPECT_TRUE(form->Query->IsEmpty());
    EXPECT_EQ(form->QXDBEdit_TYPE_NAME->text(), "");
    rec->Clear();
    Key(Qt::Key_F6);
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_FALSE(form->Query->Editing());
    // Without a node nothing runs.
    rec->Clear();
    form->QXTreeView->setCurrentItem(nullptr);
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) Key(key);
    EXPECT_EQ(rec->Texts(), (QStringList{"必须选择一个节点", "必须选择一个节点", "必须选择一个节点"}));
}

TEST_P(TypeWindow, AnEditSavedOverAnotherSeatsChangeIsRefused) {
    Add("A", "G001", "甲类", 1);
    Open();
    Select("A");
    Key(Qt::Key_F6);
    Exec(QString("UPDATE %1 SET %2 = '别处' WHERE %3 = 'A'").arg(P().Table, P().NameColumn, P().IdColumn));
    Retype(form->QXDBEdit_TYPE_NAME, "此处");
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"});
    EXPECT_EQ(Column("A", P().NameColumn), "别处");
    EXPECT_EQ(Node("A")->text(0), "甲类");
}

INSTANTIATE_TEST_SUITE_P(Profiles, TypeWindow, ::testing::ValuesIn(kTypeProfiles), ProfileName);

TEST_F(CatalogueTest, TheMainWindowOpensBothTypeWindowsByTheirNames) {
    TLaunchTable table;
    RegisterCatalogueWindows(table);
    for (const TTypeProfile* p : kTypeProfiles) {
        std::unique_ptr<QWidget> w(table.Create(p->FormName, nullptr));
        auto* form = qobject_cast<TTypeTreeForm*>(w.get());
        ASSERT_TRUE(form) << p->FormName.toStdString();
        EXPECT_EQ(&form->Profile(), p);
        EXPECT_EQ(form->windowTitle(), p->Caption);
    }
}
