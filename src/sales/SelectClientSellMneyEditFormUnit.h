#pragma once

#include "PaymentPopFormUnit.h"

#include <QString>

class QLabel;

// The payments of one sale ("产品销售收款资料录入编辑窗口"): entered, verified
// and printed. The opener hands the client, the sale and its amounts, its
// employee picker and its datasets, calls LoadPayments and shows the window
// modally; a payment's status change writes the sale's paid and owed
// amounts and the client's totals with it. Hidden add button at show time:
// the window only views.
class TSelectClientSellMneyEditForm : public TPaymentPopForm {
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
    TQXQuery* Sales = nullptr;
    db::UpdateSql* SaleMoneyUpdate = nullptr;
    TQXQuery* Clients = nullptr;
    db::UpdateSql* ClientMoneyUpdate = nullptr;

    QLabel* Label_RealMoney;
    QLabel* Label_PayMoney;
    QLabel* Label_OweMoney;

    // The sale of the current row of `sales` (its identifiers and amounts),
    // which stays the sale dataset the recompute writes through
    // `saleMoneyUpdate`.
    void TakeSale(TQXQuery* sales, db::UpdateSql* saleMoneyUpdate);
    // The header labels from the values handed in, and the payments of the
    // client and the sale.
    void LoadPayments();
    bool ReadOnly() const { return m_readOnly; }

    void FormShow() override;
    void button_addClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;

private:
    void ShowSaleAmounts();
    void EnterReadOnlyMode();
};

// What a sale window hands the payments of its current sale: the client,
// its sale dataset on the sale with the money-only description (UpMoney)
// and, where it has one, its client dataset with its money description.
struct TSalePaymentsCall {
    QString ClientNumber;
    QString ClientName;
    TQXQuery* Sales = nullptr;
    db::UpdateSql* SaleMoneyUpdate = nullptr;
    TEmployeePicker* EmployeePicker = nullptr;
    TQXQuery* Clients = nullptr;
    db::UpdateSql* ClientMoneyUpdate = nullptr;
};
// Hands `window` the call and the current sale of `Sales` (TakeSale), loads
// the payments and shows it modally; meanwhile the sale dataset saves through its money-only description, and afterwards through
// the one it had before, also after a failure. `beforeShow` runs just
// before it shows (for tests).
void ShowSalePayments(TSelectClientSellMneyEditForm& window, const TSalePaymentsCall& call,
                      const std::function<void(TSelectClientSellMneyEditForm*)>& beforeShow);
