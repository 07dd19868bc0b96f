// The user's start-up switch and the window the offer opens.
#include "CareTestSupport.h"

#include "care/CareServices.h"
#include "care/ClientAwakeFormUnit.h"
#include "care/SetAwakeAutoIDFormUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

class ReminderStartUp : public CareTest {
protected:
    // The switch is kept per user, here 0001. An empty result means that no row exists yet.
    QString Switch() {
        return Get("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE NAME_ID = '启动事务提醒' AND USE_ID = '0001'");
    }
    // Shows the dialog, sets the box and leaves it by `leave`; what the box
    // showed when the dialog came up.
    bool Dialog(bool tick, const std::function<void(TSetAwakeAutoIDForm*)>& leave) {
        // The box is read before it is set, so the return value shows what was stored earlier. The
        // timer fires inside exec(), and `leave` must close the dialog or exec() would not return.
        TSetAwakeAutoIDForm d;
        bool shown = false;
        QTimer::singleShot(0, &d, [&] {
            shown = d.CheckBox1->isChecked();
            d.CheckBox1->setChecked(tick);
            leave(&d);
        });
        d.exec();
        return shown;
    }
};

}  // namespace

TEST_F(ReminderStartUp, TheDialogCreatesTheSwitchRowAndEscStoresToo) {
    EXPECT_EQ(Switch(), "");
    EXPECT_FALSE(Dialog(true, [](TSetAwakeAutoIDForm* d) { d->Button1->click(); }));
    EXPECT_EQ(Switch(), "是");
    // The true result shows that the stored 是 was read back into the box. The single row counted
    // below shows that the second store updated it.
    EXPECT_TRUE(Dialog(false, [](TSetAwakeAutoIDForm* d) { KeyTo(d, Qt::Key_Escape); }));
    EXPECT_EQ(Switch(), "否");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_AWAKE_TABLE"), "1");
}

TEST_F(ReminderStartUp, TheOfferOpensTheWindowOnItsNodeWithTheValidOnlyCaption) {
    // Today is Saturday 2026-01-31, so node 4 covers 26 January to 1 February: the condition
    // removes the second row, the period the third.
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-26", "本周有效");
    AddReminder("2026000002", "CLIENT_RECORD_ID", "2026-01-27", "本周作废", "作废提醒");
    AddReminder("2026000003", "CLIENT_RECORD_ID", "2026-01-19", "上周有效");
    TLaunchTable table;
    RegisterCareWindows(table);
    ASSERT_TRUE(table.Has("ClientAwakeForm"));
    ASSERT_TRUE(table.AwakeStart());
    // The window is made without a parent, so the test owns it, and it comes back hidden until
    // show() below.
    std::unique_ptr<QWidget> window(table.AwakeStart()(nullptr, {"STATUS = '有效提醒'", 4, true}));
    auto* form = qobject_cast<TClientAwakeForm*>(window.get());
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(form->CurrentNode(), 4);
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "本周事务");
    EXPECT_EQ(ColumnValues(form->Query, "AWAKE_ID"), QStringList{"2026000001"});
    EXPECT_EQ(form->QX3DLabel1->text(), "查找条件：状态 等于 有效提醒");
    // The condition holds in every period until a search replaces it.
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(10));
    // All periods bring in last week's reminder, first by date, while the void one stays out.
    EXPECT_EQ(ColumnValues(form->Query, "AWAKE_ID"), (QStringList{"2026000003", "2026000001"}));
    EXPECT_EQ(form->QX3DLabel1->text(), "查找条件：状态 等于 有效提醒");
}
