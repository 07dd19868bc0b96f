/*
 * Drives the record editor through its keys, buttons and modal dialogs, then compares what the
 * window shows, what the recorder caught and what the database holds. The fixture fills the tables
 * first; a test may then change the field rows and build a new RecordList before Open puts the
 * editor on it. `form`, `list` and `rec` are shared by the steps of a test, so messages pile up in
 * `rec` until it is cleared. A dialog blocks the call that opens it, so its answer has to be armed
 * before that click or key.
 */
#include "AttachmentTestSupport.h"  // WhenModal
#include "ServiceTestSupport.h"

#include "clients/SelectClientFormUnit.h"
#include "clients/ShowClientFormUnit.h"
#include "core/RunContext.h"
#include "core/SelectDateUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SelectEditFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "service/EditClientDemandFormUnit.h"
#include "service/EditClientTruckFormUnit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

// The editor over a list-shaped record query of the first kind: the seed
// rows, two records of 甲公司 and one of 乙公司, every right handed over.
class EditServiceRecord : public ServiceEditorTest {
protected:
    // The order K1, K2, K3 matters: tests step with next and last and expect C1's unverified row
    // first, the verified K2 second and C2's row at the end. K2 is the one row given an explicit
    // status; the tests read the others as 未审核.
    EditServiceRecord() {
        RecordKind::SeedFieldTable(First());
        AddRecord(First(), "K1", "C1", "R-001");
        AddRecord(First(), "K2", "C1", "R-002", QStringLiteral("已审核"));
        AddRecord(First(), "K3", "C2", "R-003");
    }
    // Supplies the first kind and full rights as defaults, then leaves the work to the base
    // fixture. Tests that change field rows replace `list` before calling this, so that the window
    // starts from the new configuration.
    TEditServiceRecordForm* Open(const TRecordKindProfile& kind = First(), bool rights = true) {
        return ServiceEditorTest::Open(kind, rights);
    }
};

// Runs `act` on the first modal window of class T to come up (polling, as
// modal windows open inside each other); a test fails when none comes.
template <class T>
void WhenModalOf(std::function<void(T*)> act, int tries = 400) {
    // Returns at once and polls from the event loop, which keeps running inside a dialog's own
    // loop. With 400 tries at 5 ms, the last poll comes after about two seconds. `act` and `tries`
    // are captured by value because the calling function has long returned when the timer fires.
    QTimer::singleShot(5, [act, tries] {
        // A modal window of another class makes the cast null and the polling goes on. That is how
        // a handler can wait for the second dialog while the first is still up. A match ends the
        // chain, so `act` runs once.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) return act(w);
        if (tries > 0) return WhenModalOf<T>(act, tries - 1);
        ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
    });
}

// Some of the label's text is drawn in red.
bool DrawnInRed(QWidget* label) {
    // Grabbing renders the label, so the test sees the colour actually painted, whether it came
    // from a palette, a style sheet or custom drawing.
    const QImage image = label->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for blended glyph edges: (200, 60, 60) counts as red, while
            // black fails on the red part and white on the green part. One such pixel is enough.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
        }
    return false;
}

}  // namespace

// Checks the widgets against the form's own layout first and then against literal positions. The
// first part finds a widget that was not moved to its place, the second a layout that was itself
// computed wrongly.
TEST_F(EditServiceRecord, TheWindowShowsTheSeedRowsAsTheLayoutSays) {
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户回访资料录入编辑窗口"));
    EXPECT_EQ(form->size(), QSize(807, 266));
    EXPECT_EQ(form->y(), 50);
    // The widgets stand where the engine put them.
    for (const SlotLayout::TControlPlace& c : form->Layout().Controls) {
        QWidget* w = form->FieldControl(c.Control);
        // Stops the test here on a missing control, since the next lines dereference it.
        ASSERT_TRUE(w) << c.Control.toStdString();
        // Visibility is asked relative to the form, so the answer does not depend on whether the
        // form itself is on screen.
        EXPECT_EQ(w->isVisibleTo(form.get()), c.Visible) << c.Control.toStdString();
        if (c.Visible) {
            EXPECT_EQ(w->geometry(), c.Rect) << c.Control.toStdString();
        }
    }
    EXPECT_EQ(form->FieldControl("QXDBEdit_DEMAND_TEXT_FIELD2")->geometry(), QRect(63, 30, 738, 20));
    EXPECT_EQ(form->FieldControl("QXDBEdit_DEMAND_TEXT_NOTE")->geometry().top(), 50);
    EXPECT_FALSE(form->FieldControl("QXDBEdit_DEMAND_NUMBER_FIELD1")->isVisibleTo(form.get()));
    // A slot without a configured row must also leave the tab order, or the focus could land on a
    // box that cannot be seen.
    EXPECT_EQ(form->FieldControl("QXDBEdit_DEMAND_NUMBER_FIELD1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->SlotLabel(1)->text(), QStringLiteral("回访编号"));
    EXPECT_EQ(form->SlotLabel(21)->text(), QStringLiteral("备注"));
    // The caption sits four pixels below the top of its box, 54 against 50, which lines its text
    // up with the text in the box.
    EXPECT_EQ(form->SlotLabel(21)->y(), 54);
    // The seed rows use the orders 1 to 5 and 21, so slot 6 has nothing to show.
    EXPECT_FALSE(form->SlotLabel(6)->isVisibleTo(form.get()));
    // The first row: 甲公司's record, unverified in red.
    EXPECT_EQ(form->HeaderText(), QStringLiteral("客户编号:A001  客户名称:甲公司  客户区域:华东上海"));
    EXPECT_EQ(form->Label_Status->text(), QStringLiteral("未审核"));
    EXPECT_TRUE(DrawnInRed(form->Label_Status));
    EXPECT_EQ(Number()->text(), QStringLiteral("R-001"));
    EXPECT_TRUE(form->Button_Print->isHidden());
    EXPECT_TRUE(form->button_Ok->isHidden());
    EXPECT_EQ(form->Button_Client->text(), QStringLiteral("客户资料"));
    EXPECT_EQ(form->Button_Check->geometry(), QRect(404, 8, 90, 27));
}

// Feeds the layout orders that are empty, fractional, not numeric, negative or the note's own 21,
// then a date type on a text column and a column of the other kind. None of them may take a slot
// or disturb the three good rows.
TEST_F(EditServiceRecord, StoredOrdersThatNameNoSlotAndForeignRowsShowNothing) {
    SetFields(First(), {{"DEMAND_ID", "回访编号", "T", "1"},
                        {"DEMAND_DATE_TIME", "回访时间", "D", "2"},
                        {"DEMAND_TEXT_FIELD1", "空", "T", ""},
                        {"DEMAND_TEXT_FIELD2", "半", "T", "3.5"},
                        {"DEMAND_TEXT_FIELD3", "字", "T", "x"},
                        {"DEMAND_TEXT_FIELD4", "过", "T", "21"},
                        {"DEMAND_TEXT_FIELD5", "负", "T", "-1"},
                        {"DEMAND_TEXT_FIELD6", "日", "D", "6"},
                        {"TRUCK_TEXT_FIELD1", "别", "T", "7"},
                        {"DEMAND_TEXT_NOTE", "备注", "T", "21"}});
    // The field rows have changed since the fixture was set up, so the list is built anew before
    // the window opens on it.
    list = std::make_unique<RecordList>(First(), &owner);
    Open();
    for (int n = 1; n <= 6; ++n) {
        const QString column = QStringLiteral("DEMAND_TEXT_FIELD%1").arg(n);
        // A text column has two possible controls, a plain box and one with a button, chosen by
        // its display type. Both must be hidden, or a wrong type could bring up the other one.
        EXPECT_FALSE(form->FieldControl(SlotLayout::EditName(column))->isVisibleTo(form.get())) << n;
        EXPECT_FALSE(form->FieldControl(SlotLayout::ButtonEditName(column))->isVisibleTo(form.get())) << n;
    }
    // Slots 1, 2 and 21 hold the number, the start and the note, so the captions between them must
    // stay hidden.
    for (int k = 3; k <= 20; ++k) EXPECT_FALSE(form->SlotLabel(k)->isVisibleTo(form.get())) << k;
    // Rows 2 and 3 empty: the note goes up to row 2.
    EXPECT_EQ(form->FieldControl("QXDBEdit_DEMAND_TEXT_NOTE")->geometry(), QRect(63, 30, 738, 20));
}

TEST_F(EditServiceRecord, NavigationMovesHeaderAndStatusAlong) {
    Open();
    // F12 closes the editor without a question because no edit is pending. The test then opens it
    // again, which also shows that the list can be used for a second window.
    KeyTo(form.get(), Qt::Key_F12);  // nothing pending: closes
    Open();
    form->button1_next->click();
    EXPECT_EQ(form->Label_Status->text(), QStringLiteral("已审核"));
    EXPECT_FALSE(DrawnInRed(form->Label_Status));
    form->button1_last->click();
    EXPECT_EQ(form->HeaderText(), QStringLiteral("客户编号:A002  客户名称:乙公司  客户区域:华东"));
    // Stepping past the last row must report the end and leave the row where it is, so the header
    // is compared again after the message.
    form->button1_next->click();
    EXPECT_EQ(rec->Texts(), QStringList{"已到最后一个纪录"});
    EXPECT_EQ(form->HeaderText(), QStringLiteral("客户编号:A002  客户名称:乙公司  客户区域:华东"));
}

// Follows an add from F5 to F8: defaults come into the new row, two boxes are typed, and the saved
// row is read from the table.
TEST_F(EditServiceRecord, AnAddStartsWithTheShownRecordsClientAndIsSaved) {
    Open();
    // Moves off the first row, so that C2 in the new record proves that the client comes from the
    // shown row and not from the start of the list.
    form->button1_last->click();  // 乙公司
    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_TRUE(list->query.Editing());
    EXPECT_EQ(form->focusWidget(), Number());
    EXPECT_EQ(Field("CLIENT_RECORD_ID"), QStringLiteral("C2"));
    // Date and time are filled in by the add itself. The literals hold as long as the test
    // environment keeps its fixed current moment.
    EXPECT_EQ(Field("DEMAND_DATE"), QStringLiteral("2026-11-02"));
    EXPECT_EQ(Field("DEMAND_TIME"), QStringLiteral("09:30"));
    EXPECT_EQ(form->HeaderText(), QStringLiteral("客户编号:A002  客户名称:乙公司  客户区域:华东"));
    // The same button serves two purposes: it shows the client while browsing and chooses one
    // while editing, and its caption follows that state.
    EXPECT_EQ(form->Button_Client->text(), QStringLiteral("客户选择"));
    Type(Number(), QStringLiteral("R-009"));
    Type(static_cast<QLineEdit*>(form->FieldControl("QXDBEdit_DEMAND_TEXT_FIELD1")), QStringLiteral("满意"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    EXPECT_FALSE(list->query.Editing());
    // In SQL a null in a `||` chain makes the whole result null, so this comparison also proves
    // that none of the four columns was left unset. The status was not typed and comes from the
    // defaults.
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID || '|' || DEMAND_TEXT_FIELD1 || '|' || STATUS || '|' || DEMAND_DATE FROM "
                  "QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'R-009'"),
              QStringLiteral("C2|满意|未审核|2026-11-02"));
}

// Sets the form up by hand because the client dataset and the add request have to be in place
// before show. The list still stands on a C1 row, so finding C2 in the new record shows that the
// handed client wins.
TEST_F(EditServiceRecord, AnAddForOneClientTakesThatClientWhateverRowIsShown) {
    db::DataSet client;
    client.SetDatabaseName(t.Name());
    // The record row also carries the region's name, which lives in another table, so the query
    // has to join it in. The left join keeps a client that has no region.
    client.SetSQLText("SELECT B.*, C.CLIENT_REGION_NAME FROM QX_CLIENT_TABLE B LEFT JOIN QX_CLIENT_REGION_TABLE C ON "
                      "B.CLIENT_REGION_ID = C.CLIENT_REGION_ID WHERE B.CLIENT_RECORD_ID = 'C2'");
    client.Open();
    list = std::make_unique<RecordList>(First(), &owner);
    form.reset(TForm::Create<TEditClientDemandForm>(&owner));
    form->DataSet = &list->query;
    form->FieldsQuery = &list->fields;
    form->ClientData = &client;
    form->ClientButtonShown = false;
    // Showing the form starts the add, with no F5 needed; the query is expected to be editing
    // right after show.
    form->AddOnShow = true;
    form->Rights.Add = 1;
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(form->Button_Client->isHidden());
    // With the client button hidden, the check button moves left into the gap: 359 instead of the
    // usual 404.
    EXPECT_EQ(form->Button_Check->x(), 359);
    ASSERT_TRUE(list->query.Editing());
    EXPECT_EQ(Field("CLIENT_RECORD_ID"), QStringLiteral("C2"));
    EXPECT_EQ(Field("CLIENT_REGION_NAME"), QStringLiteral("华东"));
    EXPECT_EQ(form->focusWidget(), Number());
}

// Mends one fault at a time, so each save gets one step further: first the number, then the start
// date, then the client. The recorder is cleared between saves because each comparison expects
// exactly one message.
TEST_F(EditServiceRecord, SaveChecksRunInOrderWithTheirFocus) {
    Exec("DELETE FROM QX_CLIENT_DEMAND_TABLE");
    Open();
    // From an empty list the new record has no client.
    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_TRUE(list->query.Editing());
    // Blanks alone must count as no number, so the check has to trim or otherwise ignore them.
    Type(Number(), QStringLiteral("   "));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入回访编号"});
    EXPECT_EQ(form->focusWidget(), Number());
    rec->Clear();
    Type(Number(), QStringLiteral("R-100"));
    // The add has filled in a start date, so it must be emptied here to reach the second check.
    Type(form->StartDateBox(), QString());
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入回访时间"});
    EXPECT_EQ(form->focusWidget(), form->StartDateBox());
    rec->Clear();
    Type(form->StartDateBox(), QStringLiteral("2026-10-30"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户"});
    // A refused save keeps the row in edit, so that the user can go on from the typed values, and
    // writes nothing to the table.
    EXPECT_TRUE(list->query.Editing());
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE"), 0);
}

TEST_F(EditServiceRecord, WithoutAStartRowTheRowsStartDateIsChecked) {
    // The start is not configured: its box is unbound and blank, which
    // must not refuse every save.
    SetFields(First(), {{"DEMAND_ID", "回访编号", "T", "1"}, {"DEMAND_TEXT_NOTE", "备注", "T", "21"}});
    list = std::make_unique<RecordList>(First(), &owner);
    Open();
    EXPECT_TRUE(form->StartDateBox()->DataField().isEmpty());
    KeyTo(form.get(), Qt::Key_F5);
    Type(Number(), QStringLiteral("R-200"));
    // The save passes because the check looks at the row's DEMAND_DATE, which the add filled in,
    // and not at the text of the unbound box.
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    EXPECT_EQ(Get("SELECT DEMAND_DATE FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'R-200'"), QStringLiteral("2026-11-02"));
    // A row without a start date is still refused, the box not focused.
    KeyTo(form.get(), Qt::Key_F6);
    // No box is bound to the start date in this configuration, so the test empties the column in
    // the dataset directly.
    list->query.FieldByName("DEMAND_DATE")->Clear();
    KeyTo(form.get(), Qt::Key_F8);
    // The refusal has a different text from the one for a bound start box, and the focus must not
    // go to a box that shows nothing.
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入档案名称"});
    EXPECT_NE(form->focusWidget(), form->StartDateBox());
    list->query.CancelRecord();
}

TEST_F(EditServiceRecord, ADuplicateNumberFocusesTheNumberWhichIsWithdrawnOnClose) {
    Open();
    KeyTo(form.get(), Qt::Key_F5);
    Type(Number(), QStringLiteral("R-002"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户回访编号重复"});
    EXPECT_EQ(form->focusWidget(), Number());
    // Guards the index in the next line, which would be undefined on an empty list of checks.
    ASSERT_FALSE(list->query.CheckData().empty());
    EXPECT_EQ(list->query.CheckData()[0].FocusControl, Number());
    KeyTo(form.get(), Qt::Key_F9);
    form->close();
    // The opener's query keeps its checks after the editor went.
    EXPECT_EQ(list->query.CheckData()[0].FocusControl, nullptr);
    form.reset();
    list->query.AppendRecord();
    list->query.FieldByName("DEMAND_ID")->SetAsString("R-001");
    list->query.FieldByName("CLIENT_RECORD_ID")->SetAsString("C1");
    rec->Clear();
    // Saves through the query with no editor left. The duplicate must still be refused and
    // reported, now without any control to focus.
    RunGuarded(&owner, [this] { list->query.SaveRecord(); });
    EXPECT_EQ(rec->Texts(), QStringList{"客户回访编号重复"});
    list->query.CancelRecord();
}

// Answers the status dialog three times on K1: with the status it already has, by cancelling, and
// with the proposed one. The last answer alone may change the row.
TEST_F(EditServiceRecord, VerifyStoresOnlyAnotherStatus) {
    Open();
    // The same status: nothing stored.
    WhenModal([](QWidget* m) {
        auto* s = qobject_cast<TSetStatusForm*>(m);
        ASSERT_TRUE(s);
        // For an unverified record the dialog proposes the verified status. Index 0 then selects
        // the status the record already has, so confirming it is no change.
        EXPECT_EQ(s->QXComboBox1->currentText(), QStringLiteral("已审核"));
        s->QXComboBox1->setCurrentIndex(0);
        s->Button_ok->click();
    });
    form->Button_Check->click();
    // IFNULL turns a missing verifier into '-', which tells a row that was not touched from one
    // stored with a name.
    EXPECT_EQ(Get("SELECT IFNULL(VERIFY_NAME, '-') FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'"), "-");
    // Cancelled: nothing.
    WhenModal([](QWidget* m) { qobject_cast<TSetStatusForm*>(m)->Button_Close->click(); });
    form->Button_Check->click();
    EXPECT_EQ(Get("SELECT STATUS FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'"), "未审核");
    WhenModal([](QWidget* m) { qobject_cast<TSetStatusForm*>(m)->Button_ok->click(); });
    form->Button_Check->click();
    // Verifier and date are stored together with the new status; neither is entered in the dialog
    // by this test.
    EXPECT_EQ(Get("SELECT STATUS || '|' || VERIFY_NAME || '|' || VERIFY_DATE FROM QX_CLIENT_DEMAND_TABLE WHERE "
                  "DEMAND_RECORD_ID = 'K1'"),
              QStringLiteral("已审核|张三|2026-11-02"));
    EXPECT_EQ(form->Label_Status->text(), QStringLiteral("已审核"));
}

// The order is the point: the edit begins first, then the row changes behind the editor's back,
// and the save must notice that its old values no longer match.
TEST_F(EditServiceRecord, AnotherSeatsChangeIsNotOverwritten) {
    Open();
    KeyTo(form.get(), Qt::Key_F6);
    Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_TEXT_FIELD1 = '别人改的' WHERE DEMAND_RECORD_ID = 'K1'");
    Type(static_cast<QLineEdit*>(form->FieldControl("QXDBEdit_DEMAND_TEXT_FIELD1")), QStringLiteral("我改的"));
    KeyTo(form.get(), Qt::Key_F8);
    // Looks for the message among the recorded ones instead of comparing the whole list, so
    // further messages do not break the test.
    EXPECT_TRUE(rec->Texts().contains(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")))
        << rec->Texts().join(',').toStdString();
    EXPECT_EQ(Get("SELECT DEMAND_TEXT_FIELD1 FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'"),
              QStringLiteral("别人改的"));
    // The test leaves open whether the refused save ends the edit, so it cancels only if one is
    // still pending.
    if (list->query.Editing()) list->query.CancelRecord();
}

// Covers Enter on the boxes with a button. An empty date opens the picker, a filled one lets Enter
// pass, and a pick list opens whether or not it holds a value. Closing a dialog keeps the focus; a
// choice moves it on.
TEST_F(EditServiceRecord, DatesAndPickListsByEnterWhileEditing) {
    SetFields(First(), {{"DEMAND_ID", "回访编号", "T", "1"},
                        {"DEMAND_DATE_TIME", "回访时间", "D", "2"},
                        {"DEMAND_DATE_FIELD1", "下次日期", "D", "3"},
                        {"DEMAND_TEXT_FIELD3", "方式", "DT", "4"},
                        {"DEMAND_TEXT_NOTE", "备注", "T", "21"}});
    Exec("INSERT INTO QX_DEMAND_TEXT_FIELD3_TABLE (DEMAND_TEXT_FIELD3) VALUES ('电话'), ('上门')");
    // Gives the pick-list box a value in advance, so the later steps show that a filled box still
    // opens its list, unlike a filled date.
    Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_TEXT_FIELD3 = '电话'");
    list = std::make_unique<RecordList>(First(), &owner);
    Open();
    auto* date = static_cast<TQXDBComboEdit*>(form->FieldControl("QXDBComboEdit_DEMAND_DATE_FIELD1"));
    auto* pick = static_cast<TQXDBComboEdit*>(form->FieldControl("QXDBComboEdit_DEMAND_TEXT_FIELD3"));
    EXPECT_TRUE(pick->isVisibleTo(form.get()));
    // Browsing: Enter moves on and opens nothing.
    pick->setFocus();
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_NE(form->focusWidget(), pick);
    // Called directly while browsing, the pick function must refuse by its result too, not merely
    // because Enter was not forwarded to it.
    EXPECT_FALSE(form->PickTextFieldValue(3));

    KeyTo(form.get(), Qt::Key_F6);
    date->setFocus();
    WhenModal([](QWidget* m) {
        auto* picker = qobject_cast<TDateForm*>(m);
        ASSERT_TRUE(picker);
        // The box is empty, so the picker starts on the current day. Further down, the start
        // date's picker starts on the date stored in the row.
        EXPECT_EQ(picker->Date(), QDate(2026, 11, 2));
        picker->button_close()->click();
    });
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), date);
    WhenModal([](QWidget* m) {
        auto* picker = qobject_cast<TDateForm*>(m);
        ASSERT_TRUE(picker);
        picker->SetDate(QDate(2026, 12, 24));
        picker->button_ok()->click();
    });
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_EQ(Field("DEMAND_DATE_FIELD1"), QStringLiteral("2026-12-24"));
    EXPECT_NE(form->focusWidget(), date);
    // A filled date lets Enter move on without the picker.
    date->setFocus();
    // No answer is armed for this Enter, so a picker that opened by mistake would find nothing to
    // close it.
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_NE(form->focusWidget(), date);
    // The start date's button too.
    WhenModal([](QWidget* m) {
        auto* picker = qobject_cast<TDateForm*>(m);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Date(), QDate(2026, 10, 1));
        picker->SetDate(QDate(2026, 10, 3));
        picker->button_ok()->click();
    });
    // The button opens the picker although the start date is filled; the rule that a filled date
    // is passed over belongs to Enter.
    form->StartDateBox()->Button()->click();
    EXPECT_EQ(Field("DEMAND_DATE"), QStringLiteral("2026-10-03"));
    // A pick-list box holding a value still opens its list, titled by the row.
    pick->setFocus();
    WhenModal([](QWidget* m) {
        auto* e = qobject_cast<TSelectEditForm*>(m);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->windowTitle().startsWith(QStringLiteral("方式"))) << e->windowTitle().toStdString();
        e->button_close->click();
    });
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), pick);
    WhenModal([](QWidget* m) {
        auto* e = qobject_cast<TSelectEditForm*>(m);
        ASSERT_TRUE(e);
        // Places the list's query on the wanted row, since the OK button takes the row the query
        // stands on.
        ASSERT_TRUE(e->Query->Locate({"DEMAND_TEXT_FIELD3"}, {"上门"}));
        e->button_Ok->click();
    });
    KeyTo(form.get(), Qt::Key_Return);
    EXPECT_NE(form->focusWidget(), pick);
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(Get("SELECT DEMAND_TEXT_FIELD3 || '|' || DEMAND_DATE_FIELD1 || '|' || DEMAND_DATE FROM "
                  "QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'"),
              QStringLiteral("上门|2026-12-24|2026-10-03"));
}

TEST_F(EditServiceRecord, WithoutRightsOnlyBrowsingAndTheClientViewRemain) {
    Open(First(), false);
    for (QPushButton* b : {form->Button_add, form->button_edit, form->button_delete, form->Button_Check})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The keys are tried besides the disabled buttons, because a shortcut could reach the same
    // action by another way.
    KeyTo(form.get(), Qt::Key_F5);
    KeyTo(form.get(), Qt::Key_F6);
    EXPECT_FALSE(list->query.Editing());
    // No client-field query was handed: the editor opens its own for the view.
    QString shown;
    bool withFields = false;
    // Capturing locals by reference works here because the click below does not return before the
    // dialog has ended.
    WhenModal([&](QWidget* m) {
        // The object name is taken before the cast, so if another window comes up the failed
        // comparison tells which one.
        shown = m->objectName();
        auto* view = qobject_cast<TShowClientForm*>(m);
        withFields = view && view->FieldQuery && view->FieldQuery->Active();
    });
    form->Button_Client->click();
    EXPECT_EQ(shown, QStringLiteral("ShowClientForm"));
    EXPECT_TRUE(withFields);
    EXPECT_TRUE(form->Button_Client->isEnabled());
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
}

// Goes twice through the search form and the client list behind it, first leaving without a choice
// and then confirming C2. The button must be usable again after either way out.
TEST_F(EditServiceRecord, TheClientChooserWritesTheChosenClientOrNothing) {
    Open();
    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_EQ(Field("CLIENT_RECORD_ID"), QStringLiteral("C1"));
    // Closed without a choice: the row keeps its client.
    WhenModalOf<TQXFindForm>([](TQXFindForm* f) {
        f->AllDataButton->click();
        // The handler for the second window is armed inside the first one's. It waits by type, so
        // a search form that is still closing is not taken for the client list.
        WhenModalOf<TSelectClientForm>([](TSelectClientForm* c) { c->button_close->click(); });
    });
    form->Button_Client->click();
    EXPECT_EQ(Field("CLIENT_RECORD_ID"), QStringLiteral("C1"));
    EXPECT_TRUE(form->Button_Client->isEnabled());
    // Confirmed: the eight client columns and the header follow the choice.
    WhenModalOf<TQXFindForm>([](TQXFindForm* f) {
        f->AllDataButton->click();
        WhenModalOf<TSelectClientForm>([](TSelectClientForm* c) {
            ASSERT_TRUE(c->Query->Locate({"CLIENT_RECORD_ID"}, {"C2"}));
            c->button_Ok->click();
        });
    });
    form->Button_Client->click();
    // The columns are joined into one value, so a chooser that copies some of them and leaves the
    // rest of the old client is caught in one comparison.
    EXPECT_EQ(Field("CLIENT_RECORD_ID") + '|' + Field("CLIENT_ID") + '|' + Field("CLIENT_NAME") + '|' +
                  Field("CLIENT_RELATION_NAME") + '|' + Field("CLIENT_PHONE") + '|' + Field("CLIENT_ADD") + '|' +
                  Field("CLIENT_REGION_ID") + '|' + Field("CLIENT_REGION_NAME"),
              QStringLiteral("C2|A002|乙公司|李经理|010-2|长安街2号|R1|华东"));
    EXPECT_EQ(form->HeaderText(), QStringLiteral("客户编号:A002  客户名称:乙公司  客户区域:华东"));
    EXPECT_TRUE(form->Button_Client->isEnabled());
    KeyTo(form.get(), Qt::Key_F9);
}

TEST_F(EditServiceRecord, TheClientButtonOnAnEmptyListSaysSo) {
    Exec("DELETE FROM QX_CLIENT_DEMAND_TABLE");
    // The title is set before the window opens. Both the caption and the message for the empty
    // list are built from it, so neither may contain a fixed name.
    RunContext.FirstKindTitle = QStringLiteral("售后回访");
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("售后回访资料录入编辑窗口"));
    form->Button_Client->click();
    EXPECT_EQ(rec->Texts(), QStringList{"没有售后回访记录"});
}

TEST_F(EditServiceRecord, TheSecondKindRunsTheSameEditorOverItsProfile) {
    const TRecordKindProfile& second = SecondKindProfile();
    RecordKind::SeedFieldTable(second);
    AddRecord(second, "T1", "C1", "TS-1");
    Open(second);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户投诉资料录入编辑窗口"));
    EXPECT_EQ(form->SlotLabel(1)->text(), QStringLiteral("投诉编号"));
    // The box ends at 465 + 336 = 801, the same right edge as the full-width boxes of the first
    // kind at 63 + 738.
    EXPECT_EQ(form->FieldControl("QXDBEdit_TRUCK_TEXT_FIELD1")->geometry(), QRect(465, 10, 336, 20));
    KeyTo(form.get(), Qt::Key_F5);
    Type(Number(), QStringLiteral("TS-2"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(',').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID || '|' || TRUCK_DATE FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'TS-2'"),
              QStringLiteral("C1|2026-11-02"));
    // The second add takes a number that exists since the setup, which shows that the duplicate
    // check works on this kind's table and reports with this kind's title.
    KeyTo(form.get(), Qt::Key_F5);
    Type(Number(), QStringLiteral("TS-1"));
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户投诉编号重复"});
    KeyTo(form.get(), Qt::Key_F9);
}
