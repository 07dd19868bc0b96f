/*
 * Tests how a record kind's fields and titles are configured: the dialog that puts a column into a
 * slot, the dialog that renames a kind, and the settings window that previews the slots and opens
 * both. Entries go from the dialog's controls through its confirm or save handler into
 * SYS_CLIENT_DEMAND_FIELD_TABLE or SYS_PROGRAM_TABLE, and the tests read the rows back with SQL
 * beside the prompts collected in rec. A slot dialog gets its stored row and slot number before
 * FormShow, and the settings window is shown on a query that is already open.
 */
#include "AttachmentTestSupport.h"  // WhenModal
#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "service/ServiceFieldFormsUnit.h"
#include "service/ServiceLayoutUnit.h"
#include "service/SetTitleNameFormUnit.h"

#include "platform/CodePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

// The seed rows and three more: DEMAND_TEXT_FIELD3 in slot 7, FIELD4 in
// slot 8, a number in slot 10.
class ServiceFieldDialog : public ServiceTest {
protected:
    ServiceFieldDialog() {
        RecordKind::SeedFieldTable(First());
        // The find type carries the input kind of a text column: 'DT' in slot 7 is shown as 选择输入,
        // 'T' in slot 8 stands for 直接输入. Slots 9 and 11 to 20 stay free for the cases below.
        Exec("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
             "('DEMAND_TEXT_FIELD3', '回访方式', 'String', 50, 20, 'DT', '是', 7), "
             "('DEMAND_TEXT_FIELD4', '联系结果', 'String', 50, 20, 'T', '否', 8), "
             "('DEMAND_NUMBER_FIELD1', '费用', 'Float', 0, 10, 'T', '否', 10)");
    }
    using TResult = TSlotDialogResult;
    // The first kind's dialog of a slot with the user's entries, confirmed.
    TResult Confirm(int slot, const char* name, const char* item = nullptr, const char* mode = nullptr,
                    bool sort = false) {
        // A new dialog for each call, so entries made for one slot cannot leak into the next.
        TSelectClientDemandFieldForm d;
        return ConfirmSlot(d, First(), slot, QString::fromUtf8(name), item, mode, sort);
    }
    // The text reads caption/type/find type/sort/slot, for example 来源/String/DT/是/11.
    QString RowOf(const char* column) { return FieldRowText(First(), QString::fromLatin1(column)); }
};

}  // namespace

TEST_F(ServiceFieldDialog, TheItemsComeInTheDialogsOrder) {
    TSelectClientDemandFieldForm d;
    QStringList items;
    for (int i = 0; i < d.QXComboBox1->count(); ++i) items << d.QXComboBox1->itemText(i);
    QStringList expected;
    // The numbers run within each group, giving 12 texts, 2 dates, 4 numbers and 2 moments. With
    // the number and the note that makes 22 items, and comparing whole lists also catches extra or
    // repeated ones.
    for (int n = 1; n <= 12; ++n) expected << QString("%1字符字段").arg(n);
    expected << "1日期字段" << "2日期字段";
    for (int n = 1; n <= 4; ++n) expected << QString("%1数据字段").arg(n);
    expected << "1时间字段" << "2时间字段" << "编号字段" << "备注字段";
    EXPECT_EQ(items, expected);
    EXPECT_EQ(d.windowTitle(), "字段选择窗口");
}

TEST_F(ServiceFieldDialog, RefusalsComeInOrderWithTheirFocusAndWriteNothing) {
    // Joins column, caption and slot of all rows into one string, so an added, removed, renamed or
    // moved row would change it.
    const QString before = Get("SELECT group_concat(FIELD_NAME || FIELD_DISPLAY_NAME || FIELD_ORDER, ',') FROM "
                               "SYS_CLIENT_DEMAND_FIELD_TABLE");
    // Slots 1 and 21 hold the number and the note and cannot be emptied, whereas a blank name in
    // slot 7 deletes its row in the next test. Slot 12 has no row, so a name alone leaves it
    // without a column. Slots 2 and 20 ask for the columns reserved for the first and the last
    // slot.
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
        {2, "编号", "编号字段", "第一个字段才能是\"编号字段\"", "QXComboBox1"},
        {20, "备注二", "备注字段", "最后一个字段才能是\"备注字段\"", "QXComboBox1"},
        // Slot 5 under the caption of slot 4's column.
        {5, "客户反馈", "2字符字段", "字段名称重复", "QXEdit1"},
        // DEMAND_TEXT_FIELD2 is still defined in slot 5.
        {9, "处理二", "2字符字段", "该字段已被定义为：处理结果\r\n不能重复定义", ""},
    };
    for (const Case& c : cases) {
        const TResult r = Confirm(c.slot, c.name, c.item, "直接输入");
        EXPECT_FALSE(r.ok) << c.prompt;
        // Comparing with a list of one entry also proves that a refusal stops at its first prompt.
        EXPECT_EQ(r.prompts, QStringList{QString::fromUtf8(c.prompt)});
        // An empty focus means that the case makes no statement about it.
        if (*c.focus) {
            EXPECT_EQ(r.focus, c.focus) << c.prompt;
        }
    }
    EXPECT_EQ(Get("SELECT group_concat(FIELD_NAME || FIELD_DISPLAY_NAME || FIELD_ORDER, ',') FROM "
                  "SYS_CLIENT_DEMAND_FIELD_TABLE"),
              before);
}

TEST_F(ServiceFieldDialog, WritesTheRowWithTheCataloguesValuesAndTheInputKind) {
    // Emptying a slot deletes its row and hands back "未定义".
    TResult r = Confirm(7, " ");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.returnedName, "未定义");
    EXPECT_TRUE(r.returnedColumn.isEmpty());
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'DEMAND_TEXT_FIELD3'"), 0);

    // On text columns the chosen mode decides the find type: 选择输入 gives DT and 直接输入 gives T. On
    // the others the column decides: the number in slot 14 is written as T although 选择输入 was
    // passed, and the moment in slot 15 as D although 直接输入 was passed.
    struct Case {
        int slot;
        const char* name;
        const char* item;
        const char* mode;
        const char* column;
        const char* row;
    } cases[] = {
        {11, "来源", "6字符字段", "选择输入", "DEMAND_TEXT_FIELD6", "来源/String/DT/是/11"},
        {12, "说明", "7字符字段", "直接输入", "DEMAND_TEXT_FIELD7", "说明/String/T/是/12"},
        {13, "约定日期", "1日期字段", "选择输入", "DEMAND_DATE_FIELD1", "约定日期/Date/D/是/13"},
        {14, "数量", "2数据字段", "选择输入", "DEMAND_NUMBER_FIELD2", "数量/Float/T/是/14"},
        // The end moment moved to another slot after its own was emptied.
        {15, "结束", "2时间字段", "直接输入", "TRANSACT_DATE_TIME", "结束/String/D/是/15"},
        // Its own name again, with its own column and with another.
        {4, "客户反馈", "1字符字段", "直接输入", "DEMAND_TEXT_FIELD1", "客户反馈/String/T/是/4"},
        {5, "处理结果", "5字符字段", "直接输入", "DEMAND_TEXT_FIELD5", "处理结果/String/T/是/5"},
        // A quote is a value like any other.
        {16, "客户'说", "8字符字段", "直接输入", "DEMAND_TEXT_FIELD8", "客户'说/String/T/是/16"},
    };
    // The seed has this column in slot 3. While that row exists, slot 15 would be refused because
    // the column is already defined.
    Exec("DELETE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_NAME = 'TRANSACT_DATE_TIME'");
    // The cases run on one table and build on each other. Slots 4 and 5 keep their own captions,
    // which must not count as duplicates of themselves.
    for (const Case& c : cases) {
        r = Confirm(c.slot, c.name, c.item, c.mode, true);
        EXPECT_TRUE(r.ok) << c.name << " " << r.prompts.join('|').toStdString();
        EXPECT_EQ(RowOf(c.column), QString::fromUtf8(c.row)) << c.column;
        EXPECT_EQ(r.returnedColumn, c.column);
        EXPECT_EQ(r.returnedName, QString::fromUtf8(c.name).trimmed());
    }
    // The other column of slot 5 went with the write.
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'DEMAND_TEXT_FIELD2'"), 0);
    // Slot 8 from FIELD4 to FIELD6's neighbour: the old row goes, the new
    // stands in slot 8.
    r = Confirm(8, "联系结果", "9字符字段", "直接输入");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'DEMAND_TEXT_FIELD4'"), 0);
    // Sorting was not passed this time, hence 否 where the loop wrote 是.
    EXPECT_EQ(RowOf("DEMAND_TEXT_FIELD9"), "联系结果/String/T/否/8");
}

TEST_F(ServiceFieldDialog, TheModeFollowsTheColumnAndIsFixedForMomentsDatesNumberAndNote) {
    struct Case {
        int slot;
        const char* item;  // chosen after showing; null: as shown
        const char* mode;
        bool enabled;
        bool columnEnabled;
    } cases[] = {
        {1, nullptr, "直接输入", false, false},  // the number
        {21, nullptr, "直接输入", false, false},  // the note
        {2, nullptr, "选择输入", false, true},   // the start moment
        {7, nullptr, "选择输入", true, true},    // a text chosen from its list
        {7, "1时间字段", "选择输入", false, true},
        {7, "2日期字段", "选择输入", false, true},
        {7, "3数据字段", "直接输入", false, true},
        {7, "4字符字段", "选择输入", true, true},
    };
    // Slot 7 starts as a text with 选择输入. Picking 3数据字段 turns the mode to 直接输入 and locks it, while
    // 4字符字段 leaves it open to the user.
    for (const Case& c : cases) {
        TSelectClientDemandFieldForm d;
        // The rows of the number and the note are looked up by column name, those of the other
        // slots by slot number.
        const QVariant key = c.slot == 1    ? QVariant(First().NumberColumn)
                             : c.slot == 21 ? QVariant(First().NoteColumn)
                                            : QVariant(c.slot);
        // Row and slot number have to be in place before FormShow, which derives the shown item,
        // the mode and the enabled states from them.
        SlotFieldDialog::ReadSlotRow(d.Rules(), key, d, d.CheckBox1);
        d.SlotNumber = QString::number(c.slot);
        d.FormShow();
        // A caption that is not in the list gives index -1, which would clear the choice instead
        // of failing here.
        if (c.item) d.QXComboBox1->setCurrentIndex(d.QXComboBox1->findText(QString::fromUtf8(c.item)));
        EXPECT_EQ(d.QXComboBox2->currentText(), QString::fromUtf8(c.mode)) << c.slot << (c.item ? c.item : "");
        EXPECT_EQ(d.QXComboBox2->isEnabled(), c.enabled) << c.slot << (c.item ? c.item : "");
        EXPECT_EQ(d.QXComboBox1->isEnabled(), c.columnEnabled) << c.slot;
    }
}

TEST_F(ServiceFieldDialog, AFailingWriteKeepsTheOldRowsAndTheDialogOpen) {
    // Moving slot 8 from FIELD4 to FIELD6 takes out one row and puts in another. With the insert
    // refused, the removal must not remain either, or the slot would lose its definition.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON SYS_CLIENT_DEMAND_FIELD_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const TResult r = Confirm(8, "联系结果", "6字符字段", "直接输入");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.prompts.isEmpty());
    EXPECT_EQ(RowOf("DEMAND_TEXT_FIELD4"), "联系结果/String/T/否/8");
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'DEMAND_TEXT_FIELD6'"), 0);
}

TEST_F(ServiceFieldDialog, AStoredRowWithAnUnknownColumnShowsNoItemAndMustBeGivenOne) {
    // Slot 8 keeps its place and caption but names a column the dialog has no item for. This also
    // frees DEMAND_TEXT_FIELD4, so it can be chosen again below.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_NAME = 'BOGUS_COLUMN', FIELD_FIND_TYPE = 'ZZ' WHERE "
         "FIELD_NAME = 'DEMAND_TEXT_FIELD4'");
    // No item is passed, so this refusal shows that the dialog did not preselect one for the
    // unknown column.
    TResult r = Confirm(8, "联系结果");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.prompts, QStringList{"必须选择一个字段"});
    r = Confirm(8, "联系结果", "4字符字段", "直接输入");
    EXPECT_TRUE(r.ok) << r.prompts.join('|').toStdString();
    // The old row is replaced although its column is unknown, so slot 8 does not end up with two
    // rows.
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME = 'BOGUS_COLUMN'"), 0);
    EXPECT_EQ(RowOf("DEMAND_TEXT_FIELD4"), "联系结果/String/T/否/8");
}

// ---- the title dialog --------------------------------------------------------------------

namespace {

// Stands in for the main window: counts the caption messages posted to it.
class KindCaptionCatcher : public QWidget {
public:
    int posted = 0;

protected:
    // The event is counted and still passed on, so the widget behaves as usual otherwise.
    bool event(QEvent* e) override {
        if (e->type() == TQXKindCaptionsMessage::EventType()) ++posted;
        return QWidget::event(e);
    }
};

class TitleDialog : public ServiceTest {
protected:
    TitleDialog() { SetApplicationMainForm(&main); }
    // Unregistered in the body because main, being a member, is destroyed right after it.
    ~TitleDialog() override { SetApplicationMainForm(nullptr); }
    QString Name(int group, int program) {
        return Get("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?", {group, program});
    }
    // First kind's management and report rows, then the same two of the second kind. The checks
    // below rely on this order.
    QStringList Rows() { return {Name(1, 5), Name(2, 4), Name(1, 4), Name(2, 3)}; }
    // Saves `text` for the first kind (or the second); true when it closed.
    bool Save(const QString& text, bool second = false) {
        // Emptied so that rec holds just the prompts of this save.
        rec->Clear();
        TSetTitleNameForm d;
        (second ? d.SecondTitle : d.FirstTitle) = second ? "客户投诉" : "客户回访";
        d.show();
        QApplication::setActiveWindow(&d);
        d.Edit1->setText(text);
        d.Button_SaveClick();
        // The caption message is posted, not sent, so it reaches the catcher once the event queue
        // is processed.
        QApplication::processEvents();
        // A refused save leaves the dialog open and not accepted, so this is false.
        return d.result() == QDialog::Accepted;
    }
    KindCaptionCatcher main;
};

}  // namespace

TEST_F(TitleDialog, TheTrimmedTitleGoesIntoTheKindsRowsRunContextAndMenus) {
    const QStringList before = Rows();
    ASSERT_EQ(before.value(0), "客户回访资料管理");
    EXPECT_TRUE(Save("  回访  "));
    // The blanks around the title are dropped and each row keeps its own ending: 回访 becomes 回访资料管理
    // and 回访资料统计报表.
    EXPECT_EQ(Rows(), (QStringList{"回访资料管理", "回访资料统计报表", before[2], before[3]}));
    EXPECT_EQ(RunContext.FirstKindTitle, "回访");
    EXPECT_EQ(RunContext.FirstKindManageCaption, "回访资料管理");
    EXPECT_EQ(RunContext.FirstKindReportCaption, "回访资料统计报表");
    // One message for the whole save, although two rows were changed.
    EXPECT_EQ(main.posted, 1);
    EXPECT_TRUE(rec->entries.isEmpty());

    // The second kind leaves the first's untouched; nine characters fit.
    EXPECT_TRUE(Save("一二三四五六七八九", true));
    EXPECT_EQ(Rows(), (QStringList{"回访资料管理", "回访资料统计报表", "一二三四五六七八九资料管理",
                                   "一二三四五六七八九资料统计报表"}));
    EXPECT_EQ(RunContext.SecondKindManageCaption, "一二三四五六七八九资料管理");
    EXPECT_EQ(RunContext.FirstKindTitle, "回访");
    // Longer than the edit takes (set, not typed): only what it holds.
    EXPECT_TRUE(Save("一二三四五六七八九十"));
    // Ten characters were set and the edit kept nine. Both kinds now bear the same title, which is
    // not refused.
    EXPECT_EQ(Name(1, 5), "一二三四五六七八九资料管理");
    // Three successful saves, one message each.
    EXPECT_EQ(main.posted, 3);
}

TEST_F(TitleDialog, ABlankTitleAMissingRowOrAFailedSecondRowChangeNothingAndStayOpen) {
    const QStringList before = Rows();
    const QString caption = RunContext.FirstKindManageCaption;
    EXPECT_FALSE(Save("   "));
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入标题"});

    // Refuses changes in group 2 alone, so the first kind's management row (1, 5) can be written
    // but its report row (2, 4) cannot. Unchanged rows afterwards mean that both are kept or
    // dropped together.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON SYS_PROGRAM_TABLE WHEN OLD.COMPOSE_ID = 2 BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(Save("回访"));
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    EXPECT_EQ(Rows(), before);
    // Removed so that the next failures come from the report row itself: first its name is empty,
    // then the row is gone.
    Exec("DROP TRIGGER refuse");

    Exec("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '' WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4");
    EXPECT_FALSE(Save("回访"));
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    // An UPDATE that matches no row is no SQL error, so the save has to notice the missing row by
    // itself.
    Exec("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4");
    EXPECT_FALSE(Save("回访"));
    EXPECT_EQ(rec->Texts(), QStringList{"设置保存错误"});
    // Just this row is compared, because the test itself has altered the report row.
    EXPECT_EQ(Name(1, 5), before[0]);
    EXPECT_EQ(RunContext.FirstKindManageCaption, caption);
    // None of the four failed saves told the main window about new captions.
    EXPECT_EQ(main.posted, 0);
}

TEST_F(TitleDialog, EscSaves) {
    TSetTitleNameForm d;
    d.FirstTitle = "客户回访";
    d.show();
    QApplication::setActiveWindow(&d);
    d.Edit1->setText("随访");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent directly to the dialog and handled before the call returns. A plain QDialog would
    // reject on Esc, while this one saves and accepts.
    QApplication::sendEvent(&d, &esc);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Name(1, 5), "随访资料管理");
}

// ---- the settings window -------------------------------------------------------------------

namespace {

class SettingsWindow : public ServiceTest {
protected:
    SettingsWindow() {
        RecordKind::SeedFieldTable(First());
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT * FROM SYS_CLIENT_DEMAND_FIELD_TABLE ORDER BY FIELD_ORDER");
    }
    TSetClientDemandFieldForm* Open() {
        // The query is reopened so that rows changed by SQL since the last opening are read again.
        if (fields.Active()) fields.Close();
        fields.Open();
        form = std::make_unique<TSetClientDemandFieldForm>();
        form->FieldQuery = &fields;
        form->show();
        return form.get();
    }
    QStringList Captions() const {
        QStringList out;
        for (int i = 1; i <= 21; ++i) out << form->SlotButton(i)->text();
        return out;
    }
    QRect Slot(int k) const { return ServiceLayout::PreviewProfile().SlotRect(k); }
    QWidget* Control(const QString& name) const { return form->PreviewControl(name); }
    // Clicks slot k's button; `act` runs on its dialog (which is then
    // closed when still open).
    void Click(int k, std::function<void(TServiceFieldDialog*)> act) {
        // The hook receives the dialog before it runs, so the work is queued with a zero timer and
        // starts in the dialog's own event loop. With d as the context, the timer is dropped if
        // the dialog goes away first.
        form->OnFieldDialog = [act](TServiceFieldDialog* d) {
            QTimer::singleShot(0, d, [d, act] {
                act(d);
                // An act that neither confirms nor closes would otherwise keep the dialog running
                // and the click below from returning.
                if (d->isVisible()) d->Button_CloseClick();
            });
        };
        form->SlotButton(k)->click();
    }
    static void Enter(TServiceFieldDialog* d, const char* name, const char* item = nullptr) {
        d->QXEdit1->setText(QString::fromUtf8(name));
        if (item) d->QXComboBox1->setCurrentIndex(d->QXComboBox1->findText(QString::fromUtf8(item)));
        // Set after the column, because choosing a column also sets the mode.
        d->QXComboBox2->setCurrentIndex(d->QXComboBox2->findText("直接输入"));
        d->Button_okClick();
    }
    // Declared before form, so the form that points to it is destroyed first.
    db::DataSet fields;
    std::unique_ptr<TSetClientDemandFieldForm> form;
};

}  // namespace

TEST_F(SettingsWindow, ThePreviewOfTheSeedRows) {
    Open();
    EXPECT_EQ(form->windowTitle(), "客户回访资料字段设置窗口");
    EXPECT_EQ(form->size(), QSize(809, 227));
    QStringList expected(21, "未定义");
    // Index 0 is slot 1, so the note in slot 21 sits at index 20.
    expected[0] = "回访编号";
    expected[1] = "回访时间";
    expected[2] = "结束时间";
    expected[3] = "客户反馈";
    expected[4] = "处理结果";
    expected[20] = "备注";
    EXPECT_EQ(Captions(), expected);
    const TRecordKindProfile& p = First();
    // The preview places each column's control on the rectangle of its slot.
    EXPECT_EQ(Control(ServiceLayout::NumberEdit(p))->geometry(), Slot(1));
    EXPECT_EQ(Control(ServiceLayout::EndDateBox(p))->geometry(), Slot(3));
    EXPECT_EQ(Control(SlotLayout::EditName("DEMAND_TEXT_FIELD1"))->geometry(), Slot(4));
    EXPECT_EQ(Control(SlotLayout::EditName("DEMAND_TEXT_FIELD2"))->geometry(), Slot(5));
    EXPECT_EQ(Control(ServiceLayout::kPreviewStartBox)->geometry().left(), 265);
    EXPECT_FALSE(form->FieldsChanged);
}

TEST_F(SettingsWindow, TheStartMomentIsShownOnSlotTwoWhateverItsSlotNumber) {
    // Slot 7 is the stored number, yet the caption has to appear on button 2 and button 7 has to
    // stay undefined.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER = 7, FIELD_DISPLAY_NAME = '开始' WHERE FIELD_NAME = "
         "'DEMAND_DATE_TIME'");
    Open();
    EXPECT_EQ(form->SlotButton(2)->text(), "开始");
    EXPECT_EQ(form->SlotButton(7)->text(), "未定义");
}

TEST_F(SettingsWindow, ACancelledSlotSetsTheMarkTheTitleDoesNot) {
    Open();
    // Prepared before the click, which does not return until the modal title dialog is closed.
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TSetTitleNameForm*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Edit1->text(), "客户回访");
        d->reject();
    });
    form->BitBtn1->click();
    EXPECT_FALSE(form->FieldsChanged);
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    // The dialog is just opened and closed, with nothing written. The mark therefore tells that a
    // slot dialog was used, not that a row has changed.
    Click(9, [](TServiceFieldDialog*) {});
    EXPECT_TRUE(form->FieldsChanged);
}

TEST_F(SettingsWindow, AClearedSlotsControlStaysUntilItsColumnIsPlacedElsewhere) {
    Open();
    // The pointer is kept through both steps, so the checks show that this same control is moved
    // rather than replaced.
    QWidget* feedback = Control(SlotLayout::EditName("DEMAND_TEXT_FIELD1"));
    // The blank name removes the row. That frees both the caption and the column, which slot 7
    // takes over below without a duplicate prompt.
    Click(4, [](TServiceFieldDialog* d) { Enter(d, ""); });
    EXPECT_EQ(form->SlotButton(4)->text(), "未定义");
    EXPECT_EQ(feedback->geometry(), Slot(4));
    Click(7, [](TServiceFieldDialog* d) { Enter(d, "客户反馈", "1字符字段"); });
    EXPECT_EQ(form->SlotButton(7)->text(), "客户反馈");
    EXPECT_EQ(feedback->geometry(), Slot(7));
    EXPECT_EQ(Get("SELECT FIELD_ORDER FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD1'"), "7");
}

TEST_F(SettingsWindow, EmptiedSlotsComeBackWithTheirDefaults) {
    Open();
    Click(2, [](TServiceFieldDialog* d) { Enter(d, ""); });
    Click(5, [](TServiceFieldDialog* d) { Enter(d, ""); });
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_FIELD_TABLE", "FIELD_NAME IN ('DEMAND_DATE_TIME', 'DEMAND_TEXT_FIELD2')"), 0);
    struct Seen {
        QString column, name, item;
    };
    auto open = [this](int k) {
        Seen s;
        // Reads the values and confirms nothing, so Click closes the dialog and the table stays as
        // it is.
        Click(k, [&s](TServiceFieldDialog* d) {
            s.column = d->FieldName;
            s.name = d->QXEdit1->text();
            s.item = d->QXComboBox1->currentText();
        });
        return s;
    };
    // Slot 2 belongs to the start moment, so even without a row its dialog offers that column with
    // its default caption.
    const Seen two = open(2);
    EXPECT_EQ(two.column, "DEMAND_DATE_TIME");
    EXPECT_EQ(two.name, "回访时间");
    EXPECT_EQ(two.item, "1时间字段");
    // Slot 5 has no column of its own, so once emptied it comes back blank and its earlier
    // DEMAND_TEXT_FIELD2 is not proposed again.
    const Seen five = open(5);
    EXPECT_TRUE(five.column.isEmpty());
    EXPECT_TRUE(five.name.isEmpty());
    EXPECT_TRUE(five.item.isEmpty());
}
