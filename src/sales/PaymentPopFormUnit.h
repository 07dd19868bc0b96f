#pragma once

#include "RepPayUnit.h"
#include "SaleVerification.h"

#include "framework/forms/QXAppPopFormUnit.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class TEmployeePicker;
class TPrevForm;
class TPaymentEntry;
class TSetStatusForm;

// What the payment pop-ups share: the payments grid (unverified rows on
// their colour, 100 ruled rows, the footer), the seven boxes of a payment
// with their picks and entry rules, the two update descriptions (the
// ordinary one for editing and deleting, UpStatus for verifying), the
// status change of the current payment and its RepPay print. The rights
// are those of "客户付款资料管理".
class TPaymentPopForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TPaymentPopForm(QWidget* owner = nullptr);
    ~TPaymentPopForm() override;

    // The opener's picker for the collector (the window owns it not).
    TEmployeePicker* EmployeePicker = nullptr;
    db::UpdateSql* UpStatus = nullptr;

    TPaymentEntry* Entry;  // the seven boxes with their picks
    // The client's number and name at the head of the header row.
    QLabel* Label_ClientId;
    QLabel* Label_ClientName;

    void FormCreate() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;

    // Run just before the status picker and the preview show (for tests).
    std::function<void(TSetStatusForm*)> OnStatusDialog;
    std::function<void(TPrevForm*)> OnPreview;

protected:
    // A label in the header row after the client's, in the order added.
    QLabel* AddHeaderLabel(const char* name);
    // Whether the window only views (no box, pick, save or status change).
    bool m_readOnly = false;
    bool Editing() const;
    // The status change of the current payment, asked in the status
    // picker: the sale's amounts into `sales` (none: by statement) and the
    // client totals to `client`. True when stored.
    bool ChangeStatus(TQXQuery* sales, db::UpdateSql* saleMoneyUpdate,
                      const SaleVerification::TClientTotalsTarget& client);
    // The payments printed (RepPay on the paper of the setting) and shown.
    void PrintPayments(const TRepPayHeader& header, TRepPayOf of);

private:
    QHBoxLayout* m_header;
};
