// The gift register and its editor: the first search (cancelled: an empty
// list, no sort question), the region of the tree in every build, the
// status command (one write, a failure leaves the row as stored), the
// frozen "已赠送" records, adding through the editor, and printing the
// register through its installation template.
#include "CareTestSupport.h"
#include "ChooserPreview.h"

#include "care/ClientGiftFormUnit.h"
#include "care/GiftEntryUnit.h"
#include "care/GiftRules.h"
#include "care/SelectClientGiftShowEditFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Fixture with two gifts that differ in region, date and status. By date 202600000002 comes first,
// by number 202600000001 does, so the listed order shows which sort was used. The windows that
// open during a call are answered by functions set up before that call.
class GiftRegister : public CareTest {
protected:
    GiftRegister() {
        GrantProgram("客户服务管理", "客户礼品赠送管理", "是是是是是是是");
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
             "('R1', 'G001', '东区', '1'), ('R11', 'R1', '东一区', '1'), ('R2', 'G001', '西区', '2')");
        AddClient("K1", "0001", "甲公司");
        AddClient("K2", "0002", "乙公司");
        // K1 goes to R11, which lies below R1, and K2 to the separate region R2. R1 has no client
        // of its own, so whatever it lists must come from below it.
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R11' WHERE CLIENT_RECORD_ID = 'K1'");
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R2' WHERE CLIENT_RECORD_ID = 'K2'");
        AddGift("202600000001", "K1", "2026-01-05", "未赠送");
        AddGift("202600000002", "K2", "2026-01-04", "已赠送");
    }
    // Every gift gets price 3, number 2 and the matching value 6, and its verification fields stay
    // empty.
    void AddGift(const QString& id, const QString& client, const QString& date, const QString& status) {
        Exec("INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_PRICE, "
             "GIFT_NUMBER, GIFT_MONEY, STATUS) VALUES (?, ?, ?, '茶叶', 3, 2, 6, ?)",
             {id, client, date, status});
    }
    // Looks the search window up on each call, so `form` must be set by the time it is called.
    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    // The first search answered by the all-data button (then the sort
    // question by `option`), or cancelled.
    void Open(bool allData, int option = 1, TOffered* seen = nullptr) {
        // Only a confirmed search goes on to the sort question, so no answer is prepared for a
        // cancelled one.
        if (allData) AnswerChoice(option, seen);
        form.reset(TForm::Create<TClientGiftForm>());
        // Queued before show(), because the first search opens from there and the click has to
        // arrive while it waits. The window is looked up when the timer fires, after `form` has
        // been assigned.
        QTimer::singleShot(0, [this, allData] {
            (void)QTest::qWaitForWindowExposed(Find());
            if (allData) Find()->AllDataButton->click();
            else Find()->CloseButton->click();
        });
        form->show();
    }
    // Repeats the search from the open register, answering in the same way as Open: first the
    // all-data button, then the sort question.
    void SearchAll(int option) {
        AnswerChoice(option);
        QTimer::singleShot(0, [this] {
            (void)QTest::qWaitForWindowExposed(Find());
            Find()->AllDataButton->click();
        });
        form->button_findClick();
    }
    QStringList Ids() { return ColumnValues(form->Query, "GIFT_ID"); }
    // Prepares the answer to the next status dialog. The choice is queued so that it is made once
    // the dialog is running, and tying the timer to the dialog drops it if the dialog goes first.
    void AnswerStatus(const QString& status) {
        form->OnStatusDialog = [status](TSetStatusForm* d) {
            QTimer::singleShot(0, d, [d, status] {
                // A status that is not in the list gives index -1, which clears the selection.
                d->QXComboBox1->setCurrentIndex(d->QXComboBox1->findText(status));
                d->Button_ok->click();
            });
        };
    }
    // Reads the stored row from the database and not the form's copy of it. A column name cannot
    // be bound as a parameter, so it is put into the text; the id is bound.
    QString Column(const QString& id, const QString& column) {
        return Get(QString("SELECT %1 FROM QX_CLIENT_GIFT_TABLE WHERE GIFT_ID = ?").arg(column), {id});
    }

    std::unique_ptr<TClientGiftForm> form;
};

}  // namespace

TEST_F(GiftRegister, ACancelledFirstSearchOpensEmptyAndTheNextSearchAsksTheOrder) {
    Open(false);
    // Cancelling still opens the query, with no rows, so the commands of the window have a dataset
    // to work on.
    ASSERT_TRUE(form->Query->Active());
    EXPECT_TRUE(form->Query->IsEmpty());
    EXPECT_EQ(form->QX3DLabel1->text(), "");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    // The confirmed search asks for the order: the five entries over
    // existing columns; entry 2 sorts by number.
    TOffered seen;
    // The question is answered while the click below is running, so both the answer and the queued
    // click must be in place before it.
    AnswerChoice(2, &seen);
    QTimer::singleShot(0, [this] {
        (void)QTest::qWaitForWindowExposed(Find());
        Find()->AllDataButton->click();
    });
    form->button_findClick();
    EXPECT_EQ(seen.caption, "排序方式选择");
    EXPECT_EQ(seen.items,
              (QStringList{"按赠送日期排序", "按赠送编号排序", "按礼品名称排序", "按赠送数量排序", "按礼品价值排序"}));
    // Number order. By date the two gifts would stand the other way round.
    EXPECT_EQ(Ids(), (QStringList{"202600000001", "202600000002"}));
    EXPECT_TRUE(form->QX3DLabel1->text().startsWith("查找条件：")) << form->QX3DLabel1->text().toStdString();
    form->Query->First();
    // The region name is that of the client's own region R11, not of R1 above it.
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString(), "东一区");
}

TEST_F(GiftRegister, EveryBuildListsTheSelectedRegionAndTheRegionsBelowIt) {
    Open(true, 1);
    // Entry 1 sorts by date: 2026-01-04 comes before 2026-01-05.
    EXPECT_EQ(Ids(), (QStringList{"202600000002", "202600000001"}));
    SelectNode(form->TreeView1, "R1");
    EXPECT_EQ(form->SelectedRegion, "R1");
    // The gift belongs to a client in R11, so it shows that the regions below R1 are included.
    EXPECT_EQ(Ids(), QStringList{"202600000001"});
    // A new search under the same region keeps to it.
    SearchAll(1);
    EXPECT_EQ(Ids(), QStringList{"202600000001"});
    SelectNode(form->TreeView1, "R2");
    EXPECT_EQ(Ids(), QStringList{"202600000002"});
    SelectNode(form->TreeView1, "G001");
    EXPECT_EQ(Ids().size(), 2);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The grid shows the columns in the order the statement returns them: the
// register's order, the status first and the related client columns
// hidden.
TEST_F(GiftRegister, TheColumnsStandInTheRegistersOrder) {
    Open(true, 1);
    EXPECT_EQ(ShownCaptions(form->DBGrid1),
              (QStringList{"状态", "赠送编号", "赠送日期", "客户编号", "客户名称", "礼品名称", "礼品单价", "赠送数量",
                           "礼品价值", "经办人员", "备注", "审核人员", "审核日期", "建档人员", "建档日期", "修改人员",
                           "修改日期"}));
    // The region is hidden in the grid but still read: the first row is the gift of K2, who is in
    // R2.
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_ID")->AsString(), "R2");
}

TEST_F(GiftRegister, StatusWritesOnceAndAFailedWriteLeavesTheRowAsStored) {
    Open(true, 1);
    form->Query->First();  // 202600000002, given
    ASSERT_EQ(form->Query->FieldByName("GIFT_ID")->AsString(), "202600000002");
    // The same status writes nothing.
    AnswerStatus("已赠送");
    form->button_check->trigger();
    // Verification fields that are still empty show that choosing the current status did not write
    // at all.
    EXPECT_EQ(Column("202600000002", "VERIFY_DATE"), "");
    // A given record is frozen: delete is refused, the row stays.
    rec->Clear();
    form->button_delete->trigger();
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_GIFT_TABLE WHERE GIFT_ID = '202600000002'"), "1");
    // Exactly one message, so the refusal neither passes silently nor is reported twice.
    EXPECT_EQ(rec->Texts().size(), 1) << rec->Texts().join('|').toStdString();
    // Set back, it records who and when.
    AnswerStatus("未赠送");
    // The freeze covers editing and deleting. The status command itself must still work on a given
    // record, or it could never be set back.
    form->button_check->trigger();
    EXPECT_EQ(Column("202600000002", "STATUS"), "未赠送");
    EXPECT_EQ(Column("202600000002", "VERIFY_NAME"), "张三");
    EXPECT_EQ(Column("202600000002", "VERIFY_DATE"), "2026-01-31");

    // A refused write on a record never verified: the row as stored (no
    // date written back), one message.
    Exec("CREATE TRIGGER refuse_given BEFORE UPDATE OF STATUS ON QX_CLIENT_GIFT_TABLE WHEN NEW.STATUS = '已赠送' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger aborts every update that sets STATUS to 已赠送, so the write fails in the database
    // itself. The last row by date is 202600000001, which is not given yet and has no verification
    // data.
    form->Query->Last();
    ASSERT_EQ(form->Query->FieldByName("GIFT_ID")->AsString(), "202600000001");
    rec->Clear();
    AnswerStatus("已赠送");
    form->button_check->trigger();
    // The window's own copy must return to the stored status, and the row must not stay in
    // editing, or a later save would try the refused change again.
    EXPECT_EQ(form->Query->FieldByName("STATUS")->AsString(), "未赠送");
    EXPECT_FALSE(form->Query->Editing());
    EXPECT_EQ(Column("202600000001", "STATUS"), "未赠送");
    EXPECT_EQ(Column("202600000001", "VERIFY_NAME"), "");
    // An empty stored date shows that undoing the change did not put a date in its place.
    EXPECT_EQ(Column("202600000001", "VERIFY_DATE"), "");
    EXPECT_EQ(rec->Texts().size(), 1) << rec->Texts().join('|').toStdString();
    // The full write statements are back for the editor.
    EXPECT_EQ(form->Query->UpdateObject(), form->UpdateSQL1);
}

TEST_F(GiftRegister, AddingInTheEditorTakesTheCurrentClientOrRefusesWithoutOne) {
    Open(true, 1);
    // The new record takes its client from the current row, so the row is chosen before adding.
    form->Query->Last();  // 202600000001 of 甲公司
    bool ran = false;
    // The hook runs before the editor is shown and prepares the steps to take in it. `ran` proves
    // that they were reached; without it a skipped editor would skip its checks unnoticed.
    form->OnEditor = [&](TSelectClientGiftShowEditForm*) {
        WhenShown<TSelectClientGiftShowEditForm>(
            [&](TSelectClientGiftShowEditForm* e) {
                ran = true;
                ASSERT_TRUE(e->DataSet->Editing());
                EXPECT_EQ(e->Label_ClientId->text(), "0001");
                EXPECT_EQ(e->Label_ClientName->text(), "甲公司");
                EXPECT_EQ(e->Button_Client->text(), "客户选择");
                // Numbering off: the number box first, and it is required.
                EXPECT_TRUE(e->Entry->QXDBEdit1->hasFocus() || QApplication::focusWidget() == nullptr);
                // QApplication reports no focus widget when none of its windows is active, so that
                // state is accepted as well.
                rec->Clear();
                e->button_save->click();
                EXPECT_EQ(rec->Texts(), QStringList{"必须输入赠送编号"});
                // The refused save left the record in editing, so the missing values are entered
                // in the same edit.
                e->DataSet->FieldByName("GIFT_ID")->SetAsString("202600000009");
                e->DataSet->FieldByName("GIFT_NAME")->SetAsString("O'Brien 100%");
                e->button_save->click();
                EXPECT_FALSE(e->DataSet->Editing()) << rec->Texts().join('|').toStdString();
            },
            [](TSelectClientGiftShowEditForm* e) {
                // A failed ASSERT can leave the steps early with the edit open, so it is cancelled
                // before the editor is closed.
                if (e->DataSet->Editing()) e->button_cancel->click();
                e->button_close->click();
            });
    };
    form->button_add->trigger();
    EXPECT_TRUE(ran);
    // The steps entered neither client nor status; both come from the way the record was started.
    EXPECT_EQ(Column("202600000009", "CLIENT_RECORD_ID"), "K1");
    EXPECT_EQ(Column("202600000009", "GIFT_NAME"), "O'Brien 100%");
    EXPECT_EQ(Column("202600000009", "STATUS"), "未赠送");
    // The new gift is listed without another search.
    EXPECT_TRUE(Ids().contains("202600000009"));
    EXPECT_TRUE(form->button_edit->isEnabled());
}

TEST_F(GiftRegister, AddingOnAnEmptyRegisterNeedsAClient) {
    // The cancelled search leaves no current row to take a client from.
    Open(false);
    bool ran = false;
    form->OnEditor = [&](TSelectClientGiftShowEditForm*) {
        WhenShown<TSelectClientGiftShowEditForm>(
            [&](TSelectClientGiftShowEditForm* e) {
                ran = true;
                ASSERT_TRUE(e->DataSet->Editing());
                EXPECT_EQ(e->Label_ClientId->text(), "");
                // The number is filled in, so that it cannot be what the save complains about.
                e->DataSet->FieldByName("GIFT_ID")->SetAsString("202600000009");
                rec->Clear();
                e->button_save->click();
                EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户"});
                EXPECT_TRUE(e->DataSet->Editing());
            },
            [](TSelectClientGiftShowEditForm* e) {
                if (e->DataSet->Editing()) e->button_cancel->click();
                e->button_close->click();
            });
    };
    form->button_add->trigger();
    EXPECT_TRUE(ran);
    // Just the two gifts of the fixture: the refused record was cancelled and never stored.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_GIFT_TABLE"), "2");
}

TEST_F(GiftRegister, F3ClosesTheEditorWhileBrowsing) {
    Open(true, 1);
    bool ran = false;
    form->OnEditor = [&](TSelectClientGiftShowEditForm*) {
        WhenShown<TSelectClientGiftShowEditForm>(
            [&](TSelectClientGiftShowEditForm* e) {
                ran = true;
                EXPECT_FALSE(e->button_Ok->isVisible());
                KeyTo(e, Qt::Key_F3);
                // Checked right after the key, before the closing function presses the close
                // button, so F3 alone has closed the editor.
                EXPECT_FALSE(e->isVisible());
            },
            [](TSelectClientGiftShowEditForm* e) { e->button_close->click(); });
    };
    form->button_edit->trigger();
    EXPECT_TRUE(ran);
}

TEST_F(GiftRegister, TheInstalledTemplatePreviewsTheRegistersRecords) {
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000016', 'ClientGiftForm', '礼品赠送资料', 'M')");
    // The name is built from the client key, giving 李K1 and 李K2, so the end of each printed line
    // shows which record it came from.
    Exec("UPDATE QX_CLIENT_GIFT_TABLE SET GIFT_EMPLOYEE_NAME = '李' || CLIENT_RECORD_ID");
    // The second gift gets a name, number and value of its own, so a mixed-up row or column shows
    // in the printed text.
    Exec("UPDATE QX_CLIENT_GIFT_TABLE SET GIFT_NAME = '花篮', GIFT_NUMBER = 5, GIFT_MONEY = 15 "
         "WHERE GIFT_ID = '202600000002'");
    Open(true, 1);
    ASSERT_EQ(Ids(), (QStringList{"202600000002", "202600000001"}));
    const QList<QStringList> pages =
        PreviewThroughChooser(QStringLiteral("礼品赠送资料"), [this] { form->button_printClick(); });

    // One numbered line per gift in the register's order, between the heads
    // and the page number.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].mid(0, 3),
              (QStringList{"礼品赠送资料", "示例公司|打印日期:|" + today.toString("yyyy-MM-dd"),
                           "序号|状态|赠送编号|赠送日期|客户名称|礼品名称|赠送数量|礼品价值|经办人员"}));
    ASSERT_EQ(pages[0].size(), 6) << pages[0].join('\n').toStdString();
    // The beginning and the end are compared separately, which leaves open how many decimals
    // follow the value.
    EXPECT_TRUE(pages[0][3].startsWith("1|已赠送|202600000002|2026-01-04|乙公司|花篮|5|15")) << pages[0][3].toStdString();
    EXPECT_TRUE(pages[0][3].endsWith("|李K2")) << pages[0][3].toStdString();
    EXPECT_TRUE(pages[0][4].startsWith("2|未赠送|202600000001|2026-01-05|甲公司|茶叶|2|6")) << pages[0][4].toStdString();
    EXPECT_TRUE(pages[0][4].endsWith("|李K1")) << pages[0][4].toStdString();
    EXPECT_EQ(pages[0][5], "第 1/1 页");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The strip below the grid keeps its two buttons side by side and centred
// whatever its width, the odd pixel to the right.
TEST_F(GiftRegister, TheStripKeepsItsButtonsCentred) {
    Open(false);
    for (int width : {600, 601, 1000}) {
        form->Panel_Bottom->resize(width, 26);
        // Positions are taken relative to the panel, whatever widget lies between it and the
        // buttons.
        const QPoint first = form->SpeedButton1->mapTo(form->Panel_Bottom, QPoint());
        const QPoint second = form->SpeedButton2->mapTo(form->Panel_Bottom, QPoint());
        // The pair is 280 wide: the second button starts 143 after the first and is 137 wide,
        // which leaves a gap of 6. At width 601, (601 - 280) / 2 = 160 by whole division, so 160
        // pixels stay on the left and 161 on the right.
        EXPECT_EQ(first, QPoint((width - 280) / 2, 2)) << width;
        EXPECT_EQ(second, first + QPoint(143, 0)) << width;
        // The buttons keep their size at every width; only their position changes.
        EXPECT_EQ(form->SpeedButton2->size(), QSize(137, 22));
    }
}
