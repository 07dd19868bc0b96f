/*
 * Drives the pop-up edit and pick windows, the statistics window, the status choice, the error
 * message window and the page control with keys, clicks and direct calls, then checks results,
 * button states and prompts. Prompts land in a ScopedRecorder, so a refusal is tested by its exact
 * text. The PopUps tests start from a table of three rows and a list window whose query the edit
 * pop-up borrows. Where a test needs a rights row, the row is written before the window under test
 * is created.
 */
#include "DemoForms.h"

#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/ErrorMsgUnit.h"
#include "framework/forms/QXPageControlUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Members are destroyed in reverse order, so the database t outlives the main window m. TearDown
// runs before that and deletes the list while both still exist. Pop-ups held by a unique_ptr in a
// test body go earlier still, before the query they borrow.
class PopUps : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDemoTable(t.Name());
        AddDemoRows(t.Name(), 3);
        RunContext.UserId = "01";
        list = TForm::Create<TDemoListForm>(&m.window, false);
        list->QXChild->ShowChild(90);
    }
    void TearDown() override { delete list.data(); }
    // User '01' matches RunContext.UserId from SetUp. The print right is granted whatever add
    // says, so a refused add can be told apart from a missing row. A failed ASSERT_TRUE leaves
    // this helper but not the calling test.
    void Grant(const char* add, int group = 1, int program = 1) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "PRINT_RIGHT) VALUES ('01', ?, ?, ?, '是')",
                                   {group, program, add}));
    }
    // The pop-up works on the list's own query, not a copy, so an edit begun in one shows in the
    // state of the other.
    std::unique_ptr<TDemoEditForm> EditPopUp() {
        std::unique_ptr<TDemoEditForm> p(TForm::Create<TDemoEditForm>(list.data()));
        p->DataSet = list->Query;
        return p;
    }

    TestDatabase t;
    ScopedRecorder rec;
    DemoMain m;
    QPointer<TDemoListForm> list;
};

TEST_F(PopUps, EditPopUpConfirmsWithF3AndRefusesOnAnEmptyDataset) {
    auto pop = EditPopUp();
    EXPECT_EQ(RunModal(pop.get(), [&] { KeyTo(pop.get(), Qt::Key_F3); }), mrOk);
    EXPECT_TRUE(rec->entries.isEmpty());
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM DEMO_TABLE"));
    // The DELETE went past the open query, which has to be read again before it counts as empty.
    list->Query->Refresh();
    bool stayed = false;
    // Visibility is noted inside the callback because the window is closed once RunModal returns.
    // A refused F3 leaves it open, and the run then ends with mrCancel.
    EXPECT_EQ(RunModal(pop.get(), [&] {
                  KeyTo(pop.get(), Qt::Key_F3);
                  stayed = pop->isVisible();
              }),
              mrCancel);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个记录"});
}

TEST_F(PopUps, EditPopUpWithoutCaptionsOrRightsOffersNoChanges) {
    auto pop = EditPopUp();
    pop->show();
    for (QPushButton* b : {pop->Button_add, pop->button_edit, pop->button_delete, pop->Button_Print})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(pop->button_Ok->isEnabled());
    EXPECT_TRUE(pop->button1_next->isEnabled());
    // The keys meet the same disabled buttons.
    KeyTo(pop.get(), Qt::Key_F6);
    EXPECT_EQ(list->Query->State(), db::DataSetState::Browse);
}

TEST_F(PopUps, EditPopUpEditsTheOpeningWindowsQueryAndRefusesToCloseWithTheChangePending) {
    Grant("是");
    auto pop = EditPopUp();
    // These captions belong to group 1, program 1, the row that Grant writes by default. They are
    // set before show().
    pop->GroupCaption = "客户服务管理";
    pop->ProgramCaption = "客户资料录入编辑";
    pop->show();
    pop->activateWindow();
    // Keyboard focus needs an active window, so setFocus() and typing wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pop.get()));
    KeyTo(pop.get(), Qt::Key_F6);
    ASSERT_EQ(list->Query->State(), db::DataSetState::Edit);
    pop->Edit_Name->setFocus();
    // With the old name selected, typing replaces it; otherwise the text would be added to it and
    // the comparison below would fail.
    pop->Edit_Name->selectAll();
    Type(pop->Edit_Name, "改名");
    EXPECT_FALSE(pop->close());
    EXPECT_EQ(rec->Texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});
    EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);  // the change is kept
    KeyTo(pop.get(), Qt::Key_F8);
    // Reads the table, not the query, so this proves that F8 wrote the record.
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT DEMO_NAME FROM DEMO_TABLE WHERE DEMO_ID = 'D1'"), "改名");
    EXPECT_TRUE(pop->close());
    EXPECT_TRUE(pop->isHidden());  // hidden, not freed: its opener frees it
}

TEST_F(PopUps, EditPopUpActivatedWithAChangeItCannotSaveCancelsIt) {
    auto pop = EditPopUp();
    pop->show();
    list->Query->InternalChange = true;
    list->Query->EditRecord();
    // FormActivate looks at the save button: an edit that cannot be saved is cancelled, while the
    // second round below, with the button enabled, keeps it.
    pop->button_save->setEnabled(false);
    pop->FormActivate();
    EXPECT_EQ(list->Query->State(), db::DataSetState::Browse);
    list->Query->EditRecord();
    pop->button_save->setEnabled(true);
    pop->FormActivate();
    EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);
    // Ends the edit so that no change is pending when the windows are destroyed.
    list->Query->CancelRecord();
}

TEST_F(PopUps, PickerChoosesWithF3ClosesWithF12AndFocusesTheGrid) {
    std::unique_ptr<TDemoPickForm> pick(TForm::Create<TDemoPickForm>(&m.window));
    QWidget* focused = nullptr;
    EXPECT_EQ(RunModal(pick.get(),
                       [&] {
                           // Focus is taken before F3 closes the window, as it moves elsewhere
                           // afterwards.
                           focused = QApplication::focusWidget();
                           KeyTo(pick.get(), Qt::Key_F3);
                       }),
              mrOk);
    EXPECT_EQ(focused, pick->DBGrid);
    EXPECT_TRUE(pick->button_add->isEnabled());  // pickers may add from the start
    EXPECT_EQ(RunModal(pick.get(), [&] { KeyTo(pick.get(), Qt::Key_F12); }), mrCancel);
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM DEMO_TABLE"));
    pick->Query->Refresh();
    bool stayed = false;
    RunModal(pick.get(), [&] {
        KeyTo(pick.get(), Qt::Key_F3);
        stayed = pick->isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个记录"});
}

TEST_F(PopUps, PickerWithoutTheEditingRightOffersNoChangesAndGuardsItsQuery) {
    // A row with add '否' and print '是': the three change buttons must be off while printing stays
    // on.
    Grant("否");
    std::unique_ptr<TDemoPickForm> pick(TForm::Create<TDemoPickForm>(&m.window, true));
    pick->show();
    EXPECT_FALSE(pick->button_add->isEnabled());
    EXPECT_FALSE(pick->button_edit->isEnabled());
    EXPECT_FALSE(pick->button_delete->isEnabled());
    EXPECT_TRUE(pick->Button_Print->isEnabled());
    // The edit button is disabled here, so the edit is started on the query itself to reach the
    // check in close().
    pick->Query->InternalChange = true;
    pick->Query->EditRecord();
    EXPECT_FALSE(pick->close());
    EXPECT_EQ(rec->Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    pick->Query->CancelRecord();
    EXPECT_TRUE(pick->close());
}

TEST_F(PopUps, StatisticsRunOnlyWithTheEditingRight) {
    for (const char* add : {"否", "是"}) {
        // Clears the row of the previous pass, so that the second pass does not find both '否' and
        // '是' for the same program.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM SYS_RIGHT_TABLE"));
        Grant(add, 2, 1);
        QPointer<TDemoAnalyzeForm> f = TForm::Create<TDemoAnalyzeForm>(&m.window);
        f->QXChild->ShowChild(90);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        const bool may = QString(add) == "是";
        EXPECT_EQ(f->button_analyze->text(), "统计F5");
        EXPECT_EQ(f->button_analyze->isEnabled(), may);
        EXPECT_TRUE(f->button_print->isEnabled());
        // F5 follows the button: with '否' it is disabled and analyses stays 0, with '是' it becomes
        // 1.
        KeyTo(f, Qt::Key_F5);
        EXPECT_EQ(f->analyses, may ? 1 : 0);
        KeyTo(f, Qt::Key_F12);
        // A deferred delete is a posted event, so the QPointer is checked only after those have
        // been delivered.
        DeliverPosted();
        EXPECT_FALSE(f);  // statistics windows are freed on close
    }
}

TEST(SetStatusForm, PreselectsTheOtherStatusAndNeedsAChoice) {
    ScopedRecorder rec;
    struct Case {
        const char* current;
        const char* preselected;
    };
    // With two statuses the form offers the one that is not current. An empty current status gives
    // the first item, '未审核'.
    for (const Case& c : {Case{"未审核", "已审核"}, Case{"已审核", "未审核"}, Case{"", "未审核"}}) {
        TSetStatusForm f;
        f.QXComboBox1->addItems({"未审核", "已审核"});
        f.CurrentStatus = c.current;
        f.show();
        EXPECT_EQ(f.QXComboBox1->currentText(), c.preselected) << c.current;
    }
    // No items are added, so there is nothing to choose: OK must prompt and keep the window open.
    TSetStatusForm f;
    f.show();
    f.Button_okClick();
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择状态"});
    EXPECT_TRUE(f.isVisible());
}

// Replaces the file dialog by a function that notes the proposed name and returns chosen; an empty
// chosen stands for a cancelled dialog. The function captures this, so TearDown must put the
// previous chooser back before the fixture is gone.
class ErrorMessageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetFileChooser([this](const TFileChoice& c) {
            proposed = c.Proposed;
            return chosen;
        });
    }
    void TearDown() override { SetFileChooser(previous); }
    QTemporaryDir dir;
    TFileChooser previous;
    QString chosen, proposed;
    ScopedRecorder rec;
};

TEST_F(ErrorMessageWindow, SavesTheLinesAsUtf8) {
    TErrorMsgForm f;
    f.FileName = "修复报告.txt";
    f.Memo1->setPlainText("表 A 已修复\n表 B 无法修复");
    chosen = dir.filePath("报告.txt");
    f.Button_SaveClick();
    EXPECT_EQ(proposed, "修复报告.txt");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is ended by a newline, the last one too, although the memo text has none there.
    // The file is opened without text translation, so a '\r' would fail the comparison.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "表 A 已修复\n表 B 无法修复\n");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(ErrorMessageWindow, AnUnwritablePlaceIsNamedAndLeavesNoFile) {
    TErrorMsgForm f;
    f.Memo1->setPlainText("text");
    // A plain file used as a folder makes the path impossible to create whatever permissions the
    // test runs with.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chosen = dir.filePath("file/inside.txt");  // below a file, not a folder
    f.Button_SaveClick();
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries[0].text.contains("inside.txt")) << rec->entries[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(chosen));
    chosen.clear();  // cancelled: nothing at all
    rec->Clear();
    f.Button_SaveClick();
    EXPECT_TRUE(rec->entries.isEmpty());
}

class PageControl : public DataWindowTest {};

TEST_F(PageControl, RefusesWhileEditingAndLeavingAnEmptyMasterOnTheFirstPage) {
    ScopedRecorder rec;
    Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT)");
    BindQuery("T", "SELECT * FROM T", {"update T set NAME = :NAME where ID = :OLD_ID"});
    TQXPageControl pages(&window);
    for (const char* name : {"一", "二", "三"}) pages.addTab(new QWidget, name);
    int previousAsked = 0;
    // Set before HookChanging(), which keeps it as the previous handler. The counter shows which
    // moves get as far as asking it.
    pages.OnChanging = [&](bool& allow) {
        ++previousAsked;
        allow = true;
    };
    pages.HookChanging();
    pages.DataSource3 = &ds;
    pages.QyMaster = &q;
    q.OpenQuery();

    EXPECT_FALSE(pages.ChangePage(1));  // empty master, first page
    EXPECT_EQ(rec->Texts(), QStringList{"没有主档数据记录，不能改变页面"});
    // Moves without the check that ChangePage makes, to get off the first page while the master is
    // still empty.
    pages.setCurrentIndex(1);
    EXPECT_TRUE(pages.ChangePage(2));  // empty master elsewhere: allowed
    // Neither the refused nor the allowed move with an empty master asks the previous handler.
    EXPECT_EQ(previousAsked, 0);

    Exec("INSERT INTO T VALUES (1, 'a')");
    q.Refresh();
    EXPECT_TRUE(pages.ChangePage(0));
    EXPECT_EQ(previousAsked, 1);  // the previous handler decides the rest
    rec->Clear();
    q.Edit();
    EXPECT_FALSE(pages.ChangePage(1));
    EXPECT_EQ(rec->Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    EXPECT_EQ(pages.currentIndex(), 0);
    // A click on a tab asks the same.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(2).center());
    EXPECT_EQ(pages.currentIndex(), 0);
    // With the edit ended, the same click that was refused above now reaches page 2.
    q.Cancel();
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(2).center());
    EXPECT_EQ(pages.currentIndex(), 2);
}

}  // namespace
