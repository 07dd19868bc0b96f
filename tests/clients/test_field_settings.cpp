/*
 * Drives the window that assigns client columns to numbered slots, and compares the slot buttons,
 * the preview controls and the rows of SYS_CLIENT_FIELD_TABLE after a change. Show opens the field
 * rows and hands them to the window, so a test that needs other rows changes the table first.
 * Press then clicks a slot button and runs the test's step inside the slot dialog, returning once
 * that dialog is finished. Checks on the dialog therefore belong in the step, and checks on the
 * window after Press.
 */
#include "ClientTestSupport.h"

#include "clients/SelectClientFieldFormUnit.h"
#include "clients/SetClientFieldFormUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

class FieldSettings : public ClientTest {
protected:
    void Show() {
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields.Open();
        w = std::make_unique<TSetClientFieldForm>();
        // Set before the window is shown, since the window takes its field rows from this data
        // set.
        w->FieldsQuery = &fields;
        w->show();
    }
    // The list counts from 0 and the slots from 1: index 2 is slot 3.
    QStringList Buttons() const {
        QStringList b;
        for (QToolButton* s : w->SpeedButtons) b << s->text();
        return b;
    }
    QRect At(const char* control) const { return w->PreviewControl(QLatin1String(control))->geometry(); }
    // Presses a slot button and lets `step` drive the slot dialog.
    void Press(int button, const std::function<void(TSelectClientFieldForm*)>& step) {
        // Has to be registered before the click, which blocks while the dialog is open. The flag
        // is checked afterwards, so a dialog that never appeared fails the test and the step is
        // not skipped unnoticed.
        auto ran = WhenModal([&](QWidget* m) {
            auto* d = qobject_cast<TSelectClientFieldForm*>(m);
            ASSERT_TRUE(d);
            step(d);
        });
        w->SlotButton(button)->click();
        EXPECT_TRUE(*ran);
    }

    db::DataSet fields;
    // Declared after fields and so destroyed first, because the window holds a pointer to that
    // data set.
    std::unique_ptr<TSetClientFieldForm> w;
};

}  // namespace

TEST_F(FieldSettings, TheDefaultRowsShowAsButtonsAndPreviewControls) {
    Show();
    EXPECT_TRUE(w->HasFieldRows);
    EXPECT_FALSE(w->FieldsChanged);
    QStringList expected{"客户编号", "客户名称", "未定义", "联系人员", "联系电话", "邮编", "客户类别", "主管员工"};
    // Slots 9 to 20 are free; with the eight before and the two after, that makes 22 buttons.
    for (int i = 9; i <= 20; ++i) expected << "未定义";
    expected << "客户地址" << "客户备注";
    EXPECT_EQ(Buttons(), expected);
    // Slots 1 to 20 fill rows of four, with edits at x = 63, 264, 466 and 668 and rows 20 apart
    // from y = 10. Slot 4 is the last in the first row, so (668, 10); slot 5 starts the second, so
    // (63, 30).
    EXPECT_EQ(At("QXDBEdit_CLIENT_RELATION_NAME"), QRect(668, 10, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_PHONE"), QRect(63, 30, 135, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD4"), QRect(264, 30, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_TEXT_FIELD1"), QRect(466, 30, 135, 20));
    // TEXT_FIELD1 has a plain edit and a button edit. The button edit stands in slot 7, and the
    // other is parked at y = 1000, away from the slots.
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD1").top(), 1000);
    EXPECT_EQ(At("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"), QRect(668, 30, 135, 20));
    // No widening or moving in the preview.
    EXPECT_EQ(At("QXDBEdit_CLIENT_NAME"), QRect(264, 10, 135, 20));
    // Slots 21 and 22 take a full row each, below the five rows of four.
    EXPECT_EQ(At("QXDBEdit_CLIENT_ADD"), QRect(63, 110, 738, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE"), QRect(63, 130, 738, 20));
    EXPECT_EQ(w->SlotButton(1)->geometry(), QRect(0, 10, 65, 20));
    EXPECT_EQ(w->SlotButton(12)->geometry(), QRect(600, 50, 70, 20));
    EXPECT_EQ(w->SlotButton(22)->geometry(), QRect(0, 130, 65, 20));
    EXPECT_EQ(w->SlotButton(5)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->SlotButton(5)->cursor().shape(), Qt::PointingHandCursor);
    // The preview's controls take no input.
    EXPECT_TRUE(static_cast<QLineEdit*>(w->PreviewControl("QXDBEdit_CLIENT_PHONE"))->isReadOnly());
    auto* employee = static_cast<TQXComboEdit*>(w->PreviewControl("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"));
    EXPECT_FALSE(employee->isEnabled());
    EXPECT_FALSE(employee->ButtonEnabled());
}

TEST_F(FieldSettings, TheRegionSlotOpensWithItsCaptionAndTakesAChosenKind) {
    Show();
    Press(3, [&](TSelectClientFieldForm* d) {
        EXPECT_EQ(d->QXEdit1->text(), "客户区域");
        EXPECT_EQ(d->QXComboBox1->currentText(), "");
        EXPECT_EQ(d->SlotNumber, "3");
        d->Button_ok->click();
        // Checked inside the step: the refusal leaves the dialog open, so a field can still be
        // chosen and OK pressed again.
        EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个字段"});
        d->QXComboBox1->setEditText("5字符字段");
        d->Button_ok->click();
    });
    EXPECT_EQ(w->SlotButton(3)->text(), "客户区域");
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD5"), QRect(466, 10, 135, 20));
    // The helper's text gives the column, the slot, the caption and the kind. The slot now belongs
    // to TEXT_FIELD5, and the region's own row is gone from the table.
    EXPECT_EQ(RowOfSlot(3), "TEXT_FIELD5 3 客户区域 T");
    EXPECT_EQ(RowOf("CLIENT_REGION_NAME"), "");
    EXPECT_TRUE(w->FieldsChanged);
}

TEST_F(FieldSettings, ADateInAnEmptySlotShowsItsButtonEditThere) {
    Show();
    Press(10, [&](TSelectClientFieldForm* d) {
        EXPECT_TRUE(d->FieldName.isEmpty());
        d->QXEdit1->setText("生日");
        d->QXComboBox1->setEditText("1日期字段");
        d->CheckBox1->setChecked(true);
        d->Button_ok->click();
    });
    EXPECT_EQ(w->SlotButton(10)->text(), "生日");
    QWidget* date = w->PreviewControl("QXDBComboEdit_DATE_FIELD1");
    // Slot 10 is second in the third row: x = 264, y = 10 + 2 * 20 = 50.
    EXPECT_EQ(date->geometry(), QRect(264, 50, 135, 20));
    EXPECT_TRUE(date->isVisible());
    EXPECT_EQ(RowOfSlot(10), "DATE_FIELD1 10 生日 D");
}

TEST_F(FieldSettings, AClearedSlotReadsEmptyWhileItsOldControlStays) {
    Show();
    Press(5, [&](TSelectClientFieldForm* d) {
        EXPECT_EQ(d->FieldName, "CLIENT_PHONE");
        // Confirming with an empty caption is how a slot is cleared; the column's row is removed
        // from the table.
        d->QXEdit1->clear();
        d->Button_ok->click();
    });
    EXPECT_EQ(w->SlotButton(5)->text(), "未定义");
    EXPECT_EQ(At("QXDBEdit_CLIENT_PHONE"), QRect(63, 30, 135, 20));
    EXPECT_EQ(RowOf("CLIENT_PHONE"), "");
    // A later column in the slot covers it.
    Press(5, [&](TSelectClientFieldForm* d) {
        d->QXEdit1->setText("行业");
        d->QXComboBox1->setEditText("2字符字段");
        // This input kind selects the button edit for the column in place of the plain one.
        d->QXComboBox2->setCurrentText("选择输入");
        d->Button_ok->click();
    });
    QWidget* text = w->PreviewControl("QXDBComboEdit_TEXT_FIELD2");
    EXPECT_EQ(text->geometry(), QRect(63, 30, 135, 20));
    // In front of the phone edit it covers.
    const QObjectList children = w->Panel1->children();
    // Qt paints siblings in child order, so the later child lies on top. Both controls have the
    // same rectangle, and the order alone decides which is seen.
    EXPECT_GT(children.indexOf(text), children.indexOf(w->PreviewControl("QXDBEdit_CLIENT_PHONE")));
}

TEST_F(FieldSettings, ClosingTheDialogStillMarksTheFieldsChanged) {
    Show();
    Press(9, [&](TSelectClientFieldForm* d) {
        d->QXEdit1->setText("不存");
        d->QXComboBox1->setEditText("3字符字段");
        d->Button_Close->click();
    });
    // Set although nothing was stored, so the flag means a slot dialog was opened and not that a
    // row differs.
    EXPECT_TRUE(w->FieldsChanged);
    EXPECT_EQ(w->SlotButton(9)->text(), "未定义");
    EXPECT_EQ(RowOfSlot(9), "");
    // Only its own button closes the window.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    w->Button_Close->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FieldSettings, AnEmptyFieldTableOffersTheFixedDefaults) {
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    Show();
    EXPECT_FALSE(w->HasFieldRows);
    const QStringList b = Buttons();
    EXPECT_EQ(b[0], "客户编号");
    EXPECT_EQ(b[1], "客户名称");
    EXPECT_EQ(b[2], "未定义");
    EXPECT_EQ(b[20], "客户地址");
    // The built-in caption is shorter than the 客户备注 of the default rows, which shows that it does
    // not come from the table.
    EXPECT_EQ(b[21], "备注");
    Press(2, [&](TSelectClientFieldForm* d) {
        EXPECT_EQ(d->FieldName, "CLIENT_NAME");
        EXPECT_EQ(d->DisplayName, "客户名称");
        EXPECT_EQ(d->DisplayWidth, "40");
        EXPECT_EQ(d->SlotNumber, "2");
        // The client name is tied to its slot, so the field choice is locked. Confirming still
        // writes the default as a row into the empty table.
        EXPECT_FALSE(d->QXComboBox1->isEnabled());
        d->Button_ok->click();
    });
    EXPECT_EQ(RowOf("CLIENT_NAME"), "CLIENT_NAME 2 客户名称 T");
    Press(22, [&](TSelectClientFieldForm* d) {
        // The last button is number 22, but its dialog works with slot number 26; do not take the
        // two numbers as equal.
        EXPECT_EQ(d->SlotNumber, "26");
        EXPECT_EQ(d->FieldName, "TEXT_NOTE");
        d->Button_Close->click();
    });
    Press(7, [&](TSelectClientFieldForm* d) {
        // A slot without a built-in default opens blank.
        EXPECT_TRUE(d->FieldName.isEmpty());
        EXPECT_TRUE(d->DisplayName.isEmpty());
        d->Button_Close->click();
    });
}
