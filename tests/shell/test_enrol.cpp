/*
 * Drives the first set-up window against a test database and reads back what one confirmation
 * writes: the company, the administrator, the 25 rights, the print names and the run context. Fill
 * puts a complete set of values in the fields; Confirm presses OK and also answers the numbering
 * window that a successful set-up opens. A test therefore arranges its rows first, then fills and
 * confirms, and last queries the tables and the prompts gathered in rec. The closing test enters
 * through RunEntryWindow instead, which chooses between set-up and log-on by the users in the
 * table.
 */
#include "ShellTestSupport.h"

#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "shell/EnrolFormUnit.h"
#include "shell/EntryWindowUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/UserAccounts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kPassword = QStringLiteral("enrol-pw9");

class Enrol : public ShellTest {
protected:
    Enrol() {
        secrets << kPassword;
        // The records are expected with CREATE_DATE 2024-03-09, so the clock is fixed before the
        // day is refreshed from it.
        SetClock([] { return QDateTime(QDate(2024, 3, 9), QTime(8, 30)); });
        RefreshToday();
    }

    // Gives every field that set-up requires, and leaves QXEdit7, the fax, empty because it may
    // be. The blanks around the company name and before the repeated password are deliberate: the
    // name must be stored without them and the two passwords must still agree. The number is given
    // in lower case and is expected back as ADM1.
    void Fill(TEnrolForm& f, const QString& userId = "adm1") {
        f.QXEdit1->setText(" 大泽公司 ");
        f.QXEdit9->setText("北京路1号");
        f.QXEdit6->setText("100001");
        f.QXEdit8->setText("010-1234");
        f.QXEdit7->setText("");
        f.QXEdit4->setText(userId);
        f.QXEdit5->setText("王经理");
        f.QXEdit2->setText(kPassword);
        f.QXEdit3->setText(" " + kPassword);
    }

    // Confirms the window; the numbering window it opens is confirmed
    // unchanged. Answers whether the numbering window was shown.
    bool Confirm(TEnrolForm& f) {
        bool numbering = false;
        // Queued before the click because the numbering window is modal: Button_OkClick does not
        // return while it is open, so its OK has to be pressed from within its own event loop.
        QTimer::singleShot(0, [&numbering] {
            if (auto* n = qobject_cast<TSetAutoIDForm*>(QApplication::activeModalWidget())) {
                numbering = true;
                n->Button_ok->click();
            }
        });
        f.Button_OkClick();
        // A refused confirmation opens no window: the check runs here.
        QApplication::processEvents();
        // By now the timer has fired on either path, which matters because its lambda holds a
        // reference to this local variable.
        return numbering;
    }

    // Counts the rows of all users, so a right left over from somebody else shows up in the total.
    int Rights() { return Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE"); }
};

TEST_F(Enrol, ChecksRunInOrderAndNothingIsWrittenBeforeAllPass) {
    TEnrolForm f;
    f.show();
    // One stage of filling the window: what is added to the fields, the prompt that must then
    // appear, and the field that must receive the focus.
    struct Step {
        std::function<void()> fill;
        const char* prompt;
        TQXEdit* focus;
    };
    // The steps build on each other, as nothing is cleared between them: each one mends the field
    // the previous prompt complained of, so the next missing one is reported. Their order is
    // therefore the order of the checks. The blanks put in the address at the second step are
    // still there at the third, where they count as no address. A mismatch at the end sends the
    // user back to the first password field, not to the repeated one.
    const Step steps[] = {
        {[] {}, "必须输入单位名称", f.QXEdit1},
        // The phone is asked for before the address, and blanks are empty.
        {[&] { f.QXEdit1->setText("大泽公司"); f.QXEdit9->setText("   "); }, "必须输入电话", f.QXEdit8},
        {[&] { f.QXEdit8->setText("010-1234"); }, "必须输入地址", f.QXEdit9},
        {[&] { f.QXEdit9->setText("北京路1号"); }, "必须输入用户编号", f.QXEdit4},
        {[&] { f.QXEdit4->setText("A1"); }, "必须输入用户姓名", f.QXEdit5},
        {[&] { f.QXEdit5->setText("王经理"); }, "必须输入用户口令", f.QXEdit2},
        {[&] { f.QXEdit2->setText(kPassword); }, "必须确认用户口令", f.QXEdit3},
        {[&] { f.QXEdit3->setText(kPassword + "x"); }, "口令确认错误", f.QXEdit2},
    };
    for (const Step& s : steps) {
        rec->Clear();
        s.fill();
        EXPECT_FALSE(Confirm(f)) << s.prompt;
        // Comparing the whole list also proves that one refusal gives one prompt, not a prompt for
        // each field still empty.
        EXPECT_EQ(rec->Texts(), QStringList{s.prompt});
        EXPECT_EQ(f.focusWidget(), s.focus) << s.prompt;
        EXPECT_TRUE(f.isVisible()) << s.prompt;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE"), 0);
}

TEST_F(Enrol, RecordsTheCompanyAndTheAdministratorWithEveryRight) {
    // An ordinary user with the number typed (in lower case), and rights of
    // another user that set-up clears.
    AddUser("ADM1", "旧用户", HashOf("old-pw1"));
    // This user must survive set-up while the right inserted for U02 below must not: the tables
    // end with two users, and with 25 rights that all belong to ADM1.
    AddUser("U02", "张三", HashOf("zhang-pw"));
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U02', 1, 1, '是')");
    TEnrolForm f;
    f.show();
    Fill(f);
    EXPECT_TRUE(Confirm(f));
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // The row is the root of the company tree as set-up writes it. The empty fax is stored as
    // NULL, and the creator is the administrator's name from the same window.
    EXPECT_EQ(Row("SELECT COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, COMPANY_ADDRESS, COMPANY_POSTCODE, "
                  "COMPANY_PHONE, COMPANY_FAX, CREATE_NAME, CREATE_DATE FROM SYS_COMPANY_TABLE"),
              (QStringList{"G001", "G002", "1", "大泽公司", "北京路1号", "100001", "010-1234", "<null>", "王经理",
                           "2024-03-09"}));
    EXPECT_EQ(Row("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE FROM SYS_USER_TABLE WHERE "
                  "USE_ID = 'ADM1'"),
              (QStringList{"ADM1", "王经理", "是", "有效", "王经理", "2024-03-09"}));
    // Still two: the ADM1 that was there has been taken over, with a new name and SYS_USER "是",
    // and no second row was added.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USER_TABLE"), 2);
    EXPECT_EQ(PasswordRules::FormOf(StoredPassword("ADM1")), PasswordRules::TStoredForm::Hash);
    // Logs on by name with the new password, which proves that the stored hash belongs to the
    // password typed and not to the earlier old-pw1.
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "王经理", kPassword).User);

    // Exactly the 25 rows of the administrator, every right "是".
    EXPECT_EQ(Rights(), 25);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADM1' AND ADD_RIGHT = '是' AND EDIT_RIGHT = "
                    "'是' AND DElETE_RIGHT = '是' AND BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' "
                    "AND CURRENCY_RIGHT = '是'"),
              25);
    // The programs of the four groups add up to the total, 7 + 7 + 8 + 3 = 25, so no row can lie
    // outside these ranges.
    for (const auto& [group, programs] : {std::pair{1, 7}, {2, 7}, {3, 8}, {4, 3}})
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID BETWEEN 1 AND ?",
                        {group, programs}),
                  programs)
            << group;

    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_TYPE = 'M'"), 16);
    EXPECT_EQ(Row("SELECT PRINT_INDEX, PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200900000016'"),
              (QStringList{"ClientGiftForm", "礼品赠送资料"}));

    EXPECT_EQ(rec->Texts(), QStringList{"您的用户名称是：王经理\n\r用户编号是：ADM1"});
    EXPECT_EQ(RunContext.UserId, "ADM1");
    EXPECT_EQ(RunContext.UserName, "王经理");
    EXPECT_TRUE(RunContext.IsAdministrator);
    EXPECT_EQ(RunContext.Company, "大泽公司");
    EXPECT_EQ(ReadImeName(), "");
}

TEST_F(Enrol, AnExistingCompanyRowIsUpdatedIntoTheRoot) {
    // Each column here tells something: PRIOR_ID and ORDER_ID must be reset to G002 and 1, the
    // name replaced, and NOTE, which the window does not ask for, kept. Deleting the row and
    // inserting it afresh would lose the note.
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, NOTE) VALUES ('G001', 'X', 7, "
         "'旧名', '备注')");
    TEnrolForm f;
    Fill(f);
    EXPECT_TRUE(Confirm(f));
    EXPECT_EQ(Row("SELECT PRIOR_ID, ORDER_ID, COMPANY_NAME, NOTE FROM SYS_COMPANY_TABLE"),
              (QStringList{"G002", "1", "大泽公司", "备注"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), 1);
}

// A trigger that makes one write of the set-up fail, and the prompt expected for it.
struct FailureCase {
    const char* trigger;
    const char* prompt;
};

TEST_F(Enrol, AFailureAnywhereLeavesEverythingAsItWasAndTheWindowOpen) {
    AddUser("ADM1", "旧用户", HashOf("old-pw1"));
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U02', 1, 1, '是')");
    // The cases fail at successively later writes, so each has more to undo. The second needs the
    // user to be written by an INSERT although ADM1 exists, since an UPDATE would not fire its
    // trigger. In the third, 7 + 7 + 8 + 2 = 24 rights precede the failure.
    const FailureCase cases[] = {
        {"CREATE TRIGGER FAIL BEFORE INSERT ON SYS_COMPANY_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END",
         "单位名称注册错误"},
        {"CREATE TRIGGER FAIL BEFORE INSERT ON SYS_USER_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END", "用户注册错误"},
        // The last group's third program: 24 rows are in when it fails.
        {"CREATE TRIGGER FAIL BEFORE INSERT ON SYS_RIGHT_TABLE WHEN NEW.COMPOSE_ID = 4 AND NEW.PROGRAM_ID = 3 BEGIN "
         "SELECT RAISE(ABORT, 'no'); END",
         "用户注册错误"},
    };
    for (const FailureCase& c : cases) {
        Exec(c.trigger);
        rec->Clear();
        // Reset for each case, so that the check of IsAdministrator below speaks of this attempt
        // alone.
        RunContext = TRunContext();
        TEnrolForm f;
        f.show();
        Fill(f);
        EXPECT_FALSE(Confirm(f)) << c.prompt;
        EXPECT_EQ(rec->Texts(), QStringList{c.prompt});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), 0) << c.prompt;
        // Number and name joined show in one value that the old ADM1 kept its name and that no
        // other user was added.
        EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT group_concat(USE_ID || USE_NAME) FROM SYS_USER_TABLE"),
                  "ADM1旧用户")
            << c.prompt;
        EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT group_concat(USE_ID) FROM SYS_RIGHT_TABLE"), "U02") << c.prompt;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), 0);
        EXPECT_FALSE(RunContext.IsAdministrator);
        // All the triggers share the name FAIL, so this one must go before the next case can
        // create its own.
        Exec("DROP TRIGGER FAIL");
    }
    // Another attempt on the same window goes through.
    TEnrolForm again;
    Fill(again);
    EXPECT_TRUE(Confirm(again));
    EXPECT_EQ(Rights(), 25);
}

TEST_F(Enrol, ATemplateRowAlreadyThereStopsTheSeedingButNotTheSetUp) {
    // The seeding runs in order of PRINT_ID, so a row that holds number 05 lets 01 to 04 in and
    // then collides.
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES ('200900000005', "
         "'X', '自己的', 'MD')");
    TEnrolForm f;
    Fill(f);
    EXPECT_TRUE(Confirm(f));
    // The first text, at index 0, is the message with the user's name and number; the report error
    // comes after it, when the set-up itself is already done.
    EXPECT_EQ(rec->Texts().value(1), "报表建立过程发生错误");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // An id has twelve characters, so substr from the 11th leaves its last two digits. The four
    // rows written before the collision stay: seeding is not undone as the set-up is.
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT group_concat(substr(PRINT_ID, 11), ',') FROM (SELECT PRINT_ID FROM "
                                         "SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID)"),
              "01,02,03,04,05");
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200900000005'"),
              "自己的");
    EXPECT_FALSE(f.QXThread->Active());
}

TEST_F(Enrol, FieldsBoundTheirTextAndUpperCaseTheNumberAsTyped) {
    TEnrolForm f;
    f.show();
    // Focus and key handling depend on the window being active, which show alone does not ensure.
    QApplication::setActiveWindow(&f);
    f.QXEdit4->setFocus();
    // Nine characters are typed and six kept: the limit cuts off "efg" and the rest turns to upper
    // case.
    QTest::keyClicks(f.QXEdit4, "ab12cdefg");
    EXPECT_EQ(f.QXEdit4->text(), "AB12CD");
    f.QXEdit6->setFocus();
    QTest::keyClicks(f.QXEdit6, "sw1a2aa");
    EXPECT_EQ(f.QXEdit6->text(), "SW1A2A");
    f.QXEdit2->setFocus();
    QTest::keyClicks(f.QXEdit2, "0123456789X");
    EXPECT_EQ(f.QXEdit2->text(), "0123456789");
    EXPECT_EQ(f.QXEdit2->echoMode(), QLineEdit::Password);
    // Enter moves on; F4 closes without OK.
    QTest::keyClick(f.QXEdit2, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.QXEdit3);
    QTest::keyClick(f.QXEdit3, Qt::Key_F4);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.QXComboBox1->isVisible());
}

// ---- the start-up's choice ----------------------------------------------------

TEST_F(Enrol, StartUpSetsUpWithoutAnAdministratorAndLogsOnWithOne) {
    // Users, but none with SYS_USER "是": set-up, which goes on to the end.
    AddUser("U02", "张三", HashOf("zhang-pw"), "Y");
    // RunEntryWindow blocks in its modal window, so the answer is arranged beforehand. The inner
    // WhenModal is likewise set before the click that opens the numbering window.
    WhenModal([this](QWidget* w) {
        auto* enrol = qobject_cast<TEnrolForm*>(w);
        ASSERT_TRUE(enrol);
        Fill(*enrol);
        WhenModal([](QWidget* n) { static_cast<TSetAutoIDForm*>(n)->Button_ok->click(); });
        enrol->Button_Ok->click();
    });
    EXPECT_TRUE(RunEntryWindow());
    EXPECT_EQ(RunContext.UserId, "ADM1");

    // Now there is an administrator: the log-on, and cancelling it ends.
    bool logon = false;
    // Works on the administrator that the first run left in the table. A window of another kind
    // would leave logon false.
    WhenModal([&logon](QWidget* w) {
        logon = qobject_cast<TLogonForm*>(w) != nullptr;
        if (logon) static_cast<TLogonForm*>(w)->ButtonCancel->click();
    });
    EXPECT_FALSE(RunEntryWindow());
    EXPECT_TRUE(logon);
}

}  // namespace
