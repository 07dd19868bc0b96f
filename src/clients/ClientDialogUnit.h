#pragma once

#include "core/QXFun.h"
#include "core/RunContext.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// What the small modal dialogs of the clients module share: a fixed client
// area centred on the screen, controls at their design places, Esc pressing
// the dialog's confirm button (so Esc confirms, as the dialogs were drawn),
// and Enter in an edit moving on to the next control.
class TClientDialog : public QDialog {
    Q_OBJECT
public:
    TClientDialog(QWidget* parent, const QString& name, const QString& caption, int width, int height,
                  Qt::WindowFlags flags);

    // Runs once the dialog is on the screen.
    virtual void FormShow() {}

protected:
    QPushButton* AddButton(const QString& name, const QString& caption, const QRect& place);
    QLabel* AddLabel(const QString& text, int left, int top);
    // The button Esc presses.
    void SetEscButton(QPushButton* button);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QPushButton> m_escButton;
};

// The run context's edit colour as the control's colour and its focus
// colour on focus.
template <class Control>
void SetRunContextColours(Control* control) {
    control->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    control->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
}
