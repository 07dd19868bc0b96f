#pragma once

#include <QDialog>

class QKeyEvent;
class QPushButton;
class TQXEdit;

// The logged-on user replaces his own password: the old one, the new one
// and its confirmation. Only a successful change closes the window.
class TPasswordChangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit3;  // old password
    TQXEdit* QXEdit1;  // new password
    TQXEdit* QXEdit2;  // confirmation
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow();
    void FormActivate();
    bool FormKeyDown(QObject* sender, QKeyEvent* event);
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};
