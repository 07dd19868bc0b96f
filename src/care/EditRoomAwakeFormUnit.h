#pragma once

#include "framework/forms/QXBasePopEditShowFormUnit.h"

#include <functional>

class QLabel;
class TEmployeeChooser;
class TReminderEntryPanel;
class TSetStatusForm;

// The reminder editor ("事务提醒显示编辑窗口"): one reminder of the list
// window's query at a time, added, read, changed, deleted, re-classified
// and printed there, so every change shows in the list at once. The top
// bar names the reminder's client; "客户选择" ties it to one.
class TEditRoomAwakeForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditRoomAwakeForm(QWidget* owner = nullptr);
    ~TEditRoomAwakeForm() override;

    // ---- handed over by the list window ---------------------------------------
    TEmployeeChooser* EmployeePicker = nullptr;
    db::DataSet* QyClientFieldName = nullptr;
    bool AppendOnShow = false;

    QLabel* Label_ClientId;    // the client's number
    QLabel* Label_ClientName;  // the client's name
    QLabel* Panel3;            // the status line
    TReminderEntryPanel* Entry;
    QPushButton* Button_Client;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_ClientClick();

    // The top bar and the status line from the current reminder.
    void RefreshHeader();
    void RefreshStatusLine();

    // Runs just before the status dialog shows, for tests.
    std::function<void(TSetStatusForm*)> OnStatusDialog;

private:
    void StateChanged();
};
