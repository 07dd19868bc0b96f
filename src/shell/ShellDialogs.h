#pragma once

#include <QDialog>
#include <QObject>
#include <QPixmap>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;
class TQXEdit;

// Small pieces the dialogs of the shell share.

// The window sees every key of its controls first (the form's key
// preview): `handler` answers true for a key it has dealt with, which then
// goes no further. Installed on the controls that exist when it is called.
void InstallKeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler);

// F3 clicks `ok`, F4 clicks `close`; true when the key was one of them.
bool PressByFunctionKey(QKeyEvent* event, QPushButton* ok, QPushButton* close);

// The base of the shell's small fixed dialogs with an OK and a close button
// (log-on, set-up): F3 presses OK and F4 close, Enter in a field moves on to
// the next control, and every show centres the window on the screen before
// FormShow runs.
class TShellDialog : public QDialog {
    Q_OBJECT
public:
    virtual void FormShow() = 0;
    bool FormKeyDown(QKeyEvent* event);

protected:
    TShellDialog(QWidget* parent, const char* name, const QString& title);
    // A button of the window; Enter on it presses it.
    QPushButton* AddButton(const char* name, const QString& caption);
    // Called once the controls stand. The window then sees every key of its
    // controls first: F3 and F4, then `fieldKeyDown` with the control that
    // has the focus.
    void InstallKeys(QPushButton* ok, QPushButton* close,
                     std::function<bool(QObject* sender, QKeyEvent* event)> fieldKeyDown);
    // Enter moves the focus on; true when the key was Enter.
    bool MoveOnEnter(QKeyEvent* event);
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
};

// A row of buttons at the right edge.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// A typed edit of the window named `name` with its caption, appended as the
// next row of the grid.
TQXEdit* AddCaptionedEdit(QWidget* window, QGridLayout* grid, const char* name, const QString& caption);

// Letters typed or pasted into the edit turn upper case at once.
void KeepUpperCase(QLineEdit* edit);

// The picture of a key, for the log-on window.
QPixmap KeyPicture(int size);

// The picture that fills the left side of the set-up window.
QPixmap EnrolPicture(const QSize& size);
