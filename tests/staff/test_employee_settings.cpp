/*
 * Drives the register's field dialog and settings window against a seeded test database, checking
 * both what the controls show and what reaches SYS_EMPLOYEE_FIELD_TABLE. The fixture seeds the
 * table, opens the dialog on a numbered slot and turns rows into strings for comparison. Three
 * tests work on the dialog alone; the last opens it through the window's slot buttons. Writes made
 * within a test stay in the table for its later steps, so the order of steps matters.
 */
#include "AttachmentTestSupport.h"
#include "StaffTestSupport.h"

#include "framework/controls/QXEditUnit.h"
#include "staff/EmployeeFieldsUnit.h"
#include "staff/EmployeeLayoutUnit.h"
#include "staff/SelectEmployeeFieldFormUnit.h"
#include "staff/SetEmployeeFieldFormUnit.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

// The register's seeded configuration.
class EmployeeSettings : public StaffTest {
protected:
    EmployeeSettings() {
        for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
            Exec("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                 "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {r.FieldName, r.DisplayName, r.Type, r.FindType, r.Width, r.DisplayWidth, r.OrderType, r.Order});
    }
    // Joins one row as caption, type, width, display width, find type, order type and slot, for
    // example "工龄|Float|0|10|T|否|15". A NULL in one column would make the whole result NULL.
    QString Row(const QString& column) {
        return Get("SELECT FIELD_DISPLAY_NAME || '|' || FIELD_TYPE || '|' || FIELD_WIDTH || '|' || FIELD_DISPLAY_WIDTH "
                   "|| '|' || FIELD_FIND_TYPE || '|' || FIELD_ORDER_TYPE || '|' || FIELD_ORDER FROM "
                   "SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = ?",
                   {column});
    }
    // Snapshot for checking that nothing was written. It covers name, caption and order only, so a
    // changed width or find type would not show.
    QString Table() {
        return Get("SELECT group_concat(FIELD_NAME || '=' || FIELD_DISPLAY_NAME || '@' || FIELD_ORDER, ',') FROM "
                   "(SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_NAME)");
    }
    // The dialog as the settings window opens it on slot `slot`.
    void Open(int slot) {
        d = std::make_unique<TSelectEmployeeFieldForm>();
        // Slots 1, 2 and 21 are looked up by column name, the others by order number. The note is
        // seeded with order 22, so a search for 21 would miss it.
        const QVariant key = slot == 1    ? QVariant("EMPLOYEE_ID")
                             : slot == 2  ? QVariant("EMPLOYEE_NAME")
                             : slot == 21 ? QVariant("EMPLOYEE_TEXT_NOTE")
                                          : QVariant(slot);
        SlotFieldDialog::ReadSlotRow(EmployeeLayout::SlotRules(), key, *d, d->CheckBox1);
        d->SlotNumber = QString::number(slot);
        d->show();
    }
    // The dialog is opened with show(), which returns nothing, so the outcome is read from its
    // state. A refused OK leaves it visible.
    bool Accepted() const { return d->isHidden() && d->result() == QDialog::Accepted; }

    std::unique_ptr<TSelectEmployeeFieldForm> d;
};

}  // namespace

namespace {

// One attempt in the dialog with its expected outcome. When prompt is null, column and row must be
// set, because the success branch reads both.
struct DialogCase {
    int slot;
    const char* caption;
    const char* kind;   // typed into the kind list; null: as it opened
    const char* mode;   // null: as it opened
    bool sort;
    const char* prompt;  // null: accepted
    const char* column;  // the row written, checked with `row`
    const char* row;
};

// The cases share one table, so their order counts: the refusals leave slot 13 empty until "7字符字段"
// fills it. "员工姓名" is already the caption of slot 2, and "6字符字段" is already taken by 联系电话.
const DialogCase kDialogCases[] = {
    {1, "  ", nullptr, nullptr, false, "该字段是关键字段,必须输入字段名称", nullptr, nullptr},
    {13, "新列", "", nullptr, false, "必须选择一个字段", nullptr, nullptr},
    {13, "新列", "编号字段", nullptr, false, "第一个字段才能是\"编号字段\"", nullptr, nullptr},
    {13, "新列", "名称字段", nullptr, false, "第二个字段才能是\"名称字段\"", nullptr, nullptr},
    {20, "新列", "备注字段", nullptr, false, "最后一个字段才能是\"备注字段\"", nullptr, nullptr},
    {13, "员工姓名", "7字符字段", nullptr, false, "字段名称重复", nullptr, nullptr},
    {13, "新列", "13字符字段", nullptr, false, "字段类别错误", nullptr, nullptr},
    {13, "新列", "6字符字段", nullptr, false, "该字段已被定义为：联系电话\r\n不能重复定义", nullptr, nullptr},
    {13, "新列", "7字符字段", "选择输入", true, nullptr, "EMPLOYEE_TEXT_FIELD7", "新列|String|50|20|DT|是|13"},
    {14, "入职", "3日期字段", nullptr, false, nullptr, "EMPLOYEE_DATE_FIELD3", "入职|Date|0|10|D|否|14"},
    {15, "工龄", "3数据字段", nullptr, false, nullptr, "EMPLOYEE_NUMBER_FIELD3", "工龄|Float|0|10|T|否|15"},
    {21, "说明", nullptr, nullptr, false, nullptr, "EMPLOYEE_TEXT_NOTE", "说明|String|160|80|T|否|21"},
};

}  // namespace

TEST_F(EmployeeSettings, TheDialogChecksInOrderAndWritesTheCataloguesValues) {
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(std::string(c.caption) + " " + (c.kind ? c.kind : "-"));
        const QString before = Table();
        rec->entries.clear();
        Open(c.slot);
        d->QXEdit1->setText(QString::fromUtf8(c.caption));
        // The kind goes in before the mode, because a change of kind can reset and lock the mode
        // list. An empty string is still typed; only null skips the step.
        if (c.kind) d->QXComboBox1->setEditText(QString::fromUtf8(c.kind));
        if (c.mode) d->QXComboBox2->setCurrentText(QString::fromUtf8(c.mode));
        d->CheckBox1->setChecked(c.sort);
        d->Button_ok->click();
        if (c.prompt) {
            // The whole list is compared, so one prompt and no more may appear: the first failed
            // check ends the attempt.
            EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)});
            EXPECT_FALSE(Accepted());
            EXPECT_EQ(Table(), before);
        } else {
            EXPECT_TRUE(rec->entries.isEmpty());
            EXPECT_TRUE(Accepted());
            EXPECT_EQ(Row(c.column), QString::fromUtf8(c.row));
            EXPECT_EQ(d->FieldName, c.column);
            EXPECT_EQ(d->DisplayName, QString::fromUtf8(c.caption));
        }
    }
    // The note seeded at 22 is now at 21.
    EXPECT_EQ(Get("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'"), "21");
}

TEST_F(EmployeeSettings, TheDialogOpensByTheSlotsColumnAndEscConfirms) {
    Open(1);
    EXPECT_EQ(d->QXComboBox1->currentText(), "编号字段");
    EXPECT_FALSE(d->QXComboBox1->isEnabled());
    EXPECT_FALSE(d->QXComboBox2->isEnabled());
    Open(4);  // a date column: the mode locked at chosen
    EXPECT_EQ(d->QXComboBox2->currentText(), "选择输入");
    EXPECT_FALSE(d->QXComboBox2->isEnabled());
    d->QXComboBox1->setEditText("2数据字段");
    EXPECT_EQ(d->QXComboBox2->currentText(), "直接输入");
    EXPECT_FALSE(d->QXComboBox2->isEnabled());
    d->QXComboBox1->setEditText("5字符字段");
    EXPECT_TRUE(d->QXComboBox2->isEnabled());
    // An empty slot opens empty; cleared with an empty caption it hands
    // back "未定义" and writes nothing.
    const QString before = Table();
    Open(16);
    EXPECT_EQ(d->QXEdit1->text(), "");
    EXPECT_EQ(d->QXComboBox1->currentText(), "");
    EXPECT_EQ(d->QXComboBox2->currentText(), "直接输入");
    EXPECT_FALSE(d->CheckBox1->isChecked());
    // QDialog by default rejects on Escape; here the key has to end in Accepted, like OK.
    KeyTo(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(d->DisplayName, "未定义");
    EXPECT_EQ(Table(), before);
    // Clearing a used slot removes its row.
    Open(12);
    // Slot 12 has a row, so an empty caption deletes it, whereas slot 1 refuses a blank caption.
    d->QXEdit1->clear();
    d->Button_ok->click();
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER = 12"), "0");
    // At most 12 bytes of the code page.
    Open(13);
    // Seven characters of two bytes each make 14 bytes. The limit of 12 holds six, so the seventh
    // is dropped.
    Retype(d->QXEdit1, "一二三四五六七");
    EXPECT_EQ(d->QXEdit1->text(), "一二三四五六");
}

TEST_F(EmployeeSettings, AFailingWriteKeepsTheOldRowAndTheDialogOpen) {
    // The trigger fails inserts but lets deletes through, so an old row deleted and not restored
    // would make the two snapshots differ.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END");
    const QString before = Table();
    Open(6);  // EMPLOYEE_TEXT_FIELD6 gives way to 7: the old row goes only with the new one
    d->QXComboBox1->setEditText("7字符字段");
    d->Button_ok->click();
    EXPECT_FALSE(Accepted());
    EXPECT_FALSE(rec->entries.isEmpty());
    EXPECT_EQ(Table(), before);
}

TEST_F(EmployeeSettings, TheWindowShowsTheSeedAndPlacesWhatTheDialogWrites) {
    db::DataSet fields;
    fields.SetDatabaseName(t.Name());
    fields.SetSQLText("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
    fields.Open();
    TSetEmployeeFieldForm w;
    // The window holds a plain pointer to the query. Being declared first, fields is destroyed
    // after w.
    w.FieldQuery = &fields;
    w.show();
    const char* seeded[] = {"员工编号", "员工姓名", "性别", "出生日期", "身份证号", "文化水平",
                            "技术职称", "工作职务", "任职日期", "联系电话", "养老保险", "医疗保险"};
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(w.SlotButton(i)->text(), QString::fromUtf8(seeded[i - 1])) << i;
    for (int i = 13; i <= 20; ++i) EXPECT_EQ(w.SlotButton(i)->text(), "未定义") << i;
    EXPECT_EQ(w.SlotButton(21)->text(), "备注");
    // The preview sets four slots to a row, with rows 20 pixels apart. Slots 3 and 4 end the top
    // row at x 466 and 668, and slot 5 starts the next at x 63, y 30. The note spans the full
    // width: 63 + 740 = 803, which is also the right edge of the fourth column, 668 + 135.
    EXPECT_EQ(w.PreviewControl("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1")->geometry(), QRect(466, 10, 135, 20));
    EXPECT_EQ(w.PreviewControl("QXDBComboEdit_EMPLOYEE_DATE_FIELD1")->geometry(), QRect(668, 10, 135, 20));
    EXPECT_EQ(w.PreviewControl("QXDBEdit_EMPLOYEE_TEXT_FIELD2")->geometry(), QRect(63, 30, 135, 20));
    EXPECT_EQ(w.PreviewControl("QXDBEdit_EMPLOYEE_TEXT_NOTE")->geometry(), QRect(63, 109, 740, 20));
    EXPECT_FALSE(w.FieldsChanged);
    // A date column of find type "T" places nothing.
    EXPECT_EQ(w.PlaceFieldControl("EMPLOYEE_DATE_FIELD3", "T", 16, "x"), nullptr);
    EXPECT_EQ(w.SlotButton(16)->text(), "未定义");
    // Slot 6's typed text column switched to a pick list.
    WhenModal([](QWidget* m) {
        auto* dialog = qobject_cast<TSelectEmployeeFieldForm*>(m);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->QXComboBox1->currentText(), "3字符字段");
        dialog->QXComboBox2->setCurrentText("选择输入");
        dialog->Button_ok->click();
    });
    w.SlotButton(6)->click();
    EXPECT_TRUE(w.FieldsChanged);
    EXPECT_EQ(w.PreviewControl("QXDBComboEdit_EMPLOYEE_TEXT_FIELD3")->geometry(), QRect(264, 30, 135, 20));
    // This column has both an edit and a combo control. The one not in use is parked at y 1000
    // instead of being destroyed.
    EXPECT_EQ(w.PreviewControl("QXDBEdit_EMPLOYEE_TEXT_FIELD3")->y(), 1000);
    EXPECT_EQ(Get("SELECT FIELD_FIND_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_FIELD3'"), "DT");
    // Slot 21 rewrites the note's 22 to 21; a cleared slot's control leaves.
    WhenModal([](QWidget* m) { static_cast<TSelectEmployeeFieldForm*>(m)->Button_ok->click(); });
    // Nothing is edited in the dialog; confirming it is enough to rewrite the order.
    w.SlotButton(21)->click();
    EXPECT_EQ(Get("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'"), "21");
    WhenModal([](QWidget* m) {
        auto* dialog = static_cast<TSelectEmployeeFieldForm*>(m);
        dialog->QXEdit1->clear();
        dialog->Button_ok->click();
    });
    w.SlotButton(6)->click();
    EXPECT_EQ(w.SlotButton(6)->text(), "未定义");
    EXPECT_EQ(w.PreviewControl("QXDBComboEdit_EMPLOYEE_TEXT_FIELD3")->y(), 1000);
}
