/*
 * Builds a small choice window whose button and Esc key both end in Button_okClick. That handler
 * closes the window with mrOk once one of the first two options is checked, and otherwise prompts
 * and leaves it open.
 */
#include "SelectReportFormUnit.h"

#include "core/QXFun.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

TSelectReportForm::TSelectReportForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SelectReportForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    // CustomizeWindowHint with the title alone drops the system's close button from the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(371, 154);
    CentreOnOwner = true;
    setKeyPreview(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(12, 10, 347, 94);
    auto radio = [this](const char* name, int y) {
        // Radio buttons with the same parent exclude one another, so checking one clears the
        // others on Panel1.
        auto* r = new QRadioButton(Panel1);
        r->setObjectName(QString::fromLatin1(name));
        r->setGeometry(24, y, 300, 21);
        return r;
    };
    RadioButton1 = radio("RadioButton1", 16);
    RadioButton2 = radio("RadioButton2", 52);
    RadioButton3 = radio("RadioButton3", 70);
    RadioButton3->hide();
    RadioButton1->setChecked(true);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(148, 116, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
}

void TSelectReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Esc counts only without modifiers; other keys pass through unchanged.
    if (key != Qt::Key_Escape || shift != Qt::NoModifier) return;
    key = 0;
    Button_ok->click();
}

void TSelectReportForm::Button_okClick() {
    // RadioButton3 is left out of the test: if code checked it, the first two would be cleared and
    // the prompt would appear.
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个选项"));
        return;
    }
    setModalResult(mrOk);
}
