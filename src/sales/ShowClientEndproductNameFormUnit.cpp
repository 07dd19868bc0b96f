/*
 * Shows one sale for viewing and opens its payments, documents and accessory lines from there.
 * OpenSaleView creates the view, copies the call's values into its members and only then runs
 * LoadSale, which reads them for the header and the statement. FormCreate ties the query to its
 * update descriptions and binds the editor to it. The button handlers all work on the row that
 * LoadSale left in Query, so each tests for a row before opening anything.
 */
#include "ShowClientEndproductNameFormUnit.h"

#include "SaleDocumentsUnit.h"
#include "SaleEditorUnit.h"
#include "SaleFormParts.h"
#include "SelectClientSellMneyEditFormUnit.h"
#include "SelectEndproductAdjunctFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Builds the widgets and the data parts only; the database name, the update descriptions and the
// editor's binding follow in FormCreate.
TShowClientEndproductNameForm::TShowClientEndproductNameForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("ShowClientEndproductNameForm"));
    setWindowTitle(QStringLiteral("客户购买产品显示窗口"));
    setFixedWidth(770);
    CentreOnOwner = true;
    // The pointer is not kept beyond the constructor: FormCreate asks the query for its update
    // object again.
    db::UpdateSql* ordinary = nullptr;
    CreateDataParts(this, Query, ordinary, DS);
    // Typing into a box starts no edit: the view changes nothing.
    DS->SetAutoEdit(false);

    auto* layout = new QVBoxLayout(this);
    // The editor's boxes reach 756 of the 770.
    layout->setContentsMargins(4, 4, 4, 4);
    const TSaleHead head = NewSaleHead(this);
    Label_ClientId = head.Client.ClientId;
    Label_ClientName = head.Client.ClientName;
    Editor = head.Editor;
    layout->addWidget(head.Top);
    layout->addWidget(Editor);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(bar);
    // One stretch before the buttons and an equal one after them keep the group centred in the
    // bar.
    row->addStretch(1);
    Button_Pay = AddBitButton(bar, row, QStringLiteral("Button_Pay"), QStringLiteral("收款记录"));
    Button_File = AddBitButton(bar, row, QStringLiteral("Button_File"), QStringLiteral("相关电子文档"));
    Button_Adjunct = AddBitButton(bar, row, QStringLiteral("Button_Adjunct"), QStringLiteral("配件资料"));
    button_close = AddBitButton(bar, row, QStringLiteral("button_close"), QStringLiteral("关闭"));
    row->addStretch(1);
    layout->addWidget(bar);
    ConnectHandlers<TShowClientEndproductNameForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Pay, &TShowClientEndproductNameForm::Button_PayClick},
        {Button_File, &TShowClientEndproductNameForm::Button_FileClick},
        {Button_Adjunct, &TShowClientEndproductNameForm::Button_AdjunctClick},
    });
    connect(button_close, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    // The record buttons wait while the sale is being edited.
    DS->SpeedButton1 = Button_Pay;
    DS->SpeedButton2 = Button_File;
    DS->SpeedButton3 = Button_Adjunct;
}

TShowClientEndproductNameForm::~TShowClientEndproductNameForm() = default;

void TShowClientEndproductNameForm::FormCreate() {
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // Must be read before SetUpdateObject below: PrepareQuery works from the query's ordinary
    // update object, and afterwards the query answers with UpMoney instead.
    db::UpdateSql* ordinary = Query->UpdateObject();
    m_updates = SaleRecord::PrepareQuery(*Query, ordinary, QString());
    UpMoney = m_updates.UpMoney;
    Query->SetUpdateObject(UpMoney);
    Editor->Bind(Query, DS);
    // Refused whatever the opener's Rights hold; Rights are not consulted for the cost.
    Editor->SetCostRight(false);
}

void TShowClientEndproductNameForm::LoadSale() {
    Label_ClientId->setText(ClientNumber);
    Label_ClientName->setText(ClientName);
    // Closed before the text and the parameter change, so that LoadSale can also run again for
    // another SellRecordId.
    Query->CloseQuery();
    Query->SetSQLText(QStringLiteral("SELECT * FROM ") + SaleRecord::Rows() +
                      QStringLiteral(" WHERE SELL_RECORD_ID = ? ORDER BY SELL_DATE, SELL_RECORD_ID"));
    Query->SetParams({SellRecordId});
    Query->OpenQuery();
    DS->SwitchControls();
}

// The order of the tests matters: a closed query answers false at once and is not asked for rows
// or for its edit state.
bool TShowClientEndproductNameForm::SaleShown() const {
    return Query->Active() && !Query->IsEmpty() && !Query->Editing();
}

void TShowClientEndproductNameForm::Button_PayClick() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    // Made on the first click and kept for later ones, so a view whose payments are not asked for
    // never builds that window. The current sale is handed over anew on each click.
    if (!m_payments) m_payments.reset(TForm::Create<TSelectClientSellMneyEditForm>(this));
    // The payments only view: their window shows its close button alone.
    m_payments->button_add->setVisible(false);
    WhileOpen(Button_Pay, [&] {
        ShowSalePayments(*m_payments, {ClientNumber, ClientName, Query, UpMoney, EmployeePicker, nullptr, nullptr}, {});
    });
}

void TShowClientEndproductNameForm::Button_FileClick() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买产品记录,不能有相关电子文档"));
        return;
    }
    // The guard enables the button again on every way out, an exception included; without it a
    // failure would leave the documents out of reach until the view is reopened.
    Button_File->setEnabled(false);
    const auto restore = qScopeGuard([this] { Button_File->setEnabled(true); });
    OpenSaleFiles(this, {Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(),
                         SaleFileHeader(ClientNumber, ClientName,
                                        Query->FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString()),
                         bool(Rights.Edit)});
}

void TShowClientEndproductNameForm::Button_AdjunctClick() {
    // Stricter than the payments and documents buttons: a sale being edited is refused too, and
    // the refusal shows no prompt.
    if (!SaleShown()) return;
    // The lines only view: no add, edit, delete or print.
    OpenSaleAdjuncts(this, Button_Adjunct, {Query, false, false, nullptr, QString()});
}

void OpenSaleView(const TSaleViewCall& call) {
    // The view is modal but events still run, so the button can be destroyed while it is open. The
    // QPointer then turns null and the guard below does nothing, where a plain pointer would
    // dangle.
    QPointer<QPushButton> caller(call.Caller);
    if (caller) caller->setEnabled(false);
    const auto restore = qScopeGuard([caller] {
        if (caller) caller->setEnabled(true);
    });
    // Declared after the guard, so it is destroyed before it: the view is gone by the time the
    // caller's button can be clicked again.
    std::unique_ptr<TShowClientEndproductNameForm> view(TForm::Create<TShowClientEndproductNameForm>(call.Owner));
    view->ClientNumber = call.ClientNumber;
    view->ClientName = call.ClientName;
    view->SellRecordId = call.SellRecordId;
    view->Rights = call.Rights;
    view->EmployeePicker = call.EmployeePicker;
    view->LoadSale();
    QXFun::ForceFocus(view.get());
    view->ShowModal();
}
