// The reminder list window: periods by the clock, the search and its
// all-data choice, re-classifying, deleting and the own-record rule, the
// editor opened by double click, and the client of a reminder.
#include "CareTestSupport.h"

#include "XlsxReadBack.h"
#include "care/ClientAwakeFormUnit.h"
#include "core/QXExcelUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "care/EditRoomAwakeFormUnit.h"
#include "care/ReminderEntryUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Each test builds the list window through Open, drives it by its buttons, keys and tree, and
// checks two sides: Ids gives what the window lists, Column what the table holds. Calls that open
// a dialog return only when it closes, so the answer is always arranged before the click that
// needs it, by a hook on the form or a queued timer.
class ReminderList : public CareTest {
protected:
    // The condition, the node and the caption flag must be set before show(), because the first
    // listing already uses them. The form stays owned by the fixture, so the returned pointer dies
    // with the next Open or the end of the test.
    TClientAwakeForm* Open(const TSqlCondition& condition = {}, int node = 0, bool validCaption = false) {
        form.reset(TForm::Create<TClientAwakeForm>());
        form->FindCondition = condition;
        form->StartNodeIndex = node;
        form->ShowValidOnlyCaption = validCaption;
        form->show();
        return form.get();
    }
    // The ids come in the order of the query, so comparing them checks the sorting as well as the
    // choice of rows.
    QStringList Ids() { return ColumnValues(form->Query, "AWAKE_ID"); }
    // A node number is the position of its top-level item in the tree. Making it current is what
    // rebuilds the list, so a row added by a test shows up after moving to another node.
    void Node(int node) { form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(node)); }
    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    // Answers the status dialog with `status` ("" closes it).
    void AnswerStatus(const QString& status) {
        // The hook stays on the form until the next AnswerStatus or Open, and therefore holds its
        // own copy of the status. The timer lets the dialog come up first, and with the dialog as
        // its context it cannot fire after the dialog is gone.
        form->OnStatusDialog = [status](TSetStatusForm* d) {
            QTimer::singleShot(0, d, [d, status] {
                if (status.isEmpty()) return d->reject();
                // The text must be one of the entries: findText gives -1 for an unknown one, which
                // would leave nothing selected.
                d->QXComboBox1->setCurrentIndex(d->QXComboBox1->findText(status));
                d->Button_ok->click();
            });
        };
    }

    std::unique_ptr<TClientAwakeForm> form;
};

}  // namespace

TEST_F(ReminderList, PeriodsListByTheClockAtEachRebuild) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-31", "今天");
    AddReminder("2026000002", "CLIENT_RECORD_ID", "2025-06-01", "很久以前", "作废提醒");
    AddReminder("2026000003", "CLIENT_RECORD_ID", "2026-02-01", "明天");
    AddReminder("2026000004", "CLIENT_RECORD_ID", "2026-02-28", "二月底");
    AddReminder("2026000005", "CLIENT_RECORD_ID", "2026-03-01", "三月");
    Open();
    EXPECT_EQ(form->CurrentNode(), 0);
    // Due: every earlier date however old, void ones too, by date.
    EXPECT_EQ(Ids(), (QStringList{"2026000002", "2026000001"}));
    // Node 8 on 31 January runs from 1 to 28 February, so it drops both the row of the 31st and
    // the one of 1 March. Node 10 lists every row by date, which puts number 2026000002 of 2025
    // first.
    const struct {
        int node;
        QStringList ids;
    } cases[] = {{1, {"2026000001"}},
                 {2, {"2026000003"}},
                 {8, {"2026000003", "2026000004"}},
                 {10, {"2026000002", "2026000001", "2026000003", "2026000004", "2026000005"}}};
    for (const auto& c : cases) {
        Node(c.node);
        EXPECT_EQ(Ids(), c.ids) << c.node;
    }
    // Midnight passes with the window open: the next rebuild takes the new day.
    SetToday(QDate(2026, 2, 1), QTime(0, 0, 1));
    // The loop ended on node 10, so this is a real change of node. The same node 1 gave 2026000001
    // a moment ago; with the clock on 1 February it gives the row of that day.
    Node(1);
    EXPECT_EQ(Ids(), QStringList{"2026000003"});
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ReminderList, TheStartUpConditionGoesWithTheAllDataChoiceAndStaysOnCancel) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "有效");
    AddReminder("2026000002", "CLIENT_RECORD_ID", "2026-01-06", "作废", "作废提醒");
    // Both rows lie in January and so in node 7; only the condition keeps the void one out.
    Open({"STATUS = '有效提醒'", {}}, 7, true);
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "本月事务");
    EXPECT_EQ(Ids(), QStringList{"2026000001"});
    EXPECT_EQ(form->QX3DLabel1->text(), "查找条件：状态 等于 有效提醒");
    // Cancel keeps the condition.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(Find());
        Find()->CloseButton->click();
    });
    // The click returns only after the find window has been answered, so the timer above has to be
    // queued first.
    form->button_findClick();
    EXPECT_EQ(Ids(), QStringList{"2026000001"});
    // The all-data button drops it.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(Find());
        Find()->AllDataButton->click();
    });
    form->button_findClick();
    // The node is still the current month, so the void row comes back because the stored condition
    // itself is empty, not because the period changed.
    EXPECT_TRUE(form->FindCondition.empty());
    EXPECT_EQ(Ids(), (QStringList{"2026000001", "2026000002"}));
    // A search with a quote and a percent sign finds them as text.
    AddReminder("2026000003", "CLIENT_RECORD_ID", "2026-01-07", "O'Brien 100%");
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(Find());
        Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText("提醒内容"));
        Find()->ComboBox2->setCurrentIndex(Find()->ComboBox2->findText("等于"));
        // Both edits get the same text, so the value searched for does not depend on which of them
        // serves the chosen field.
        Find()->DateEdit->setText("O'Brien 100%");
        Find()->TextEdit->setText("O'Brien 100%");
        Find()->DownButton->click();
        Find()->SureButton->click();
    });
    form->button_findClick();
    EXPECT_EQ(Ids(), QStringList{"2026000003"}) << rec->Texts().join('|').toStdString();
    EXPECT_TRUE(form->QX3DLabel1->text().startsWith("查找条件："));
}

TEST_F(ReminderList, TheSameStatusWritesNothingAnotherIsVerified) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "甲");
    Open();
    // The dialog is confirmed with the status the row already has. The empty verify columns are
    // the proof that nothing was written.
    AnswerStatus("有效提醒");
    form->button_check->trigger();
    EXPECT_EQ(Column("2026000001", "VERIFY_NAME"), "");
    EXPECT_EQ(Column("2026000001", "VERIFY_DATE"), "");
    // An empty status makes the hook reject the dialog, which must leave the row as it is.
    AnswerStatus("");
    form->button_check->trigger();
    EXPECT_EQ(Column("2026000001", "STATUS"), "有效提醒");
    AnswerStatus("作废提醒");
    form->button_check->trigger();
    EXPECT_EQ(Column("2026000001", "STATUS"), "作废提醒");
    EXPECT_EQ(Column("2026000001", "VERIFY_NAME"), "张三");
    EXPECT_EQ(Column("2026000001", "VERIFY_DATE"), "2026-01-31");
    // Either status stays editable: back again.
    AnswerStatus("有效提醒");
    // This second change runs without reopening the window, so the query must hold the row as it
    // was just written. A stale copy would bring the concurrent-change message instead of an empty
    // record.
    form->button_check->trigger();
    EXPECT_EQ(Column("2026000001", "STATUS"), "有效提醒");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ReminderList, AnotherUsersReminderOpensToReadButRefusesChanges) {
    // The last flag is 否, which takes away the manage right that the messages below name.
    Grant("是是是是是是否");
    // A long creator name that shares its first ten characters with ours.
    RunContext.UserName = "ABCDEFGHIJKLMNOPQRST";
    // The creator differs from the user in the twentieth character only, T against X, so a
    // comparison of shortened names would take the reminder for his own.
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "别人的", "有效提醒", "ABCDEFGHIJKLMNOPQRSX");
    Open();
    AnswerStatus("作废提醒");
    form->button_check->trigger();
    form->button_edit->trigger();
    // A yes is waiting for any confirmation, so the row would be gone if the delete got that far.
    // It has to be refused before that.
    rec->answers = {true};
    form->button_delete->trigger();
    EXPECT_EQ(rec->Texts(), (QStringList{"您没有管理权限，不能修改其他用户录入的事务提醒资料",
                                         "您没有管理权限，不能修改其他用户录入的事务提醒资料",
                                         "您没有管理权限，不能删除其他用户录入的事务提醒资料"}));
    EXPECT_EQ(Column("2026000001", "STATUS"), "有效提醒");
    rec->Clear();
    // A double click reads it; the editor's changes refuse the same way.
    bool opened = false;
    // The timer works inside the open editor and closes it at the end; without that close the
    // double click below would not return.
    form->OnEditor = [&](TEditRoomAwakeForm* e) {
        QTimer::singleShot(0, e, [&, e] {
            opened = true;
            EXPECT_EQ(e->Entry->QXDBComboEdit15->text(), "别人的");
            e->button_edit->click();
            EXPECT_FALSE(e->DataSet->Editing());
            e->button_delete->click();
            e->button_close->click();
        });
    };
    form->DBGrid1DblClick();
    EXPECT_TRUE(opened);
    EXPECT_EQ(rec->Texts(), (QStringList{"您没有管理权限，不能修改其他用户录入的事务提醒资料",
                                         "您没有管理权限，不能删除其他用户录入的事务提醒资料"}));
    // Neither the list's delete nor the editor's removed the row.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"), "1");
    // His own reminder, the name kept whole, he may change.
    rec->Clear();
    AddReminder("2026000002", "CLIENT_RECORD_ID", "2026-01-06", "我的", "有效提醒", "ABCDEFGHIJKLMNOPQRST");
    // Changing the node fetches the new row. It is dated a day after the other one and sorts
    // behind it, so Last() puts the status change on his own reminder.
    Node(10);
    form->Query->Last();
    AnswerStatus("作废提醒");
    form->button_check->trigger();
    EXPECT_EQ(Column("2026000002", "STATUS"), "作废提醒");
    EXPECT_EQ(Column("2026000002", "VERIFY_NAME"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ReminderList, TheClientButtonNeedsARemindersClient) {
    Open();
    // The table is empty here, which gives the first message. The row added next holds the text
    // CLIENT_RECORD_ID in its client column, the mark of a reminder without a client, and gives
    // the second.
    form->SpeedButton1->click();
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "无客户");
    Node(10);
    form->SpeedButton1->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有事务提醒记录", "该事务提醒记录没有指定客户"}));
    // The button refuses by message and is not greyed out, even with no client to show.
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
}

// Another seat changed the reminder after this one read it: the status
// change is refused with the concurrent-change message and the row stays
// as the other seat left it.
TEST_F(ReminderList, AStatusChangeOverAnotherSeatsChangeIsRefused) {
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "甲");
    Open();
    // The window still holds the row as read before this update. The clash lies in NOTE, a column
    // the status change does not touch, so the whole row counts and not just the status.
    Exec("UPDATE QX_CLIENT_AWAKE_TABLE SET NOTE = '别的座位改的' WHERE AWAKE_ID = '2026000001'");
    AnswerStatus("作废提醒");
    form->button_check->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"});
    EXPECT_EQ(Column("2026000001", "STATUS"), "有效提醒");
    EXPECT_EQ(Column("2026000001", "NOTE"), "别的座位改的");
    EXPECT_EQ(Column("2026000001", "VERIFY_NAME"), "");
    // A refused change must also leave the edit state, or the query would stay stuck on the failed
    // row.
    EXPECT_FALSE(form->Query->Editing());
}

// F5 opens the editor with a new reminder, F11 the preview, whose export
// writes the seven columns of the list.
TEST_F(ReminderList, TheFunctionKeysAddAndPrintAndTheExportHasSevenColumns) {
    QTemporaryDir out;
    RunContext.TempFolder = out.path();
    QStringList opened;
    // The opener only notes the path, so no spreadsheet program starts and the file can be read
    // back below.
    auto previous = SetSpreadsheetOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    AddReminder("2026000001", "CLIENT_RECORD_ID", "2026-01-05", "O'Brien 100%", "作废提醒", "张三", "已处理");
    Open();
    bool appended = false;
    form->OnEditor = [&](TEditRoomAwakeForm* e) {
        QTimer::singleShot(0, e, [&, e] {
            // The number is one above the only stored reminder, 2026000001. It is read while the
            // new row is still being edited, as the cancel then drops it.
            appended = e->DataSet->Editing() && e->DataSet->FieldByName("AWAKE_ID")->AsString() == "2026000002";
            e->button_cancel->click();
            e->button_close->click();
        });
    };
    KeyTo(form.get(), Qt::Key_F5);
    EXPECT_TRUE(appended);
    QStringList header;
    WhenPreviewed([&](TPrevForm* p) {
        EXPECT_EQ(p->Document()->PageCount(), 1);
        p->btnExcel->trigger();
    });
    KeyTo(form.get(), Qt::Key_F11);
    // The old opener goes back before the first ASSERT: a failed one leaves the test at once, and
    // the replacement refers to a local list.
    SetSpreadsheetOpener(std::move(previous));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), "事务提醒资料");
    const auto cells = SheetCells(opened[0]);
    QStringList titles, values;
    // Row 1 of the sheet holds the titles and row 2 the only reminder.
    for (QChar col = 'A'; col <= 'G'; col = QChar(col.unicode() + 1)) {
        titles << cells.value(QString(col) + "1").value;
        values << cells.value(QString(col) + "2").value;
    }
    EXPECT_EQ(titles, (QStringList{"状态", "提醒编号", "提醒日期", "提醒内容", "处理结果", "提醒人员", "备注"}));
    // Only the first six values are compared; the note in column G is left open.
    EXPECT_EQ(values.mid(0, 6), (QStringList{"作废提醒", "2026000001", "2026-01-05", "O'Brien 100%", "已处理", "李四"}));
    EXPECT_EQ(cells.value("H1").value, "");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

// The strip below the grid keeps "相关客户资料" centred whatever its width.
TEST_F(ReminderList, TheStripKeepsItsButtonCentred) {
    Open();
    for (int width : {600, 601}) {
        form->Panel_Bottom->resize(width, 26);
        // The division drops the half pixel: width 600 gives (600 - 137) / 2 = 231, and 601 gives
        // 232. The button is 22 high in a strip of 26, hence 2 from the top.
        EXPECT_EQ(form->SpeedButton1->mapTo(form->Panel_Bottom, QPoint()), QPoint((width - 137) / 2, 2)) << width;
        EXPECT_EQ(form->SpeedButton1->size(), QSize(137, 22));
    }
}
