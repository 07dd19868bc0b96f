/*
 * Runs the product and accessory pickers as modal windows over a small database and checks what
 * they list, add, delete, search and hand back. A fixture fills the tables, and a test passes
 * RunModal a lambda that presses keys while the window is up; checks after it read the same picker
 * object, which outlives its showing. Shared recorders carry the evidence: rec holds the messages
 * shown and the answers queued for questions, log the statements sent. Clearing them just before a
 * step ties what they then hold to that step.
 */
#include "ProductTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/SelectCatalogueEditFormUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindSimpleDialogUnit.h"
#include "framework/search/QXFindSimpleFormUnit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// The pickers over the product tree of the fixture and an accessory tree
// of two types; products and accessories inserted out of name order.
class CataloguePicker : public ProductTest {
protected:
    // A1 and A11 lie below A, so selecting A gives P1 and P3 while P2 stays under B. The names run
    // 二, 一, 三 in record order, which tells the table's order from a sorted one.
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
    // Takes the name column from the picker's profile, so the same helper serves both the product
    // and the accessory picker.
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
        // An ASSERT inside the lambda leaves the lambda alone; the test body goes on after
        // RunModal.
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
        // The refused save left the record in editing, so changing the name is enough to save it
        // with the next F8; type, price and stock are still in place.
        Retype(picker->QXDBEdit_NAME, "四号机");
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F8);
        EXPECT_FALSE(picker->Query->Editing()) << rec->Texts().join('|').toStdString();
        // F3 takes the current row, and after the save that is the new product, as the name read
        // below shows.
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
    // The statement count above was greater than zero, so the zero expected after this showing
    // can't come from a search text that never matches.
    result = RunModal(picker.get(), [&] {
        EXPECT_EQ(picker->NodeId(), "A");
        // P1 and P3 plus the product just added under A.
        EXPECT_EQ(Names(picker.get()).size(), 3);
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(log.Count("FROM BOM_ENDPRODUCT_TABLE P"), 0) << log.Naming("BOM_ENDPRODUCT_TABLE").join('\n').toStdString();

    // An empty list confirms nothing.
    result = RunModal(picker.get(), [&] {
        SelectNode(picker->QXTreeView, "B");
        picker->Query->First();
        // One queued yes answers the delete question. P2 was the sole product under B, so the list
        // is empty when F3 is pressed.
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
        // The order is by character code: 丙 (U+4E19), 乙 (U+4E59), 甲 (U+7532). By insertion J1
        // would lead with 乙电源.
        EXPECT_EQ(Names(picker.get()), (QStringList{"丙内存", "乙电源", "甲电源"}));
        SelectNode(picker->QXTreeView, "A");
        EXPECT_EQ(Names(picker.get()), (QStringList{"乙电源", "甲电源"}));
        ASSERT_TRUE(picker->QXDBComboEdit_REPAIR_DATE);
        picker->Query->First();
        EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_REPAIR_DATE")->AsString(), "一年");
        // The row carries the caption of its type beside the id: J1 has type A, which the fixture
        // named 电源.
        EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_TYPE_NAME")->AsString(), "电源");
        KeyTo(picker.get(), Qt::Key_F3);
    });
    EXPECT_EQ(picker->Query->FieldByName("ADJUNCT_NAME")->AsString(), "乙电源");
}

TEST_F(CataloguePicker, TheSearchNameRoutinesTakeTheRealPickers) {
    // Pairs a picker's factory with the routine that runs it, so one loop body covers both; chosen
    // is the first row of that picker's list, P1 in table order and J3 in name order.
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
        // The key presses are arranged before the call, because select blocks until the picker
        // closes.
        WhenUp<TSelectCatalogueEditForm>([](TSelectCatalogueEditForm* f) {
            f->Query->First();
            KeyTo(f, Qt::Key_F3);
        });
        EXPECT_TRUE(c.select(picker.get(), value, id));
        EXPECT_EQ(value, c.chosen);
        // Closed without a choice: nothing.
        WhenUp<TSelectCatalogueEditForm>([](TSelectCatalogueEditForm* f) { KeyTo(f, Qt::Key_F12); });
        // A fresh string, since value still holds the first choice and would not show that a
        // cancelled call writes nothing.
        QString none;
        EXPECT_FALSE(c.select(picker.get(), none, id));
        EXPECT_TRUE(none.isEmpty());
    }
}

// A quote in the searched text is a value like any other, bound; a
// cancelled search leaves the list as it was and reads nothing.
TEST_F(CataloguePicker, TheSearchBindsAQuoteAndACancelledOneChangesNothing) {
    Product("P4", "A1", "O'Neil机", 1, 10, 20);
    std::unique_ptr<TSelectEndproductEditForm> picker(TForm::Create<TSelectEndproductEditForm>());
    QStringList found, afterCancel;
    QStringList foundTexts, cancelTexts;
    // Starts at -1, so a lambda that ended early can't pass for zero reads.
    int cancelReads = -1;
    RunModal(picker.get(), [&] {
        SelectNode(picker->QXTreeView, "A");
        TQXFindSimpleForm* w = picker->FindSimpleFormDialog->Window();
        // Queued before F10, since the key press does not return until the search window closes;
        // the zero timer fires in that window's event loop.
        QTimer::singleShot(0, w, [w] {
            w->ComboBox1->setCurrentIndex(w->ComboBox1->findText("产品名称"));
            w->ComboBox2->setCurrentIndex(w->ComboBox2->findText("相似"));
            w->TextEdit->setText("O'N");
            w->SureButtonClick();
        });
        rec->Clear();
        KeyTo(picker.get(), Qt::Key_F10);
        found = Names(picker.get());
        foundTexts = rec->Texts();
        log.Clear();
        rec->Clear();
        QTimer::singleShot(0, w, [w] { w->CloseButton->click(); });
        KeyTo(picker.get(), Qt::Key_F10);
        afterCancel = Names(picker.get());
        cancelTexts = rec->Texts();
        cancelReads = log.Count("FROM BOM_ENDPRODUCT_TABLE P");
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_EQ(found, QStringList{"O'Neil机"});
    EXPECT_EQ(foundTexts, QStringList{"共找到 1 个符合条件的纪录"});
    // Equal to the filtered list, not to the full one: cancelling keeps the previous search in
    // force.
    EXPECT_EQ(afterCancel, found);
    EXPECT_TRUE(cancelTexts.isEmpty()) << cancelTexts.join('|').toStdString();
    EXPECT_EQ(cancelReads, 0);
}

// The row's delete fails in the database: the row, its document row and
// its stored file stay, and so does the list.
TEST_F(CataloguePicker, AFailedDeleteKeepsTheRowItsDocumentAndTheList) {
    Exec("INSERT INTO QX_ENDPRODUCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ENDPRODUCT_RECORD_ID, FILE_TITLE_NAME) "
         "VALUES ('I1', 'P1', 'a.doc')");
    WriteStored("I1");
    // RAISE(ABORT) undoes the failing statement and reports an error. The WHEN clause limits it to
    // P1, the row the test deletes.
    Exec("CREATE TRIGGER keep_p1 BEFORE DELETE ON BOM_ENDPRODUCT_TABLE WHEN OLD.ENDPRODUCT_RECORD_ID = 'P1' "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    std::unique_ptr<TSelectEndproductEditForm> picker(TForm::Create<TSelectEndproductEditForm>());
    QStringList listed;
    RunModal(picker.get(), [&] {
        FindNode(picker->QXTreeView, "A")->setExpanded(true);
        SelectNode(picker->QXTreeView, "A1");
        picker->Query->First();
        rec->answers = {true};
        KeyTo(picker.get(), Qt::Key_F7);
        listed = Names(picker.get());
        EXPECT_FALSE(picker->Query->Editing());
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_EQ(rec->Texts().value(0), "请确认是否删除 ?");
    EXPECT_GE(rec->Texts().size(), 2) << "the failure was not shown";
    // A1 covers A11 as well, so P3 is listed next to P1.
    EXPECT_EQ(listed, (QStringList{"二号机", "三号机"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'P1'"), "1");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_ENDPRODUCT_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = 'I1'"), "1");
    EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("I1")));
}

// Every showing reads the rights again: the cost right taken away between
// two showings hides the cost column and the cost button.
TEST_F(CataloguePicker, RightsChangedBetweenTwoShowingsAreSeen) {
    std::unique_ptr<TSelectEndproductEditForm> picker(TForm::Create<TSelectEndproductEditForm>());
    int costFirst = -1, costSecond = -1;
    bool hiddenSecond = false;
    RunModal(picker.get(), [&] {
        // Copied into a local, because the next showing fills Rights anew.
        costFirst = picker->Rights.Currency;
        KeyTo(picker.get(), Qt::Key_F12);
    });
    SetRight("CURRENCY_RIGHT", false);
    ASSERT_EQ(Get("SELECT CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 2"), "否");
    RunModal(picker.get(), [&] {
        costSecond = picker->Rights.Currency;
        hiddenSecond = picker->DBGrid->isColumnHidden(picker->DBGrid->ColumnOf("COST_PRICE"));
        KeyTo(picker.get(), Qt::Key_F12);
    });
    EXPECT_EQ(costFirst, 1);
    EXPECT_EQ(costSecond, 0);
    EXPECT_TRUE(hiddenSecond);
}
