// The gift picker: the filter as text, a double click confirms, the empty
// list refuses, and the catalogue edited in place under its own rights.
#include "CareTestSupport.h"

#include "care/SelectGiftNameFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QPushButton>

namespace {

// Fixture for the picker, which runs as a modal window. Pick creates a fresh picker each time, so
// a test can call it repeatedly, and changes to the catalogue carry over through the database.
class GiftPicker : public CareTest {
protected:
    GiftPicker() {
        // The names are chosen for the filter. Taken as a wildcard, "%" would match all four
        // gifts, and "100%纯棉" would also match "1000纯棉".
        for (const auto& [name, price] : std::vector<std::pair<const char*, double>>{
                 {"O'Brien茶叶", 12.5}, {"100%纯棉", 30}, {"1000纯棉", 20}, {"月饼", 8}})
            Exec("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) VALUES (?, ?, 5)",
                 {name, price});
        GrantCatalogue("是是是是是是是");
    }
    // The picker follows the rights of the catalogue's own program. A test that needs other rights
    // grants them before Pick creates the picker.
    void GrantCatalogue(const QString& rights) { GrantProgram("基本数据录入编辑", "礼品资料录入编辑", rights); }
    // Shows the picker over `filter` and runs `step` in it; the picker's
    // modal result.
    int Pick(const QString& filter, const std::function<void(TSelectGiftNameForm*)>& step, QString* name = nullptr,
             QString* price = nullptr) {
        std::unique_ptr<TSelectGiftNameForm> f(TForm::Create<TSelectGiftNameForm>());
        f->NameFilter = filter;
        f->RefreshGiftNames();
        // Set up before ShowModal, which does not return until the picker closes. The second
        // function ends the picker after the step: it cancels an edit left open and closes the
        // window, so a step that confirms nothing still lets the test go on.
        WhenShown<TSelectGiftNameForm>(step, [](TSelectGiftNameForm* w) {
            if (w->Query->Editing()) w->button_cancel->click();
            w->button_close->click();
        });
        const int result = f->ShowModal();
        // The choice is read after the window has closed but while the form object still exists.
        if (name) *name = f->ChosenName();
        if (price) *price = f->ChosenPrice();
        return result;
    }
};

}  // namespace

TEST_F(GiftPicker, TheFilterIsTextAndADoubleClickConfirms) {
    struct Case {
        const char* filter;
        QStringList names;
    };
    const Case cases[] = {
        {"", {"100%纯棉", "1000纯棉", "O'Brien茶叶", "月饼"}},
        {"'", {"O'Brien茶叶"}},
        {"%", {"100%纯棉"}},
        {"无此礼品", {}},
    };
    for (const Case& c : cases) {
        QStringList shown;
        Pick(c.filter, [&](TSelectGiftNameForm* f) { shown = ColumnValues(f->Query, "GIFT_NAME"); });
        EXPECT_EQ(shown, c.names) << c.filter;
    }
    QString name, price;
    // The signal is emitted directly for the first row, so the test does not depend on where that
    // row is drawn.
    const int result = Pick(
        "'", [](TSelectGiftNameForm* f) { emit f->DBGrid->doubleClicked(f->DBGrid->model()->index(0, 0)); }, &name,
        &price);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(name, "O'Brien茶叶");
    EXPECT_EQ(price, "12.5");
}

TEST_F(GiftPicker, AnEmptyListRefusesToConfirm) {
    bool stillShown = false;
    const int result = Pick("无此礼品", [&](TSelectGiftNameForm* f) {
        f->button_Ok->click();
        // Noted inside the step, because Pick closes the window right afterwards.
        stillShown = f->isVisible();
    });
    EXPECT_TRUE(stillShown);
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个记录"});
}

// A gift the filter missed is added in the picker, saved and confirmed; a
// duplicate name is refused on add and on rename, not on an unchanged name.
TEST_F(GiftPicker, TheCatalogueIsEditedInPlace) {
    QString name;
    const int result = Pick(
        "台历",
        [&](TSelectGiftNameForm* f) {
            f->button_add->click();
            // An ASSERT in a lambda leaves only the lambda. Pick then still closes the window, and
            // the checks after it still run.
            ASSERT_TRUE(f->Query->Editing());
            f->Query->FieldByName("GIFT_NAME")->SetAsString("月饼");
            f->Query->FieldByName("GIFT_PRICE")->SetAsString("9");
            f->Query->FieldByName("GIFT_STORE_NUMBER")->SetAsString("1");
            f->button_save->click();
            EXPECT_TRUE(f->Query->Editing());  // refused: the name is taken
            // The refused record is still being edited, so only the name is corrected; the price
            // and stock entered before are saved with it.
            f->Query->FieldByName("GIFT_NAME")->SetAsString("台历");
            f->button_save->click();
            EXPECT_FALSE(f->Query->Editing());
            f->button_Ok->click();
        },
        &name);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(name, "台历");
    EXPECT_EQ(rec->Texts(), QStringList{"已有该名称的礼品,礼品名称重复"});
    // The step never sets the creator; the save has filled it in.
    EXPECT_EQ(Get("SELECT CREATE_NAME FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = '台历'"), "张三");

    Pick("月饼", [&](TSelectGiftNameForm* f) {
        f->button_edit->click();
        f->Query->FieldByName("GIFT_PRICE")->SetAsString("8.8");
        f->button_save->click();
        EXPECT_FALSE(f->Query->Editing());  // the same name: no uniqueness test
        f->button_edit->click();
        f->Query->FieldByName("GIFT_NAME")->SetAsString("台历");
        f->button_save->click();
        // 台历 was added in the first half of this test, so the rename is refused. Pick cancels this
        // edit, and the price 8.8 saved before it stays.
        EXPECT_TRUE(f->Query->Editing());
    });
    EXPECT_EQ(Get("SELECT GIFT_PRICE FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = '月饼'"), "8.8");
    // The messages were never cleared: one refusal comes from the addition, the other from the
    // rename.
    EXPECT_EQ(rec->Texts().count("已有该名称的礼品,礼品名称重复"), 2);
}

TEST_F(GiftPicker, WithoutTheAddRightTheCatalogueStaysAsItIs) {
    GrantCatalogue("否否否是否否否");
    Pick("", [](TSelectGiftNameForm* f) {
        for (QPushButton* b : {f->button_add, f->button_edit, f->button_delete})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Confirming changes nothing in the catalogue, so it stays possible when its three editing
        // buttons are off.
        EXPECT_TRUE(f->button_Ok->isEnabled());
    });
}
