/*
 * Exercises a data window opened under a main window: editing keys, rights, navigation and
 * closing. The fixture fills a demo table with three rows and sets user 01; a test normally adds a
 * rights row with Grant, then calls Open, which creates, shows and registers the window. Keys or
 * toolbar actions follow, and the test compares the dataset state, the row count and the recorded
 * messages. Closing is finished by posted events, so DeliverPosted has to run before its effects
 * are checked.
 */
#include "DemoForms.h"

#include <QAction>
#include <QMenu>

namespace {

// Counts the notices of one kind that reach a window.
class NoticeCounter : public QObject {
public:
    // The message name is turned into an event type number once, and the filter compares against
    // that number.
    NoticeCounter(QWidget* target, const char* message)
        : m_type(FormMessages::Register(QString::fromLatin1(message))) {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == m_type) ++count;
        // Returning false lets the event go on to the window, which still has to act on the notice
        // being counted.
        return false;
    }

private:
    int m_type;
};

class DataWindow : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDemoTable(t.Name());
        AddDemoRows(t.Name(), 3);
        // Has to match the USE_ID that Grant writes, or the rights row would belong to someone
        // else.
        RunContext.UserId = "01";
        RunContext.UserName = "张三";
    }
    // A rights row of user 01 for the demo window's program.
    void Grant(const char* add, const char* print = "否", const char* verify = "否") {
        // The placeholders are filled in the order add, print, verify, while browsing is granted
        // in every row.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                   "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('01', 1, 1, ?, '是', ?, ?)",
                                   {add, print, verify}));
    }
    // Opens the window the way the main window does.
    TDemoListForm* Open(bool withCaptions = true) {
        auto* f = TForm::Create<TDemoListForm>(&m.window, withCaptions);
        // The returned window id is the key under which the main window lists this child.
        const WId key = f->QXChild->ShowChild(RunContext.ChildShowMode);
        m.main->RegisterChild("DemoListForm", key, {}, "演示窗口");
        f->activateWindow();
        // Keys and focus depend on the active window, so the tests wait for activation before
        // sending any.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    int Rows() { return QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM DEMO_TABLE").toInt(); }

    TestDatabase t;
    ScopedRecorder rec;
    DemoMain m;
};

TEST_F(DataWindow, AddTypeAndSaveStoresTheRow) {
    Grant("是");
    // The window is freed after closing, and a QPointer then turns null where a plain pointer
    // would dangle.
    QPointer<TDemoListForm> f = Open();
    KeyTo(f, Qt::Key_F5);
    ASSERT_EQ(f->Query->State(), db::DataSetState::Insert);
    EXPECT_TRUE(f->Adding);
    f->Edit_Name->setFocus();
    Type(f->Edit_Name, "新客户");
    KeyTo(f, Qt::Key_F8);
    EXPECT_EQ(f->Query->State(), db::DataSetState::Browse);
    // The test types only the name, so the status 未审核 must have been filled in by the window.
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM DEMO_TABLE WHERE DEMO_NAME = '新客户' AND STATUS = "
                                         "'未审核'"),
              "1");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(" | ").toStdString();
    f->close();
}

TEST_F(DataWindow, DeleteKeyAsksAndDeletes) {
    Grant("是");
    QPointer<TDemoListForm> f = Open();
    // The question is asked while the key is being handled, so its answer has to be queued first.
    rec->answers.push_back(true);
    KeyTo(f, Qt::Key_F7);
    EXPECT_EQ(Rows(), 2);
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(rec->entries[0].kind, QXFun::MessageKind::Question);
    f->close();
}

TEST_F(DataWindow, WithoutTheEditingRightTheKeysDoNothing) {
    // Refusing the add right also disables edit and delete, while printing depends on its own
    // column.
    Grant("否", "是");
    QPointer<TDemoListForm> f = Open();
    EXPECT_FALSE(f->button_add->isEnabled());
    EXPECT_FALSE(f->button_edit->isEnabled());
    EXPECT_FALSE(f->button_delete->isEnabled());
    EXPECT_TRUE(f->button_print->isEnabled());
    EXPECT_FALSE(f->button_check->isEnabled());
    // A disabled button does not prove that its key is dead, so the keys are tried separately.
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) KeyTo(f, key);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(f->Query->State(), db::DataSetState::Browse);
    EXPECT_TRUE(rec->entries.isEmpty());
    f->close();
}

TEST_F(DataWindow, WithoutCaptionsAddEditAndDeleteStandOutsideTheRights) {
    QPointer<TDemoListForm> f = Open(false);
    // No rights row exists here and only the first right is set, yet add and delete are enabled.
    EXPECT_EQ(f->Rights, (TQXRights{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(f->button_add->isEnabled());
    EXPECT_TRUE(f->button_delete->isEnabled());
    EXPECT_FALSE(f->DS->RightPrint);
    EXPECT_FALSE(f->DS->RightCheck);
    EXPECT_FALSE(f->button_print->isEnabled());
    f->close();
}

TEST_F(DataWindow, NavigationStopsAtTheEdgesWithPrompts) {
    Grant("是");
    QPointer<TDemoListForm> f = Open();
    f->button_Last->trigger();
    EXPECT_EQ(f->Query->RecNo(), 3);
    f->button_next->trigger();
    EXPECT_EQ(f->Query->RecNo(), 3);
    EXPECT_EQ(rec->Texts(), QStringList{"已到最后一个纪录"});
    rec->Clear();
    f->button_First->trigger();
    f->button_Prior->trigger();
    EXPECT_EQ(f->Query->RecNo(), 1);
    EXPECT_EQ(rec->Texts(), QStringList{"已到第一个纪录"});
    rec->Clear();
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM DEMO_TABLE"));
    // The rows were deleted behind the dataset's back, so it must reload before it can notice that
    // it is empty.
    f->Query->Refresh();
    f->button_next->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"没有数据记录"});
    f->close();
}

TEST_F(DataWindow, CloseIsRefusedWhileEditingThenSendsOneNoticeAndEmptiesTheWindowMenu) {
    Grant("是");
    NoticeCounter closes(&m.window, FormMessages::kClose);
    QPointer<TDemoListForm> f = Open();
    ASSERT_EQ(m.main->Children().size(), 1);
    EXPECT_TRUE(m.windowMenu->isVisible());
    EXPECT_EQ(m.windowMenu->text(), "打开的窗口");
    KeyTo(f, Qt::Key_F6);
    ASSERT_EQ(f->Query->State(), db::DataSetState::Edit);
    EXPECT_FALSE(f->close());
    EXPECT_EQ(rec->Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    // Run even after the refusal, so that a notice posted by mistake would arrive and be counted.
    DeliverPosted();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(closes.count, 0);
    // Ends the edit and returns to Browse, the state in which close() is accepted.
    KeyTo(f, Qt::Key_F9);
    EXPECT_EQ(f->Query->State(), db::DataSetState::Browse);
    EXPECT_TRUE(f->close());
    DeliverPosted();
    EXPECT_FALSE(f);  // freed on close
    EXPECT_EQ(closes.count, 1);
    EXPECT_TRUE(m.main->Children().isEmpty());
    EXPECT_TRUE(m.windowMenu->menu()->actions().isEmpty());
    EXPECT_FALSE(m.windowMenu->isVisible());
    EXPECT_EQ(m.windowMenu->text(), "");
}

}  // namespace
