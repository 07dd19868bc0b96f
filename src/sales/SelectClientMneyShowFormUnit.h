#pragma once

#include "PaymentPopFormUnit.h"

#include <QPointer>
#include <QString>

class QLabel;
struct TClientRecordCall;

// The payments of one client over all its sales ("产品销售收款资料显示窗口"):
// unverified ones corrected, verified and printed; none added (a payment
// belongs to a sale). The opener hands the client, the rights of
// "客户付款资料管理", its employee picker and its client query positioned on
// the client with its money statements in force; a status change writes
// the sale by statement and the client totals into that query's row.
class TSelectClientMneyShowForm : public TPaymentPopForm {
    Q_OBJECT
public:
    explicit TSelectClientMneyShowForm(QWidget* owner = nullptr);
    ~TSelectClientMneyShowForm() override;

    // ---- handed in by the opener (the window owns none of them) ----------
    QString ClientRecordId;
    QString ClientNumber;
    QString ClientName;
    QPointer<TQXQuery> Clients;
    db::UpdateSql* ClientMoneyUpdate = nullptr;

    QPushButton* Button_Sale;
    QPushButton* Button_Awake;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override {}
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;
    void Button_SaleClick();
    void Button_AwakeClick();
};

// Shows the payments of the call's client modally, with the call's rights;
// the client query saves only its region, identifier and money totals
// meanwhile (restored after, also after a failure).
void OpenClientPayments(const TClientRecordCall& call);
