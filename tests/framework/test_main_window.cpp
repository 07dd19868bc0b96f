/*
 * Checks a main-window manager against a real test database and real demo forms. The fixture opens
 * forms, registers each with the manager under its window key, and then pumps the posted events
 * through which the manager learns what its windows do. Most expectations are therefore read after
 * DeliverPosted, since the list, the menu and the panels follow those events. Messages meant for
 * the user land in a recorder, and a derived fixture swaps the file dialog for a lambda so that
 * the background picture setting can be driven without a user.
 */
#include "DemoForms.h"

#include "framework/folders/DesktopServicesUnit.h"
#include "platform/Exceptions.h"
#include "platform/Settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QToolBar>

namespace {

// Members are built in the order database, recorder, window and torn down in reverse, so the
// window goes while the database and the recorder still exist.
class MainWindow : public ::testing::Test {
protected:
    // The user id "01" set here is the one the rights test inserts its row for, so the two must
    // stay equal.
    void SetUp() override {
        CreateDemoTable(t.Name());
        AddDemoRows(t.Name(), 2);
        RunContext.UserId = "01";
    }
    // Opens a module window of the given class the way the main window does.
    template <class Form>
    Form* Open(const QString& formName) {
        auto* f = TForm::Create<Form>(&m.window, false);
        f->setObjectName(formName);
        // The key returned by ShowChild is what ties later notices to this entry. Registering
        // under another value would leave the entry deaf to its own window.
        const WId key = f->QXChild->ShowChild(RunContext.ChildShowMode);
        m.main->RegisterChild(formName, key, [this, formName] { clicked << formName; }, formName + "窗口");
        // Opening posts notices too, so they are drained here and a test starts from a settled
        // list.
        DeliverPosted();
        return f;
    }
    // The window's notice as its per-form component posts it.
    void Notice(const char* message, WId key) {
        // postEvent takes ownership of the event and deletes it after delivery, so it must come
        // from new and must not be touched afterwards.
        QCoreApplication::postEvent(&m.window, new TQXFormMessage(FormMessages::Register(message), key));
        DeliverPosted();
    }
    // Returns the names in the manager's own order, which lets tests check the order as well as
    // the content.
    QStringList Listed() const {
        QStringList names;
        for (const auto& c : m.main->Children()) names << c.FormName;
        return names;
    }

    TestDatabase t;
    ScopedRecorder rec;
    DemoMain m;
    QStringList clicked;
};

TEST_F(MainWindow, OnlyOnePerWindow) {
    try {
        // The fixture's DemoMain already manages this window, so a second manager must throw from
        // its constructor. The exception's message is just the class name.
        TQXMain second(&m.window);
        FAIL() << "a second manager was accepted";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "TQXMain");
    }
}

TEST_F(MainWindow, RegisteredWindowsAreListedNewestFirstWithMenuItemsThatRunTheirCommand) {
    Open<TDemoListForm>("DemoListForm");
    Open<TDemoOtherForm>("DemoOtherForm");
    EXPECT_EQ(Listed(), (QStringList{"DemoOtherForm", "DemoListForm"}));
    // The menu runs the other way round from the list: the list starts with DemoOtherForm, opened
    // last, while menu item 0 is DemoListForm, opened first. Triggering item 1 therefore records
    // DemoOtherForm.
    const QList<QAction*> items = m.windowMenu->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "DemoListForm窗口");
    items[1]->trigger();
    EXPECT_EQ(clicked, QStringList{"DemoOtherForm"});
}

TEST_F(MainWindow, PanelsAndBarsHideWhileAModuleWindowIsOnScreen) {
    m.main->IsHidePanel = true;
    m.main->HideToolBar = true;
    // The panels and the bar are created before the main window is shown. Qt shows existing
    // children along with their parent, but a child added later stays hidden until shown itself,
    // which would make the hidden checks below pass for nothing.
    auto* panel = new QFrame(&m.window);
    auto* mainPanel = new QWidget(&m.window);
    mainPanel->setObjectName("MainPanel");
    auto* bar = m.window.addToolBar("bar");
    m.window.show();
    auto* a = Open<TDemoListForm>("DemoListForm");
    auto* b = Open<TDemoOtherForm>("DemoOtherForm");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(mainPanel->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // Panels come back when the last window on screen is minimised: after a goes, b still holds
    // them hidden, and after b goes they return.
    a->setWindowState(Qt::WindowMinimized);
    DeliverPosted();
    EXPECT_TRUE(panel->isHidden());  // the other is still on screen
    b->setWindowState(Qt::WindowMinimized);
    DeliverPosted();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(mainPanel->isHidden());  // only a window's own minimise brings it back
    a->setWindowState(Qt::WindowNoState);
    DeliverPosted();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // MainPanel follows a separate switch on the form's own QXChild. With it set, minimising a
    // brings the panel back, which the earlier minimise of the same form did not do.
    a->QXChild->MainMenuChange = true;
    a->setWindowState(Qt::WindowMinimized);
    DeliverPosted();
    EXPECT_FALSE(mainPanel->isHidden());
    delete a;
    delete b;
}

TEST_F(MainWindow, UnknownNoticesChangeNothingAndAnyCloseEndsTheMaintenanceFlag) {
    auto* f = Open<TDemoListForm>("DemoListForm");
    // No registered window has the key 12345, so all three kinds of notice must pass without
    // touching the entry that is listed.
    for (const char* message : {FormMessages::kShow, FormMessages::kHide, FormMessages::kClose}) Notice(message, 12345);
    EXPECT_EQ(Listed(), QStringList{"DemoListForm"});
    // The flag is set by hand and an ordinary list form is closed, which shows that clearing it
    // does not depend on which form closes.
    m.main->MaintenanceOpen = true;
    f->close();
    DeliverPosted();
    EXPECT_FALSE(m.main->MaintenanceOpen);
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(MainWindow, FindAndActivateRestoresAnOpenWindowAndDropsAVanishedOne) {
    EXPECT_EQ(m.main->FindAndActivate("DemoListForm"), 0);
    // A QPointer turns null when the form is destroyed, so the test does not keep a dangling
    // pointer after the delete below.
    QPointer<TDemoListForm> f = Open<TDemoListForm>("DemoListForm");
    f->setWindowState(Qt::WindowMinimized);
    DeliverPosted();
    EXPECT_EQ(m.main->FindAndActivate("demolistform"), 0);  // names compare exactly
    EXPECT_EQ(m.main->FindAndActivate("DemoListForm"), 1);
    // The window state is restored inside the call, but the entry's Visible field follows a posted
    // notice and is read only after the next delivery.
    EXPECT_FALSE(f->windowState() & Qt::WindowMinimized);
    DeliverPosted();
    EXPECT_TRUE(m.main->Children()[0].Visible);
    // Gone without its close notice.
    delete f.data();
    // The lookup itself discovers the dead window: it returns 0, removes the entry and its menu
    // item, and hides the menu once that is empty.
    EXPECT_EQ(m.main->FindAndActivate("DemoListForm"), 0);
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(m.windowMenu->menu()->actions().isEmpty());
    EXPECT_FALSE(m.windowMenu->isVisible());
}

TEST_F(MainWindow, CloseIsRefusedWhileAnyListedWindowIsOpenNotOnlyTheNewest) {
    m.window.show();
    QPointer<TDemoListForm> older = Open<TDemoListForm>("DemoListForm");
    QPointer<TDemoOtherForm> newer = Open<TDemoOtherForm>("DemoOtherForm");
    // The newest goes without its notice; the older one still holds its
    // window, which the main window must not close under it.
    newer->hide();
    EXPECT_FALSE(m.window.close());
    EXPECT_EQ(rec->Texts(), QStringList{"请先关闭打开的全部子程序后,才能退出系统"});
    EXPECT_EQ(Listed(), QStringList{"DemoListForm"});
    EXPECT_TRUE(m.window.isVisible());
    older->close();
    DeliverPosted();
    // Clears the refusal message so that the last check speaks for the second close alone.
    rec->Clear();
    EXPECT_TRUE(m.window.close());
    EXPECT_TRUE(rec->entries.isEmpty());
    // This form was hidden, not closed, so it may still exist. If it is already gone the QPointer
    // is null and the delete does nothing.
    delete newer.data();
}

TEST_F(MainWindow, BrowseRightNeedsARowWithYes) {
    // A missing right is a silent false, whereas an unknown program group further down is false
    // with a message.
    EXPECT_FALSE(m.main->HasBrowseRight("客户服务管理", "客户资料录入编辑", "01"));
    EXPECT_TRUE(rec->entries.isEmpty());
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                         "VALUES ('01', 1, 1, '是')"));
    EXPECT_TRUE(m.main->HasBrowseRight("客户服务管理", "客户资料录入编辑", "01"));
    EXPECT_FALSE(m.main->HasBrowseRight("没有的组", "客户资料录入编辑", "01"));
    EXPECT_EQ(rec->Texts(), QStringList{"没有的组程序组找不到"});
}

TEST_F(MainWindow, SecondCopyIsToldAndTheFirstComesForward) {
    m.window.showMinimized();
    QMainWindow other;
    other.setWindowTitle(m.window.windowTitle());
    TQXMain second(&other);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(rec->Texts(), QStringList{"程序已经运行"});
    // The first copy comes forward through the event loop, so the test polls for up to 50 rounds
    // of 20 ms, about one second, and stops as soon as the window is restored.
    for (int i = 0; i < 50 && (m.window.windowState() & Qt::WindowMinimized); ++i) QTest::qWait(20);
    EXPECT_FALSE(m.window.windowState() & Qt::WindowMinimized);
    // Another title is another program; a title cannot leave the folder.
    QMainWindow third;
    third.setWindowTitle("../../" + m.window.windowTitle() + "/x");
    TQXMain guard(&third);
    EXPECT_TRUE(guard.Start());
}

// Adds a scripted file chooser: a test puts the answer in chosen, an empty string standing for a
// cancelled dialog, and reads back the filter the dialog was given.
class BackgroundPicture : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        m.main->ImageFile = "Norvel";
        previous = SetFileChooser([this](const TFileChoice& c) {
            offered = c.Filter;
            return chosen;
        });
    }
    // The installed lambda captures this fixture, so the earlier chooser must be put back before
    // the fixture is destroyed.
    void TearDown() override { SetFileChooser(previous); }
    // Opening for writing creates an empty file. That is enough here, because these tests depend
    // on whether the path exists and not on a decodable picture.
    QString Picture(const QString& name) {
        const QString path = QDir(t.Root()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    TFileChooser previous;
    QString chosen;
    QString offered;
};

TEST_F(BackgroundPicture, ChosenPathIsStoredAndReadWhileTheFileExists) {
    chosen = Picture("back.JPG");
    EXPECT_EQ(m.main->ChooseBackgroundImage(), chosen);
    EXPECT_EQ(Settings::ReadString("Norvel"), chosen);
    EXPECT_EQ(m.main->GetBackgroundImage(), chosen);
    QFile::remove(chosen);
    EXPECT_EQ(m.main->GetBackgroundImage(), "");
    m.main->ClearBackgroundImage();
    // The default "none" tells a removed value from one stored as an empty string.
    EXPECT_EQ(Settings::ReadString("Norvel", "none"), "none");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(BackgroundPicture, FilterOffersTheThreeKindsInAnyCase) {
    chosen.clear();
    EXPECT_EQ(m.main->ChooseBackgroundImage(), "");
    // Takes the text between the first pair of brackets, so "Text (*.a *.b)" yields "*.a *.b",
    // which is then split at the blanks.
    const QString patterns = offered.section('(', 1).section(')', 0, 0);
    const QStringList filters = patterns.split(' ', Qt::SkipEmptyParts);
    for (const char* name : {"a.bmp", "A.BMP", "b.Jpg", "c.jpeg", "d.JPEG"}) EXPECT_TRUE(QDir::match(filters, name)) << name;
    for (const char* name : {"e.png", "f.jpg.txt", "g,Jpeg"}) EXPECT_FALSE(QDir::match(filters, name)) << name;
}

TEST_F(BackgroundPicture, GoneFileUnavailableKeyAndNoValueNameStoreNothing) {
    chosen = QDir(t.Root()).filePath("missing.bmp");
    EXPECT_EQ(m.main->ChooseBackgroundImage(), "");
    EXPECT_EQ(rec->Texts(), QStringList{"图像文件不存在"});
    EXPECT_EQ(Settings::ReadString("Norvel", "none"), "none");

    rec->Clear();
    chosen = Picture("back.bmp");
    const QString store = Settings::Location();
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkpath(store));  // a folder where the settings file should be
    EXPECT_EQ(m.main->ChooseBackgroundImage(), "");
    EXPECT_EQ(m.main->GetBackgroundImage(), "");
    m.main->ClearBackgroundImage();
    // One message for each of the three calls above: choosing, reading and clearing each try the
    // store and each report it.
    EXPECT_EQ(rec->Texts(), QStringList(3, "DIZEZEZEZU键打开或建立错误"));
    ASSERT_TRUE(QDir(store).removeRecursively());
    EXPECT_EQ(Settings::ReadString("Norvel", "none"), "none");

    rec->Clear();
    // The chooser writes its filter into offered, so an offered that stays empty proves the dialog
    // was not opened.
    offered.clear();
    Settings::WriteString("Norvel", chosen);
    m.main->ImageFile.clear();
    EXPECT_EQ(m.main->ChooseBackgroundImage(), "");
    EXPECT_EQ(m.main->GetBackgroundImage(), "");
    m.main->ClearBackgroundImage();
    EXPECT_TRUE(offered.isEmpty());  // no dialog
    EXPECT_EQ(Settings::ReadString("Norvel"), chosen);
    EXPECT_TRUE(rec->entries.isEmpty());
}

}  // namespace
