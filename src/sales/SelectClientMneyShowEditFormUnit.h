#pragma once

#include "framework/forms/QXBasePopEditShowFormUnit.h"

#include <functional>

class QLabel;
class TEmployeePicker;
class TPaymentEntry;
class TSetStatusForm;

// The payment pop-up of the payments list ("产品销售收款资料显示窗口"): the
// list's current payment in the boxes of a payment, edited, deleted and
// verified on the list's own query, so the list shows every change at
// once. The strip under the boxes shows the status, red while unverified.
class TSelectClientMneyShowEditForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TSelectClientMneyShowEditForm(QWidget* owner = nullptr);
    ~TSelectClientMneyShowEditForm() override;

    // ---- handed over by the list (the pop-up owns none of them) ----------
    TEmployeePicker* EmployeePicker = nullptr;
    QString ClientNumber;
    QString ClientName;
    db::UpdateSql* UpStatus = nullptr;
    db::UpdateSql* UpdateSQL1 = nullptr;
    // The status change of the list's current payment (the list's own).
    std::function<bool(QWidget* owner)> Verify;
    // Opens the read-only view of the current payment's sale, every right
    // off; none: the button stays disabled.
    std::function<void(QWidget* owner)> ShowSale;

    QLabel* Label_ClientId;
    QLabel* Label_ClientName;
    QLabel* Label_Status;
    QPushButton* Button_Sale;    // 相关产品销售资料
    QPushButton* Button_Verify;  // 审核
    TPaymentEntry* Entry;

    void FormShow() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_SaleClick();
    void Button_VerifyClick();

    // The header from the current row and the status strip.
    void RefreshRow();

private:
    bool ListEmpty() const;
    bool Editing() const;
};
