/*
 * Tests the rules of the user list and of the rights page without their window, by calling
 * TUserRecords and TUserRightsPage directly and reading the tables back. Refusals surface as
 * EAbort together with a prompt in rec, so the tests check both the exception and the text. The
 * Users fixture stores an administrator and an ordinary user with three rights rows and opens the
 * records last. RightsPage adds a page object whose boxes become usable after a user and a program
 * have been clicked.
 */
#include "ShellTestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "platform/Exceptions.h"
#include "platform/Settings.h"
#include "shell/UserAccounts.h"
#include "shell/UserFormRules.h"

#include <QPushButton>
#include <QSet>

namespace {

using namespace UserFormRules;

const QString kInitial = QStringLiteral("init-pw1");
const QString kNotAdministrator = QStringLiteral("只有系统管理员才能修改用户资料和用户权限");

class Users : public ShellTest {
protected:
    Users() {
        secrets << kInitial << "zhang-pw" << "admin-pw";
        AddUser("A01", "管理员", HashOf("admin-pw"), "是");
        AddUser("U02", "张三", HashOf("zhang-pw"));
        for (int p = 1; p <= 3; ++p)
            Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U02', 1, ?, '是')",
                 {p});
        UserAccounts::SetInitialPassword(kInitial);
        RunContext.UserId = "A01";
        RunContext.UserName = "管理员";
        RunContext.IsAdministrator = true;
        SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 0)); });
        RefreshToday();
        // Makes an unexpected request for the initial password fail the test; tests that expect
        // one put their own function here.
        records.AskInitialPassword = [](QWidget*) {
            ADD_FAILURE() << "the initial password was asked for";
            return false;
        };
        // Opened after the inserts, so the list already holds both users when a test starts.
        records.Open();
    }

    void Locate(const QString& id) {
        ASSERT_TRUE(records.Query().Locate({"USE_ID"}, {id})) << id.toStdString();
    }
    void Set(const char* field, const QString& value) { records.Query().FieldByName(field)->SetAsString(value); }
    int RightsOf(const QString& id) { return Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = ?", {id}); }

    TUserRecords records;
};

TEST_F(Users, ANewUserCarriesTheInitialPasswordAndIsToldSoWithoutIt) {
    records.Add();
    EXPECT_TRUE(records.IsNewRow());
    // Lower case and blanks on purpose: the save turns " u09 " into U09 and trims the name.
    Set("USE_ID", " u09 ");
    Set("USE_NAME", " 新人 ");
    records.Save();
    EXPECT_EQ(Row("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE FROM SYS_USER_TABLE WHERE "
                  "USE_ID = 'U09'"),
              (QStringList{"U09", "新人", "否", "有效", "管理员", "2024-05-06"}));
    // Two hashes of one password differ by their salt, so equality means that the stored hash was
    // copied and not made anew from the password.
    EXPECT_EQ(StoredPassword("U09").toString(), UserAccounts::InitialPasswordHash());
    // Logs on by name instead of by number; FindLogonUser takes either.
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "新人", kInitial).User);
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_FALSE(records.IsNewRow());
}

TEST_F(Users, NumbersAndNamesAreUnique) {
    const struct {
        const char* id;
        const char* name;
        const char* prompt;
    } cases[] = {{"U02", "李四", "用户编号重复"}, {"U03", "张三", "用户姓名重复"}, {"a01", "李四", "用户编号重复"}};
    // The third case types a01, which collides with A01 only once it has been put into upper case,
    // so the check must come after that step.
    for (const auto& c : cases) {
        rec->Clear();
        records.Add();
        Set("USE_ID", c.id);
        Set("USE_NAME", c.name);
        EXPECT_THROW(records.Save(), EAbort) << c.prompt;
        EXPECT_EQ(rec->Texts(), QStringList{c.prompt});
        // A refused save leaves the row open for correction, and the Cancel below is needed before
        // the next round can add.
        EXPECT_TRUE(records.Query().Editing());
        records.Cancel();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE"), 2);
}

TEST_F(Users, AnAdministratorIsNeitherStoppedNorDeleted) {
    Locate("A01");
    records.Edit();
    Set("STOP_RIGHT", "停用");
    records.Save();
    // No exception this time: the save goes through with the status put back, whereas the deletion
    // below is aborted.
    EXPECT_EQ(rec->Texts(), QStringList{"该用户是系统管理员,不能被停用"});
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"), "有效");

    rec->Clear();
    EXPECT_THROW(records.Delete(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"该用户是系统管理员，不能被删除"});
    // The query's own delete is refused the same way.
    rec->Clear();
    // With the question skipped nothing but the rule itself can stop the deletion. It must
    // therefore sit in the query, where a deletion that bypasses records.Delete also meets it.
    records.Query().SkipDeleteQuestion = true;
    EXPECT_THROW(records.Query().DeleteRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"该用户是系统管理员，不能被删除"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"), 1);
}

TEST_F(Users, DeletingAUserTakesHisRightsInOneTransaction) {
    Locate("U02");
    rec->answers = {false};
    // Declining is reported as EAbort too, so a caller cannot take it for a deletion that was
    // done.
    EXPECT_THROW(records.Delete(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(RightsOf("U02"), 3);

    // The user row refuses to go: his rights stay too.
    Exec("CREATE TRIGGER KEEP BEFORE DELETE ON SYS_USER_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END");
    rec->Clear();
    rec->answers = {true};
    EXPECT_THROW(records.Delete(), EAbort);
    // The trigger stops the user row alone. Three rights still present show that both deletions
    // share one transaction and were undone together.
    EXPECT_EQ(RightsOf("U02"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), 1);
    // Must go before the next attempt, which is to succeed.
    Exec("DROP TRIGGER KEEP");

    rec->Clear();
    rec->answers = {true};
    records.Delete();
    EXPECT_EQ(RightsOf("U02"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), 0);
}

TEST_F(Users, ANonAdministratorIsRefusedAtEveryWrite) {
    TUserRightsPage page(t.Name());
    // Built by hand: program 4 of group 1 offers all six rights, so a click on a box cannot be
    // turned away because the box is shut.
    const TRightsSelection s{"U02", 1, TProgramRow{4, {true, true, true, true, true, true}}};
    page.UserClicked(s);
    page.ProgramClicked(s);
    ASSERT_TRUE(page.Loaded());
    Locate("U02");
    records.Edit();
    Set("NOTE", "改了");
    // The right is lost in the middle of an edit, so the checks must look at it when writing and
    // not just when the edit begins.
    RunContext.IsAdministrator = false;

    EXPECT_THROW(records.Save(), EAbort);
    EXPECT_THROW(records.Query().SaveRecord(), EAbort);
    records.Cancel();
    EXPECT_THROW(records.Delete(), EAbort);
    // Without the question, the next call shows that the query checks the right by itself.
    records.Query().SkipDeleteQuestion = true;
    EXPECT_THROW(records.Query().DeleteRecord(), EAbort);
    EXPECT_THROW(records.Add(), EAbort);
    EXPECT_THROW(page.BoxClicked(kBrowse, true, s), EAbort);
    // Six refusals with one text each: Save, SaveRecord, Delete, DeleteRecord, Add and BoxClicked.
    // Cancel is allowed and adds none.
    EXPECT_EQ(rec->Texts(), QStringList(6, kNotAdministrator));

    EXPECT_EQ(Row("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), QStringList{"<null>"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE"), 2);
    EXPECT_EQ(RightsOf("U02"), 3);
}

TEST_F(Users, AnEditNeverPutsBackAnOldPassword) {
    Locate("U02");
    records.Edit();
    Set("NOTE", "备注");
    records.Save();
    EXPECT_EQ(Row("SELECT NOTE, EDIT_NAME, EDIT_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"),
              (QStringList{"备注", "管理员", "2024-05-06"}));
    // An ordinary edit must leave the password column as it was, so the old password still logs
    // on.
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "U02", "zhang-pw").User);

    // The user changes his password while the list still shows the old row:
    // the edit is refused rather than written over it.
    ASSERT_TRUE(UserAccounts::SetUserPassword(t.Name(), "U02", "fresh-pw"));
    secrets << "fresh-pw";
    records.Edit();
    Set("NOTE", "再改");
    // Unlike the EAbort of the rule checks, this is an engine error. The two checks below show
    // that neither the new password nor the stored note was touched.
    EXPECT_THROW(records.Save(), db::EDBEngineError);
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "U02", "fresh-pw").User);
    EXPECT_EQ(Row("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), QStringList{"备注"});
}

TEST_F(Users, ACancelledAddLeavesNoNewUserPromptForTheNextEdit) {
    records.Add();
    // Has to clear the mark of a new row as well. If it stayed, the save of the following edit
    // would announce an initial password for an existing user.
    records.Cancel();
    Locate("U02");
    records.Edit();
    Set("NOTE", "x");
    records.Save();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    // A user added right after an edit gets his own number.
    records.Add();
    Set("USE_ID", "U03");
    Set("USE_NAME", "李四");
    records.Save();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U03'"), 1);
}

TEST_F(Users, WithoutAnInitialPasswordTheFirstAddAsksForIt) {
    // Undoes what the fixture set, so that the next add finds no initial password.
    Settings::Remove(UserAccounts::kInitialPasswordSetting);
    int asked = 0;
    records.AskInitialPassword = [&asked](QWidget*) {
        ++asked;
        return false;
    };
    EXPECT_THROW(records.Add(), EAbort);
    // The password is asked for before the row is opened, so a refusal leaves no half-typed user
    // behind.
    EXPECT_FALSE(records.Query().Editing());
    records.AskInitialPassword = [&asked](QWidget*) {
        ++asked;
        UserAccounts::SetInitialPassword("second-pw");
        return true;
    };
    secrets << "second-pw";
    records.Add();
    EXPECT_TRUE(records.Query().Editing());
    records.Cancel();
    records.Add();  // set now: not asked again
    // The first add asks and is declined, the second asks and sets the password, the third finds
    // it set: 1 + 1 + 0 = 2.
    EXPECT_EQ(asked, 2);
}

TEST_F(Users, TheInitialPasswordDialogAsksTwice) {
    Settings::Remove(UserAccounts::kInitialPasswordSetting);
    secrets << "dialog-pw";
    // Has to be registered before AskInitialPassword is called, since that call blocks until the
    // dialog closes and this function runs meanwhile.
    WhenModal([this](QWidget* w) {
        auto* f = qobject_cast<TInitialPasswordForm*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->QXEdit1->echoMode(), QLineEdit::Password);
        // Pressed with both boxes empty, for the first of the two prompts. The differing pair
        // dialog-pw and dialog-px then brings the second, and the dialog stays open after both.
        f->Button_okClick();
        f->QXEdit1->setText("dialog-pw");
        f->QXEdit2->setText("dialog-px");
        f->Button_okClick();
        EXPECT_EQ(rec->Texts(), (QStringList{"必须输入用户口令", "口令确认错误"}));
        // The trailing blank is ignored in the comparison, so this pair counts as equal and the
        // dialog accepts it.
        f->QXEdit2->setText("dialog-pw ");
        f->Button_okClick();
    });
    EXPECT_TRUE(AskInitialPassword(nullptr));
    EXPECT_TRUE(PasswordRules::Matches(UserAccounts::InitialPasswordHash(), "dialog-pw"));
}

TEST_F(Users, ClosingPurgesTheRowsOfUsersWhoAreGone) {
    ASSERT_EQ(PurgeTables().size(), 36);
    // The list keeps its 36 entries as a set, so no table is named twice.
    EXPECT_EQ(QSet<QString>(PurgeTables().begin(), PurgeTables().end()).size(), 36);
    // U02 has a row in the user table and GONE has none, which is what the purge decides by.
    for (const char* user : {"U02", "GONE"}) {
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES (?, 2, 1)", {user});
        Exec("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES ('启动事务提醒', '是', ?)", {user});
        for (const char* grid : {"SYS_CLIENT_DBGRID_TABLE", "SYS_CLIENT_TRUCK_TABLE"})
            Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES (?, 'F', 'G', "
                                "'X')")
                     .arg(grid),
                 {user});
    }
    PurgeDeletedUsers(t.Name());
    for (const char* table : {"SYS_RIGHT_TABLE", "SYS_AWAKE_TABLE", "SYS_CLIENT_DBGRID_TABLE", "SYS_CLIENT_TRUCK_TABLE"}) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'GONE'").arg(table)), 0) << table;
        // More than zero and not exactly one, because U02 has the fixture's three rights rows
        // besides the one added here.
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'U02'").arg(table)), 0) << table;
    }
    // Tables of the list that this database does not hold are passed over
    // without a word.
    EXPECT_TRUE(rec->entries.isEmpty());
}

// ---- the rights page ----------------------------------------------------------

class RightsPage : public Users {
protected:
    // The program row as the page's program list shows it.
    TRightsSelection Selection(const QString& user, int group, int program) {
        // The columns must be read in the order of the boxes, since the loop below copies them by
        // index. A program that does not exist yields no 是 and so offers nothing.
        const QStringList offers = Row("SELECT ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, "
                                       "EDIT_RIGHT FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?",
                                       {group, program});
        TProgramRow row{program, {}};
        for (int b = 0; b < kBoxCount; ++b) row.Offers[b] = offers.value(b) == "是";
        return {user, group, row};
    }
    // A null column and a missing row both read as an empty text here, so "" says that a right was
    // never written, while 否 says that it was taken away.
    QString Right(const char* column, int program = 5) {
        return QXFun::GetString(t.Name(),
                                QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U02' AND COMPOSE_ID = 3 "
                                               "AND PROGRAM_ID = ?")
                                    .arg(column),
                                {program});
    }
    // Follows the order in which an operator works. The program comes last, as that click loads
    // the boxes once the user is known.
    void Choose(TUserRightsPage& page, const TRightsSelection& s) {
        page.GroupChosen(s);
        page.UserClicked(s);
        page.ProgramClicked(s);
    }
    TUserRightsPage page{t.Name()};
};

TEST_F(RightsPage, ClicksBeforeAUserAndAProgramWriteNothing) {
    const TRightsSelection s = Selection("U02", 3, 5);
    EXPECT_FALSE(page.PanelEnabled());
    // Tried with nothing clicked, then again below with a group and a user but no program. The
    // selection passed in is complete both times, so it is the missing clicks that hold the write
    // back.
    page.BoxClicked(kPrint, true, s);
    page.GroupChosen(s);
    page.UserClicked(s);
    page.BoxClicked(kPrint, true, s);
    page.SelectAll(s);
    EXPECT_FALSE(page.Loaded());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = 3"), 0);
}

TEST_F(RightsPage, TheBoxesShowTheStoredRightsOfTheChosenProgram) {
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, EDIT_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES "
         "('U02', 3, 5, '是', '否', 'Y')");
    Choose(page, Selection("U02", 3, 5));
    ASSERT_TRUE(page.Loaded());
    EXPECT_TRUE(page.PanelEnabled());
    // Box 5 is editing. Neither 否 nor Y ticks a box, 是 alone does. Browsing stays empty although
    // editing is on: loading shows what is stored and does not apply the rule that editing needs
    // browsing.
    const bool expected[kBoxCount] = {false, false, false, false, false, true};
    for (int b = 0; b < kBoxCount; ++b) EXPECT_EQ(page.Checked(b), expected[b]) << RightBoxes()[b].Name;
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(RightsPage, EditingPrintingAndVerifyingNeedBrowsing) {
    const TRightsSelection s = Selection("U02", 3, 5);
    Choose(page, s);
    page.BoxClicked(kPrint, true, s);
    EXPECT_EQ(Right("PRINT_RIGHT"), "是");
    EXPECT_EQ(Right("BROWSE_RIGHT"), "是");
    EXPECT_TRUE(page.Checked(kBrowse));
    // Taking browsing away while printing is on puts it back.
    page.BoxClicked(kBrowse, false, s);
    // The box is checked as well as the table, because a page that restored just one of them would
    // show something other than what is stored.
    EXPECT_TRUE(page.Checked(kBrowse));
    EXPECT_EQ(Right("BROWSE_RIGHT"), "是");
    // The management and documents boxes only write themselves.
    page.BoxClicked(kPrint, false, s);
    // Goes through now that printing is off and nothing else that needs browsing is on. Ticking
    // the management box afterwards does not bring it back.
    page.BoxClicked(kBrowse, false, s);
    page.BoxClicked(kManage, true, s);
    EXPECT_EQ(Right("BROWSE_RIGHT"), "否");
    EXPECT_EQ(Right("CURRENCY_RIGHT"), "是");
    EXPECT_FALSE(page.Checked(kBrowse));
    // The delete right has no box and is never written here.
    EXPECT_EQ(Row("SELECT DElETE_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U02' AND COMPOSE_ID = 3"),
              QStringList{"<null>"});
}

TEST_F(RightsPage, SelectAllOnABrowseOnlyProgramStoresBrowsingAlone) {
    Exec("UPDATE SYS_PROGRAM_TABLE SET ADD_RIGHT = '否', EDIT_RIGHT = '否', PRINT_RIGHT = '否', VERIFY_RIGHT = '否', "
         "CURRENCY_RIGHT = '否' WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 5");
    const TRightsSelection s = Selection("U02", 3, 5);
    Choose(page, s);
    // The boxes follow what the program offers, so browsing is the one left open.
    for (int b = 0; b < kBoxCount; ++b) EXPECT_EQ(page.Enabled(b), b == kBrowse) << RightBoxes()[b].Name;
    page.SelectAll(s);
    EXPECT_EQ(Row("SELECT ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT FROM "
                  "SYS_RIGHT_TABLE WHERE USE_ID = 'U02' AND COMPOSE_ID = 3 AND PROGRAM_ID = 5"),
              (QStringList{"<null>", "<null>", "是", "<null>", "<null>", "<null>"}));
}

TEST_F(RightsPage, InvertTogglesTheEnabledBoxesAndKeepsBrowsingWithTheOthers) {
    const TRightsSelection s = Selection("U02", 3, 5);
    Choose(page, s);
    page.BoxClicked(kManage, true, s);
    page.Invert(s);
    // Before inverting, the management box at index 4 is the only one on. Each box flips, which
    // turns it off and the other five on.
    const bool expected[kBoxCount] = {true, true, true, true, false, true};
    for (int b = 0; b < kBoxCount; ++b) EXPECT_EQ(page.Checked(b), expected[b]) << RightBoxes()[b].Name;
    EXPECT_EQ(Row("SELECT ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT FROM "
                  "SYS_RIGHT_TABLE WHERE USE_ID = 'U02' AND COMPOSE_ID = 3 AND PROGRAM_ID = 5"),
              (QStringList{"是", "是", "是", "是", "否", "是"}));
}

TEST_F(RightsPage, AnotherProgramOrNoSelectionClearsOrReloadsTheBoxes) {
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, PRINT_RIGHT) VALUES ('U02', 3, 6, '是')");
    const TRightsSelection first = Selection("U02", 3, 5);
    Choose(page, first);
    page.BoxClicked(kEdit, true, first);
    const TRightsSelection second = Selection("U02", 3, 6);
    // The user and the group are not clicked again; this click alone reloads the boxes from the
    // row of program 6.
    page.ProgramClicked(second);
    EXPECT_TRUE(page.Checked(kPrint));
    EXPECT_FALSE(page.Checked(kEdit));
    // A box clicked now writes into the program shown, not the first one.
    page.BoxClicked(kManage, true, second);
    EXPECT_EQ(Right("CURRENCY_RIGHT", 6), "是");
    // Program 5 does have a row, made by the click on the edit box, but its CURRENCY_RIGHT was
    // never written and reads as empty.
    EXPECT_EQ(Right("CURRENCY_RIGHT", 5), "");
    // No program selected: the boxes go blank and write nothing.
    page.ProgramClicked({"U02", 3, std::nullopt});
    EXPECT_FALSE(page.PanelEnabled());
    // The selection passed here names a valid program, yet nothing is written: the page goes by
    // what it has loaded, and the click without a program has emptied that.
    page.BoxClicked(kVerify, true, second);
    EXPECT_EQ(Right("VERIFY_RIGHT", 6), "");
}

}  // namespace
