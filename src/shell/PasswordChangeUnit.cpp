#include "PasswordChangeUnit.h"

#include "ShellDialogs.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/QXEditUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPasswordLength = 10;
constexpr int kHelpContext = 11;

}  // namespace

TPasswordChangeForm::TPasswordChangeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* fields = new QGridLayout;
    auto addBox = [&](const char* name, const QString& label) {
        TQXEdit* edit = AddCaptionedEdit(this, fields, name, label);
        edit->QLineEdit::setMaxLength(kPasswordLength);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    QXEdit3 = addBox("QXEdit3", QStringLiteral("老口令"));
    QXEdit1 = addBox("QXEdit1", QStringLiteral("新口令"));
    QXEdit2 = addBox("QXEdit2", QStringLiteral("确认新口令"));

    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_ok->setAutoDefault(true);
    Button_Close->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_ok, &QPushButton::clicked, this, &TPasswordChangeForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &TPasswordChangeForm::Button_CloseClick);
    InstallKeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(focusWidget(), e); });
}

void TPasswordChangeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TPasswordChangeForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

void TPasswordChangeForm::FormShow() {
    const QColor focus = QXFun::ColorFromRef(RunContext.FocusColor);
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    for (TQXEdit* box : {QXEdit3, QXEdit1, QXEdit2}) {
        box->setColorOnFocus(focus);
        box->setColor(edit);
    }
    QXEdit3->setFocus(Qt::OtherFocusReason);
}

void TPasswordChangeForm::FormActivate() { RunContext.HelpContext = kHelpContext; }

bool TPasswordChangeForm::FormKeyDown(QObject* sender, QKeyEvent* event) {
    if (PressByFunctionKey(event, Button_ok, Button_Close)) return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (sender == QXEdit3 || sender == QXEdit1 || sender == QXEdit2 || sender == Button_Close)) {
        focusNextChild();
        return true;
    }
    return false;
}

void TPasswordChangeForm::Button_okClick() {
    const QString databaseName = QString::fromLatin1(kDatabaseName);
    const QString oldPassword = QXEdit3->text().trimmed();
    const QString newPassword = QXEdit1->text().trimmed();
    const QString confirmation = QXEdit2->text().trimmed();
    auto refuse = [](const QString& prompt, TQXEdit* focus) {
        QXFun::ShowPrompt(prompt);
        focus->setFocus(Qt::OtherFocusReason);
    };
    if (oldPassword.isEmpty()) return refuse(QStringLiteral("必须输入老口令"), QXEdit3);
    if (!UserAccounts::VerifyUserPassword(databaseName, RunContext.UserId, oldPassword))
        return refuse(QStringLiteral("错误的老口令"), QXEdit3);
    if (newPassword.isEmpty()) return refuse(QStringLiteral("必须输入新口令"), QXEdit1);
    if (confirmation.isEmpty()) return refuse(QStringLiteral("必须输入新口令"), QXEdit2);
    if (newPassword != confirmation) return refuse(QStringLiteral("新口令与确认的新口令不一致"), QXEdit1);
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
