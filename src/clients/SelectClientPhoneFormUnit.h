#pragma once

#include "ClientDialogUnit.h"

class TQXEdit;

// "电话号码输入窗口": asks for the phone number a search looks for
// (BuildPhoneFilter, ClientServices.h). The caller reads the number from
// the edit after OK.
class TSelectClientPhoneForm : public TClientDialog {
    Q_OBJECT
public:
    explicit TSelectClientPhoneForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void Button_okClick();
    void Button_CloseClick();
};
