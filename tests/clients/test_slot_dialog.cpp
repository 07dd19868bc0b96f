/*
 * Drives the slot settings dialog against a SQLite field table and checks three things: the
 * prompts it raises, the state it is left in, and the rows it writes. Open copies a slot's row
 * into the dialog's public fields and shows it; Ok fills the boxes and presses the button. After
 * an accepted run the tests read the same fields back, as well as the table. Rows written in one
 * step are still there for the next Open in the same test, so the order of steps inside a test
 * matters.
 */
#include "ClientTestSupport.h"

#include "clients/SelectClientFieldFormUnit.h"
#include "framework/controls/QXEditUnit.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// The dialog opened on the slot's current row, as the settings window does.
class SlotDialog : public ClientTest {
protected:
    // Each call replaces the previous dialog, so no box or result carries over. The fields must be
    // filled before show(), because showing is what sets the boxes from them. If the slot has no
    // row, the fields stay as the constructor left them, which is how an undefined slot is opened.
    void Open(const QString& slot) {
        d = std::make_unique<TSelectClientFieldForm>();
        d->SlotNumber = slot;
        // The address and note buttons look their rows up by name.
        const QString byName = slot == "21" ? "CLIENT_ADD" : slot == "26" ? "TEXT_NOTE" : "";
        const QVariant row =
            byName.isEmpty()
                ? QXFun::GetRow(t.Name(), "SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = ?", {slot.toInt()})
                : QXFun::GetRow(t.Name(), "SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?", {byName});
        if (row.isValid()) {
            // The indexes follow the column order of SELECT *: name, caption, type, width, display
            // width, find type, sort flag. A column inserted among these seven would shift the
            // values without an error.
            const QVariantList r = row.toList();
            d->FieldName = r[0].toString();
            d->DisplayName = r[1].toString();
            d->FieldType = r[2].toString();
            d->FieldWidth = r[3].toString();
            d->DisplayWidth = r[4].toString();
            d->FindType = r[5].toString();
            d->CheckBox1->setChecked(r[6].toString() == "是");
        }
        d->show();
    }
    // Sets the boxes as the user would and presses OK.
    void Ok(const QString& caption, const QString& kind, const char* mode = nullptr) {
        d->QXEdit1->setText(caption);
        // The kind goes in before the mode because a change of kind may reset the mode box. With
        // no mode given, the box keeps what the kind left in it.
        d->QXComboBox1->setEditText(kind);
        if (mode) d->QXComboBox2->setCurrentText(QString::fromUtf8(mode));
        d->Button_ok->click();
    }
    // Both tests are needed: a rejected dialog is hidden too, and a refused OK leaves it on
    // screen.
    bool Accepted() const { return d->isHidden() && d->result() == QDialog::Accepted; }

    // Outlives the closing of the window, so its fields and result can still be read after OK.
    std::unique_ptr<TSelectClientFieldForm> d;
};

}  // namespace

TEST_F(SlotDialog, ShowSetsTheBoxesByTheSlotsColumn) {
    struct Case {
        const char* slot;
        const char* kind;
        bool kindEnabled;
        const char* mode;
        bool modeEnabled;
    };
    // Moves the region row out of slot 3. Slot 9 then has a row whose column has no kind, while
    // slot 15 has no row; both must open with an empty kind box.
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER = 9 WHERE FIELD_NAME = 'CLIENT_REGION_NAME'");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE VALUES ('DATE_FIELD1', '生日', 'Date', 0, 10, 'D', '否', 10)");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE VALUES ('NUMBER_FIELD1', '数量', 'Float', 0, 10, 'T', '否', 11)");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE VALUES ('TEXT_FIELD3', '行业', 'String', 50, 20, 'DT', '否', 12)");
    // The fixed slots 1, 2 and 26 lock both boxes. Address, phone and employee lock just the mode,
    // and a date is locked to choosing. The employee shows direct input although its kind is
    // stored as "DT".
    const Case cases[] = {
        {"1", "编号字段", false, "直接输入", false},   {"2", "名称字段", false, "直接输入", false},
        {"26", "备注字段", false, "直接输入", false},  {"21", "地址字段", true, "直接输入", false},
        {"5", "电话字段", true, "直接输入", false},    {"8", "主管员工字段", true, "直接输入", false},
        {"7", "1字符字段", true, "选择输入", true},    {"6", "4字符字段", true, "直接输入", true},
        {"10", "1日期字段", true, "选择输入", false},  {"11", "1数据字段", true, "直接输入", true},
        {"12", "3字符字段", true, "选择输入", true},   {"9", "", true, "直接输入", true},
        {"15", "", true, "直接输入", true},
    };
    for (const Case& c : cases) {
        Open(c.slot);
        EXPECT_EQ(d->QXComboBox1->currentText(), QString::fromUtf8(c.kind)) << c.slot;
        EXPECT_EQ(d->QXComboBox1->isEnabled(), c.kindEnabled) << c.slot;
        EXPECT_EQ(d->QXComboBox2->currentText(), QString::fromUtf8(c.mode)) << c.slot;
        EXPECT_EQ(d->QXComboBox2->isEnabled(), c.modeEnabled) << c.slot;
        EXPECT_EQ(d->QXEdit1->text(), d->DisplayName) << c.slot;
        EXPECT_EQ(d->focusWidget(), d->QXEdit1);
    }
}

TEST_F(SlotDialog, TheChecksRunInOrderAndEachRefusalKeepsTheTable) {
    struct Case {
        const char* slot;
        const char* caption;
        const char* kind;
        const char* prompt;
    };
    // Rows break two rules at once where the order matters: "联系电话" belongs to slot 5, so in slot 7
    // it is a duplicate, yet the slot rule answers first. In the last row that caption is slot 5's
    // own and passes, and the refusal comes from the column already used under "邮编".
    const Case cases[] = {
        {"9", "行业", "", "必须选择一个字段"},
        // The slot rules come before the caption test.
        {"7", "联系电话", "编号字段", "第一个字段才能是\"编号字段\""},
        {"3", "名称", "名称字段", "第二个字段才能是\"名称字段\""},
        {"21", "备注", "备注字段", "最后一个字段才能是\"备注字段\""},
        // The caption test comes before the kind test.
        {"9", "联系电话", "不是字段", "字段名称重复"},
        {"9", "行业", "不是字段", "字段类别错误"},
        {"5", "联系电话", "4字符字段", "该字段已被定义为：邮编\n不能重复定义"},
    };
    // Joins name, slot and caption of the rows into one string, so an added, deleted, moved or
    // renamed row shows up. Types, widths and find types are not part of it.
    const QString before = Get("SELECT group_concat(FIELD_NAME || FIELD_ORDER || FIELD_DISPLAY_NAME) FROM "
                               "SYS_CLIENT_FIELD_TABLE");
    for (const Case& c : cases) {
        // Cleared per case, as the list is compared whole: exactly one prompt means the checks
        // stopped at the first failure.
        rec->Clear();
        Open(c.slot);
        Ok(QString::fromUtf8(c.caption), QString::fromUtf8(c.kind));
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.slot << " " << c.kind;
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(Get("SELECT group_concat(FIELD_NAME || FIELD_ORDER || FIELD_DISPLAY_NAME) FROM SYS_CLIENT_FIELD_TABLE"),
              before);
    // A refusal puts the focus where the fault is.
    Open("9");
    Ok("联系电话", "3字符字段");
    EXPECT_EQ(d->focusWidget(), d->QXEdit1);
    Open("9");
    // Caption and kind are valid here, so the missing input mode is the one thing left to refuse.
    // The prompt list still holds the text from the step before, hence last().
    d->QXComboBox2->setCurrentIndex(-1);
    Ok("行业", "3字符字段");
    EXPECT_EQ(rec->Texts().last(), "必须选择输入方式");
}

TEST_F(SlotDialog, TheColumnsInputKindFollowsTheKindAndMode) {
    struct Case {
        const char* kind;
        const char* mode;
        const char* shownMode;
        bool modeEnabled;
        const char* written;
        const char* type;
    };
    // The stored find type does not simply mirror the box. A numbered text gives "DT" or "T" by
    // the mode, but the employee is written as "DT" while direct input is shown, and a date gives
    // "D" whatever was chosen.
    const Case cases[] = {
        {"1日期字段", "直接输入", "选择输入", false, "D", "Date"},
        {"3字符字段", "选择输入", "选择输入", true, "DT", "String"},
        {"3字符字段", "直接输入", "直接输入", true, "T", "String"},
        {"主管员工字段", "选择输入", "直接输入", false, "DT", "String"},
        {"1数据字段", "选择输入", "直接输入", false, "T", "Float"},
    };
    for (const Case& c : cases) {
        // Empties slot 10 after the previous pass and frees the employee column, which would
        // otherwise be refused as already defined in another slot.
        Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = 10");
        Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_EMPLOYEE_NAME'");
        Open("10");
        // Set before the kind, in the reverse order of Ok, to show whether the kind overrides a
        // mode already chosen.
        d->QXComboBox2->setCurrentText(QString::fromUtf8(c.mode));
        d->QXComboBox1->setEditText(QString::fromUtf8(c.kind));
        EXPECT_EQ(d->QXComboBox2->currentText(), QString::fromUtf8(c.shownMode)) << c.kind;
        EXPECT_EQ(d->QXComboBox2->isEnabled(), c.modeEnabled) << c.kind;
        Ok("新字段", QString::fromUtf8(c.kind));
        ASSERT_TRUE(Accepted()) << c.kind << rec->Texts().join("|").toStdString();
        EXPECT_EQ(d->FindType, c.written) << c.kind;
        EXPECT_EQ(d->FieldType, c.type) << c.kind;
        const QString column = ClientFields::KindToFieldName(QString::fromUtf8(c.kind));
        // RowOf joins column, slot, caption and find type, for example "CLIENT_EMPLOYEE_NAME 10
        // 新字段 DT".
        EXPECT_EQ(RowOf(column), column + " 10 新字段 " + c.written);
    }
}

TEST_F(SlotDialog, TheCaptionMayStayWithTheSlotAndTheSortOfferIsWritten) {
    // Only the caption of slot 5 changes.
    Open("5");
    d->CheckBox1->setChecked(true);
    Ok("电话", "电话字段");
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(RowOfSlot(5), "CLIENT_PHONE 5 电话 T");
    EXPECT_EQ(Get("SELECT FIELD_ORDER_TYPE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_PHONE'"), "是");
    // Another text column in slot 5 under the same caption.
    Open("5");
    EXPECT_TRUE(d->CheckBox1->isChecked());
    d->CheckBox1->setChecked(false);
    // The column changes under an unchanged caption: the phone row must go and the new row takes
    // the text column's widths, 50 and 20. The slot's own caption does not count as a duplicate.
    Ok("电话", "2字符字段");
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(RowOfSlot(5), "TEXT_FIELD2 5 电话 T");
    EXPECT_EQ(RowOf("CLIENT_PHONE"), "");
    EXPECT_EQ(Get("SELECT FIELD_ORDER_TYPE || FIELD_WIDTH || ',' || FIELD_DISPLAY_WIDTH FROM SYS_CLIENT_FIELD_TABLE "
                  "WHERE FIELD_NAME = 'TEXT_FIELD2'"),
              "否50,20");
    EXPECT_EQ(d->FieldName, "TEXT_FIELD2");
    EXPECT_EQ(d->DisplayName, "电话");
    EXPECT_EQ(d->FieldWidth, "50");
    // A caption with a quote goes in as it is.
    Open("9");
    // The quote would end the literal early if the caption were pasted into the SQL text.
    Ok("O'Neil", "9字符字段");
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(RowOfSlot(9), "TEXT_FIELD9 9 O'Neil T");
}

TEST_F(SlotDialog, TheRegionSlotTakesAChosenKindInPlaceOfTheRegionRow) {
    Open("3");
    EXPECT_EQ(d->QXEdit1->text(), "客户区域");
    EXPECT_EQ(d->QXComboBox1->currentText(), "");
    // The region column has no kind, so keeping the caption alone is refused. The dialog stays
    // open, and the next OK runs on the same one.
    Ok("客户区域", "");
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个字段"});
    Ok("客户区域", "5字符字段");
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(RowOfSlot(3), "TEXT_FIELD5 3 客户区域 T");
    EXPECT_EQ(RowOf("CLIENT_REGION_NAME"), "");
}

TEST_F(SlotDialog, ClearingDeletesTheRowButNotOfTheFixedSlots) {
    Open("5");
    // A caption of blanks counts as empty, which means delete the row.
    Ok("  ", "电话字段");
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(RowOf("CLIENT_PHONE"), "");
    EXPECT_EQ(d->DisplayName, "未定义");
    EXPECT_TRUE(d->FieldName.isEmpty() && d->FindType.isEmpty() && d->FieldType.isEmpty() && d->FieldWidth.isEmpty());
    // An empty slot clears as well.
    Open("15");
    Ok("", "");
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(d->DisplayName, "未定义");
    for (const char* slot : {"1", "2", "26"}) {
        rec->Clear();
        Open(slot);
        // Passes the kind already shown, so the empty caption is the cause of the refusal.
        Ok("", d->QXComboBox1->currentText());
        EXPECT_EQ(rec->Texts(), QStringList{"该字段是关键字段,必须输入字段名称"}) << slot;
        EXPECT_EQ(d->focusWidget(), d->QXEdit1);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME IN ('CLIENT_ID', 'CLIENT_NAME', "
                  "'TEXT_NOTE')"),
              "3");
}

TEST_F(SlotDialog, AFailedWriteKeepsTheOldRowAndTheDialogOpen) {
    // The replacement fails at its insert. The old phone row must survive, so its removal may not
    // stand without the new row.
    Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON SYS_CLIENT_FIELD_TABLE BEGIN SELECT RAISE(ABORT, 'full'); END");
    Open("5");
    Ok("电话", "2字符字段");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(RowOfSlot(5), "CLIENT_PHONE 5 联系电话 T");
    EXPECT_EQ(RowOf("TEXT_FIELD2"), "");
    ASSERT_FALSE(rec->Texts().isEmpty());
    EXPECT_TRUE(rec->Texts().first().startsWith("数据库操作错误"));
    EXPECT_EQ(d->FieldName, "CLIENT_PHONE");  // nothing taken over

    Exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON SYS_CLIENT_FIELD_TABLE BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // With inserts allowed again, the delete is the step that fails, first while replacing the
    // column and then while clearing the slot.
    Exec("DROP TRIGGER refuse_insert");
    rec->Clear();
    Ok("电话", "2字符字段");
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    EXPECT_EQ(RowOfSlot(5), "CLIENT_PHONE 5 联系电话 T");
    rec->Clear();
    Ok("", "电话字段");
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SlotDialog, EscRunsOkAndCloseWritesNothing) {
    Open("9");
    d->QXEdit1->setText("行业");
    d->QXComboBox1->setEditText("6字符字段");
    // A plain QDialog rejects on Esc; here the key must save like OK.
    QTest::keyClick(d->QXEdit1, Qt::Key_Escape);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(RowOfSlot(9), "TEXT_FIELD6 9 行业 T");
    Open("10");
    d->QXEdit1->setText("别的");
    d->QXComboBox1->setEditText("7字符字段");
    d->Button_Close->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(RowOfSlot(10), "");
}

TEST_F(SlotDialog, TheCaptionTakesTwelveBytesOfTheCodePage) {
    Open("9");
    d->QXEdit1->clear();
    d->QXEdit1->setFocus();
    // A Chinese character takes two bytes, so six fill the twelve and the seventh is dropped.
    // Letters take one byte each, so twelve of the fourteen remain.
    TypeText(d->QXEdit1, "一二三四五六七");
    EXPECT_EQ(d->QXEdit1->text(), "一二三四五六");
    d->QXEdit1->clear();
    TypeText(d->QXEdit1, "abcdefghijklmn");
    EXPECT_EQ(d->QXEdit1->text(), "abcdefghijkl");
}
