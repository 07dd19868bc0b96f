/*
 * Checks who may log on, and what a log-on leaves behind, with a fixed set of users that differ in
 * the form of their password, their rights and their state. Attempt types a number or name and a
 * password into the window, presses OK and reports whether it was accepted; the tests then look at
 * the prompts in rec, the run context and the stored password. The window keeps its own count of
 * failures, so tests that do not concern that count open a new window for each attempt. The last
 * test goes below the window and counts password verifications in UserAccounts directly.
 */
#include "ShellTestSupport.h"

#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/UserAccounts.h"

#include <QPushButton>
#include <QTest>

namespace {

const QString kWrong = QStringLiteral("错误的用户编号或错误的口令");
const QString kStopped = QStringLiteral("该用户的使用权限已被取消");
const QString kTheEnd = QStringLiteral("您可能是非法的用户,不能登陆系统");

class Logon : public ShellTest {
protected:
    Logon() {
        // A user whose name is another user's number, with the same
        // password, comes first in the table: the number must win.
        AddUser("Z9", "A01", HashOf("admin-pw"));
        AddUser("A01", "管理员", HashOf("admin-pw"), "是");
        // A password in its legacy form, stored as plain text. It is accepted, and a successful
        // log-on replaces it by a hash.
        AddUser("U02", "张三", "plain7");
        AddUser("U03", "李四", HashOf("lisi-pw"), "否", "停用");
        // The password is NULL, which must not match an empty one typed in the window.
        AddUser("U04", "王五", QVariant());
        // Twelve characters that are no hash. This value is refused even when typed exactly,
        // unlike the shorter plain7.
        AddUser("U05", "赵六", "abcdefghijkl");
        // "Y" is not "是": this user logs on, but not as administrator.
        AddUser("U06", "孙七", HashOf("sunqi-pw"), "Y");
        secrets << "plain7" << "abcdefghijkl";
        WriteImeName("拼音输入法");
    }

    // One attempt on the window; answers whether it closed with OK.
    bool Attempt(TLogonForm& form, const QString& user, const QString& password) {
        form.UserIDBox->setEditText(user);
        form.PasswordEdit->setText(password);
        form.ButtonOKClick();
        return form.result() == QDialog::Accepted;
    }
};

// One attempt and its outcome. The refused cases carry a prompt instead of a userId.
struct LogonCase {
    const char* user;
    const char* password;
    const char* userId;  // nullptr: refused
    bool administrator;
    const char* prompt;  // nullptr: none
};

TEST_F(Logon, EachAttemptLogsOnOrIsRefusedWithItsPrompt) {
    const QString storedHash = StoredPassword("A01").toString();
    // The accepted cases cover number, name and blanks around both fields, all leading to A01.
    // Among the refused ones, "plain" is a mere beginning of plain7, U03 gives the right password
    // but is stopped, and the quoted text must be taken as a user name, not as part of the SQL.
    const LogonCase cases[] = {
        {"A01", "admin-pw", "A01", true, nullptr},
        {"管理员", "admin-pw", "A01", true, nullptr},
        {"  A01 ", " admin-pw  ", "A01", true, nullptr},
        {"U06", "sunqi-pw", "U06", false, nullptr},
        {"U02", "plain7", "U02", false, nullptr},
        {"U02", "plain", nullptr, false, "错误的用户编号或错误的口令"},
        {"U03", "lisi-pw", nullptr, false, "该用户的使用权限已被取消"},
        {"U04", "", nullptr, false, "错误的用户编号或错误的口令"},
        {"U05", "abcdefghijkl", nullptr, false, "错误的用户编号或错误的口令"},
        {"A01", "wrong", nullptr, false, "错误的用户编号或错误的口令"},
        {"", "", nullptr, false, "错误的用户编号或错误的口令"},
        {"' OR '1'='1", "' OR '1'='1", nullptr, false, "错误的用户编号或错误的口令"},
    };
    for (const LogonCase& c : cases) {
        RunContext = TRunContext();
        rec->Clear();
        TLogonForm form;
        const bool ok = Attempt(form, c.user, c.password);
        EXPECT_EQ(ok, c.userId != nullptr) << c.user << " / " << c.password;
        EXPECT_EQ(rec->Texts(), c.prompt ? QStringList{c.prompt} : QStringList{}) << c.user;
        if (!ok) {
            // A refusal must leave the run context as it was reset above, with no trace of the
            // user who was tried.
            EXPECT_EQ(RunContext.UserId, TRunContext().UserId) << c.user;
            continue;
        }
        EXPECT_EQ(RunContext.UserId, c.userId) << c.user;
        EXPECT_EQ(RunContext.IsAdministrator, c.administrator) << c.user;
        EXPECT_EQ(RunContext.ImeName, "拼音输入法") << c.user;
    }
    // The stored hash itself, typed as the password, is no password.
    TLogonForm form;
    EXPECT_FALSE(Attempt(form, "A01", storedHash));
}

TEST_F(Logon, ALegacyPasswordIsStoredHashedAfterItsLogOn) {
    TLogonForm first;
    // Logs on by name, and the change is looked for in the row of U02: the rehash must reach the
    // user found, not the text typed.
    ASSERT_TRUE(Attempt(first, "张三", "plain7"));
    const QVariant stored = StoredPassword("U02");
    EXPECT_EQ(PasswordRules::FormOf(stored), PasswordRules::TStoredForm::Hash);
    EXPECT_FALSE(PasswordRules::NeedsRehash(stored));
    TLogonForm again;
    EXPECT_TRUE(Attempt(again, "U02", "plain7"));
    // The second log-on finds a current hash and must leave it alone, so the stored value is the
    // same to the last character.
    EXPECT_EQ(StoredPassword("U02"), stored);
}

TEST_F(Logon, AHashOfAnotherCostIsRemadeAtTheCurrentOne) {
    // Differs from the tests' usual cost by one in OpsLimit, which is enough to make a hash count
    // as outdated.
    const PasswordRules::TCost other{CheapHashing::Cheap().OpsLimit + 1, CheapHashing::Cheap().MemLimit};
    const PasswordRules::TCost old = PasswordRules::SetCost(other);
    Exec("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = 'U06'", {PasswordRules::Hash("sunqi-pw")});
    // The usual cost has to be back before the log-ons below, because NeedsRehash and the remade
    // hash are measured against it.
    PasswordRules::SetCost(old);
    ASSERT_TRUE(PasswordRules::NeedsRehash(StoredPassword("U06")));

    TLogonForm wrong;
    // A refused attempt must not touch the stored hash, since the text typed is not the user's
    // password.
    EXPECT_FALSE(Attempt(wrong, "U06", "nope-pw"));
    EXPECT_TRUE(PasswordRules::NeedsRehash(StoredPassword("U06")));
    TLogonForm right;
    EXPECT_TRUE(Attempt(right, "U06", "sunqi-pw"));
    EXPECT_FALSE(PasswordRules::NeedsRehash(StoredPassword("U06")));
    EXPECT_TRUE(PasswordRules::Matches(StoredPassword("U06"), "sunqi-pw"));
}

TEST_F(Logon, ThreeFailuresArePromptedAndTheFourthEndsAStoppedUserIsNoFailure) {
    TLogonForm form;
    form.show();
    EXPECT_FALSE(Attempt(form, "A01", "x1"));
    EXPECT_FALSE(Attempt(form, "nobody", "x2"));
    // The password is right but the user is stopped: this gives a prompt of its own and leaves the
    // count at two. That is why four attempts end with Failures at 3.
    EXPECT_FALSE(Attempt(form, "U03", "lisi-pw"));
    EXPECT_FALSE(Attempt(form, "A01", "x3"));
    EXPECT_EQ(form.Failures(), 3);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(rec->Texts(), (QStringList{kWrong, kWrong, kStopped, kWrong}));
    // After the third failure the next right one still logs on...
    {
        // A window of its own starts again from zero, so its three failures do not add to those of
        // form, which stays at three for the last part.
        TLogonForm other;
        EXPECT_FALSE(Attempt(other, "A01", "x"));
        EXPECT_FALSE(Attempt(other, "A01", "x"));
        EXPECT_FALSE(Attempt(other, "A01", "x"));
        EXPECT_TRUE(Attempt(other, "A01", "admin-pw"));
    }
    // ...but a fourth failure closes the window without OK.
    rec->Clear();
    EXPECT_FALSE(Attempt(form, "A01", "x4"));
    // The fourth failure shows this message in place of the usual one, not in addition to it.
    EXPECT_EQ(rec->Texts(), QStringList{kTheEnd});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(Logon, TheListOffersTheNamesOfActiveUsersOnly) {
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.UserIDBox->count(); ++i) names << form.UserIDBox->itemText(i);
    // The names come in the order the users were added. The first "A01" is the name of Z9, not the
    // number of the administrator, and 李四 is absent because U03 is stopped.
    EXPECT_EQ(names, (QStringList{"A01", "管理员", "张三", "王五", "赵六", "孙七"}));
    EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.windowTitle(), "用户登陆窗口");
}

TEST_F(Logon, KeysMoveOnAndPressTheButtons) {
    TLogonForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.UserIDBox->setFocus();
    QTest::keyClicks(form.UserIDBox, "A01");
    QTest::keyClick(form.UserIDBox, Qt::Key_Return);
    EXPECT_TRUE(form.PasswordEdit->hasFocus());
    QTest::keyClicks(form.PasswordEdit, "admin-pw");
    // F3 works as OK from inside the password field, without the focus going to the button.
    QTest::keyClick(form.PasswordEdit, Qt::Key_F3);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(RunContext.UserId, "A01");

    TLogonForm cancelled;
    cancelled.show();
    QApplication::setActiveWindow(&cancelled);
    cancelled.UserIDBox->setFocus();
    // F4 would open the list of a combo box; the window takes it first.
    QTest::keyClick(cancelled.UserIDBox, Qt::Key_F4);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST_F(Logon, EveryFailedLookupCostsOneVerification) {
    // Unknown user, NULL password, a long non-hash, a wrong legacy value and
    // a wrong password of a hashed row: the time never tells which.
    const char* const attempts[][2] = {
        {"nobody", "x"}, {"U04", ""}, {"U05", "x"}, {"U02", "x"}, {"U06", "x"},
    };
    for (const auto& a : attempts) {
        // Verifications is a running total, so each attempt is measured by its difference. Even an
        // unknown user, who has no stored password to compare, must add exactly one.
        const long long before = PasswordRules::Verifications();
        EXPECT_FALSE(UserAccounts::FindLogonUser(t.Name(), a[0], a[1]).User) << a[0];
        EXPECT_EQ(PasswordRules::Verifications() - before, 1) << a[0];
    }
}

}  // namespace
