/*
 * Asks for one of several options and, unlike the one-button window, can be left without a choice.
 * The caller fills RadioGroup before the window is shown; showing centres it and prepares the
 * group, and confirming stores the checked index plus one.
 */
#include "SelectItemQueryFormUnit.h"

#include "core/QXFun.h"

#include <QKeyEvent>
#include <QPushButton>

TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SelectItemQueryForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(396, 193);

    RadioGroup = new TRadioGroup(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setGeometry(12, 8, 372, 129);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(112, 155, 75, 25);

    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(209, 155, 75, 25);

    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemQueryForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &TSelectItemQueryForm::Button_CloseClick);
}

// PrepareForShow may change the group's height: three options bring it from 129 to 113, while the
// buttons below stay where they are.
void TSelectItemQueryForm::FormShow() {
    CentreOnScreen(this);
    RadioGroup->PrepareForShow();
}

void TSelectItemQueryForm::Button_okClick() {
    if (RadioGroup->ItemIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个选项"));
        return;
    }
    m_chosenNumber = RadioGroup->ItemIndex() + 1;
    accept();
}

// Leaves m_chosenNumber as it was, so the caller has to look at the dialog result before reading
// it.
void TSelectItemQueryForm::Button_CloseClick() { reject(); }

void TSelectItemQueryForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Esc therefore confirms the checked option here; leaving without one takes Button_Close.
void TSelectItemQueryForm::keyPressEvent(QKeyEvent* event) {
    // Both buttons are cancel buttons; the first of them, "确定", answers Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
