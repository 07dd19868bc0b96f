/*
 * Exercises how stored passwords are recognised, compared and kept, and how the password boxes
 * draw what is typed. The first test runs a table of stored values through FormOf and Matches; the
 * second goes through UserAccounts and then reads the raw setting, so it sees what is really kept.
 * The last one builds four windows and finds their edits by object name, so a renamed edit fails
 * at run time and not when compiling.
 */
#include "ShellTestSupport.h"

#include "shell/EnrolFormUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/PasswordChangeUnit.h"
#include "shell/PasswordRules.h"
#include "shell/UserAccounts.h"
#include "shell/UserFormRules.h"

#include "framework/controls/QXEditUnit.h"
#include "platform/Settings.h"

#include <memory>

namespace {

using PasswordRules::TStoredForm;

struct FormCase {
    QVariant stored;
    const char* typed;
    TStoredForm form;
    bool matches;
};

TEST(PasswordRulesTest, TheStoredFormDecidesTheComparison) {
    CheapHashing cheap;
    const QString hash = PasswordRules::Hash("pw-1");
    const QByteArray hashText = hash.toUtf8();
    // Changes nothing but the algorithm prefix. The case built from it shows that other argon2
    // text gets the form None and then matches nothing, not even its own password.
    QString argon2i = hash;
    argon2i.replace("$argon2id$", "$argon2i$");
    // Ten characters still count as Legacy: "0123456789" matches itself, while the eleven of
    // "01234567890" give None although the typed text is identical. The Chinese entry has ten
    // characters but 30 bytes in UTF-8, so the limit counts characters.
    const FormCase cases[] = {
        {hash, "pw-1", TStoredForm::Hash, true},
        {hash, " pw-1", TStoredForm::Hash, false},
        {hash, hashText.constData(), TStoredForm::Hash, false},
        {QString("0123456789"), "0123456789", TStoredForm::Legacy, true},
        {QString("0123456789"), "012345678", TStoredForm::Legacy, false},
        {QString("口令十个字符的旧口令"), "口令十个字符的旧口令", TStoredForm::Legacy, true},
        {QString("01234567890"), "01234567890", TStoredForm::None, false},
        {argon2i, "pw-1", TStoredForm::None, false},
        // Taken for a hash by its form; its verification fails.
        {QString(hash + "x"), "pw-1", TStoredForm::Hash, false},
        {QVariant(QMetaType(QMetaType::QString)), "", TStoredForm::None, false},
        {QVariant(), "", TStoredForm::None, false},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(PasswordRules::FormOf(c.stored), c.form) << c.stored.toString().toStdString();
        EXPECT_EQ(PasswordRules::Matches(c.stored, c.typed), c.matches) << c.stored.toString().toStdString();
    }
    // Two hashes of one password differ (each has its own salt).
    EXPECT_NE(PasswordRules::Hash("pw-1"), hash);
}

TEST(PasswordRulesTest, TheInitialPasswordIsKeptAsAHashOnly) {
    TestDatabase t;
    CheapHashing cheap;
    EXPECT_TRUE(UserAccounts::InitialPasswordHash().isEmpty());
    UserAccounts::SetInitialPassword(" start-pw ");
    const QString kept = UserAccounts::InitialPasswordHash();
    // Matches does not trim what is typed, as " pw-1" shows above, so the blanks around " start-pw
    // " must have gone before hashing.
    EXPECT_TRUE(PasswordRules::Matches(kept, "start-pw"));
    EXPECT_FALSE(Settings::ReadString(UserAccounts::kInitialPasswordSetting).contains("start-pw"));
    // A clear text put there by hand is no initial password.
    Settings::WriteString(UserAccounts::kInitialPasswordSetting, "start-pw");
    EXPECT_TRUE(UserAccounts::InitialPasswordHash().isEmpty());
}

// Every password box of the program shows "*" for each character typed,
// not the mark the platform style would draw.
TEST(PasswordBoxes, ShowAStarPerCharacter) {
    TestDatabase t;
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new TLogonForm);
    windows.emplace_back(new TEnrolForm);
    windows.emplace_back(TForm::Create<TPasswordChangeForm>());
    windows.emplace_back(new UserFormRules::TInitialPasswordForm);
    // window is an index into windows, so the order of the four emplace_back calls decides where a
    // box name is looked up.
    const struct {
        int window;
        const char* box;
    } boxes[] = {{0, "PasswordEdit"}, {1, "QXEdit2"}, {1, "QXEdit3"}, {2, "QXEdit1"},
                 {2, "QXEdit2"},      {2, "QXEdit3"}, {3, "QXEdit1"}, {3, "QXEdit2"}};
    for (const auto& b : boxes) {
        QWidget* w = windows[size_t(b.window)].get();
        auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(b.box));
        ASSERT_NE(edit, nullptr) << b.box;
        // Four characters but eight bytes in UTF-8; the expected four stars count characters.
        edit->setText(QStringLiteral("pw口令"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << w->metaObject()->className() << " " << b.box;
        EXPECT_EQ(edit->displayText(), "****") << w->metaObject()->className() << " " << b.box;
    }
}

}  // namespace
