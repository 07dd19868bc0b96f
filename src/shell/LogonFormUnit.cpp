/*
 * Asks for a user and a password and lets UserAccounts decide whether they match. FormCreate fills
 * the list with the active users; ButtonOKClick then sorts the answer into a stopped user, a
 * success or a failure, in that order. A success fills RunContext before the window closes as
 * accepted, so the caller can rely on it. Failures are counted in m_failures for as long as this
 * window lives.
 */
#include "LogonFormUnit.h"

#include "ShellDialogs.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// With m_failures at 0, 1 and 2 a failure is counted and another attempt allowed; at 3 the next
// one closes the window.
constexpr int kFailuresBeforeTheEnd = 3;

}  // namespace

TLogonForm::TLogonForm(QWidget* parent) : TShellDialog(parent, "LogonForm", QStringLiteral("用户登陆窗口")) {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(KeyPicture(48));
    Image1->setFixedSize(56, 56);
    Image1->setAlignment(Qt::AlignCenter);

    LongNameLabel = new QLabel(this);
    LongNameLabel->setObjectName(QStringLiteral("LongNameLabel"));
    LongPasswordLabel = new QLabel(this);
    LongPasswordLabel->setObjectName(QStringLiteral("LongPasswordLabel"));

    UserIDBox = new TQXComboBox(this);
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    UserIDBox->setEditable(true);
    // Text can be typed as well as chosen, since a user number is not in the list of names.
    // Without NoInsert, Enter would add the typed text to that list.
    UserIDBox->setInsertPolicy(QComboBox::NoInsert);
    UserIDBox->setMinimumWidth(180);
    LongNameLabel->setBuddy(UserIDBox);

    PasswordEdit = new TQXEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    SetPasswordEcho(PasswordEdit);
    LongPasswordLabel->setBuddy(PasswordEdit);

    ButtonOK = AddButton("ButtonOK", QStringLiteral("确定[F3]"));
    ButtonCancel = AddButton("ButtonCancel", QStringLiteral("取消[F4]"));

    auto* fields = new QGridLayout;
    fields->addWidget(LongNameLabel, 0, 0);
    fields->addWidget(UserIDBox, 0, 1);
    fields->addWidget(LongPasswordLabel, 1, 0);
    fields->addWidget(PasswordEdit, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(ButtonRow({ButtonOK, ButtonCancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonOK, &QPushButton::clicked, this, &TLogonForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TLogonForm::ButtonCancelClick);
    InstallKeys(ButtonOK, ButtonCancel, [this](QObject* sender, QKeyEvent* e) { return UserIDBoxKeyDown(sender, e); });

    FormCreate();
}

void TLogonForm::FormCreate() {
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    const QColor focus = QXFun::ColorFromRef(RunContext.FocusColor);
    UserIDBox->setColor(edit);
    UserIDBox->setColorOnFocus(focus);
    PasswordEdit->setColor(edit);
    PasswordEdit->setColorOnFocus(focus);
    LongNameLabel->setText(QStringLiteral("用户名称"));
    LongPasswordLabel->setText(QStringLiteral("用户口令"));
    UserIDBox->clear();
    UserIDBox->addItems(UserAccounts::ActiveUserNames(QString::fromLatin1(kDatabaseName)));
    // Filling an empty combo box selects its first item, so the index and the text are cleared;
    // otherwise the window would open with a user's name already filled in.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());
}

void TLogonForm::FormShow() { UserIDBox->setFocus(Qt::OtherFocusReason); }

bool TLogonForm::UserIDBoxKeyDown(QObject* sender, QKeyEvent* event) {
    // An editable combo box takes its keys through an inner line edit, so the sender may be either
    // of the two.
    const bool inField = sender == UserIDBox || sender == UserIDBox->lineEdit() || sender == PasswordEdit;
    return inField && MoveOnEnter(event);
}

void TLogonForm::ButtonOKClick() {
    const QString user = UserIDBox->currentText().trimmed();
    const QString password = PasswordEdit->text().trimmed();
    const UserAccounts::TLogonMatch match =
        UserAccounts::FindLogonUser(QString::fromLatin1(kDatabaseName), user, password);
    // Must stay ahead of the next branch, which asks only whether a user was found and would let a
    // stopped one in.
    if (match.User && !match.User->MayWork()) {
        QXFun::ShowPrompt(QStringLiteral("该用户的使用权限已被取消"));
        return;
    }
    if (match.User) {
        RunContext.UserName = match.User->UserName;
        RunContext.UserId = match.User->UserId;
        RunContext.IsAdministrator = match.User->IsAdministrator();
        // Done only after a match, while the typed password is still at hand; the match tells
        // which stored entry it belongs to.
        UserAccounts::UpgradeStoredPassword(QString::fromLatin1(kDatabaseName), match, password);
        RunContext.ImeName = ReadImeName();
        done(QDialog::Accepted);
        return;
    }
    // Tested before counting, so m_failures stops at 3 and the fourth failure falls through to the
    // closing prompt.
    if (m_failures < kFailuresBeforeTheEnd) {
        ++m_failures;
        QXFun::ShowPrompt(QStringLiteral("错误的用户编号或错误的口令"));
        UserIDBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    QXFun::ShowPrompt(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    done(QDialog::Rejected);
}

void TLogonForm::ButtonCancelClick() { done(QDialog::Rejected); }
