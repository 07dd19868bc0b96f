#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class TEmployeeChooser;
class TReminderEntryPanel;
class TSetStatusForm;

// The reminders of one client ("客户事务提醒信息窗口"): every reminder of the
// client, of every date and status, edited in place through the entry
// boxes above the grid; reminders added here belong to the client. The
// opener hands the client, its employee picker and the rights of the
// reminder module.
class TSelectClientAwakeForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientAwakeForm(QWidget* owner = nullptr);
    ~TSelectClientAwakeForm() override;

    QString ClientRecordId;
    QString ClientNumber;
    QString ClientName;
    TEmployeeChooser* EmployeePicker = nullptr;

    QLabel* Label_NumberCaption;
    QLabel* Label_Number;
    QLabel* Label_NameCaption;
    QLabel* Label_Name;
    TReminderEntryPanel* Entry;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;

    std::function<void(TSetStatusForm*)> OnStatusDialog;

private:
    void StateChanged();
};
