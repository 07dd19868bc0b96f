/*
 * Gives derived dialogs a fixed size, helpers that create their child controls, and its own
 * meaning for Esc and Enter. A key arrives in keyPressEvent after the focused control has let it
 * pass. Plain Esc and Enter end here, so QDialog's own reject and default button do not act on
 * them.
 */
#include "FixedDialogUnit.h"

#include "framework/forms/FormUnit.h"
#include "SelectItemFormUnit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFixedDialog::TFixedDialog(QWidget* parent, const QString& name, const QString& caption, int width, int height,
                           Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    setObjectName(name);
    setWindowTitle(caption);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(width, height);
}

QPushButton* TFixedDialog::AddButton(const QString& name, const QString& caption, const QRect& place) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Enter moves between the edits; a button takes it only while focused.
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

QLabel* TFixedDialog::AddLabel(const QString& text, int left, int top) {
    auto* l = new QLabel(text, this);
    l->move(left, top);
    l->adjustSize();
    return l;
}

void TFixedDialog::SetEscButton(QPushButton* button) { m_escButton = button; }

void TFixedDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // With no chosen button, or a disabled one, Esc does nothing and the dialog stays open.
        if (m_escButton && m_escButton->isEnabled()) m_escButton->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button is pressed, an edit or combo box passes the focus on, and elsewhere
        // Enter is swallowed.
        QWidget* focus = focusWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(focus)) {
            b->click();
        } else if (focus && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus) ||
                             qobject_cast<QComboBox*>(focus->parentWidget()))) {
            focusNextChild();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFixedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the dialog must not jump back to the centre or run FormShow again then.
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}
