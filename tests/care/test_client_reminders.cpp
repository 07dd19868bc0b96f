// The reminders of one client: the browse right of the reminder module
// opens them, the rights decide the buttons, new reminders belong to the
// client, and the window's own outcome phrases.
#include "CareTestSupport.h"

#include "care/CareServices.h"
#include "care/ReminderEntryUnit.h"
#include "care/SelectClientAwakeFormUnit.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientFormUnit.h"
#include "clients/ClientServices.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SelectEditFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Opens the reminders of client K1 under varying rights and compares what the window shows,
// refuses and stores.
class ClientReminders : public CareTest {
protected:
    // Only the first reminder is K1's. The second carries the column's own name as its client and
    // the third belongs to K2, so either would show up if the filter were too wide.
    ClientReminders() {
        AddClient("K1", "0001", "甲公司");
        AddReminder("2026000001", "K1", "2026-01-05", "甲的");
        AddReminder("2026000002", "CLIENT_RECORD_ID", "2026-01-05", "无客户");
        AddReminder("2026000003", "K2", "2026-01-05", "别的客户");
    }
    // Opens K1's reminders and runs `step` in the window; false when none
    // opened.
    bool InWindow(const std::function<void(TSelectClientAwakeForm*)>& step) {
        bool ran = false;
        // Armed before the opening call, which does not return while the modal window is up.
        WhenShown<TSelectClientAwakeForm>(
            [&](TSelectClientAwakeForm* f) {
                ran = true;
                step(f);
                // Leaves no open record behind for the close button to deal with.
                if (f->Query->Editing()) f->button_cancel->click();
            },
            [](TSelectClientAwakeForm* f) { f->button_close->click(); });
        OpenClientReminders({nullptr, "K1", "0001", "甲公司", nullptr});
        // A refused opening leaves the poll waiting: it gives up by itself.
        return ran;
    }
};

}  // namespace

TEST_F(ClientReminders, WithoutTheBrowseRightNothingOpens) {
    // The fourth character is the browse right; the other six stay granted, so the refusal can
    // come from that one alone.
    Grant("是是是否是是是");
    // A plain timer sets this instead of WhenShown, which would report a failure when no window
    // comes, and here none should.
    bool up = false;
    // A window that opens anyway is closed again, so the test ends.
    QTimer::singleShot(20, [&] {
        if (auto* f = qobject_cast<TSelectClientAwakeForm*>(QApplication::activeModalWidget())) {
            up = true;
            f->button_close->click();
        }
    });
    OpenClientReminders({nullptr, "K1", "0001", "甲公司", nullptr});
    // A refused opening returns before the 20 ms timer is due. Waiting 40 ms lets it fire while
    // `up`, which it holds by reference, still exists.
    QTest::qWait(40);
    EXPECT_FALSE(up);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"事务提醒资料管理\"中的权限"});
}

TEST_F(ClientReminders, TheClientsRemindersAlonWithTheButtonsByTheRights) {
    // Browsing alone is granted: the window opens, but each command button in the list below must
    // be disabled.
    Grant("否否否是否否否");
    EXPECT_TRUE(InWindow([](TSelectClientAwakeForm* f) {
        EXPECT_EQ(ColumnValues(f->Query, "AWAKE_ID"), QStringList{"2026000001"});
        EXPECT_EQ(f->Label_NumberCaption->text(), "客户编号");
        EXPECT_EQ(f->Label_Number->text(), "0001");
        EXPECT_EQ(f->Label_Name->text(), "甲公司");
        EXPECT_EQ(ShownCaptions(f->DBGrid).value(0), "状态");
        for (QPushButton* b : {f->button_add, f->button_edit, f->button_delete, f->button_Ok, f->Button_Print})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(f->button_find->isVisible());
    }));
}

TEST_F(ClientReminders, ANewReminderIsTheClientsAndTakesTheWindowsOwnOutcomes) {
    // One reminder name and one client outcome are stored, so OK in either selection window can
    // take just that entry. The third row goes into another outcome table and must not be offered.
    Exec("INSERT INTO QX_CLIENT_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('上门')");
    Exec("INSERT INTO QX_CLIENT_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('客户满意')");
    Exec("INSERT INTO QX_ROOM_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('编辑器的')");
    EXPECT_TRUE(InWindow([&](TSelectClientAwakeForm* f) {
        TReminderEntryPanel* p = f->Entry;
        f->button_add->click();
        ASSERT_TRUE(f->Query->Editing());
        EXPECT_EQ(f->Query->FieldByName("CLIENT_RECORD_ID")->AsString(), "K1");
        // The seeded numbers end at 2026000003, so the new one is 2026000004: other clients'
        // reminders count too, though the window does not list them.
        EXPECT_EQ(f->Query->FieldByName("AWAKE_ID")->AsString(), "2026000004");
        p->QXDBComboEdit14->setFocus();
        Retype(p->QXDBComboEdit14, "2026-02-03");
        // Return confirms the date and has to move the focus to the next box.
        KeyTo(f, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), p->QXDBComboEdit15);
        // The answer is armed before NameButtonClick, because the selection window is modal and
        // would otherwise wait for a user.
        WhenShown<TSelectEditForm>([](TSelectEditForm* s) { s->button_Ok->click(); },
                                   [](TSelectEditForm* s) { s->button_close->click(); });
        p->NameButtonClick();
        Retype(p->QXDBComboEdit11, "王五");
        QStringList offered;
        WhenShown<TSelectEditForm>(
            [&](TSelectEditForm* s) {
                // Copied while the selection window is up and compared after it has closed.
                offered = ColumnValues(s->Query, "AWAKE_RESULT");
                s->button_Ok->click();
            },
            [](TSelectEditForm* s) { s->button_close->click(); });
        p->ResultButtonClick();
        EXPECT_EQ(offered, QStringList{"客户满意"});
        EXPECT_TRUE(f->button_save->isEnabled());
        f->button_save->click();
        // A refused save would leave the record open; the recorded messages are then printed as
        // the reason.
        EXPECT_FALSE(f->Query->Editing()) << rec->Texts().join('|').toStdString();
    }));
    EXPECT_EQ(Column("2026000004", "CLIENT_RECORD_ID"), "K1");
    EXPECT_EQ(Column("2026000004", "AWAKE_NAME"), "上门");
    EXPECT_EQ(Column("2026000004", "AWAKE_RESULT"), "客户满意");
}

TEST_F(ClientReminders, AnotherUsersReminderRefusesChangesWithoutTheManageRight) {
    // Every right but the last, manage, is granted, so the refusals below depend on who created
    // the reminder.
    Grant("是是是是是是否");
    // The signed-in user is "张三", so this turns each reminder into somebody else's.
    Exec("UPDATE QX_CLIENT_AWAKE_TABLE SET CREATE_NAME = '李四'");
    EXPECT_TRUE(InWindow([&](TSelectClientAwakeForm* f) {
        f->button_edit->click();
        EXPECT_FALSE(f->Query->Editing());
        // The status command is refused with the same text as editing, hence the repeated message
        // in the expected list; deleting has its own. The order follows the three clicks.
        f->button_Ok->click();
        f->button_delete->click();
    }));
    EXPECT_EQ(rec->Texts(), (QStringList{"您没有管理权限，不能修改其他用户录入的事务提醒资料",
                                         "您没有管理权限，不能修改其他用户录入的事务提醒资料",
                                         "您没有管理权限，不能删除其他用户录入的事务提醒资料"}));
    EXPECT_EQ(Column("2026000001", "STATUS"), "有效提醒");
}

// The client list's "事务提醒资料" opens its current client's reminders
// through the registered opener.
TEST_F(ClientReminders, TheClientListOpensItsClientsReminders) {
    ASSERT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
    // The fixture grants rights for program 7 only; the client list is program 1 and needs its own
    // row.
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 1, '是', '是', '是', '是', '是', "
         "'是', '是')");
    TLaunchTable table;
    // Has to come before the click below, since it registers the opener that the client list
    // calls.
    RegisterCareWindows(table);
    AnswerChoice(0);
    std::unique_ptr<TClientForm> list(TForm::Create<TClientForm>());
    list->show();
    // K1 is the one client stored, so it is the current row whose reminders the button opens.
    ASSERT_EQ(ColumnValues(list->Query, "CLIENT_RECORD_ID"), QStringList{"K1"});
    ASSERT_TRUE(list->SpeedButton8->isEnabled());
    QStringList listed;
    // Armed before the click, which returns only after the reminder window is closed.
    WhenShown<TSelectClientAwakeForm>(
        [&](TSelectClientAwakeForm* f) {
            listed = ColumnValues(f->Query, "AWAKE_ID");
            EXPECT_EQ(f->Label_Name->text(), "甲公司");
        },
        [](TSelectClientAwakeForm* f) { f->button_close->click(); });
    list->SpeedButton8->click();
    EXPECT_EQ(listed, QStringList{"2026000001"});
    EXPECT_TRUE(list->SpeedButton8->isEnabled());
    // An empty opener replaces the registered one, so the registration does not carry over into
    // later tests.
    RegisterClientRecordOpener(TClientRecordKind::Reminders, {});
}
