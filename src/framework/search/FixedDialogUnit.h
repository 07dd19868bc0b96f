#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// What the small modal dialogs share: a fixed client area centred on the
// screen, controls at their design places, Esc pressing the dialog's
// chosen button (so Esc confirms where the dialog was drawn so), and Enter
// in an edit moving on to the next control.
class TFixedDialog : public QDialog {
    Q_OBJECT
public:
    TFixedDialog(QWidget* parent, const QString& name, const QString& caption, int width, int height,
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
