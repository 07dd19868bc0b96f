#include "ProductTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/SelectCatalogueEditFormUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QPushButton>

namespace {

// The pickers over the product tree of the fixture and an accessory tree
// of two types; products and accessories inserted out of name order.
class CataloguePicker : public ProductTest {
protected:
    CataloguePicker() {
        Types();
        Product("P1", "A1", "二号机", 1, 10, 20);
        Product("P2", "B", "一号机", 1, 10, 20);
        Product("P3", "A11", "三号机", 1, 10, 20);
        AdjunctRights();
        AddType(TypeProfiles::Adjunct(), "A", "G001", "电源", 1);
        AddType(TypeProfiles::Adjunct(), "B", "G001", "内存", 2);
        Adjunct("J1", "A", "乙电源", "一年");
        Adjunct("J2", "A", "甲电源", "两年");
        Adjunct("J3", "B", "丙内存");
    }
    static QStringList Names(TSelectCatalogueEditForm* p) {
        return ColumnValues(p->Query, p->Profile().NameColumn);
    }
};

}  // namespace

TEST_F(CataloguePicker, TheProductPickerAddsChoosesAndKeepsItsNodeWithoutReadingAgain) {
    std::unique_ptr<TSelectEndproductEditForm> picker(TForm::Create<TSelectEndproductEditForm>());
    QStringList first;
    int result = RunModal(picker.get(), [&] {
        EXPECT_EQ(picker->windowTitle(), "产品选择编辑窗口");
        EXPECT_FALSE(picker->Button_Print->isVisible());
        // The top node lists every product in the table's order.
        first = Names(picker.get());
        SelectNode(picker->QXTreeView, "A");
        EXPECT_EQ(Names(picker.get()), (QStringList{"二号机", "三号机"}));
        // Adding: the node's type; the stock is required here; a name
        // taken is refused with the picker's own text.
        KeyTo(picker.get(), Qt::Key_F5);
        ASSERT_TRUE(picker->Query->Editing());
        EXPECT_EQ(picker->Query->FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "A");
        Type(picker->QXDBEdit_NAME, "一号机");
        Type(picker->QXDBComboEdit_SELL_PRICE, "5");
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F8);
        EXPECT_TRUE(picker->Query->Editing());
        EXPECT_EQ(rec->Texts().value(0), "库存数量必须有一个值");
        Type(picker->QXDBEdit_STORE_NUMBER, "3");
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F8);
        EXPECT_EQ(rec->Texts(), QStringList{"已有此产品记录,产品名称和型号重复"});
        Retype(picker->QXDBEdit_NAME, "四号机");
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F8);
        EXPECT_FALSE(picker->Query->Editing()) << rec->Texts().join('|').toStdString();
        KeyTo(picker.get(), Qt::Key_F3);
    });
    EXPECT_EQ(first, (QStringList{"二号机", "一号机", "三号机"}));
    // The list statement the second showing must not repeat.
    EXPECT_GT(log.Count("FROM BOM_ENDPRODUCT_TABLE P"), 0);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(picker->Query->FieldByName("ENDPRODUCT_NAME")->AsString(), "四号机");
    EXPECT_TRUE(Get("SELECT ENDPRODUCT_RECORD_ID FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '四号机'")
                    .startsWith("C261102093"));
    EXPECT_EQ(Get("SELECT CREATE_NAME FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '四号机'"), "张三");

    // Shown again: the same node and rows, no list read.
    log.Clear();
    result = RunModal(picker.get(), [&] {
        EXPECT_EQ(picker->NodeId(), "A");
        EXPECT_EQ(Names(picker.get()).size(), 3);
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(log.Count("FROM BOM_ENDPRODUCT_TABLE P"), 0) << log.Naming("BOM_ENDPRODUCT_TABLE").join('\n').toStdString();

    // An empty list confirms nothing.
    result = RunModal(picker.get(), [&] {
        SelectNode(picker->QXTreeView, "B");
        picker->Query->First();
        rec->answers = {true};
        KeyTo(picker.get(), Qt::Key_F7);
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F3);
        EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个产品"});
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'P2'"), "0");
}

TEST_F(CataloguePicker, TheAccessoryPickerListsByNameAndCarriesTheWarranty) {
    std::unique_ptr<TSelectAdjunctEditForm> picker(TForm::Create<TSelectAdjunctEditForm>());
    RunModal(picker.get(), [&] {
        EXPECT_EQ(picker->windowTitle(), "配件选择编辑窗口");
        EXPECT_EQ(Names(picker.get()), (QStringList{"丙内存", "乙电源", "甲电源"}));
        SelectNode(picker->QXTreeView, "A");
        EXPECT_EQ(Names(picker.get()), (QStringList{"乙电源", "甲电源"}));
        ASSERT_TRUE(picker->QXDBComboEdit_REPAIR_DATE);
        picker->Query->First();
        EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_REPAIR_DATE")->AsString(), "一年");
        EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_TYPE_NAME")->AsString(), "电源");
        KeyTo(picker.get(), Qt::Key_F3);
    });
    EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_NAME")->AsString(), "乙电源");
}

TEST_F(CataloguePicker, TheSearchNameRoutinesTakeTheRealPickers) {
    struct Case {
        TForm* (*create)(QWidget*);
        bool (*select)(TForm*, QString&, TSqlCondition&);
        QString chosen;
    };
    const Case cases[] = {{&CreateEndproductPicker, &QXFun::SelectEndProductNames, "二号机"},
                          {&CreateAdjunctPicker, &QXFun::SelectAdjunctNames, "丙内存"}};
    for (const Case& c : cases) {
        std::unique_ptr<TForm> picker(c.create(nullptr));
        auto* p = qobject_cast<TSelectCatalogueEditForm*>(picker.get());
        ASSERT_TRUE(p);
        QString value;
        TSqlCondition id;
        WhenUp<TSelectCatalogueEditForm>([](TSelectCatalogueEditForm* f) {
            f->Query->First();
            KeyTo(f, Qt::Key_F3);
        });
        EXPECT_TRUE(c.select(picker.get(), value, id));
        EXPECT_EQ(value, c.chosen);
        // Closed without a choice: nothing.
        WhenUp<TSelectCatalogueEditForm>([](TSelectCatalogueEditForm* f) { KeyTo(f, Qt::Key_F12); });
        QString none;
        EXPECT_FALSE(c.select(picker.get(), none, id));
        EXPECT_TRUE(none.isEmpty());
    }
}
