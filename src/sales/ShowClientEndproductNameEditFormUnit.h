#pragma once

#include "SaleRecord.h"

#include "framework/forms/QXBasePopEditShowFormUnit.h"

#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class TEmployeePicker;
class TForm;
class TSaleEditPanel;
class TSelectClientSellMneyEditForm;
class TSetStatusForm;
class TTreeNodePicker;

// The sale pop-up over the sales list ("客户购买产品资料录入编辑窗口"): one
// sale of the list's query at a time, added, edited, deleted, verified and
// stepped through there, so the list's row follows it; the buying client is
// chosen per sale. The list hands its query (DataSet) with its three update
// descriptions, its pickers, its client-field dataset and its rights; the
// pop-up creates and frees none of them.
class TShowClientEndproductNameEditForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TShowClientEndproductNameEditForm(QWidget* owner = nullptr);
    ~TShowClientEndproductNameEditForm() override;

    // ---- handed in by the list window ------------------------------------
    SaleRecord::TSaleUpdates Updates;
    TEmployeePicker* EmployeePicker = nullptr;
    TForm* ProductPicker = nullptr;
    TTreeNodePicker* TypePicker = nullptr;
    db::DataSet* QyClientFieldName = nullptr;
    // The list's add button opened the pop-up: a sale is added at once.
    bool AddOnShow = false;

    QLabel* Label_ClientId;
    QLabel* Label_ClientName;
    QLabel* Panel_Status;  // the current sale's status, red while unverified
    TSaleEditPanel* Editor;
    QPushButton* Button_Adjunct;
    QPushButton* Button_Pay;
    QPushButton* Button_File;
    QPushButton* Button_Client;

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_AdjunctClick();
    void Button_PayClick();
    void Button_FileClick();
    void Button_ClientClick();

    // The header from the current row's client, and the status line.
    void ShowHeader();
    void ShowStatus();

    // Run just before a window is shown (for tests).
    std::function<void(TSetStatusForm*)> OnStatusDialog;
    std::function<void(TSelectClientSellMneyEditForm*)> OnPayments;

private:
    bool HasRows() const;
    bool Editing() const;
    QString Text(const char* column) const;
    void StateChanged();
};

// What the sales list hands the pop-up for one opening.
struct TSaleEditorCall {
    QWidget* Owner = nullptr;
    TQXQuery* Sales = nullptr;
    SaleRecord::TSaleUpdates Updates;
    TQXRights Rights;
    TEmployeePicker* EmployeePicker = nullptr;
    TForm* ProductPicker = nullptr;
    TTreeNodePicker* TypePicker = nullptr;
    db::DataSet* ClientFields = nullptr;
    bool AddOnShow = false;
    // The list's commands (buttons or actions) that stay disabled while the
    // pop-up is open.
    QList<QObject*> Disabled;
};

// Creates the pop-up for the call, shows it modally and frees it; the
// call's commands are disabled meanwhile, also across the state changes of
// the sales query, and take back their state after, also after a failure.
void OpenSaleEditor(const TSaleEditorCall& call);

// Makes the sales list's add, edit and double click open the pop-up.
void RegisterSaleEditor();
