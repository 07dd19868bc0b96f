#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class TEmployeePicker;
class TPaymentEntry;
class TSetStatusForm;

// The payments of one sale ("产品销售收款资料录入编辑窗口"): entered, verified
// and printed. The opener hands the client, the sale and its amounts, its
// employee picker and its datasets, calls LoadPayments and shows the window
// modally; a payment's status change writes the sale's paid and owed
// amounts and the client's totals with it. Hidden add button at show time:
// the window only views.
class TSelectClientSellMneyEditForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientSellMneyEditForm(QWidget* owner = nullptr);
    ~TSelectClientSellMneyEditForm() override;

    // ---- handed in by the opener (the window owns none of them) ----------
    QString ClientNumber;
    QString ClientName;
    QString ClientRecordId;
    QString SellRecordId;
    QString RealMoney;
    QString PayMoney;
    QString OweMoney;
    TEmployeePicker* EmployeePicker = nullptr;
    TQXQuery* Sales = nullptr;
    db::UpdateSql* SaleMoneyUpdate = nullptr;
    TQXQuery* Clients = nullptr;
    db::UpdateSql* ClientMoneyUpdate = nullptr;

    db::UpdateSql* UpStatus;

    QLabel* Label_ClientNumber;
    QLabel* Label_ClientName;
    QLabel* Label_RealMoney;
    QLabel* Label_PayMoney;
    QLabel* Label_OweMoney;
    TPaymentEntry* Entry;  // the boxes of the payment

    // The header labels from the values handed in, and the payments of the
    // client and the sale.
    void LoadPayments();
    bool ReadOnly() const { return m_readOnly; }

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;

    std::function<void(TSetStatusForm*)> OnStatusDialog;
    // Runs with the preview before it shows (for tests).
    std::function<void(class TPrevForm*)> OnPreview;

private:
    bool Editing() const;
    void ShowSaleAmounts();
    void EnterReadOnlyMode();

    bool m_readOnly = false;
};
