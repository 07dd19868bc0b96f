#pragma once

#include "ClientDialogUnit.h"

#include <functional>

class TQXComboBox;

// "生日字段选择设置窗口": offers the date columns of the client record, one
// of which is named as the clients' birthday. The caller fills the list and
// reads the chosen text after the dialog has closed.
class TSetClientForm : public TClientDialog {
    Q_OBJECT
public:
    explicit TSetClientForm(QWidget* parent = nullptr);

    TQXComboBox* QXComboBox1;
    QPushButton* Button_ok;

    void FormShow() override;
    void Button_okClick();
};

// The client list window's choice "设置客户生日提醒字段": offers the client
// fields of type "Date" in the birthday-field dialog. A chosen one becomes
// the birthday column (the switch "客户生日提醒字段" and
// RunContext.BirthdayField) and turns the birthday reminder on; the empty
// entry, or no date field at all, turns it off. `showBirthdayMenu` shows or
// hides the main window's birthday query entry accordingly.
void ChooseBirthdayField(QWidget* owner, const std::function<void(bool visible)>& showBirthdayMenu);
