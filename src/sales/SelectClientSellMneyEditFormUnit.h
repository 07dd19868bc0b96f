#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class TEmployeePicker;
class TQXDBComboEdit;
class TQXDBEdit;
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
    TQXDBComboEdit* QXDBComboEdit1;  // PAY_MONEY_DATE
    TQXDBEdit* QXDBEdit1;            // PAY_MONEY_NUMBER
    TQXDBComboEdit* QXDBComboEdit2;  // PAY_MODEL
    TQXDBComboEdit* QXDBComboEdit3;  // PAY_MONEY_NAME
    TQXDBEdit* QXDBEdit2;            // PAY_MONEY_ID
    TQXDBComboEdit* QXDBComboEdit4;  // PAY_EMPLOYEE_NAME
    TQXDBEdit* QXDBEdit3;            // NOTE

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

    void QXDBComboEdit1ButtonClick();
    void QXDBComboEdit1Select(bool& keepFocus);
    void QXDBComboEdit2ButtonClick();
    void QXDBComboEdit2Select(bool& keepFocus);
    void QXDBComboEdit3ButtonClick();
    void QXDBComboEdit3Select(bool& keepFocus);
    void QXDBComboEdit4ButtonClick();

    std::function<void(TSetStatusForm*)> OnStatusDialog;
    // Runs with the preview before it shows (for tests).
    std::function<void(class TPrevForm*)> OnPreview;

private:
    bool Editing() const;
    bool PickDate();
    // The pick-list editor over a vocabulary; a choice goes into the row
    // and the focus on to `next`.
    bool PickVocabulary(const char* column, const char* caption, const char* table, QWidget* next);
    void ShowSaleAmounts();
    void EnterReadOnlyMode();

    bool m_readOnly = false;
};

// What a sale window hands the payments of its current sale: the client,
// its sale dataset on the sale with the money-only description (UpMoney)
// and, where it has one, its client dataset with its money description.
struct TSalePaymentsCall {
    QString ClientNumber;
    QString ClientName;
    QString ClientRecordId;
    TQXQuery* Sales = nullptr;
    db::UpdateSql* SaleMoneyUpdate = nullptr;
    TEmployeePicker* EmployeePicker = nullptr;
    TQXQuery* Clients = nullptr;
    db::UpdateSql* ClientMoneyUpdate = nullptr;
};
// Hands `window` the call with the sale's identifier and amounts (plain
// number text), loads the payments and shows it modally; meanwhile the sale
// dataset saves through its money-only description, and afterwards through
// the one it had before, also after a failure. `beforeShow` runs just
// before it shows (for tests).
void ShowSalePayments(TSelectClientSellMneyEditForm& window, const TSalePaymentsCall& call,
                      const std::function<void(TSelectClientSellMneyEditForm*)>& beforeShow);
