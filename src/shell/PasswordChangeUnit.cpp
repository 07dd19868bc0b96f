/*
 * Replaces the password of the user in RunContext.UserId through a small dialog of three masked
 * boxes. F3 and F4 press the two buttons, so keyboard and mouse end in the same click handlers.
 * Confirming runs its checks one after another and stops at the first refusal, which shows a
 * prompt, moves the cursor and leaves the window open. Verifying the old password and storing the
 * new one are left to UserAccounts.
 */
#include "PasswordChangeUnit.h"

#include "ShellDialogs.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Characters a box takes; PasswordRules uses the same 10 as the longest text it reads as a plain
// stored password.
constexpr int kPasswordLength = 10;
constexpr int kHelpContext = 11;

}  // namespace

TPasswordChangeForm::TPasswordChangeForm(QWidget* owner) : TQXBaseForm(owner) {
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));

    auto* fields = new QGridLayout;
    auto addBox = [&](const char* name, const QString& label) {
        TQXEdit* edit = AddCaptionedEdit(this, fields, name, label);
        // The qualified call sets QLineEdit's own limit, whatever TQXEdit may declare under that
        // name. Spaces at the ends count towards it, though confirming trims them off.
        edit->QLineEdit::setMaxLength(kPasswordLength);
        SetPasswordEcho(edit);
        return edit;
    };
    QXEdit3 = addBox("QXEdit3", QStringLiteral("老口令"));
    QXEdit1 = addBox("QXEdit1", QStringLiteral("新口令"));
    QXEdit2 = addBox("QXEdit2", QStringLiteral("确认新口令"));

    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Enter on "确定" confirms; on "关闭" it only moves on.
    Button_ok->setAutoDefault(true);
    Button_Close->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectHandlers<TPasswordChangeForm, QPushButton>(this, &QPushButton::clicked,
                                                      {{Button_ok, &TPasswordChangeForm::Button_okClick},
                                                       {Button_Close, &TPasswordChangeForm::Button_CloseClick}});
}

void TPasswordChangeForm::FormShow() {
    TQXBaseForm::FormShow();
    const QColor focus = QXFun::ColorFromRef(RunContext.FocusColor);
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    for (TQXEdit* box : {QXEdit3, QXEdit1, QXEdit2}) {
        box->setColorOnFocus(focus);
        box->setColor(edit);
    }
    QXEdit3->setFocus(Qt::OtherFocusReason);
}

void TPasswordChangeForm::FormActivate() { RunContext.HelpContext = kHelpContext; }

void TPasswordChangeForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    PressButtonForKey(key, {{Qt::Key_F3, Button_ok}, {Qt::Key_F4, Button_Close}});
}

void TPasswordChangeForm::Button_okClick() {
    const QString databaseName = QString::fromLatin1(kDatabaseName);
    // Trimming comes before the empty tests, so a box holding just spaces counts as empty and "
    // abc " is handled as "abc".
    const QString oldPassword = QXEdit3->text().trimmed();
    const QString newPassword = QXEdit1->text().trimmed();
    const QString confirmation = QXEdit2->text().trimmed();
    auto refuse = [](const QString& prompt, TQXEdit* focus) {
        QXFun::ShowPrompt(prompt);
        focus->setFocus(Qt::OtherFocusReason);
    };
    if (oldPassword.isEmpty()) return refuse(QStringLiteral("必须输入老口令"), QXEdit3);
    // Tested before the new password is looked at, so a wrong old one is reported even when the
    // other boxes are empty.
    if (!UserAccounts::VerifyUserPassword(databaseName, RunContext.UserId, oldPassword))
        return refuse(QStringLiteral("错误的老口令"), QXEdit3);
    if (newPassword.isEmpty()) return refuse(QStringLiteral("必须输入新口令"), QXEdit1);
    if (confirmation.isEmpty()) return refuse(QStringLiteral("必须输入新口令"), QXEdit2);
    if (newPassword != confirmation) return refuse(QStringLiteral("新口令与确认的新口令不一致"), QXEdit1);
    // A failed write leaves the typed text in place, so the user can confirm again.
    if (!UserAccounts::SetUserPassword(databaseName, RunContext.UserId, newPassword))
        return refuse(QStringLiteral("口令改变过程发生错误"), QXEdit1);
    QXFun::ShowPrompt(QStringLiteral("口令改变成功"));
    QXEdit1->clear();
    QXEdit2->clear();
    close();
}

void TPasswordChangeForm::Button_CloseClick() {
    QXEdit1->clear();
    QXEdit2->clear();
    close();
}
