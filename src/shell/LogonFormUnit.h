#pragma once

#include "ShellDialogs.h"

class QLabel;
class TQXComboBox;
class TQXEdit;

// The log-on window: a user number or name and a password; on success the
// run context holds the user and the window closes with OK. The first three
// failures are answered with a prompt, the fourth closes the window without
// OK. A stopped user is told so without losing an attempt.
class TLogonForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* LongNameLabel;
    QLabel* LongPasswordLabel;
    TQXComboBox* UserIDBox;
    TQXEdit* PasswordEdit;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // Failed attempts so far.
    int Failures() const { return m_failures; }

    void FormCreate();
    void FormShow() override;
    bool UserIDBoxKeyDown(QObject* sender, QKeyEvent* event);
    void ButtonOKClick();
    void ButtonCancelClick();

private:
    int m_failures = 0;
};
