/*
 * Lists the payments of one client in the common payment window and leads from there to the sale
 * and to the client's reminders. OpenClientPayments creates the window, fills its fields and shows
 * it; FormShow then builds the query from those fields, so they must be set before the window is
 * shown. The client query stays the opener's and receives the new totals after a status change.
 */
#include "SelectClientMneyShowFormUnit.h"

#include "PaymentRecord.h"
#include "SaleFormParts.h"
#include "ShowClientEndproductNameFormUnit.h"

#include "clients/ClientServices.h"
#include "core/QXFun.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "staff/StaffServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TSelectClientMneyShowForm::TSelectClientMneyShowForm(QWidget* owner) : TPaymentPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientMneyShowForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料显示窗口"));
    setFixedSize(680, 400);
    // Payments are entered with their sale, not here.
    button_add->setVisible(false);
    button_add->setEnabled(false);
    // The data source lets go of the button as well, so it has no add button left to switch.
    DS->Button_Add = nullptr;
    // The related windows in a row of their own under the data buttons.
    auto* related = new QFrame(Panel400);
    related->setObjectName(QStringLiteral("Panel_Related"));
    auto* row = new QHBoxLayout(related);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    Button_Sale = AddBitButton(related, row, QStringLiteral("Button_Sale"), QStringLiteral("相关产品销售资料"));
    Button_Awake = AddBitButton(related, row, QStringLiteral("Button_Awake"), QStringLiteral("事务提醒资料"));
    row->addStretch(1);
    static_cast<QVBoxLayout*>(Panel400->layout())->addWidget(related);
    ConnectHandlers<TSelectClientMneyShowForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Sale, &TSelectClientMneyShowForm::Button_SaleClick},
        {Button_Awake, &TSelectClientMneyShowForm::Button_AwakeClick},
    });
    // Off while a payment is edited.
    DS->SpeedButton1 = Button_Sale;
}

TSelectClientMneyShowForm::~TSelectClientMneyShowForm() = default;

void TSelectClientMneyShowForm::FormCreate() {
    TPaymentPopForm::FormCreate();
    // The opener hands the rights of the program.
    GroupCaption.clear();
    ProgramCaption.clear();
}

// Loads the rows before the base's FormShow, which thus finds the query open on this client. The
// query is closed first because its text and values are replaced, and a window shown again reads
// fresh rows.
void TSelectClientMneyShowForm::FormShow() {
    Label_ClientId->setText(ClientNumber);
    Label_ClientName->setText(ClientName);
    Query->CloseQuery();
    const TSqlCondition select = PaymentRecord::ClientPayments(ClientRecordId);
    Query->SetSQLText(select.text);
    Query->SetParams(select.params);
    Query->OpenQuery();
    TPaymentPopForm::FormShow();
    button_add->setEnabled(false);
    // The button works only if some module has registered a window for reminders.
    Button_Awake->setEnabled(HasClientRecordOpener(TClientRecordKind::Reminders));
}

// Passes no sale dataset and no sale update description, because this window holds payments alone;
// the sale row is then written by statement. The client totals still go through the opener's
// dataset.
void TSelectClientMneyShowForm::button_OkClick() { ChangeStatus(nullptr, nullptr, {Clients, ClientMoneyUpdate}); }

void TSelectClientMneyShowForm::Button_PrintClick() {
    PrintPayments({ClientNumber, ClientName, {}, {}}, TRepPayOf::Client);
}

void TSelectClientMneyShowForm::Button_SaleClick() {
    if (!Query->Active() || Query->IsEmpty() || RecordPickers::Editing(Query)) return;
    // Every right off: the sale's documents are only viewed.
    OpenSaleView({this, Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(), ClientNumber, ClientName,
                  TQXRights{}, EmployeePicker, Button_Sale});
}

// Reminders belong to the client, not to a payment, so an empty list does not stop this; only an
// open edit does.
void TSelectClientMneyShowForm::Button_AwakeClick() {
    if (RecordPickers::Editing(Query)) return;
    TClientRecordCall call;
    call.Owner = this;
    call.RecordId = ClientRecordId;
    call.ClientId = ClientNumber;
    call.ClientName = ClientName;
    call.EmployeePicker = EmployeePicker;
    Button_Awake->setEnabled(false);
    const auto restore = qScopeGuard([this] { Button_Awake->setEnabled(true); });
    OpenClientRecord(TClientRecordKind::Reminders, call);
}

void OpenClientPayments(const TClientRecordCall& call) {
    if (!call.ClientQuery) return;
    // The window is created and destroyed inside the callback, so it never outlives the money
    // statements it points to, which are in force only during this call.
    WithClientMoneyStatements(*call.ClientQuery, [&call](db::UpdateSql* money) {
        std::unique_ptr<TSelectClientMneyShowForm> form(TForm::Create<TSelectClientMneyShowForm>(call.Owner));
        form->ClientRecordId = call.RecordId;
        form->ClientNumber = call.ClientId;
        form->ClientName = call.ClientName;
        form->Rights = call.Rights;
        form->EmployeePicker = TEmployeePicker::Of(call.Owner);
        form->Clients = call.ClientQuery;
        form->ClientMoneyUpdate = money;
        QXFun::ForceFocus(form.get());
        form->ShowModal();
    });
}
