/*
 * Asks for a template title in a small dialog that closes with OK only when the title holds
 * something other than white space. The two buttons, and F3 and F12 through the key handler, lead
 * to the same two click handlers, which set the modal result; the caller then reads Title(). The
 * test behind OK stands outside the class, so that another dialog can refuse a blank title the
 * same way.
 */
#include "SavePrintTableFormUnit.h"

#include "core/QXFun.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

bool CheckTemplateTitle(QWidget* edit, const QString& title) {
    // Only the test is trimmed: a title of spaces is refused, while " A " passes and Title()
    // returns it with its spaces.
    if (!title.trimmed().isEmpty()) return true;
    QXFun::ShowPrompt(QStringLiteral("必须输入报表模板标题"));
    if (edit) edit->setFocus(Qt::OtherFocusReason);
    return false;
}

TSavePrintTableForm::TSavePrintTableForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    setWindowFlag(Qt::Dialog);
    setFixedSize(373, 176);
    setKeyPreview(true);
    Label1 = new QLabel(QStringLiteral("报表模板标题"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kMaxTitle);
    Label1->setBuddy(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_ok = AddBitButton(this, buttons, QStringLiteral("Button_ok"), QStringLiteral("确定[F3]"));
    Button_close = AddBitButton(this, buttons, QStringLiteral("Button_close"), QStringLiteral("关闭[F12]"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addStretch();
    layout->addLayout(buttons);
    ConnectHandlers<TSavePrintTableForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_ok, &TSavePrintTableForm::Button_okClick},
        {Button_close, &TSavePrintTableForm::Button_closeClick},
    });
}

QString TSavePrintTableForm::Title() const { return Edit1->text(); }

void TSavePrintTableForm::FormShow() {
    // Without a primary screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TSavePrintTableForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_F3 && key != Qt::Key_F12) return;
    PressButtonForKey(key, {{Qt::Key_F3, Button_ok}, {Qt::Key_F12, Button_close}});
    // Only the two shortcuts are used up; other keys returned above unchanged, so typing still
    // reaches the edit.
    key = 0;
}

void TSavePrintTableForm::Button_okClick() {
    if (!CheckTemplateTitle(Edit1, Edit1->text())) return;
    setModalResult(mrOk);
}

void TSavePrintTableForm::Button_closeClick() { setModalResult(mrCancel); }
