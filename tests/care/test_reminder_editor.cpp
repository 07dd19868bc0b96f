// The reminder editor over the list window's query: a new reminder without
// a client, the boxes that only take picked values, the date box's Enter
// rules, and F11 with and without the print right.
#include "CareTestSupport.h"

#include "PrintChooserRecorder.h"
#include "care/ClientAwakeFormUnit.h"
#include "care/EditRoomAwakeFormUnit.h"
#include "care/ReminderEntryUnit.h"
#include "core/SelectDateUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectEditFormUnit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

namespace {

class ReminderEditor : public CareTest {
protected:
    // Opens the list and runs `step` in the editor that "增加F5" (or a
    // double click) opens; the editor is closed afterwards.
    void InEditor(bool add, const std::function<void(TEditRoomAwakeForm*)>& step) {
        if (!list) {
            list.reset(TForm::Create<TClientAwakeForm>());
            list->show();
        }
        bool ran = false;
        list->OnEditor = [&](TEditRoomAwakeForm* e) {
            QTimer::singleShot(0, e, [&, e] {
                ran = true;
                step(e);
                if (e->DataSet->Editing()) e->button_cancel->click();
                e->button_close->click();
            });
        };
        if (add) list->button_add->trigger();
        else list->DBGrid1DblClick();
        EXPECT_TRUE(ran);
    }
    static void PickFirstPhrase(TSelectEditForm* f) { f->button_Ok->click(); }
    static void CloseList(TSelectEditForm* f) { f->button_close->click(); }

    std::unique_ptr<TClientAwakeForm> list;
};

}  // namespace

TEST_F(ReminderEditor, ANewReminderWithoutClientTakesPickedContentAndSaves) {
    Exec("INSERT INTO QX_CLIENT_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('回访客户')");
    Exec("INSERT INTO QX_ROOM_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('已处理')");
    InEditor(true, [&](TEditRoomAwakeForm* e) {
        TReminderEntryPanel* p = e->Entry;
        ASSERT_TRUE(e->DataSet->Editing());
        EXPECT_EQ(e->DataSet->FieldByName("CLIENT_RECORD_ID")->AsString(), "CLIENT_RECORD_ID");
        EXPECT_EQ(e->DataSet->FieldByName("AWAKE_ID")->AsString(), "2026000001");
        EXPECT_EQ(e->DataSet->FieldByName("STATUS")->AsString(), "有效提醒");
        EXPECT_EQ(e->Label_ClientId->text(), "");
        EXPECT_EQ(e->Button_Client->text(), "客户选择");
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit14);
        // "abc" and Enter: the format prompt, then the picker; a chosen
        // date is written and the focus moves to the content.
        Retype(p->QXDBComboEdit14, "abc");
        WhenShown<TDateForm>([](TDateForm* d) {
            d->Calendar()->setSelectedDate(QDate(2026, 2, 3));
            d->button_ok()->click();
        }, [](TDateForm* d) { d->done(-1); });
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(rec->Texts(), QStringList{"错误的日期,正确的日期格式是:\"2000-09-18\" "});
        EXPECT_EQ(e->DataSet->FieldByName("AWAKE_DATE")->AsString(), "2026-02-03");
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit15);
        // The content cannot be typed; Enter in the empty box opens its list.
        Type(p->QXDBComboEdit15, "x");
        EXPECT_EQ(p->QXDBComboEdit15->text(), "");
        WhenShown<TSelectEditForm>(&PickFirstPhrase, &CloseList);
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(e->DataSet->FieldByName("AWAKE_NAME")->AsString(), "回访客户");
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit11);
        // Enter in the filled content box moves on without the list.
        p->QXDBComboEdit15->setFocus();
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit11);
        Type(p->QXDBComboEdit11, "李四");
        // The outcome takes the editor's own list.
        p->QXDBComboEdit1->setFocus();
        WhenShown<TSelectEditForm>([](TSelectEditForm* f) {
            EXPECT_EQ(f->TableName(), "QX_ROOM_AWAKE_RESULT_TABLE");
            f->button_Ok->click();
        }, &CloseList);
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(e->DataSet->FieldByName("AWAKE_RESULT")->AsString(), "已处理");
        EXPECT_EQ(e->focusWidget(), p->QXDBEdit18);
        rec->Clear();
        e->button_save->click();
        EXPECT_FALSE(e->DataSet->Editing()) << rec->Texts().join('|').toStdString();
    });
    EXPECT_EQ(Column("2026000001", "CLIENT_RECORD_ID"), "CLIENT_RECORD_ID");
    EXPECT_EQ(Column("2026000001", "AWAKE_EMPLOYEE_NAME"), "李四");
    EXPECT_EQ(Column("2026000001", "CREATE_NAME"), "张三");
    EXPECT_EQ(Column("2026000001", "CREATE_DATE"), "2026-01-31");
    // The list gets its own column descriptions back.
    EXPECT_EQ(list->Query->FieldsData().size(), 14);
}

TEST_F(ReminderEditor, ABlankDateAndEnterOpensThePickerACancelKeepsTheFocus) {
    InEditor(true, [&](TEditRoomAwakeForm* e) {
        TReminderEntryPanel* p = e->Entry;
        p->QXDBComboEdit14->setFocus();
        WhenShown<TDateForm>([](TDateForm* d) { d->button_close()->click(); }, [](TDateForm* d) { d->done(-1); });
        KeyTo(e, Qt::Key_Return);
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit14);
        // A valid date moves on at once.
        Retype(p->QXDBComboEdit14, "2026-02-03");
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit15);
        // "2024-2-3" is no date of the box: the prompt, then the picker.
        Retype(p->QXDBComboEdit14, "2024-2-3");
        p->QXDBComboEdit14->setFocus();
        WhenShown<TDateForm>([](TDateForm* d) {
            EXPECT_EQ(d->Date(), QDate(2024, 2, 3));
            d->button_close()->click();
        }, [](TDateForm* d) { d->done(-1); });
        KeyTo(e, Qt::Key_Return);
        EXPECT_EQ(rec->Texts().size(), 1);
        EXPECT_EQ(e->focusWidget(), p->QXDBComboEdit14);
    });
}

TEST_F(ReminderEditor, AReminderOfAVanishedClientShowsNoClientButOpensItsView) {
    AddReminder("2026000001", "GONE", "2026-01-05", "客户已删");
    AddClient("K1", "0001", "甲公司");
    AddReminder("2026000002", "K1", "2026-01-06", "有客户");
    InEditor(false, [&](TEditRoomAwakeForm* e) {
        EXPECT_EQ(e->Label_ClientId->text(), "");
        EXPECT_EQ(e->Label_ClientName->text(), "");
        EXPECT_EQ(e->Button_Client->text(), "客户资料");
        e->button1_next->click();
        EXPECT_EQ(e->Label_ClientId->text(), "0001");
        EXPECT_EQ(e->Label_ClientName->text(), "甲公司");
        EXPECT_EQ(e->Panel3->text(), "有效提醒");
    });
}

TEST_F(ReminderEditor, F11PrintsWithoutAVisibleButtonOnlyWithThePrintRight) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "甲");
    ScopedPrintChooserRecorder chooser;
    InEditor(false, [&](TEditRoomAwakeForm* e) {
        EXPECT_FALSE(e->Button_Print->isVisible());
        KeyTo(e, Qt::Key_F11);
    });
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "EditRoomAwakeForm");
    EXPECT_EQ(r.NewTemplateCaption, "设置房产事务提醒资料报表(单表报表模版)");
    EXPECT_EQ(r.TemplateTable, "SYS_PRINT_ROOM_AWAKE_TABLE");
    EXPECT_TRUE(r.TemplateFolder.isEmpty());
    EXPECT_EQ(r.MasterDataSet, "M,ClientAwakeForm.Query");
    EXPECT_EQ(r.PrintFieldsM.size(), 13);
    EXPECT_EQ(r.PrintFieldsM[12].FieldName, "EDIT_NAME");
    EXPECT_FALSE(list->Query->ControlsDisabled());

    Grant("是是是是否是是");
    list.reset();
    InEditor(false, [&](TEditRoomAwakeForm* e) { KeyTo(e, Qt::Key_F11); });
    EXPECT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
}
