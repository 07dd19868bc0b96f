// The second kind's field dialog, settings window and record editor: the
// first kind's windows over the second kind's profile, with what differs.
#include "AttachmentTestSupport.h"  // WhenModal
#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "service/EditClientDemandFormUnit.h"
#include "service/EditClientTruckFormUnit.h"
#include "service/OneClientRecordsFormUnit.h"
#include "service/ServiceFieldFormsUnit.h"
#include "service/ServiceLayoutUnit.h"
#include "service/SetTitleNameFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Tests the field dialog, the settings window and the record editor of the second kind, and
// compares them with the first kind where the two part ways. Three fixtures seed the field table
// or the records, and their helpers wrap one round of user action: Confirm() fills in and confirms
// a slot dialog, Offered() captures what a slot hands to its dialog, and Open() builds a window
// over the current rows. Rows therefore have to be changed before Open(). Outcomes are read from
// the tables, from the window and from the collected prompts.
const TRecordKindProfile& Second() { return SecondKindProfile(); }

// ---- the field dialog ------------------------------------------------------------------------

// The seed rows and a pick-list text in slot 7.
class TruckFieldDialog : public ServiceTest {
protected:
    TruckFieldDialog() {
        RecordKind::SeedFieldTable(Second());
        // The find type DT and the 是 mark differ from what a newly confirmed slot gets, so a row
        // that was saved again can be told from this one.
        Exec("INSERT INTO SYS_CLIENT_TRUCK_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
             "('TRUCK_TEXT_FIELD3', '投诉方式', 'String', 50, 20, 'DT', '是', 7)");
    }
    using TResult = TSlotDialogResult;
    // The second kind's dialog of a slot with the user's entries, confirmed by "确定" or Esc.
    TResult Confirm(int slot, const QString& name, const char* item = nullptr, const char* mode = nullptr,
                    bool byEsc = false) {
        // A new dialog for each call, so no entry or result carries over from one case to the
        // next.
        TSelectClientTruckFieldForm d;
        return ConfirmSlot(d, Second(), slot, name, item, mode, false, byEsc);
    }
    // The row as one text: caption, type, find type, the 是/否 mark and the slot number. In the seed
    // row "投诉原因/String/T//3" the mark is empty.
    QString RowOf(const char* column) { return FieldRowText(Second(), QString::fromLatin1(column)); }
    QString Rows() {
        // Joins name, caption and order of every row, sorted by name, so one comparison finds an
        // added, lost or renamed row. Types, find types and widths are not part of the text.
        return Get("SELECT group_concat(FIELD_NAME || FIELD_DISPLAY_NAME || FIELD_ORDER, ',') FROM "
                   "(SELECT * FROM SYS_CLIENT_TRUCK_FIELD_TABLE ORDER BY FIELD_NAME)");
    }
};

}  // namespace

TEST_F(TruckFieldDialog, RefusalsComeInOrderAndKeepThePreviousRows) {
    const QString before = Rows();
    // Each case passes the checks of the cases before it and stops at its own. For example, slot
    // 12 has a caption but no column chosen, and slot 5 with "编号字段" has both but is not the first
    // slot. An empty focus means that the focus is not checked.
    struct Case {
        int slot;
        const char* name;
        const char* item;
        const char* prompt;
        const char* focus;
    } cases[] = {
        {1, "  ", nullptr, "该字段是关键字段,必须输入字段名称", "QXEdit1"},
        {21, "", nullptr, "该字段是关键字段,必须输入字段名称", "QXEdit1"},
        {12, "新字段", nullptr, "必须选择一个字段", "QXComboBox1"},
        {5, "编号", "编号字段", "第一个字段才能是\"编号字段\"", "QXComboBox1"},
        {20, "备注二", "备注字段", "最后一个字段才能是\"备注字段\"", "QXComboBox1"},
        // Slot 5 under slot 3's caption: slot 5's row stays as it was.
        {5, "投诉原因", "2字符字段", "字段名称重复", "QXEdit1"},
        // Slot 3 given slot 5's caption: its row stays, not emptied.
        {3, "处理结果", "1字符字段", "字段名称重复", "QXEdit1"},
        // TRUCK_TEXT_FIELD2 is defined in slot 5.
        {9, "处理二", "2字符字段", "该字段已被定义为：处理结果\r\n不能重复定义", ""},
    };
    for (const Case& c : cases) {
        const TResult r = Confirm(c.slot, QString::fromUtf8(c.name), c.item, "直接输入");
        EXPECT_FALSE(r.ok) << c.slot << " " << c.prompt;
        // Exactly one prompt: the first refusal ends the confirmation, and later checks do not add
        // theirs.
        EXPECT_EQ(r.prompts, QStringList{QString::fromUtf8(c.prompt)}) << c.slot;
        if (*c.focus) {
            EXPECT_EQ(r.focus, c.focus) << c.slot << " " << c.prompt;
        }
        EXPECT_EQ(Rows(), before) << c.slot << " " << c.prompt;
    }
    // Also covers the type and the find type, which Rows() leaves out.
    EXPECT_EQ(RowOf("TRUCK_TEXT_FIELD1"), "投诉原因/String/T//3");
}

TEST_F(TruckFieldDialog, TheFindTypeFollowsTheColumnAndTheMode) {
    // For a text column the mode decides: 选择输入 gives DT and 直接输入 gives T. For the others the
    // column decides: a date stays D and a number stays T even with 选择输入, and the end time is D
    // with 直接输入 although its type is String. Every case uses a slot, caption and column of its
    // own, because the rows of earlier cases stay in the table.
    struct Case {
        int slot;
        const char* name;
        const char* item;
        const char* mode;
        const char* column;
        const char* row;
    } cases[] = {
        {11, "来源", "6字符字段", "选择输入", "TRUCK_TEXT_FIELD6", "来源/String/DT/否/11"},
        {12, "说明", "7字符字段", "直接输入", "TRUCK_TEXT_FIELD7", "说明/String/T/否/12"},
        {13, "约定日期", "1日期字段", "选择输入", "TRUCK_DATE_FIELD1", "约定日期/Date/D/否/13"},
        {14, "数量", "2数据字段", "选择输入", "TRUCK_NUMBER_FIELD2", "数量/Float/T/否/14"},
        {6, "结束", "2时间字段", "直接输入", "FINISH_DATE_TIME", "结束/String/D/否/6"},
        // A quote is a value like any other.
        {16, "'", "8字符字段", "直接输入", "TRUCK_TEXT_FIELD8", "'/String/T/否/16"},
    };
    for (const Case& c : cases) {
        const TResult r = Confirm(c.slot, QString::fromUtf8(c.name), c.item, c.mode);
        EXPECT_TRUE(r.ok) << c.name << " " << r.prompts.join('|').toStdString();
        EXPECT_EQ(RowOf(c.column), QString::fromUtf8(c.row)) << c.column;
        EXPECT_EQ(r.returnedColumn, c.column);
    }
}

TEST_F(TruckFieldDialog, SixChineseCharactersAtMostAndAStoredUnknownColumnIsNoItem) {
    TSelectClientTruckFieldForm d;
    d.show();
    // Key events and focus depend on an active window, which a test has to set itself.
    QApplication::setActiveWindow(&d);
    // Seven characters are typed and the seventh is dropped. This dialog is not confirmed, so it
    // stores nothing.
    Retype(d.QXEdit1, QStringLiteral("一二三四五六七"));
    EXPECT_EQ(d.QXEdit1->text(), QStringLiteral("一二三四五六"));

    Exec("UPDATE SYS_CLIENT_TRUCK_FIELD_TABLE SET FIELD_NAME = 'X' WHERE FIELD_NAME = 'TRUCK_TEXT_FIELD3'");
    // No item is given here, so the combo box keeps what the dialog made of the stored column X,
    // which is no selection at all.
    TResult r = Confirm(7, QStringLiteral("投诉方式"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.prompts, QStringList{"必须选择一个字段"});
    r = Confirm(7, QStringLiteral("投诉方式"), "3字符字段", "选择输入");
    EXPECT_TRUE(r.ok) << r.prompts.join('|').toStdString();
    // Confirming replaces the slot's old row; the row with the unknown column does not stay beside
    // the new one.
    EXPECT_EQ(Count("SYS_CLIENT_TRUCK_FIELD_TABLE", "FIELD_NAME = 'X'"), 0);
    EXPECT_EQ(RowOf("TRUCK_TEXT_FIELD3"), "投诉方式/String/DT/否/7");
}

TEST_F(TruckFieldDialog, EscConfirmsHereAndCancelsInTheFirstKindsDialog) {
    // The last argument ends the dialog by Esc instead of the button, and the row is stored just
    // the same.
    TResult r = Confirm(10, QStringLiteral("费用"), "1数据字段", "直接输入", true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(RowOf("TRUCK_NUMBER_FIELD1"), "费用/Float/T/否/10");
    // Esc runs the whole confirmation, refusals included.
    r = Confirm(1, QStringLiteral(" "), nullptr, nullptr, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.prompts, QStringList{"该字段是关键字段,必须输入字段名称"});

    // Only the second kind's table was seeded by the fixture.
    RecordKind::SeedFieldTable(FirstKindProfile());
    TSelectClientDemandFieldForm first;
    first.SlotNumber = QStringLiteral("10");
    first.show();
    QApplication::setActiveWindow(&first);
    Retype(first.QXEdit1, QStringLiteral("费用"));
    first.QXComboBox1->setCurrentIndex(first.QXComboBox1->findText("1数据字段"));
    KeyTo(&first, Qt::Key_Escape);
    // A dialog that has not been accepted reports Rejected from the start, so the row count below
    // is the stronger proof that Esc stored nothing.
    EXPECT_NE(first.result(), QDialog::Accepted);
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'DEMAND_NUMBER_FIELD1'"), 0);
}

// ---- the settings window -------------------------------------------------------------------

namespace {

class TruckSettingsWindow : public ServiceTest {
protected:
    TruckSettingsWindow() {
        // Only prepared here; Open() runs the query, so that a test can write its rows first.
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT * FROM SYS_CLIENT_TRUCK_FIELD_TABLE ORDER BY FIELD_ORDER");
    }
    void Open() {
        // Closed and opened again to read the rows as they are now. The new form then replaces the
        // previous one, and with it the FieldsChanged mark.
        if (fields.Active()) fields.Close();
        fields.Open();
        form = std::make_unique<TSetClientTruckFieldForm>();
        form->FieldQuery = &fields;
        form->show();
    }
    QStringList Captions() const {
        QStringList out;
        // Slots count from 1 and the list from 0, so slot 21 is found at index 20.
        for (int i = 1; i <= 21; ++i) out << form->SlotButton(i)->text();
        return out;
    }
    QRect Slot(int k) const { return ServiceLayout::PreviewProfile().SlotRect(k); }
    QWidget* Control(const QString& name) const { return form->PreviewControl(name); }
    struct TSeen {
        bool shown = false;
        QString column, name, type, find, width, displayWidth;
    };
    // What slot k's dialog was handed; the dialog is then closed.
    TSeen Offered(int k) {
        // Filled by reference from the hook. This works because click() comes back only after the
        // timer has closed the dialog. shown tells a dialog with empty values from one that did
        // not open.
        TSeen s;
        form->OnFieldDialog = [&s](TServiceFieldDialog* d) {
            s.shown = true;
            s.column = d->FieldName;
            s.name = d->DisplayName;
            s.type = d->FieldType;
            s.find = d->FindType;
            s.width = d->FieldWidth;
            s.displayWidth = d->DisplayWidth;
            // Deferred, since the hook is called before the dialog runs its own loop and there
            // would be nothing to close yet.
            QTimer::singleShot(0, d, [d] { d->Button_CloseClick(); });
        };
        form->SlotButton(k)->click();
        return s;
    }
    // Declared before the form, which keeps a pointer to it: members are destroyed in reverse
    // order, so the form goes first.
    db::DataSet fields;
    std::unique_ptr<TSetClientTruckFieldForm> form;
};

}  // namespace

TEST_F(TruckSettingsWindow, ThePreviewOfTheSeedRows) {
    RecordKind::SeedFieldTable(Second());
    Open();
    EXPECT_EQ(form->windowTitle(), "客户投诉资料字段设置窗口");
    EXPECT_EQ(form->size(), QSize(809, 227));
    // Starts with all 21 slots undefined and then fills in the five seeded ones, such as slot 5 at
    // index 4.
    QStringList expected(21, "未定义");
    expected[0] = "投诉编号";
    expected[1] = "投诉时间";
    expected[2] = "投诉原因";
    expected[4] = "处理结果";
    expected[20] = "备注";
    EXPECT_EQ(Captions(), expected);
    const TRecordKindProfile& p = Second();
    EXPECT_EQ(Control(ServiceLayout::NumberEdit(p))->geometry(), Slot(1));
    EXPECT_EQ(Control(SlotLayout::EditName("TRUCK_TEXT_FIELD1"))->geometry(), Slot(3));
    EXPECT_EQ(Control(SlotLayout::EditName("TRUCK_TEXT_FIELD2"))->geometry(), Slot(5));
    // No end time configured: its box stands at slot 6.
    EXPECT_EQ(Control(ServiceLayout::EndDateBox(p))->geometry(), Slot(6));
    EXPECT_EQ(Control(ServiceLayout::kPreviewStartBox)->geometry().left(), 265);
    EXPECT_EQ(form->Label_Hint->text(), "备注字段 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    EXPECT_EQ(form->Label_Hint->pos(), QPoint(176, 138));
    // Opening alone does not set the mark; showing a slot's dialog does, as the tests below check.
    EXPECT_FALSE(form->FieldsChanged);
}

TEST_F(TruckSettingsWindow, SlotsWithoutARowOfferTheDefaultsOfTheTableAtOpening) {
    // What a slot without a row offers depends on whether the table held any rows at opening. Slot
    // 2 has a default only when there were rows, slots 6, 7 and 9 only when there were none, and
    // slots 1 and 21 in both cases. Slot 3 offers its own row or nothing.
    struct Case {
        bool hasRows;
        int slot;
        const char* offered;  // "column name type find width display", "" for nothing
    } cases[] = {
        // Rows at opening, none for slots 1, 2, 6, 7, 9 and 21.
        {true, 1, "TRUCK_ID 往来编号 String T 20 13"},
        {true, 2, "TRUCK_DATE_TIME 往来时间 String T 17 17"},
        {true, 3, "TRUCK_TEXT_FIELD1 投诉原因 String T 50 40"},  // its row
        {true, 6, ""},
        {true, 7, ""},
        {true, 9, ""},
        {true, 21, "TRUCK_TEXT_NOTE 备注 String T 160 80"},
        // An empty table at opening.
        {false, 1, "TRUCK_ID 往来编号 String T 20 13"},
        {false, 2, ""},
        {false, 3, ""},
        {false, 6, "FINISH_DATE_TIME 结束时间 String T 17 17"},
        {false, 7, "TRUCK_TEXT_FIELD1 客户反馈 String T 50 40"},
        {false, 9, "TRUCK_TEXT_FIELD2 处理结果 String T 50 40"},
        {false, 21, "TRUCK_TEXT_NOTE 备注 String T 160 80"},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM SYS_CLIENT_TRUCK_FIELD_TABLE");
        if (c.hasRows)
            SetFields(Second(), {{"TRUCK_TEXT_FIELD1", "投诉原因", "T", "3"}, {"TRUCK_TEXT_FIELD2", "处理结果", "T", "5"}});
        // Fixes the widths, so that the text expected for slot 3 can end in "50 40".
        if (c.hasRows) Exec("UPDATE SYS_CLIENT_TRUCK_FIELD_TABLE SET FIELD_WIDTH = 50, FIELD_DISPLAY_WIDTH = 40");
        // Opened after the rows are in place, because the defaults follow the table as it was at
        // this moment.
        Open();
        const TSeen s = Offered(c.slot);
        ASSERT_TRUE(s.shown) << c.slot;
        // Without a column the whole text becomes empty. Joining six empty parts would leave five
        // blanks, which would not match "".
        const QString got =
            s.column.isEmpty() ? QString()
                               : QStringList{s.column, s.name, s.type, s.find, s.width, s.displayWidth}.join(' ');
        EXPECT_EQ(got, QString::fromUtf8(c.offered)) << (c.hasRows ? "rows, slot " : "empty, slot ") << c.slot;
        // Offered only: nothing stored.
        EXPECT_EQ(Count(Second().FieldTable), c.hasRows ? 2 : 0);
        // Holds for slots that offered nothing too: the mark follows from the dialog having been
        // opened, not from a stored change.
        EXPECT_TRUE(form->FieldsChanged);
    }
}

TEST_F(TruckSettingsWindow, ACancelledSlotSetsTheMarkAndTheTitleButtonClosesTheWindow) {
    RecordKind::SeedFieldTable(Second());
    Open();
    // Offered() closes the dialog without confirming, so the mark checked next cannot come from a
    // saved row.
    Offered(9);
    EXPECT_TRUE(form->FieldsChanged);
    // A new window, so its mark starts out false again and line by line the title button can be
    // judged alone.
    Open();
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TSetTitleNameForm*>(w);
        ASSERT_TRUE(d);
        // The dialog shows the bare title, without the 资料 endings that the window captions add.
        EXPECT_EQ(d->Edit1->text(), "客户投诉");
        d->reject();
    });
    form->BitBtn1->click();
    EXPECT_FALSE(form->FieldsChanged);
    // The window is closed but the object still belongs to the fixture, so its mark and button can
    // be read.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->BitBtn1->isEnabled());

    // The first kind's window stays open after its title dialog.
    RecordKind::SeedFieldTable(FirstKindProfile());
    // Declared before the window below, which only points to it and is therefore destroyed first.
    db::DataSet firstFields;
    firstFields.SetDatabaseName(t.Name());
    firstFields.SetSQLText("SELECT * FROM SYS_CLIENT_DEMAND_FIELD_TABLE ORDER BY FIELD_ORDER");
    firstFields.Open();
    TSetClientDemandFieldForm first;
    first.FieldQuery = &firstFields;
    first.show();
    WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    first.BitBtn1->click();
    EXPECT_TRUE(first.isVisible());
}

// ---- the record editor ---------------------------------------------------------------------

namespace {

// The editor over a list-shaped record query of the second kind: the seed
// rows, two records of 甲公司 and one of 乙公司.
class TruckEditor : public ServiceEditorTest {
protected:
    // T1 is not verified and T2 is, so both directions of the status change have a record to start
    // from. T3 belongs to another client.
    TruckEditor() {
        RecordKind::SeedFieldTable(Second());
        AddRecord(Second(), "T1", "C1", "TS-001");
        AddRecord(Second(), "T2", "C1", "TS-002", QStringLiteral("已审核"));
        AddRecord(Second(), "T3", "C2", "TS-003");
    }
    // Without a client the editor works over the list of all clients; with one it is bound to that
    // client.
    void Open(db::DataSet* client = nullptr) { ServiceEditorTest::Open(Second(), true, client); }
    QString Status(const char* key) {
        // Joining NULL with || gives NULL in SQL and would lose the status as well, hence the '-'
        // for a missing name.
        return Get("SELECT STATUS || '|' || IFNULL(VERIFY_NAME, '-') FROM QX_CLIENT_TRUCK_TABLE WHERE "
                   "TRUCK_RECORD_ID = ?",
                   {QString::fromLatin1(key)});
    }
};

}  // namespace

TEST_F(TruckEditor, TheWindowIsTheKindsWithItsSizeAndSeedLayout) {
    Open();
    EXPECT_EQ(form->objectName(), "EditClientTruckForm");
    EXPECT_EQ(form->windowTitle(), "客户投诉资料录入编辑窗口");
    EXPECT_EQ(form->size(), QSize(807, 267));
    EXPECT_EQ(form->Panel1->height(), 163);
    EXPECT_EQ(form->Label_Status->geometry(), QRect(0, 139, 807, 24));
    // Compares the window with its own layout description. The place is checked only for visible
    // controls; a hidden one just has to exist and be hidden.
    for (const SlotLayout::TControlPlace& c : form->Layout().Controls) {
        QWidget* w = form->FieldControl(c.Control);
        ASSERT_TRUE(w) << c.Control.toStdString();
        // isVisibleTo() asks whether the control would show along with the form, so the answer
        // does not depend on the form being on screen.
        EXPECT_EQ(w->isVisibleTo(form.get()), c.Visible) << c.Control.toStdString();
        if (c.Visible) {
            EXPECT_EQ(w->geometry(), c.Rect) << c.Control.toStdString();
        }
    }
    EXPECT_EQ(form->SlotLabel(1)->text(), "投诉编号");
    EXPECT_EQ(form->SlotLabel(2)->text(), "投诉时间");
    EXPECT_EQ(form->SlotLabel(3)->text(), "投诉原因");
    EXPECT_FALSE(form->FieldControl("QXDBComboEdit_FINISH_DATE")->isVisibleTo(form.get()));
    EXPECT_EQ(form->HeaderText(), "客户编号:A001  客户名称:甲公司  客户区域:华东上海");
    EXPECT_EQ(Number()->text(), "TS-001");
    EXPECT_FALSE(form->Button_Client->isHidden());
    // The place with the client button shown. When that button is hidden the check button stands
    // at 359, 45 further left.
    EXPECT_EQ(form->Button_Check->x(), 404);
}

TEST_F(TruckEditor, ForOneClientTheClientButtonIsHiddenAndAnAddTakesThatClient) {
    db::DataSet client;
    client.SetDatabaseName(t.Name());
    // Selects C2, while the first record of the list belongs to C1. An add that took its client
    // from the current record would therefore give the wrong one.
    client.SetSQLText("SELECT B.*, C.CLIENT_REGION_NAME FROM QX_CLIENT_TABLE B LEFT JOIN QX_CLIENT_REGION_TABLE C ON "
                      "B.CLIENT_REGION_ID = C.CLIENT_REGION_ID WHERE B.CLIENT_RECORD_ID = 'C2'");
    client.Open();
    Open(&client);
    EXPECT_TRUE(form->Button_Client->isHidden());
    EXPECT_EQ(form->Button_Check->x(), 359);
    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_TRUE(list->query.Editing());
    EXPECT_EQ(Field("CLIENT_RECORD_ID"), "C2");
    // The start date is filled in by the add itself; the test types only a number.
    EXPECT_EQ(Field("TRUCK_DATE"), "2026-11-02");
    EXPECT_EQ(form->focusWidget(), Number());
    Type(Number(), QStringLiteral("TS-010"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    // The new record gets the status 未审核 without any entry for it.
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID || '|' || STATUS FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'TS-010'"),
              "C2|未审核");
}

TEST_F(TruckEditor, SaveChecksRunInOrderWithTheKindsCaptions) {
    // Emptied before Open(), so that there is no current record from which an add could take its
    // client.
    Exec("DELETE FROM QX_CLIENT_TRUCK_TABLE");
    Open();
    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_TRUE(list->query.Editing());
    // Each step mends what the one before was refused for: first a number of blanks only, which
    // counts as empty, then a missing date, then the missing client.
    struct Step {
        const char* number;
        const char* date;
        const char* prompt;
    } steps[] = {
        {"   ", "2026-10-30", "必须输入投诉编号"},
        {"TS-100", "", "必须输入投诉时间"},
        // From an empty list the new record has no client.
        {"TS-100", "2026-10-30", "必须选择一个客户"},
    };
    for (const Step& s : steps) {
        rec->Clear();
        Type(form->StartDateBox(), QString::fromUtf8(s.date));
        Type(Number(), QString::fromUtf8(s.number));
        KeyTo(form.get(), Qt::Key_F8);
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(s.prompt)});
        // A refused save leaves the record in editing, which is what lets the next step correct it
        // without a new F5.
        EXPECT_TRUE(list->query.Editing());
    }
    EXPECT_EQ(Count("QX_CLIENT_TRUCK_TABLE"), 0);
    // F9 gives the record up; the count above has already shown that none of the refused saves
    // wrote a row.
    KeyTo(form.get(), Qt::Key_F9);
    EXPECT_FALSE(list->query.Editing());
}

TEST_F(TruckEditor, WithoutAStartRowTheRowsStartDateIsChecked) {
    // Rows for slots 1 and 21 only, so no field row binds the start date box.
    SetFields(Second(), {{"TRUCK_ID", "投诉编号", "T", "1"}, {"TRUCK_TEXT_NOTE", "备注", "T", "21"}});
    Open();
    EXPECT_TRUE(form->StartDateBox()->DataField().isEmpty());
    KeyTo(form.get(), Qt::Key_F5);
    Type(Number(), QStringLiteral("TS-200"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    // The date that the add fills in reaches the table although no box on the window shows it.
    EXPECT_EQ(Get("SELECT TRUCK_DATE FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'TS-200'"), "2026-11-02");
    // A row without a start date is refused under slot 2's design caption.
    KeyTo(form.get(), Qt::Key_F6);
    // Cleared on the data set, as the unbound box cannot change the field.
    list->query.FieldByName("TRUCK_DATE")->Clear();
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入档案名称"});
    // The focus is not sent to a box that is tied to no field.
    EXPECT_NE(form->focusWidget(), form->StartDateBox());
    // Ends the editing that the refused save left open before the fixture is taken down.
    list->query.CancelRecord();
}

TEST_F(TruckEditor, ConfirmAndPrintKeysDoNothingAndCommandKeysWaitWhileEditing) {
    Open();
    // First round, with no editing under way: neither key closes the window, opens a dialog or
    // reports anything.
    for (int key : {Qt::Key_F3, Qt::Key_F11}) {
        KeyTo(form.get(), key);
        EXPECT_TRUE(form->isVisible()) << key;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
        EXPECT_TRUE(rec->entries.isEmpty()) << key;
    }
    KeyTo(form.get(), Qt::Key_F6);
    ASSERT_TRUE(list->query.Editing());
    // Serves as a marker: a key that moved to another record or started a new one would change
    // this text.
    Type(Number(), QStringLiteral("TS-009"));
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F3, Qt::Key_F11}) {
        KeyTo(form.get(), key);
        EXPECT_TRUE(list->query.Editing()) << key;
        EXPECT_EQ(Number()->text(), "TS-009") << key;
        EXPECT_TRUE(rec->entries.isEmpty()) << key;
    }
    KeyTo(form.get(), Qt::Key_F8);
    // Still three rows, so none of the keys pressed while editing added or deleted a record. The
    // save after them stores the marker in T1.
    EXPECT_EQ(Count("QX_CLIENT_TRUCK_TABLE"), 3);
    EXPECT_EQ(Get("SELECT TRUCK_ID FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_RECORD_ID = 'T1'"), "TS-009");
}

TEST_F(TruckEditor, VerifyingGoesBothWays) {
    Open();
    WhenModal([](QWidget* m) {
        auto* s = qobject_cast<TSetStatusForm*>(m);
        ASSERT_TRUE(s);
        // The dialog proposes the opposite of the record's present status, so accepting it
        // unchanged is enough to switch.
        EXPECT_EQ(s->QXComboBox1->currentText(), "已审核");
        s->Button_ok->click();
    });
    form->Button_Check->click();
    EXPECT_EQ(Status("T1"), "已审核|张三");
    EXPECT_EQ(form->Label_Status->text(), "已审核");
    form->button1_next->click();  // T2, verified
    WhenModal([](QWidget* m) {
        auto* s = qobject_cast<TSetStatusForm*>(m);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->QXComboBox1->currentText(), "未审核");
        s->Button_ok->click();
    });
    form->Button_Check->click();
    // The name column is filled after the verification is taken back too: the result is 未审核|张三 and
    // not 未审核|-.
    EXPECT_EQ(Status("T2"), "未审核|张三");
    EXPECT_EQ(form->Label_Status->text(), "未审核");
}

TEST_F(TruckEditor, ACheckFailingAfterTheEditorClosedTouchesNoBox) {
    Open();
    KeyTo(form.get(), Qt::Key_F5);
    // The number of T2, so the duplicate check refuses the save and sends the focus to the number
    // box.
    Type(Number(), QStringLiteral("TS-002"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户投诉编号重复"});
    EXPECT_EQ(form->focusWidget(), Number());
    // The record is given up first, so that the window can close and be destroyed with no editing
    // pending.
    KeyTo(form.get(), Qt::Key_F9);
    form->close();
    form.reset();
    ASSERT_FALSE(list->query.CheckData().empty());
    // The check belongs to the list's query and outlives the editor. Its pointer to the number box
    // has to be null by now, or the next failing check would reach for a destroyed control.
    EXPECT_EQ(list->query.CheckData()[0].FocusControl, nullptr);
    // Works on the query directly, without an editor, so that the duplicate check runs while there
    // is no box to focus.
    list->query.AppendRecord();
    list->query.FieldByName("TRUCK_ID")->SetAsString("TS-001");
    list->query.FieldByName("CLIENT_RECORD_ID")->SetAsString("C1");
    rec->Clear();
    // Guarded by the owner widget, since the form that would otherwise take this part no longer
    // exists.
    RunGuarded(&owner, [this] { list->query.SaveRecord(); });
    EXPECT_EQ(rec->Texts(), QStringList{"客户投诉编号重复"});
    list->query.CancelRecord();
}

TEST_F(TruckEditor, OnAnEmptyListNavigationAndTheClientButtonSaySo) {
    Exec("DELETE FROM QX_CLIENT_TRUCK_TABLE");
    Open();
    // On an empty list the four buttons neither fail nor report anything, whereas the client
    // button below answers with a prompt.
    for (QPushButton* b : {form->button1_first, form->button1_prior, form->button1_next, form->button1_last}) b->click();
    EXPECT_FALSE(list->query.Editing());
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    form->Button_Client->click();
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户投诉记录"});
}

// ---- one client's records over either kind ---------------------------------------------------

namespace {

// The window of one client's records over a kind, as the kinds' thin
// classes make it.
class OneClientOver : public TOneClientRecordsForm {
public:
    OneClientOver(const TRecordKindProfile& kind, TMode mode) : TOneClientRecordsForm(kind, mode) {}

protected:
    // These makers serve both kinds in the test below, which opens neither an editor nor the
    // settings nor any files.
    TEditServiceRecordForm* NewEditor() override { return TForm::Create<TEditClientTruckForm>(this); }
    TServiceFieldSettingsForm* NewSettings() override { return new TSetClientTruckFieldForm(this); }
    void OpenFiles(const TAttachmentHandOver&) override {}
};

}  // namespace

TEST_F(ServiceTest, EachKindsClientRecordsKeepTheirFormKeyAndMomentGap) {
    using M = TOneClientRecordsForm::TMode;
    // Three of the four combinations share one form key, and there the layout table separates the
    // kinds. The moment is compared to the character: two blanks between date and time, except one
    // in the last case.
    struct Case {
        const TRecordKindProfile& (*kind)();
        M mode;
        const char* formKey;
        const char* layoutTable;
        const char* moment;
    } cases[] = {
        {&FirstKindProfile, M::Editable, "SelectClientDemandForm", "SYS_SELECT_CLIENT_DEMAND_TABLE", "2026-10-01  08:00"},
        {&FirstKindProfile, M::ReadOnly, "SelectClientDemandForm", "SYS_SELECT_CLIENT_DEMAND_TABLE", "2026-10-01  08:00"},
        {&SecondKindProfile, M::Editable, "SelectClientDemandForm", "SYS_SELECT_CLIENT_TRUCK_TABLE", "2026-10-01  08:00"},
        // The read-only list of the second kind: a key of its own, one blank.
        {&SecondKindProfile, M::ReadOnly, "SelectClientTruckForm", "SYS_SELECT_CLIENT_TRUCK_TABLE", "2026-10-01 08:00"},
    };
    for (const Case& c : cases) {
        const TRecordKindProfile& kind = c.kind();
        // Leaves exactly one record in the table, so value(0) below is sure to be its moment, and
        // K1 can be used again in each pass.
        Exec(QStringLiteral("DELETE FROM ") + kind.RecordTable);
        AddRecord(kind, "K1", "C1", "N-1");
        std::unique_ptr<OneClientOver> form(TForm::Create<OneClientOver>(kind, c.mode));
        form->ClientRecordId = QStringLiteral("C1");
        form->ClientRegionId = QStringLiteral("R11");
        form->ClientId = QStringLiteral("A001");
        form->ClientName = QStringLiteral("甲公司");
        // The read-only windows are opened without any rights set and still have to list the
        // record.
        if (c.mode == M::Editable) {
            TQXRights r;
            r.Add = r.Edit = r.Browse = 1;
            form->Rights = r;
        }
        form->show();
        const std::string what = kind.RecordTable.toStdString() + (c.mode == M::Editable ? " editable" : " read-only");
        EXPECT_EQ(form->DBGrid->FormName, c.formKey) << what;
        EXPECT_EQ(form->DBGrid->LayoutTable, c.layoutTable) << what;
        EXPECT_EQ(ColumnValues(form->Query, kind.StartMoment).value(0), c.moment) << what;
        form->close();
    }
}

// ---- the title dialog over the second kind -----------------------------------------------------

TEST_F(ServiceTest, TheSecondKindsTitleIsStoredInItsTwoRowsOrNotAtAll) {
    // Reads four program rows as one text, so that a change to a row outside the second kind's two
    // would show as well.
    auto rows = [this] {
        return Get("SELECT group_concat(PROGRAM_NAME, ',') FROM (SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE "
                   "(COMPOSE_ID = 1 AND PROGRAM_ID IN (4, 5)) OR (COMPOSE_ID = 2 AND PROGRAM_ID IN (3, 4)) "
                   "ORDER BY COMPOSE_ID, PROGRAM_ID)");
    };
    auto save = [this](const QString& text) {
        rec->Clear();
        TSetTitleNameForm d;
        d.SecondTitle = RecordKind::Title(SecondKindProfile());
        d.show();
        QApplication::setActiveWindow(&d);
        // The dialog starts from the title in memory, which after a failed save is still the old
        // one.
        EXPECT_EQ(d.Edit1->text(), RecordKind::Title(SecondKindProfile()));
        d.Edit1->setText(text);
        d.Button_SaveClick();
        // Accepted only if the save went through; after a failure the dialog has not been ended,
        // so this gives false.
        return d.result() == QDialog::Accepted;
    };
    const QString before = rows();
    // The second row refused: nothing stored, nothing in memory, the dialog open.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON SYS_PROGRAM_TABLE WHEN OLD.COMPOSE_ID = 2 AND OLD.PROGRAM_ID = 3 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(save(QStringLiteral("意见反馈")));
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    EXPECT_EQ(rows(), before);
    // The title in memory changes only after both rows are stored. With the second row refused it
    // stays as it was, just like the first row.
    EXPECT_EQ(RunContext.SecondKindTitle, "客户投诉");
    Exec("DROP TRIGGER refuse");
    // The blanks around the title are cut off before it is stored.
    EXPECT_TRUE(save(QStringLiteral(" 意见反馈 ")));
    EXPECT_EQ(RunContext.SecondKindTitle, "意见反馈");
    // Both captions are built from the title: 意见反馈 with 资料管理, and with 资料统计报表 for the report.
    EXPECT_EQ(RunContext.SecondKindManageCaption, "意见反馈资料管理");
    EXPECT_EQ(RunContext.SecondKindReportCaption, "意见反馈资料统计报表");
    EXPECT_EQ(RunContext.FirstKindTitle, "客户回访");
    EXPECT_EQ(RecordKind::ReadTitle(SecondKindProfile()), "意见反馈");
    EXPECT_EQ(Get("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 3"),
              "意见反馈资料统计报表");
    // The settings window and the editor take the new title.
    TSetClientTruckFieldForm settings;
    // Created after the save, so the caption is put together from the new title.
    EXPECT_EQ(settings.windowTitle(), "意见反馈资料字段设置窗口");
    std::unique_ptr<TEditClientTruckForm> editor(TForm::Create<TEditClientTruckForm>());
    EXPECT_EQ(editor->windowTitle(), "意见反馈资料录入编辑窗口");
}
