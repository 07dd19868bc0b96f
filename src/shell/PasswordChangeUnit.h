#pragma once

#include "framework/forms/QXBaseFormUnit.h"

class QPushButton;
class TQXEdit;

// The logged-on user replaces his own password: the old one, the new one
// and its confirmation. Only a successful change closes the window. Enter
// moves on as in every module window; F3 confirms, F4 closes.
class TPasswordChangeForm : public TQXBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* owner = nullptr);

    TQXEdit* QXEdit3;  // old password
    TQXEdit* QXEdit1;  // new password
    TQXEdit* QXEdit2;  // confirmation
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Button_okClick();
    void Button_CloseClick();
};
