/*
 * Lets the user pick an input method by name in a small modal window and keeps the choice for the
 * program. The constructor builds the controls and has FormCreate fill the box from
 * InputMethods(). ChooseImeName runs the window and, only when it was accepted, writes the name to
 * both RunContext and the settings.
 */
#include "ImesFormUnit.h"

#include "QXEditUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/Settings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TSelectImesForm::TSelectImesForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectImesForm"));
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(300, 110);

    m_label = new QLabel(QStringLiteral("输入法"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(16, 22, 48, 16);

    m_comboBox = new TQXComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("QXComboBox1"));
    m_comboBox->setEditable(false);
    m_comboBox->setGeometry(70, 18, 214, 22);
    m_label->setBuddy(m_comboBox);

    m_buttonOk = new QPushButton(QStringLiteral("确定"), this);
    m_buttonOk->setObjectName(QStringLiteral("Button_ok"));
    m_buttonOk->setGeometry(70, 66, 75, 25);
    m_buttonOk->setDefault(true);
    m_buttonClose = new QPushButton(QStringLiteral("关闭"), this);
    m_buttonClose->setObjectName(QStringLiteral("Button_Close"));
    m_buttonClose->setGeometry(160, 66, 75, 25);

    connect(m_buttonOk, &QPushButton::clicked, this, &TSelectImesForm::Button_okClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &TSelectImesForm::Button_CloseClick);

    // Needs the combo box to exist already, since it sets the colours and the entries on it.
    FormCreate();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// Clears the box before filling it, so another call rebuilds the entries instead of appending
// them. With no input methods installed, just the three empty entries remain.
void TSelectImesForm::FormCreate() {
    m_comboBox->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    m_comboBox->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
    m_comboBox->clear();
    for (const InputMethodList::Entry& e : InputMethods().Installed()) m_comboBox->addItem(e.Name);
    for (int i = 0; i < 3; ++i) m_comboBox->addItem(QString());
}

void TSelectImesForm::Button_okClick() { accept(); }

void TSelectImesForm::Button_CloseClick() { reject(); }

void TSelectImesForm::keyPressEvent(QKeyEvent* event) {
    // "确定" is also the cancel button, so Esc confirms the choice.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        m_buttonOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ChooseImeName(QWidget* owner) {
    TSelectImesForm form(owner);
    // Closing without acceptance leaves both the running value and the stored setting as they
    // were.
    if (form.exec() != QDialog::Accepted) return false;
    const QString name = form.QXComboBox1()->currentText();
    // An empty choice is written as well, so it replaces an earlier name in both places.
    RunContext.ImeName = name;
    Settings::WriteString(QStringLiteral("NorvelImes"), name);
    return true;
}
