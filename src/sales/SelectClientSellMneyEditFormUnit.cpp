/*
 * Lists the payments of one sale and lets them be entered, verified and printed. ShowSalePayments
 * copies the client and sale values into the window, loads the payments, then exchanges the sale
 * dataset's update object while the modal window runs. A status change works on the sale and
 * client datasets handed over, after which the paid and owed amounts are read back from the
 * database. Showing the window with its add button hidden switches it to viewing.
 */
#include "SelectClientSellMneyEditFormUnit.h"

#include "PaymentEntryUnit.h"
#include "PaymentRecord.h"
#include "SaleFormParts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/controls/QXEditUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TSelectClientSellMneyEditForm::TSelectClientSellMneyEditForm(QWidget* owner) : TPaymentPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientSellMneyEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料录入编辑窗口"));
    setFixedSize(680, 400);
    Label_RealMoney = AddHeaderLabel("Label_RealMoney");
    Label_PayMoney = AddHeaderLabel("Label_PayMoney");
    Label_OweMoney = AddHeaderLabel("Label_OweMoney");
}

TSelectClientSellMneyEditForm::~TSelectClientSellMneyEditForm() = default;

// Needs an open dataset on a row. The values are copied, so the header texts do not follow later
// moves in the dataset; both pointers are kept without ownership and must stay valid until the
// window is done.
void TSelectClientSellMneyEditForm::TakeSale(TQXQuery* sales, db::UpdateSql* saleMoneyUpdate) {
    auto value = [sales](const char* column) { return sales->FieldByName(QLatin1String(column))->Value(); };
    ClientRecordId = value("CLIENT_RECORD_ID").toString();
    SellRecordId = value("SELL_RECORD_ID").toString();
    RealMoney = PlainAmount(value("ENDPRODUCT_REAL_MONEY"));
    PayMoney = PlainAmount(value("ENDPRODUCT_PAY_MONEY"));
    OweMoney = PlainAmount(value("ENDPRODUCT_OWE_MONEY"));
    Sales = sales;
    SaleMoneyUpdate = saleMoneyUpdate;
}

void TSelectClientSellMneyEditForm::LoadPayments() {
    Label_ClientId->setText(ClientNumber);
    Label_ClientName->setText(ClientName);
    Label_RealMoney->setText(QStringLiteral("实售金额:") + RealMoney);
    Label_PayMoney->setText(QStringLiteral("已付金额:") + PayMoney);
    Label_OweMoney->setText(QStringLiteral("未付金额:") + OweMoney);
    Query->CloseQuery();
    const TSqlCondition select = PaymentRecord::SalePayments(ClientRecordId, SellRecordId);
    Query->SetSQLText(select.text);
    Query->SetParams(select.params);
    Query->OpenQuery();
}

void TSelectClientSellMneyEditForm::FormShow() {
    // The opener hides the add button for a window that only views.
    m_readOnly = button_add->isHidden();
    // isHidden above tells explicit hiding: it is false for an ordinary child of a window not yet
    // shown, where isVisible would be false in both cases. The lockdown follows the base call, so
    // it has the last word on the buttons.
    TQXAppPopForm::FormShow();
    if (m_readOnly) EnterReadOnlyMode();
}

void TSelectClientSellMneyEditForm::EnterReadOnlyMode() {
    // Their keys act on enabled buttons, hidden or not: none stays enabled.
    Rights.Add = 0;
    Rights.Print = 0;
    Rights.Verify = 0;
    SetupDataSource();
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    // The close button alone, in the middle of the row.
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout())) {
        row->removeWidget(button_close);
        row->insertStretch(0, 1);
        row->addWidget(button_close);
        row->addStretch(1);
    }
}

void TSelectClientSellMneyEditForm::button_addClick() {
    if (m_readOnly) return;
    RefreshToday();
    Query->SetUpdateObject(UpdateSQL1);
    Query->SetInsertData(PaymentRecord::Inserts());
    TQXAppPopForm::button_addClick();
    // Both identifiers are fields of the new row, so they are set after the base has added it.
    // LoadPayments selects by the same pair, which keeps the new payment in this list.
    Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->SetAsString(SellRecordId);
    Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(ClientRecordId);
    Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientSellMneyEditForm::button_OkClick() {
    if (ChangeStatus(Sales, SaleMoneyUpdate, {Clients, ClientMoneyUpdate})) ShowSaleAmounts();
}

void TSelectClientSellMneyEditForm::ShowSaleAmounts() {
    // Read from the table, not from the Sales dataset. A missing row leaves the old labels, and
    // RealMoney stays as TakeSale got it.
    auto sale = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY FROM "
                                              "QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"),
                               {SellRecordId});
    if (sale->IsEmpty()) return;
    PayMoney = PlainAmount(sale->Fields(0)->Value());
    OweMoney = PlainAmount(sale->Fields(1)->Value());
    Label_PayMoney->setText(QStringLiteral("已付金额:") + PayMoney);
    Label_OweMoney->setText(QStringLiteral("未付金额:") + OweMoney);
}

void TSelectClientSellMneyEditForm::Button_PrintClick() {
    PrintPayments({ClientNumber, ClientName, RealMoney, PayMoney}, TRepPayOf::Sale);
}

void ShowSalePayments(TSelectClientSellMneyEditForm& window, const TSalePaymentsCall& call,
                      const std::function<void(TSelectClientSellMneyEditForm*)>& beforeShow) {
    TQXQuery& sales = *call.Sales;
    window.ClientNumber = call.ClientNumber;
    window.ClientName = call.ClientName;
    window.TakeSale(&sales, call.SaleMoneyUpdate);
    window.EmployeePicker = call.EmployeePicker;
    window.Clients = call.Clients;
    window.ClientMoneyUpdate = call.ClientMoneyUpdate;
    window.LoadPayments();
    // The previous object is remembered before the exchange, and the guard stands before
    // beforeShow and ShowModal, so an exception from either still puts it back. A failure while
    // loading comes earlier, with nothing exchanged yet.
    db::UpdateSql* ordinary = sales.UpdateObject();
    sales.SetUpdateObject(call.SaleMoneyUpdate);
    const auto restore = qScopeGuard([&sales, ordinary] { sales.SetUpdateObject(ordinary); });
    if (beforeShow) beforeShow(&window);
    window.ShowModal();
}
