/*
 * Drives the password change window against a user table holding two accounts, and judges it by
 * its prompts, the focused box, the stored password and whether the window still exists. The
 * fixture opens the window for U01; a test then fills the boxes and confirms, or sends keys. A
 * refusal or failed update leaves the window open, while success or F4 closes it and empties the
 * new password boxes. Since closing also frees the window, its widgets have to be examined before
 * Freed() is called.
 */
#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "shell/PasswordChangeUnit.h"
#include "shell/UserAccounts.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class PasswordChange : public ShellTest {
protected:
    // U01 starts with a hashed password and U02 with a plain one, so both stored forms can be
    // tried as the old password.
    PasswordChange() {
        AddUser("U01", "张三", HashOf("old-pw01"));
        AddUser("U02", "李四", "legacy9");
        secrets << "legacy9" << "new-pw0123" << "new-pw01" << "other-pw";
        RunContext.UserId = "U01";
        RunContext.UserName = "张三";
        f = TForm::Create<TPasswordChangeForm>();
        f->show();
    }
    // The pointer is null if the window has already been freed, and deleting null does nothing, so
    // this can't delete twice.
    ~PasswordChange() override { delete f.data(); }

    // Fills the three boxes and confirms.
    void Change(const QString& old, const QString& fresh, const QString& confirmation) {
        f->QXEdit3->setText(old);
        f->QXEdit1->setText(fresh);
        f->QXEdit2->setText(confirmation);
        f->Button_okClick();
    }
    // The window is freed once closed.
    bool Freed() {
        // Deferred deletions normally wait for an event loop, which isn't running here, so they
        // are delivered by hand. If the window was closed, this call destroys it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.isNull();
    }

    // QPointer turns null by itself when the window is destroyed, which is what Freed() tests.
    QPointer<TPasswordChangeForm> f;
};

struct RefusalCase {
    const char* old;
    const char* fresh;
    const char* confirmation;
    const char* prompt;
    const char* focus;  // object name of the box that takes the focus
};

TEST_F(PasswordChange, RefusalsComeInOrderAndChangeNothing) {
    // The rows follow the order of the checks. The first has every box empty, yet only the old
    // password is asked for; a blank old password counts as empty. An empty new box takes the
    // focus itself, while a mismatch sends it to QXEdit1.
    const RefusalCase cases[] = {
        {"", "", "", "必须输入老口令", "QXEdit3"},
        {"  ", "new-pw0123", "new-pw0123", "必须输入老口令", "QXEdit3"},
        {"wrong", "new-pw0123", "new-pw0123", "错误的老口令", "QXEdit3"},
        {"old-pw01", "", "new-pw0123", "必须输入新口令", "QXEdit1"},
        {"old-pw01", "new-pw0123", "", "必须输入新口令", "QXEdit2"},
        {"old-pw01", "new-pw0123", "other-pw", "新口令与确认的新口令不一致", "QXEdit1"},
    };
    const QVariant before = StoredPassword("U01");
    for (const RefusalCase& c : cases) {
        // Without clearing, prompts from earlier rows would pile up and the one-element comparison
        // would fail from the second row on.
        rec->Clear();
        Change(c.old, c.fresh, c.confirmation);
        EXPECT_EQ(rec->Texts(), QStringList{c.prompt}) << c.prompt;
        EXPECT_EQ(f->focusWidget()->objectName(), c.focus) << c.prompt;
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(StoredPassword("U01"), before);
    EXPECT_FALSE(Freed());
}

TEST_F(PasswordChange, ATrimmedNewPasswordIsStoredHashedAndTheLogOnTakesIt) {
    // Ten characters with the blanks: the boxes take no more.
    Change(" old-pw01 ", " new-pw01 ", "new-pw01  ");
    EXPECT_EQ(rec->Texts(), QStringList{"口令改变成功"});
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->QXEdit1->text().isEmpty());
    EXPECT_TRUE(f->QXEdit2->text().isEmpty());
    EXPECT_TRUE(Freed());
    EXPECT_EQ(PasswordRules::FormOf(StoredPassword("U01")), PasswordRules::TStoredForm::Hash);
    EXPECT_TRUE(UserAccounts::FindLogonUser(t.Name(), "U01", "new-pw01").User);
    EXPECT_FALSE(UserAccounts::FindLogonUser(t.Name(), "U01", "old-pw01").User);
    // Only the user's own row changed.
    EXPECT_EQ(StoredPassword("U02"), "legacy9");
}

TEST_F(PasswordChange, ALegacyOldPasswordIsAccepted) {
    // The window is already open at this point, so the change reaching U02 shows that the user is
    // taken from the run context on confirming, not on opening.
    RunContext.UserId = "U02";
    Change("legacy9", "new-pw0123", "new-pw0123");
    EXPECT_EQ(rec->Texts(), QStringList{"口令改变成功"});
    EXPECT_TRUE(PasswordRules::Matches(StoredPassword("U02"), "new-pw0123"));
}

TEST_F(PasswordChange, AnUpdateThatChangesNoRowIsAFailure) {
    // A trigger that drops the update: the statement succeeds and changes
    // nothing, which is no success.
    Exec("CREATE TRIGGER KEEP BEFORE UPDATE ON SYS_USER_TABLE BEGIN SELECT RAISE(IGNORE); END");
    Change("old-pw01", "new-pw0123", "new-pw0123");
    EXPECT_EQ(rec->Texts(), QStringList{"口令改变过程发生错误"});
    EXPECT_EQ(f->focusWidget(), f->QXEdit1);
    EXPECT_TRUE(f->isVisible());
    // The first trigger has to go, or it could skip the row before the aborting one is reached.
    Exec("DROP TRIGGER KEEP");
    // One that fails outright is the same failure.
    rec->Clear();
    Exec("CREATE TRIGGER FAIL BEFORE UPDATE ON SYS_USER_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END");
    Change("old-pw01", "new-pw0123", "new-pw0123");
    EXPECT_EQ(rec->Texts(), QStringList{"口令改变过程发生错误"});
    // Neither attempt touched the row, so the old password still matches.
    EXPECT_TRUE(PasswordRules::Matches(StoredPassword("U01"), "old-pw01"));
    EXPECT_FALSE(Freed());
}

TEST_F(PasswordChange, EnterMovesOnF3ConfirmsAndF4EmptiesTheNewBoxesOnly) {
    QApplication::setActiveWindow(f);
    EXPECT_EQ(RunContext.HelpContext, 11);
    EXPECT_EQ(f->focusWidget(), f->QXEdit3);
    // Eleven characters are typed and the box keeps ten, dropping the "X". What remains is a wrong
    // old password, so confirming later gives a prompt and leaves the window open for the F4 step.
    QTest::keyClicks(f->QXEdit3, "0123456789X");
    EXPECT_EQ(f->QXEdit3->text(), "0123456789");
    // Enter moves through the boxes and past "关闭[F4]" without closing.
    for (QWidget* next : {static_cast<QWidget*>(f->QXEdit1), static_cast<QWidget*>(f->QXEdit2)}) {
        KeyTo(f, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), next);
    }
    f->Button_Close->setFocus();
    KeyTo(f, Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->focusWidget(), f->Button_Close);
    // Enter on "确定[F3]" confirms, and so does F3 anywhere.
    f->Button_ok->setFocus();
    KeyTo(f, Qt::Key_Return);
    EXPECT_EQ(rec->Texts(), QStringList{"错误的老口令"});
    KeyTo(f, Qt::Key_F3);
    // The recorder isn't cleared between the two keys, so the second entry is the one F3 caused.
    EXPECT_EQ(rec->Texts(), (QStringList{"错误的老口令", "错误的老口令"}));

    f->QXEdit1->setText("a");
    f->QXEdit2->setText("b");
    KeyTo(f, Qt::Key_F4);
    EXPECT_FALSE(f->isVisible());
    // The old password box keeps its text when F4 closes the window. It can still be read here
    // because the deferred deletion hasn't been delivered yet.
    EXPECT_EQ(f->QXEdit3->text(), "0123456789");
    EXPECT_TRUE(f->QXEdit1->text().isEmpty());
    EXPECT_TRUE(f->QXEdit2->text().isEmpty());
    EXPECT_TRUE(Freed());
}

}  // namespace
