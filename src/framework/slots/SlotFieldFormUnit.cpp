/*
 * Lets the user edit one layout slot's field and hands the checked values back through the
 * dialog's own base class. The constructor builds the controls and connects them, each real show
 * refills them from the values, and a new kind makes the mode list follow. OK closes the dialog
 * only once Confirm has accepted the input, while the close button leaves without checking.
 */
#include "SlotFieldFormUnit.h"

#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include "framework/controls/QXEditUnit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

TSlotFieldForm::TSlotFieldForm(QWidget* parent, const QString& name, SlotFieldDialog::TSlotFieldRules rules,
                               bool escConfirms)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_rules(std::move(rules)),
      m_escConfirms(escConfirms) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setFixedSize(369, 149);
    const SlotFieldDialog::TSlotFieldControls c = SlotFieldDialog::AddDialogControls(this, m_rules.KindTexts());
    QXEdit1 = c.Caption;
    QXComboBox1 = c.Kind;
    QXComboBox2 = c.Mode;
    CheckBox1 = c.Sort;
    auto addButton = [this](const char* objectName, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(objectName));
        // With no auto-default button, Enter in the caption edit presses neither of them.
        b->setAutoDefault(false);
        b->setGeometry(left, 110, 75, 25);
        return b;
    };
    Button_ok = addButton("Button_ok", "确定", 107);
    Button_Close = addButton("Button_Close", "关闭", 187);
    // Connected only after AddDialogControls has filled the list, so the filling runs no kind
    // change.
    connect(QXComboBox1, &QComboBox::currentTextChanged, this,
            [this] { RunGuarded(this, [this] { QXComboBox1Change(); }); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &TSlotFieldForm::Button_CloseClick);
}

void TSlotFieldForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // refilling then would overwrite the user's input.
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}

void TSlotFieldForm::keyPressEvent(QKeyEvent* event) {
    // Caught before QDialog, which would reject on Esc. A click takes the normal OK path, so a
    // refusal keeps the dialog open.
    if (m_escConfirms && event->key() == Qt::Key_Escape) {
        event->accept();
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

SlotFieldDialog::TSlotFieldControls TSlotFieldForm::Controls() const {
    return {QXEdit1, QXComboBox1, QXComboBox2, CheckBox1};
}

void TSlotFieldForm::FormShow() { SlotFieldDialog::Show(m_rules, *this, Controls()); }

void TSlotFieldForm::QXComboBox1Change() { SlotFieldDialog::KindChange(m_rules, Controls()); }

void TSlotFieldForm::Button_okClick() {
    if (SlotFieldDialog::Confirm(m_rules, *this, Controls())) done(QDialog::Accepted);
}

void TSlotFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
