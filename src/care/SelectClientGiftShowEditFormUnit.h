#pragma once

#include "framework/forms/QXBasePopEditShowFormUnit.h"

class QLabel;
class TEmployeeChooser;
class TGiftEntryPanel;

// The gift editor ("客户礼品赠送资料编辑显示窗口"): one record of the
// register's query at a time, added, read, changed and deleted there, so
// every change shows in the register at once. The header names the
// record's client; "客户选择" ties the record to another.
class TSelectClientGiftShowEditForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TSelectClientGiftShowEditForm(QWidget* owner = nullptr);
    ~TSelectClientGiftShowEditForm() override;

    // ---- handed over by the register -------------------------------------------
    TEmployeeChooser* EmployeePicker = nullptr;
    db::DataSet* ClientFieldQuery = nullptr;
    bool AutoNumbering = false;
    bool StartWithAdd = false;

    QLabel* Label_ClientId;
    QLabel* Label_ClientName;
    TGiftEntryPanel* Entry;
    QPushButton* Button_Client;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Button_addClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_ClientClick();

    // The header from the current record.
    void RefreshHeader();

private:
    void StateChanged();
};
