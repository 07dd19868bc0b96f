/*
 * Drives the product list window and its editor through keys, clicks and dialogs, and checks what
 * the grid shows, which messages appear and what reaches BOM_ENDPRODUCT_TABLE. Two tests work
 * below the window, one on the price arithmetic and one on the SQL built for a tree node and a
 * search. A window test inserts its products, calls Open and then works on form. Steps for a
 * dialog are registered before the action that brings the dialog up. Messages gather in rec, so a
 * test clears it before an action whose messages it compares as a whole.
 */
#include "ProductTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/CostPriceFormUnit.h"
#include "catalogue/EditCatalogueFormUnit.h"
#include "core/QXFunTrees.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/Money.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The type tree these tests rely on is G001 at the top with A and B below it, A1 under A and A11
// under A1. Each test starts with those types in place and adds its own products.
class ProductList : public ProductTest {
protected:
    ProductList() { Types(); }
    // Opens the editor with `key` and runs `step` in it, then closes it.
    void InEditor(int key, const std::function<void(TEditEndProductForm*)>& step) {
        // Registered before the key is sent, because the step runs while the editor is open. By
        // the time InEditor returns the step has finished, so callers can read what it stored in
        // their captured variables. A record still being edited is cancelled before closing, so a
        // step may end halfway through an entry without leaving a row behind.
        WhenUp<TEditEndProductForm>([step](TEditEndProductForm* e) {
            step(e);
            if (e->DataSet->Editing()) e->DataSet->CancelRecord();
            e->close();
        });
        // Key 0 stands for opening by double-click, which shows the current row; a real key such
        // as F5 goes to the list window.
        if (key) KeyTo(form.get(), key);
        else form->DBGrid1DblClick();
    }
    // A column name cannot be a bound value, so it is spliced into the text and must be a literal
    // from the test. The product name is bound, and should be unique in the table for the answer
    // to be definite.
    QString Stored(const QString& name, const char* column) {
        return Get(QString("SELECT %1 FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = ?").arg(QLatin1String(column)),
                   {name});
    }
};

}  // namespace

// Money must multiply in decimal and round a single time at the end, halves going up: 1.005 x 1
// gives 1.01, where a binary double, holding slightly less than 1.005, would give 1.00. The last
// check multiplies two amounts of 9 x 10^11, whose product of 8.1 x 10^23 has to raise
// ERangeError.
TEST(StockValues, PriceTimesStockExactlyRoundedOnce) {
    struct Case {
        const char* price;
        const char* stock;
        const char* value;  // "" for empty
    };
    // 0.125 x 0.5 is 0.0625 and rounds down to 0.06. Whole results carry no decimals, so 12345.67
    // x 1000 reads 12345670 and a zero stock reads 0, not an empty text.
    const Case cases[] = {
        {"0.1", "3", "0.3"}, {"1.005", "1", "1.01"}, {"12345.67", "1000", "12345670"},
        {"2.5", "0", "0"},   {"-3", "2", "-6"},      {"0.125", "0.5", "0.06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const Money v = Money::FromText(c.price).Times(Money::FromText(c.stock), 2);
        EXPECT_EQ(v.ToText(), QString::fromLatin1(c.value));
    }
    // Past the range: an error, never a wrapped figure.
    EXPECT_THROW(Money::FromText("900000000000").Times(Money::FromText("900000000000"), 2), ERangeError);
}

TEST_F(ProductList, StockValuesOfEveryRowAndTheFootersThatSumThem) {
    struct Case {
        QVariant price, stock;
        const char* value;
    };
    // A null price or a null stock leaves the value empty, while a stock of 0 gives a real "0".
    // The prices arrive as doubles here, yet 1.005 must still come out as 1.01.
    const Case cases[] = {
        {QVariant(), 3, ""}, {0.1, 3, "0.3"}, {1.005, 1, "1.01"}, {12345.67, 1000, "12345670"}, {2.5, QVariant(), ""},
        {7, 0, "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The list is sorted by name as text, so the one-digit suffix keeps the rows in the order
        // of the cases. With more than ten cases, 机10 would sort before 机2 and the loop below
        // would compare the wrong rows.
        const QString id = QString("P%1").arg(n);
        // Cost and sales price alike; names in list order.
        Product(id, "A1", QString("机%1").arg(n), c.stock, c.price, c.price);
        ++n;
    }
    Open();
    // The loop below steps through cases and rows together, so a differing count has to end the
    // test here.
    ASSERT_EQ(form->Query->RecordCount(), n);
    form->Query->First();
    for (const Case& c : cases) {
        SCOPED_TRACE(form->Query->FieldByName("ENDPRODUCT_NAME")->AsString().toStdString());
        for (const char* field : {"COST_MONEY_STOREROOM", "SELL_MONEY_STOREROOM"})
            EXPECT_EQ(form->Query->FieldByName(field)->AsString(), QString::fromLatin1(c.value));
        EXPECT_EQ(form->Query->FieldByName("ENDPRODUCT_TYPE_NAME")->AsString(), "台式电脑");
        form->Query->Next();
    }
    // The footers: count, the sums of stock and of both values; the empty
    // ones add nothing.
    auto footer = [&](const char* field) { return form->DBGrid1->FooterTotal(form->DBGrid1->ColumnOf(field)); };
    // Compared as Money so that the number of decimals in the footer's text does not matter. The
    // sum is 0.3 + 1.01 + 12345670 + 0 = 12345671.31.
    EXPECT_EQ(Money::FromText(footer("SELL_MONEY_STOREROOM")), Money::FromText("12345671.31"));
    EXPECT_EQ(Money::FromText(footer("COST_MONEY_STOREROOM")), Money::FromText("12345671.31"));
    // 3 + 3 + 1 + 1000 + 0: the row without a price still adds its stock of 3, and the row without
    // a stock adds nothing.
    EXPECT_EQ(Money::FromText(footer("ENDPRODUCT_STORE_NUMBER")), Money::FromText("1007"));
    EXPECT_EQ(form->DBGrid1->FooterText(form->DBGrid1->ColumnOf("ENDPRODUCT_NAME")), "6");
    EXPECT_EQ(form->DBGrid1->FooterText(form->DBGrid1->ColumnOf("ENDPRODUCT_TYPE_NAME")), "合计");
}

TEST_F(ProductList, StatementOfANodeUnderASearchBindsEveryValue) {
    const TCatalogueProfile& p = CatalogueProfiles::Endproduct();
    // The value holds a quote and percent signs on purpose: if it were ever spliced into the
    // statement instead of bound, the check for a quote in the text would fail.
    const TSqlCondition search{"(ENDPRODUCT_NAME LIKE ?)", {"%'%"}};
    struct Case {
        const char* node;
        bool searched;
        const char* where;  // what follows the source, up to the order
        QVariantList params;
    };
    // The top node G001 adds no type condition. A type without descendants needs one comparison; a
    // type with descendants gets its own comparison plus an IN list with one placeholder for each
    // of them. The search condition comes first, so its value must also lead the parameters: A1
    // under the search gives %'%, A1, A11.
    const Case cases[] = {
        {"G001", false, "", {}},
        {"B", false, " WHERE ENDPRODUCT_TYPE_ID = ?", {"B"}},
        {"A", false, " WHERE (ENDPRODUCT_TYPE_ID = ? OR ENDPRODUCT_TYPE_ID IN (?, ?))", {"A", "A1", "A11"}},
        {"G001", true, " WHERE (ENDPRODUCT_NAME LIKE ?)", {"%'%"}},
        {"A1", true, " WHERE (ENDPRODUCT_NAME LIKE ?) AND (ENDPRODUCT_TYPE_ID = ? OR ENDPRODUCT_TYPE_ID IN (?))",
         {"%'%", "A1", "A11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.searched ? " searched" : ""));
        const TSqlCondition s = CatalogueList::Statement(p, c.node, c.searched ? search : TSqlCondition());
        // The type id follows the name in the order, which gives products of the same name under
        // different types a fixed sequence.
        EXPECT_EQ(s.text, CatalogueList::ListSource(p) + c.where + " ORDER BY ENDPRODUCT_NAME,ENDPRODUCT_TYPE_ID");
        EXPECT_EQ(s.params, c.params);
        // Quotes and percent signs are values, never text.
        EXPECT_FALSE(s.text.contains("'"));
    }
}

TEST_F(ProductList, EachNodeListsItsOwnAndEveryTypeBelowAndAGoneTypeShowsEmpty) {
    Product("P1", "A", "一号机", 1, 1, 1);
    Product("P2", "A1", "二号机", 1, 1, 1);
    Product("P3", "A11", "三号机", 1, 1, 1);
    Product("P4", "B", "四号机", 1, 1, 1);
    // No type has the id GONE. The product therefore appears under G001, where no type condition
    // applies, and under none of the type nodes.
    Product("P5", "GONE", "五号机", 1, 1, 1);
    Open();
    EXPECT_EQ(form->windowTitle(), "产品资料录入编辑窗口");
    EXPECT_EQ(form->objectName(), "EndProductForm");
    EXPECT_EQ(RunContext.HelpContext, 17);
    EXPECT_EQ(form->button_save->text(), "批处理");
    EXPECT_EQ(form->Button_Other->text(), "移动");
    EXPECT_FALSE(form->button_check->isVisible());
    EXPECT_EQ(form->DBGrid1->LayoutTable, "SYS_ENDPRODUCT_NAME_TABLE");
    // The names sort by character code, not by numeric meaning: 一, 三, 二, 五, 四.
    EXPECT_EQ(Listed(), (QStringList{"一号机", "三号机", "二号机", "五号机", "四号机"}));
    form->Query->First();
    // Three rows past the first is 五号机, the product whose type does not exist; its type name must
    // read as empty while the row itself stays in the list.
    form->Query->MoveBy(3);
    EXPECT_EQ(form->Query->FieldByName("ENDPRODUCT_TYPE_NAME")->AsString(), "");
    struct Case {
        const char* node;
        QStringList names;
    };
    const Case cases[] = {{"A", {"一号机", "三号机", "二号机"}}, {"A1", {"三号机", "二号机"}}, {"A11", {"三号机"}},
                          {"B", {"四号机"}}, {"G001", {"一号机", "三号机", "二号机", "五号机", "四号机"}}};
    for (const Case& c : cases) {
        Select(c.node);
        EXPECT_EQ(Listed(), c.names) << c.node;
    }
}

TEST_F(ProductList, AddRefusalsTheNodesTypeAndThePathLine) {
    // Removes the types the fixture inserted, so the window opens on a tree without a single type
    // and F5 has nothing to file a product under.
    Exec("DELETE FROM BOM_ENDPRODUCT_TYPE_TABLE");
    Open();
    KeyTo(form.get(), Qt::Key_F5);
    EXPECT_EQ(rec->Texts(),
              QStringList{"必须先在“基本数据录入编辑”菜单下打开“产品类别录入编辑”窗口输入产品类别资料"});
    // The window is destroyed and opened again so that it comes up with the refilled types. No
    // type node is selected yet, which leads to the second refusal.
    form.reset();
    Types();
    Open();
    rec->Clear();
    KeyTo(form.get(), Qt::Key_F5);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个产品类别节点"});
    Select("A1");
    rec->Clear();
    QString path;
    InEditor(Qt::Key_F5, [&](TEditEndProductForm* e) {
        EXPECT_EQ(e->windowTitle(), "产品资料录入编辑窗口");
        EXPECT_EQ(e->DataSet->FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "A1");
        path = e->Label_Path->text();
        // An empty name, then the name, then a duplicate.
        KeyTo(e, Qt::Key_F8);
        // value(0) yields an empty string when no message came, so a missing refusal fails the
        // comparison instead of indexing past the end.
        EXPECT_EQ(rec->Texts().value(0), "产品名称必须有一个值");
        Type(e->QXDBEdit_NAME, "一号机");
        Type(e->QXDBComboEdit_SELL_PRICE, "1234.5");
        Type(e->QXDBEdit_STORE_NUMBER, "2");
        KeyTo(e, Qt::Key_F8);
        // Leaving the edit state is the sign that F8 saved the row; if it did not, the recorded
        // messages are printed as the reason.
        EXPECT_FALSE(e->DataSet->Editing()) << rec->Texts().join('|').toStdString();
        // The new row shows its stock value at once.
        EXPECT_EQ(e->DataSet->FieldByName("SELL_MONEY_STOREROOM")->AsString(), "2469");
        rec->Clear();
        // F5 inside the editor starts another record. F8 refuses its repeated name, so it is still
        // being edited when the step ends and InEditor cancels it. That is why the table holds
        // exactly one row afterwards.
        KeyTo(e, Qt::Key_F5);
        Type(e->QXDBEdit_NAME, "一号机");
        KeyTo(e, Qt::Key_F8);
        EXPECT_EQ(rec->Texts(), QStringList{"产品名称重复"});
    });
    EXPECT_EQ(path, QXFun::GetEndProductTypePath("A1"));
    // Guards the comparison above, which would also hold if both paths were empty.
    EXPECT_FALSE(path.isEmpty());
    // The type was never typed in: it comes from the node selected in the list before F5.
    EXPECT_EQ(Stored("一号机", "ENDPRODUCT_TYPE_ID"), "A1");
    EXPECT_EQ(Stored("一号机", "CREATE_NAME"), "张三");
    EXPECT_TRUE(Stored("一号机", "ENDPRODUCT_RECORD_ID").startsWith("C261102093"));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE"), "1");
}

TEST_F(ProductList, TheTypeButtonAndThePathLineFollowTheRow) {
    Product("P1", "A1", "一号机");
    Product("P2", "B", "二号机");
    Open();
    InEditor(0, [&](TEditEndProductForm* e) {
        EXPECT_EQ(e->Label_Path->text(), QXFun::GetEndProductTypePath("A1"));
        // In this editor Button_Print carries the type choice. It is disabled while browsing and
        // comes on once F6 starts editing.
        EXPECT_FALSE(e->Button_Print->isEnabled());
        e->button1_next->click();
        EXPECT_EQ(e->Label_Path->text(), QXFun::GetEndProductTypePath("B"));
        KeyTo(e, Qt::Key_F6);
        EXPECT_TRUE(e->Button_Print->isEnabled());
        EXPECT_EQ(e->Button_Print->text(), "产品类别");
        // The same type chosen again changes nothing.
        WhenUp<TTreePickerForm>([](TTreePickerForm* picker) {
            SelectNode(picker->QXTreeView, "B");
            picker->Button_ok->click();
        });
        KeyTo(e, Qt::Key_F11);
        // Choosing B for a product already under B must not mark the field as changed.
        EXPECT_FALSE(e->DataSet->FieldByName("ENDPRODUCT_TYPE_ID")->Changed());
        WhenUp<TTreePickerForm>([](TTreePickerForm* picker) {
            picker->QXTreeView->topLevelItem(0)->setExpanded(true);
            SelectNode(picker->QXTreeView, "A");
            picker->Button_ok->click();
        });
        KeyTo(e, Qt::Key_F11);
        // The new type and its path show in the editor straight away, before F8 writes them to the
        // table.
        EXPECT_EQ(e->DataSet->FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "A");
        EXPECT_EQ(e->Label_Path->text(), QXFun::GetEndProductTypePath("A"));
        KeyTo(e, Qt::Key_F8);
    });
    EXPECT_EQ(Stored("二号机", "ENDPRODUCT_TYPE_ID"), "A");
    // The editor re-types no sale.
}

TEST_F(ProductList, TheCostPriceReadOnlyWhileBrowsingAndKeptOnlyWhenConfirmed) {
    // Stock 1, cost price 10, sales price 20. With a stock of 1 the cost value equals the cost
    // price, so 12.5 is expected for both fields later.
    Product("P1", "A1", "一号机", 1, 10, 20);
    Open();
    EXPECT_FALSE(form->DBGrid1->isColumnHidden(form->DBGrid1->ColumnOf("COST_PRICE")));
    InEditor(0, [&](TEditEndProductForm* e) {
        EXPECT_TRUE(e->QXDBComboEdit_SELL_PRICE->ButtonEnabled());
        EXPECT_GT(e->QXDBComboEdit_SELL_PRICE->ButtonWidth(), 0);
        // Browsing: shown read-only; confirming changes nothing.
        WhenUp<TCostPriceForm>([](TCostPriceForm* d) {
            EXPECT_EQ(d->windowTitle(), "产品成本价格输入、编辑、显示窗口");
            EXPECT_EQ(d->Edit_Cost->text(), "10");
            EXPECT_TRUE(d->Edit_Cost->isReadOnly());
            d->Button_Ok->click();
        });
        // Calls the button's handler directly. The dialog step registered above runs inside this
        // call, so the next line already sees its outcome: confirming while browsing must not put
        // the record into editing.
        e->CostPriceButtonClick();
        EXPECT_FALSE(e->DataSet->Editing());
        // Editing: typed and confirmed, kept and saved with the row.
        KeyTo(e, Qt::Key_F6);
        EXPECT_TRUE(e->QXDBComboEdit_SELL_PRICE->ButtonEnabled());
        WhenUp<TCostPriceForm>([](TCostPriceForm* d) {
            EXPECT_FALSE(d->Edit_Cost->isReadOnly());
            Retype(d->Edit_Cost, "12.5");
            KeyTo(d, Qt::Key_Escape);  // Esc is "确定"
        });
        e->CostPriceButtonClick();
        // The confirmed price first lands in the record being edited, and the stock value is
        // recalculated from it. The table receives it only with F8, which the check after the
        // editor closes confirms.
        EXPECT_EQ(e->DataSet->FieldByName("COST_PRICE")->AsString(), "12.5");
        EXPECT_EQ(e->DataSet->FieldByName("COST_MONEY_STOREROOM")->AsString(), "12.5");
        KeyTo(e, Qt::Key_F8);
    });
    EXPECT_EQ(Stored("一号机", "COST_PRICE"), "12.5");
    // An empty list: the prompt only.
    Select("B");
    // This editor is never shown; it borrows the list's query and rights because only the button's
    // handler is needed. No product has type B, so that query is empty and the handler must stop
    // at the message.
    TEditEndProductForm editor;
    editor.DataSet = form->Query;
    editor.Rights = form->Rights;
    rec->Clear();
    editor.CostPriceButtonClick();
    EXPECT_EQ(rec->Texts(), QStringList{"没有产品纪录，不能显示成本价格"});
}

TEST_F(ProductList, WithoutTheCostRightNoCostValueIsShownOrReachable) {
    Product("P1", "A1", "一号机", 1, 10, 20);
    // The right is withdrawn before Open, so the window is built without it.
    SetRight("CURRENCY_RIGHT", false);
    // A layout stored while the user held the right names the cost column.
    Exec("INSERT INTO SYS_ENDPRODUCT_NAME_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
         "VALUES ('0001', 'EndProductForm', 'DBGrid1', 'COST_PRICE', 80, 1), "
         "('0001', 'EndProductForm', 'DBGrid1', 'COST_MONEY_STOREROOM', 120, 2)");
    Open();
    // Both cost columns still exist in the grid, so ColumnOf finds them; they must stay hidden
    // even though the stored layout lists them first and second.
    for (const char* field : {"COST_PRICE", "COST_MONEY_STOREROOM"})
        EXPECT_TRUE(form->DBGrid1->isColumnHidden(form->DBGrid1->ColumnOf(field))) << field;
    EXPECT_FALSE(ShownCaptions(form->DBGrid1).contains("成本价格"));
    InEditor(0, [&](TEditEndProductForm* e) {
        // The button has no width here, whereas with the right it is wider than 0, so there is
        // nothing to click.
        EXPECT_EQ(e->QXDBComboEdit_SELL_PRICE->ButtonWidth(), 0);
        EXPECT_FALSE(e->QXDBComboEdit_SELL_PRICE->ButtonEnabled());
        // Nor while editing, when the edit's other buttons come on.
        KeyTo(e, Qt::Key_F6);
        EXPECT_FALSE(e->QXDBComboEdit_SELL_PRICE->ButtonEnabled());
        // Its key reaches nothing either: no dialog comes.
        e->CostPriceButtonClick();
        // Neither a dialog nor a refusal is expected: the call must end silently.
        EXPECT_TRUE(rec->entries.isEmpty());
    });
}

TEST_F(CatalogueTest, TheMainWindowOpensTheProductListByItsName) {
    TLaunchTable table;
    RegisterCatalogueWindows(table);
    // Created without a parent, so the unique_ptr is the sole owner. The cast below yields null
    // for another window class, and the assertion stops the test before it is dereferenced.
    std::unique_ptr<QWidget> w(table.Create("EndProductForm", nullptr));
    auto* form = qobject_cast<TEndProductForm*>(w.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Profile().Table, "BOM_ENDPRODUCT_TABLE");
    EXPECT_EQ(form->windowTitle(), "产品资料录入编辑窗口");
}
