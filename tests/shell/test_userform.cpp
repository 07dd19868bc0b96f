/*
 * Drives the user management window with keys, clicks and list choices, then compares the database
 * rows, the enabled buttons and the prompts collected in rec. The fixture stores an administrator,
 * an ordinary user and an initial password, logs the administrator on and builds the window last,
 * so that it opens on finished data. Answers to questions are queued in rec->answers before the
 * key that raises them, and modal windows are served by a timer started before the key that opens
 * them. The last test stands apart and checks the table from which the windows are created.
 */
#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "core/RunContext.h"
#include "framework/search/FindSimpleDialogUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/controls/QXDBListBoxUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/forms/QXPageControlUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "shell/PasswordChangeUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/ShellWindowsUnit.h"
#include "shell/UserAccounts.h"
#include "shell/UserFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace UserFormRules;

const QString kNotAdministrator = QStringLiteral("只有系统管理员才能修改用户资料和用户权限");

class UserWindow : public ShellTest {
protected:
    UserWindow() {
        AddUser("A01", "管理员", HashOf("admin-pw"), "是");
        AddUser("U02", "张三", HashOf("zhang-pw"));
        // Three rows in group 1 give the deletion tests something to count. The user has none in
        // group 3, so a right set there has to create its row.
        for (int p = 1; p <= 3; ++p)
            Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U02', 1, ?, '是')",
                 {p});
        secrets << "init-pw1";
        UserAccounts::SetInitialPassword("init-pw1");
        RunContext.UserId = "A01";
        RunContext.UserName = "管理员";
        RunContext.IsAdministrator = true;
        // The fixed day is what CREATE_DATE and EDIT_DATE are expected to hold, as 2024-05-06.
        SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 0)); });
        f = TForm::Create<TUserForm>();
        // An initial password is already set, so being asked for one is an error in whichever test
        // it happens.
        f->Records().AskInitialPassword = [](QWidget*) {
            ADD_FAILURE() << "the initial password was asked for";
            return false;
        };
        f->show();
        // Qt gives keyboard focus to widgets of the active window, and the tests below look at
        // focus and send keys.
        QApplication::setActiveWindow(f);
    }
    // f is a QPointer: if the window has already destroyed itself, as in the closing test, this
    // deletes null, which does nothing.
    ~UserWindow() override { delete f.data(); }

    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    void Locate(const QString& id) { ASSERT_TRUE(f->Query->Locate({"USE_ID"}, {id})) << id.toStdString(); }
    void Type(QWidget* edit, const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, text);
    }
    // Names come out in the order of this array, so expected lists must follow it. button_check is
    // not among them.
    QStringList EnabledButtons() {
        QStringList on;
        for (QAction* a : {f->button_add, f->button_edit, f->button_delete, f->button_save, f->button_cancel,
                           f->button_find, f->button_print})
            if (a->isEnabled()) on << a->objectName();
        return on;
    }
    int RightsOf(const QString& id) { return Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = ?", {id}); }

    // ---- the rights page ----------------------------------------------------
    void ClickRow(TQXDBListBox* list, const QString& text) {
        // Lets pending layout and list updates finish first, because the click position is
        // computed from the row's visible rectangle.
        QApplication::processEvents();
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, list->modelColumn()), Qt::DisplayRole, text, 1,
                                 Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found[0]).center());
    }
    void ChooseGroup(const QString& name) {
        const int at = f->QXDBComboBoxCompose->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        f->QXDBComboBoxCompose->setCurrentIndex(at);
        // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the
        // signal is sent by hand to make the window react as to a real choice.
        emit f->QXDBComboBoxCompose->activated(at);
    }
    // User 张三 and program 礼品资料录入编辑 (group 3, program 5).
    void ChooseGiftsOfZhang() {
        // The order matters: the lists must be on screen to be clicked, and the program is
        // searched in the list of the group chosen before it.
        ASSERT_TRUE(f->PageControl1->ChangePage(1));
        ClickRow(f->QXDBListBoxUser, "张三");
        ChooseGroup("基本数据录入编辑");
        ClickRow(f->QXDBListBoxProgram, "礼品资料录入编辑");
    }
    // BROWSE_RIGHT comes second, so value(1) is browsing. If no row matches, the result is a
    // single "<null>" and not six of them.
    QStringList GiftRights() {
        return Row("SELECT ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT FROM "
                   "SYS_RIGHT_TABLE WHERE USE_ID = 'U02' AND COMPOSE_ID = 3 AND PROGRAM_ID = 5");
    }

    QPointer<TUserForm> f;
};

TEST_F(UserWindow, OpensOnTheUsersPageWithTheButtonsOfEachPage) {
    EXPECT_EQ(f->windowTitle(), "用户管理");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->SheetUser);
    EXPECT_EQ(RunContext.HelpContext, 27);
    EXPECT_FALSE(f->button_check->isVisible());
    // Save and cancel are missing because no row is being typed yet.
    const QStringList browsing{"button_add", "button_edit", "button_delete", "button_find", "button_print"};
    EXPECT_EQ(EnabledButtons(), browsing);
    // Neither the password nor the administrator flag is a column to see.
    for (const char* hidden : {"USE_PASSWORD", "SYS_USER"})
        EXPECT_TRUE(f->DBGrid1->isColumnHidden(f->DBGrid1->ColumnOf(hidden))) << hidden;
    EXPECT_EQ(f->Query->RecordCount(), 2);
    EXPECT_EQ(f->QXChild->Options, TMoveOptions(moEnter) | moUpDn);

    ASSERT_TRUE(f->PageControl1->ChangePage(1));
    EXPECT_TRUE(EnabledButtons().isEmpty());
    // No key reaches a command from there.
    KeyTo(f, Qt::Key_F5);
    // F5 starts an add on the users page, so an editing query here would mean that the key got
    // through from the rights page.
    EXPECT_FALSE(f->Query->Editing());
    ASSERT_TRUE(f->PageControl1->ChangePage(0));
    EXPECT_EQ(EnabledButtons(), browsing);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
}

TEST_F(UserWindow, AdministratorsRowsAreLightGreen) {
    // Away from the rows looked at, so no selection colours them.
    f->Query->Last();
    f->DBGrid1->setFocus();
    QApplication::processEvents();
    const QImage shot = f->DBGrid1->viewport()->grab().toImage();
    const int column = f->DBGrid1->ColumnOf("NOTE");
    auto colourOfRow = [&](int row) {
        const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(row, column));
        // Two pixels inside the right edge, at half height, keeps the sample off the cell's border
        // and away from the start of its text.
        return shot.pixelColor(cell.right() - 2, cell.center().y());
    };
    // The colour check below is about row 0, so it means something only if the administrator
    // really stands there.
    ASSERT_EQ(f->Query->ValueAt(0, f->Query->FieldByName("USE_ID")->Index()).toString(), "A01");
    EXPECT_EQ(colourOfRow(0), QColor(200, 255, 214));
    // The selection now moves to the first row, which leaves the ordinary user's row unselected
    // for the second picture. The rectangle is asked for again, since moving may scroll the grid.
    f->Query->First();
    QApplication::processEvents();
    const QImage again = f->DBGrid1->viewport()->grab().toImage();
    const QRect second = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, column));
    EXPECT_NE(again.pixelColor(second.right() - 2, second.center().y()), QColor(200, 255, 214));
}

TEST_F(UserWindow, AddingTypesTheNumberInUpperCaseAndTellsOfTheInitialPassword) {
    KeyTo(f, Qt::Key_F5);
    ASSERT_TRUE(f->Query->Editing());
    EXPECT_TRUE(f->Adding);
    EXPECT_EQ(EnabledButtons(), (QStringList{"button_save", "button_cancel"}));
    // The arrows belong to the status list while a row is typed.
    EXPECT_EQ(f->QXChild->Options, TMoveOptions(moEnter));
    EXPECT_EQ(f->focusWidget(), f->Edit_USE_ID);
    Type(f->Edit_USE_ID, "u09");
    EXPECT_EQ(f->Edit_USE_ID->text(), "U09");
    f->Edit_USE_NAME->setFocus();
    // The blanks are there to be trimmed: the row read back after saving holds 新人 without them.
    f->Edit_USE_NAME->setText(" 新人 ");
    // A page change waits until the row is saved or cancelled.
    EXPECT_FALSE(f->PageControl1->ChangePage(1));
    EXPECT_EQ(rec->Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    rec->Clear();
    KeyTo(f, Qt::Key_F8);
    // F8 saves; a query still editing here means the save was refused, and the collected prompts
    // then tell why.
    ASSERT_FALSE(f->Query->Editing()) << rec->Texts().join("|").toStdString();
    EXPECT_EQ(rec->Texts(), QStringList{"新用户的口令是新用户初始口令,请新用户登陆后修改口令"});
    EXPECT_EQ(Row("SELECT USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE FROM SYS_USER_TABLE WHERE "
                  "USE_ID = 'U09'"),
              (QStringList{"新人", "否", "有效", "管理员", "2024-05-06"}));
    // The stored password is not compared directly. That the new user can log on with the initial
    // one proves that it was given to him.
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "U09", "init-pw1").User);
    EXPECT_EQ(f->QXChild->Options, TMoveOptions(moEnter) | moUpDn);
}

TEST_F(UserWindow, EditingKeepsTheNumberAndTheAdministratorActive) {
    Locate("A01");
    KeyTo(f, Qt::Key_F6);
    ASSERT_TRUE(f->Query->Editing());
    EXPECT_FALSE(f->Adding);
    EXPECT_TRUE(f->Edit_USE_ID->isReadOnly());
    // The locked number also takes the colour of a field that is merely browsed, so the operator
    // can see that it is shut.
    EXPECT_EQ(f->Edit_USE_ID->palette().color(QPalette::Base), f->DS->BrowseColor);
    EXPECT_FALSE(f->Edit_USE_NAME->isReadOnly());
    f->ComboBox_STOP_RIGHT->setCurrentText("停用");
    KeyTo(f, Qt::Key_F8);
    // The save is not refused as a whole: the status is put back to 有效 while the editor's name and
    // the date are written, as the row below shows.
    EXPECT_EQ(rec->Texts(), QStringList{"该用户是系统管理员,不能被停用"});
    EXPECT_EQ(Row("SELECT STOP_RIGHT, EDIT_NAME, EDIT_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"),
              (QStringList{"有效", "管理员", "2024-05-06"}));
    // Nor is he deleted, whatever is confirmed.
    rec->Clear();
    // A yes is waiting, yet the prompts hold no question, so the refusal comes before anything is
    // asked.
    rec->answers = {true};
    KeyTo(f, Qt::Key_F7);
    // This text has a full-width comma and the one about stopping a plain one. The comparison is
    // exact, so they cannot share a constant.
    EXPECT_EQ(rec->Texts(), QStringList{"该用户是系统管理员，不能被删除"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"), 1);
    // The next add may type a number again.
    rec->answers.clear();
    KeyTo(f, Qt::Key_F5);
    EXPECT_FALSE(f->Edit_USE_ID->isReadOnly());
    KeyTo(f, Qt::Key_F9);
}

TEST_F(UserWindow, DeletingAUserTakesHisRightsUnlessDeclined) {
    Locate("U02");
    // Declines the question raised by the next F7.
    rec->answers = {false};
    KeyTo(f, Qt::Key_F7);
    EXPECT_EQ(RightsOf("U02"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), 1);
    rec->answers = {true};
    KeyTo(f, Qt::Key_F7);
    // rec was not cleared between the two attempts, so the declined question is listed along with
    // the confirmed one.
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "请确认是否删除 ?"}));
    EXPECT_EQ(RightsOf("U02"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), 0);
    EXPECT_EQ(f->Query->RecordCount(), 1);
}

TEST_F(UserWindow, ANonAdministratorIsRefusedAtEveryWrite) {
    // The program is loaded while the user is still an administrator. The print box is therefore
    // open later on, and the click is refused by the write itself and not by a shut panel.
    ChooseGiftsOfZhang();
    ASSERT_TRUE(f->RightsPage().Loaded());
    ASSERT_TRUE(f->PageControl1->ChangePage(0));
    Locate("U02");
    KeyTo(f, Qt::Key_F6);
    Type(f->Edit_NOTE, "x");
    RunContext.IsAdministrator = false;
    // From here four actions are refused with the same text: saving with F8, deleting with F7,
    // adding with F5 and the click on the print box. F9 in between cancels the edit without a
    // prompt, as throwing away a change needs no right.
    KeyTo(f, Qt::Key_F8);
    ASSERT_TRUE(f->Query->Editing());
    KeyTo(f, Qt::Key_F9);
    KeyTo(f, Qt::Key_F7);
    KeyTo(f, Qt::Key_F5);
    EXPECT_FALSE(f->Query->Editing());
    ASSERT_TRUE(f->PageControl1->ChangePage(1));
    f->CB[kPrint]->click();
    EXPECT_EQ(rec->Texts(), QStringList(4, kNotAdministrator));
    // The box still shows what is stored.
    EXPECT_FALSE(f->CB[kPrint]->isChecked());
    // A lone "<null>" means that no rights row was created for this program at all; the three rows
    // of group 1 counted below are untouched.
    EXPECT_EQ(GiftRights(), QStringList{"<null>"});
    EXPECT_EQ(Row("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), QStringList{"<null>"});
    EXPECT_EQ(RightsOf("U02"), 3);
}

TEST_F(UserWindow, RightsAreSetByClickingAUserAGroupAProgramAndABox) {
    ASSERT_TRUE(f->PageControl1->ChangePage(1));
    // Until a user and a program are clicked the boxes are shut.
    EXPECT_FALSE(f->Panel2->isEnabled());
    ClickRow(f->QXDBListBoxUser, "张三");
    ChooseGroup("基本数据录入编辑");
    EXPECT_FALSE(f->Panel2->isEnabled());
    // A box reached all the same writes nothing.
    f->CBClick(kPrint, true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = 3"), 0);

    ClickRow(f->QXDBListBoxProgram, "礼品资料录入编辑");
    ASSERT_TRUE(f->Panel2->isEnabled());
    // There is no rights row for this program yet, and a missing row shows as six empty boxes.
    for (int b = 0; b < kBoxCount; ++b) EXPECT_FALSE(f->CB[b]->isChecked()) << b;
    f->CB[kPrint]->click();
    EXPECT_TRUE(f->CB[kBrowse]->isChecked());
    // Ticking print has switched browsing on too. Rights that nobody touched stay null and are not
    // filled with 否.
    EXPECT_EQ(GiftRights(), (QStringList{"<null>", "是", "是", "<null>", "<null>", "<null>"}));
    // Browsing cannot go while printing stays.
    f->CB[kBrowse]->click();
    EXPECT_TRUE(f->CB[kBrowse]->isChecked());
    EXPECT_EQ(GiftRights().value(1), "是");
    // The users page moved along with the user list.
    EXPECT_EQ(f->Query->FieldByName("USE_ID")->AsString(), "U02");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
}

TEST_F(UserWindow, SelectAllOnABrowseOnlyProgramStoresBrowsingAlone) {
    // Leaves browsing as the one right this program offers. It is done before the program is
    // chosen, so that the boxes are set up from the changed row.
    Exec("UPDATE SYS_PROGRAM_TABLE SET ADD_RIGHT = '否', EDIT_RIGHT = '否', PRINT_RIGHT = '否', VERIFY_RIGHT = '否', "
         "CURRENCY_RIGHT = '否' WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 5");
    ChooseGiftsOfZhang();
    for (int b = 0; b < kBoxCount; ++b) EXPECT_EQ(f->CB[b]->isEnabled(), b == kBrowse) << b;
    QTest::mouseClick(f->SpeedButton3, Qt::LeftButton);
    // Shut boxes are passed over by select all: their columns stay null, they are not written as
    // 否.
    EXPECT_EQ(GiftRights(), (QStringList{"<null>", "是", "<null>", "<null>", "<null>", "<null>"}));
    EXPECT_TRUE(f->CB[kBrowse]->isChecked());
    QTest::mouseClick(f->SpeedButton4, Qt::LeftButton);
    // The one open box was on and is now off, and a right taken away is stored as 否, unlike one
    // never given.
    EXPECT_EQ(GiftRights().value(1), "否");
    // Another group's first program is what the boxes then show.
    ChooseGroup("系统管理");
    EXPECT_EQ(f->SYS_PROGRAM_TABLEQuery->FieldByName("PROGRAM_NAME")->AsString(), "数据备份管理");
    for (int b = 0; b < kBoxCount; ++b) EXPECT_TRUE(f->CB[b]->isEnabled()) << b;
}

TEST_F(UserWindow, TheSearchReRunsTheListWithTheChosenCondition) {
    TQXFindSimpleForm* w = f->FindSimpleFormDialog->Window();
    // The search window is modal, so F10 does not return until it closes. The timer queued here
    // fires inside its event loop, fills in the condition and confirms it.
    QTimer::singleShot(0, w, [w] {
        EXPECT_EQ(w->ComboBox1->count(), 3);
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText("用户状态"));
        w->ComboBox2->setCurrentIndex(w->ComboBox2->findText("等于"));
        w->ComboBox3->setCurrentIndex(w->ComboBox3->findText("有效"));
        w->SureButtonClick();
    });
    // Changed behind the window's back, so the list on screen still has both users as active.
    // Finding one row proves that the query was run again and not just filtered from what was
    // loaded.
    Exec("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用' WHERE USE_ID = 'U02'");
    KeyTo(f, Qt::Key_F10);
    EXPECT_EQ(rec->Texts(), QStringList{"共找到 1 个符合条件的纪录"});
    EXPECT_EQ(f->Query->RecordCount(), 1);
    EXPECT_EQ(f->Query->FieldByName("USE_ID")->AsString(), "A01");

    rec->Clear();
    // Asking for all data drops the earlier condition, and the stopped user is found again.
    QTimer::singleShot(0, w, [w] { w->AllDataButtonClick(); });
    KeyTo(f, Qt::Key_F10);
    EXPECT_EQ(rec->Texts(), QStringList{"共找到 2 个符合条件的纪录"});
}

TEST_F(UserWindow, PrintingPreviewsTheListOnlyWithThePrintRight) {
    QString shown;
    // Runs while the preview blocks the F11 key. Hiding the preview ends its modal loop; if none
    // came up, shown stays empty and the comparison below fails.
    QTimer::singleShot(0, [&shown] {
        auto* preview = qobject_cast<TPrevForm*>(QApplication::activeModalWidget());
        if (!preview) return;
        shown = preview->metaObject()->className();
        preview->hide();
    });
    KeyTo(f, Qt::Key_F11);
    EXPECT_EQ(shown, "TPrevForm");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();

    // The right is asked where the command runs, whatever reached it.
    f->DS->RightPrint = false;
    shown.clear();
    QTimer::singleShot(0, [&shown] {
        if (QApplication::activeModalWidget()) shown = "a preview";
    });
    f->button_print->trigger();
    // A refused command opens no event loop, so the queued timer has not run yet. Without this
    // call shown would be empty whatever happened.
    QApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
}

TEST_F(UserWindow, ClosingPurgesTheRowsOfADeletedUser) {
    // Both users get the same rows: those of U02 must go on closing, while those of A01 show that
    // the purge spares users who still exist.
    for (const char* user : {"A01", "U02"}) {
        Exec("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES ('启动事务提醒', '是', ?)", {user});
        Exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES (?, 'F', 'G', "
             "'X')",
             {user});
    }
    Locate("U02");
    rec->answers = {true};
    KeyTo(f, Qt::Key_F7);
    ASSERT_EQ(RightsOf("U02"), 0);
    // Deleting a user takes his rights at once but leaves his rows in other tables, which wait
    // until the window closes.
    ASSERT_EQ(Count("SELECT COUNT(*) FROM SYS_AWAKE_TABLE WHERE USE_ID = 'U02'"), 1);
    // Not while a row is being typed.
    KeyTo(f, Qt::Key_F5);
    EXPECT_FALSE(f->close());
    KeyTo(f, Qt::Key_F9);
    EXPECT_TRUE(f->close());
    for (const char* table : {"SYS_AWAKE_TABLE", "SYS_CLIENT_DBGRID_TABLE"}) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'U02'").arg(table)), 0) << table;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'A01'").arg(table)), 1) << table;
    }
    // Closing merely schedules the deletion. No event loop runs here to carry it out, so the event
    // is delivered by hand, after which the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

// ---- the launch table ------------------------------------------------------------

TEST(ShellWindows, RegistersTheThreeWindowsTheMenusOpen) {
    TestDatabase t;
    ScopedRecorder rec;
    TLaunchTable table;
    RegisterShellWindows(table);
    QStringList names = table.FormNames();
    // Sorted because the test is about which names are registered, not about their order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"PasswordChangeForm", "SetAutoIDForm", "UserForm"}));
    QWidget owner;
    const struct {
        const char* name;
        const QMetaObject* type;
    } windows[] = {{"UserForm", &TUserForm::staticMetaObject},
                   {"PasswordChangeForm", &TPasswordChangeForm::staticMetaObject},
                   {"SetAutoIDForm", &TSetAutoIDForm::staticMetaObject}};
    for (const auto& w : windows) {
        // Destroyed at the end of each round and so before owner. A child that dies first leaves
        // its parent's list, so it is not deleted twice.
        std::unique_ptr<QWidget> made(table.Create(w.name, &owner));
        ASSERT_TRUE(made) << w.name;
        // Comparing the meta objects asks for exactly this class; a derived or a base class would
        // fail.
        EXPECT_EQ(made->metaObject(), w.type) << w.name;
        EXPECT_EQ(made->parentWidget(), &owner) << w.name;
        EXPECT_FALSE(made->isVisible()) << w.name;
        if (auto* form = qobject_cast<TForm*>(made.get())) {
            EXPECT_TRUE(form->Created()) << w.name;
        }
    }
    EXPECT_TRUE(rec->entries.isEmpty());
}

}  // namespace
