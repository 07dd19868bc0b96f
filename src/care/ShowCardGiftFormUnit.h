#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class TEmployeeChooser;
class TGiftEntryPanel;
class TSetStatusForm;

// The gifts of one client ("客户礼品赠送管理窗口"): the client's gift records
// by date and number, edited in place through the boxes above the grid;
// records added here belong to the client. Price, quantity and value are
// required here.
class TShowCardGiftForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TShowCardGiftForm(QWidget* owner = nullptr);
    ~TShowCardGiftForm() override;

    QString ClientRecordId;
    QString ClientNumber;
    QString ClientName;
    TEmployeeChooser* EmployeePicker = nullptr;
    bool AutoNumbering = false;  // read when the window is created

    QLabel* Label_Number;
    QLabel* Label_Name;
    TGiftEntryPanel* Entry;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_OkClick() override;  // "审核": the status

    std::function<void(TSetStatusForm*)> OnStatusDialog;

private:
    void FocusFirstBox();
};
