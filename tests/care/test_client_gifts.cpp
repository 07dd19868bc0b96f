// The gifts of one client: the client's records only, new ones belong to
// it, price, quantity and value required and kept consistent, the status
// command with the other status preselected, and the row colours.
#include "CareTestSupport.h"

#include "care/CareServices.h"
#include "care/GiftEntryUnit.h"
#include "care/GiftRules.h"
#include "care/SelectGiftNameFormUnit.h"
#include "care/ShowCardGiftFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Runs each test inside the modal gift window of client K1 and checks the stored rows once that
// window is closed.
class ClientGifts : public CareTest {
protected:
    // K1's two gifts share a date and go in with the higher number first, so only sorting by
    // number puts 202600000001 on top. K2's gift has the earliest date and would lead the list if
    // the client filter were lost.
    ClientGifts() {
        GrantProgram("客户服务管理", "客户礼品赠送管理", "是是是是是是是");
        AddClient("K1", "0001", "甲公司");
        AddClient("K2", "0002", "乙公司");
        AddGift("202600000002", "K1", "2026-01-05", "未赠送");
        AddGift("202600000001", "K1", "2026-01-05", "已赠送");
        AddGift("202600000003", "K2", "2026-01-01", "未赠送");
        Exec("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) VALUES ('台历', 12.5, 7)");
    }
    // Each gift starts out consistent: price 3 times quantity 2 is the value 6.
    void AddGift(const QString& id, const QString& client, const QString& date, const QString& status) {
        Exec(
            "INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_PRICE, "
            "GIFT_NUMBER, GIFT_MONEY, STATUS) VALUES (?, ?, ?, '茶叶', 3, 2, 6, ?)",
            {id, client, date, status});
    }
    // Runs `step` in the gift window of K1 and tells whether the window came up. The poll is armed
    // before the window is opened, since the modal window holds this call until it is closed.
    bool InWindow(const std::function<void(TShowCardGiftForm*)>& step) {
        bool ran = false;
        WhenShown<TShowCardGiftForm>(
            [&](TShowCardGiftForm* f) {
                // Set before the step, so a step that leaves early on a failed ASSERT still counts
                // as run.
                ran = true;
                step(f);
                // A record left open by the step is cancelled first, so the close button does not
                // meet a pending edit.
                if (f->Query->Editing()) f->button_cancel->click();
            },
            [](TShowCardGiftForm* f) { f->button_close->click(); });
        OpenClientGifts({nullptr, "K1", "0001", "甲公司", nullptr});
        return ran;
    }
    // Hides the fixture's method of the same name, which reads the reminder table.
    QString Column(const QString& id, const QString& column) {
        return Get(QString("SELECT %1 FROM QX_CLIENT_GIFT_TABLE WHERE GIFT_ID = ?").arg(column), {id});
    }
};

}  // namespace

TEST_F(ClientGifts, TheClientsGiftsByDateAndNumberAndNewOnesAreTheClients) {
    EXPECT_TRUE(InWindow([&](TShowCardGiftForm* f) {
        EXPECT_EQ(ColumnValues(f->Query, "GIFT_ID"), (QStringList{"202600000001", "202600000002"}));
        EXPECT_EQ(f->Label_Number->text(), "0001");
        EXPECT_EQ(f->Label_Name->text(), "甲公司");
        f->button_add->click();
        ASSERT_TRUE(f->Query->Editing());
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "未赠送");
        EXPECT_EQ(f->Query->FieldByName("GIFT_DATE")->AsString(), "2026-01-31");
        // A number chosen by the test, so the saved row can be looked up after the window is gone.
        f->Query->FieldByName("GIFT_ID")->SetAsString("202600000009");
        // The catalogue gift at 12.5 with quantity 2 is worth 25.
        f->Query->FieldByName("GIFT_NUMBER")->SetAsString("2");
        // The hook gets the picker before it is up and arms the click on its OK button; without
        // that click the modal picker would hold PickGiftName.
        f->Entry->OnGiftPicker = [](TSelectGiftNameForm* picker) {
            WhenShown<TSelectGiftNameForm>([](TSelectGiftNameForm* p) { p->button_Ok->click(); },
                                           [](TSelectGiftNameForm* p) { p->button_close->click(); });
            EXPECT_EQ(ColumnValues(picker->Query, "GIFT_NAME"), QStringList{"台历"});
        };
        EXPECT_TRUE(f->Entry->PickGiftName(true));
        EXPECT_EQ(f->Query->FieldByName("GIFT_NAME")->AsString(), "台历");
        EXPECT_EQ(f->Query->FieldByName("GIFT_PRICE")->AsFloat(), 12.5);
        EXPECT_EQ(f->Query->FieldByName("GIFT_MONEY")->AsFloat(), 25);
        // The value typed in its box re-derives the price.
        QApplication::setActiveWindow(f);
        // The box gets the focus first, as it would have when a user types in it; the ASSERT stops
        // the step if the focus did not arrive.
        f->Entry->QXDBEdit4->setFocus();
        ASSERT_TRUE(f->Entry->QXDBEdit4->hasFocus());
        f->Entry->QXDBEdit4->setText("9");
        // The quantity stays 2, so the value 9 gives the price 9 / 2 = 4.5. The box must still
        // show "9" afterwards: the new price may not rewrite the text being typed.
        EXPECT_EQ(f->Query->FieldByName("GIFT_PRICE")->AsFloat(), 4.5);
        EXPECT_EQ(f->Entry->QXDBEdit4->text(), "9");
        f->button_save->click();
        EXPECT_FALSE(f->Query->Editing());
    }));
    // Read from the table, not from the window's query, so this proves that the save reached the
    // database.
    EXPECT_EQ(Column("202600000009", "CLIENT_RECORD_ID"), "K1");
    EXPECT_EQ(Column("202600000009", "GIFT_MONEY"), "9");
    // A gift never changes the stock.
    EXPECT_EQ(Get("SELECT GIFT_STORE_NUMBER FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = '台历'"), "7");
}

// Only number and name are filled in, so the save is refused and the record stays open until
// InWindow cancels it.
TEST_F(ClientGifts, PriceQuantityAndValueAreRequired) {
    EXPECT_TRUE(InWindow([&](TShowCardGiftForm* f) {
        f->button_add->click();
        f->Query->FieldByName("GIFT_ID")->SetAsString("202600000009");
        f->Query->FieldByName("GIFT_NAME")->SetAsString("O'Brien 100%");
        f->button_save->click();
        EXPECT_TRUE(f->Query->Editing());
    }));
    ASSERT_FALSE(rec->Texts().isEmpty());
    // Just the first message is compared: the price is asked for before quantity and value.
    EXPECT_EQ(rec->Texts().first(), "礼品单价必须有一个值");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_GIFT_TABLE WHERE GIFT_ID = '202600000009'"), "0");
}

// The dialog offers the other status; "已赠送" freezes the record; a write
// that fails leaves the row as stored, with one message.
TEST_F(ClientGifts, StatusCommand) {
    QString offered;
    EXPECT_TRUE(InWindow([&](TShowCardGiftForm* f) {
        // The status command works on the current row, which is the given gift because it sorts
        // first.
        ASSERT_EQ(f->Query->FieldByName("GIFT_ID")->AsString(), "202600000001");
        f->button_edit->click();
        EXPECT_FALSE(f->Query->Editing());  // "已赠送" is frozen
        f->OnStatusDialog = [&](TSetStatusForm* d) {
            offered = d->QXComboBox1->currentText();
            // Queued, so it runs once the dialog's event loop does. Tying it to `d` drops the call
            // if the dialog is destroyed earlier.
            QTimer::singleShot(0, d, [d] { d->accept(); });
        };
        f->button_Ok->click();
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "未赠送");
    }));
    EXPECT_EQ(offered, "未赠送");
    EXPECT_EQ(Column("202600000001", "STATUS"), "未赠送");
    // The status change also records who made it and when, taken from the fixture's user and
    // clock.
    EXPECT_EQ(Column("202600000001", "VERIFY_NAME"), "张三");
    EXPECT_EQ(Column("202600000001", "VERIFY_DATE"), "2026-01-31");

    // Cleared so that the message count at the end covers the failed write alone.
    rec->Clear();
    // The trigger aborts only a change to "已赠送", which is the status the dialog offers next.
    Exec(
        "CREATE TRIGGER refuse_given BEFORE UPDATE OF STATUS ON QX_CLIENT_GIFT_TABLE WHEN NEW.STATUS = '已赠送' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The clock moves on so that a date written by the failed change would differ from the stored
    // 2026-01-31.
    SetToday(QDate(2026, 2, 3));
    EXPECT_TRUE(InWindow([&](TShowCardGiftForm* f) {
        f->OnStatusDialog = [&](TSetStatusForm* d) {
            offered = d->QXComboBox1->currentText();
            QTimer::singleShot(0, d, [d] { d->accept(); });
        };
        f->button_Ok->click();
        // The window's row must show the stored status again and not stay in edit mode.
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "未赠送");
        EXPECT_FALSE(f->Query->Editing());
    }));
    EXPECT_EQ(offered, "已赠送");
    EXPECT_EQ(Column("202600000001", "STATUS"), "未赠送");
    EXPECT_EQ(Column("202600000001", "VERIFY_DATE"), "2026-01-31");
    EXPECT_EQ(rec->Texts().size(), 1) << rec->Texts().join("|").toStdString();
}

// Checks the client window's rule and the register's rule side by side for the same status and
// selection.
TEST(GiftRules, RowColours) {
    struct Case {
        const char* status;
        bool selected;
        GiftRules::TRowColour client;
        GiftRules::TRowColour reg;
    };
    // QColor() is an invalid colour, so {QColor(), pink} names only the second colour of a pair.
    // An empty status is coloured like "未赠送" in the client's list but gets no colour in the
    // register.
    const QColor green(152, 252, 224), greenText(57, 180, 16), pink(255, 210, 255);
    const Case cases[] = {
        {"未赠送", false, {green, Qt::black}, {pink, QColor()}},
        {"未赠送", true, {QColor(), greenText}, {QColor(), pink}},
        {"已赠送", false, {}, {}},
        {"已赠送", true, {}, {}},
        {"", false, {green, Qt::black}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GiftRules::ClientRowColour(c.status, c.selected), c.client) << c.status << c.selected;
        EXPECT_EQ(GiftRules::RegisterRowColour(c.status, c.selected), c.reg) << c.status << c.selected;
    }
}
