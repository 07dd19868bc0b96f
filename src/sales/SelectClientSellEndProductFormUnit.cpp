/*
 * Runs the window in which a client's purchases are entered, edited, verified and printed, and
 * from which payments, documents and accessory lines are opened. OpenClientPurchases creates it,
 * hands in the client query with its money statements and the rights, loads the sales and shows it
 * modally. The client data is read from the current row of that query throughout, so the query
 * must stay on the client while the window is up. Status and payment changes go through separate
 * update descriptions from Updates, and the client totals go back into the client query. The
 * accessory opener is shared by the module and set by RegisterSaleOpeners.
 */
#include "SelectClientSellEndProductFormUnit.h"

#include "RepQuerySellItemUnit.h"
#include "SaleDelete.h"
#include "SaleDocumentsUnit.h"
#include "SaleEditorUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"
#include "SelectClientMneyShowFormUnit.h"
#include "SelectClientSellMneyEditFormUnit.h"
#include "SelectEndproductAdjunctFormUnit.h"

#include "catalogue/CatalogueServices.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/Money.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {


// A static inside the function is built on first use, so registration may run at any point of
// start-up. The returned reference serves both reading and replacing the opener.
TSaleAdjunctOpener& AdjunctOpenerOfModule() {
    static TSaleAdjunctOpener opener;
    return opener;
}

}  // namespace

TSelectClientSellEndProductForm::TSelectClientSellEndProductForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientSellEndProductForm"));
    setWindowTitle(QStringLiteral("客户购买产品资料录入编辑窗口"));
    setFixedSize(900, 560);

    const TSaleHead head = NewSaleHead(this);
    Label_ClientId = head.Client.ClientId;
    Label_ClientName = head.Client.ClientName;
    Editor = head.Editor;
    // The casts here and for Panel2 are unchecked and rely on the layout types of the base window.
    // Inserting at 0 and 1 puts the client header and the editor above what the base has placed.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, head.Top);
    layout->insertWidget(1, Editor);

    auto* buttons = static_cast<QHBoxLayout*>(Panel2->layout());
    Button_Pay = AddBitButton(Panel2, buttons, QStringLiteral("Button_Pay"), QStringLiteral("录入收款记录"));
    Button_File = AddBitButton(Panel2, buttons, QStringLiteral("Button_File"), QStringLiteral("相关电子文档"));
    Button_Adjunct = AddBitButton(Panel2, buttons, QStringLiteral("Button_Adjunct"), QStringLiteral("录入配件资料"));
    ConnectHandlers<TSelectClientSellEndProductForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Pay, &TSelectClientSellEndProductForm::Button_PayClick},
        {Button_File, &TSelectClientSellEndProductForm::Button_FileClick},
        {Button_Adjunct, &TSelectClientSellEndProductForm::Button_AdjunctClick},
    });
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    // The OK button carries the status change in this window, so the data source gets it as its
    // check button.
    DS->Button_Check = button_Ok;
    // Record buttons: off while a sale is added or edited.
    DS->SpeedButton1 = Button_Pay;
    DS->SpeedButton2 = Button_File;
    DS->SpeedButton3 = Button_Adjunct;
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };

    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ColourSaleRows(DBGrid, Query, kUnverifiedPopRow);
    m_hooks << RightClickRestoresLayout(this, DBGrid);
}

// The state handler captures this and must be gone before the members are. The hooks collected in
// m_hooks belong to the window and are deleted here.
TSelectClientSellEndProductForm::~TSelectClientSellEndProductForm() {
    DS->OnStateChange = nullptr;
    qDeleteAll(m_hooks);
}

void TSelectClientSellEndProductForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Updates = SaleRecord::PrepareQuery(*Query, UpdateSQL1, QString());
    // Filling the client when the row is inserted, not when it is saved, ties the sale to the
    // client even if the user enters nothing that would do so. ClientQuery is tested at each
    // insert because the opener sets it only after the window is created.
    Query->AfterInsert = [this](db::DataSet& sale) {
        // A new sale is the window's client's, touched or not.
        if (ClientQuery)
            sale.FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(ClientText("CLIENT_RECORD_ID"));
    };
    Query->BeforeDelete = [](db::DataSet& sales) {
        SaleDelete::BeforeSaleRowDelete(sales, QString::fromUtf8(SaleDelete::kAdjunctsFailed));
    };
    DBGrid->FormName = QStringLiteral("SelectClientSellEndProductForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    DBGrid->SetFieldsData(Query->FieldsData());
    Editor->Bind(Query, DS);
    Editor->SetProductPicker(CreateEndproductPicker(this));
    Editor->SetTypePicker(CreateEndproductTypePicker(this));
}

// The picker and the rights arrive after creation, so the editor gets them here and not in
// FormCreate. The Currency right decides about costs in the editor.
void TSelectClientSellEndProductForm::FormShow() {
    TQXAppPopForm::FormShow();
    Editor->SetEmployeePicker(EmployeePicker);
    Editor->SetCostRight(Rights.Currency);
    StateChanged();
}

// Gives an empty text without a client query, so labels and calls need no test of their own.
QString TSelectClientSellEndProductForm::ClientText(const char* column) const {
    return ClientQuery ? ClientQuery->FieldByName(QLatin1String(column))->AsString() : QString();
}

bool TSelectClientSellEndProductForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

bool TSelectClientSellEndProductForm::Browsing() const { return !RecordPickers::Editing(Query); }

// During an edit the data source keeps the record buttons off and this leaves them alone. Once
// browsing again, the document button follows the Add right: without it the button stays off
// although a sale is selected.
void TSelectClientSellEndProductForm::StateChanged() {
    if (!Browsing()) return;
    Button_File->setEnabled(Rights.Add);
}

// Needs ClientQuery to be set, since the client's identifier selects the rows. Text and values are
// replaced together while the query is closed.
void TSelectClientSellEndProductForm::LoadSales() {
    Label_ClientId->setText(ClientText("CLIENT_ID"));
    Label_ClientName->setText(ClientText("CLIENT_NAME"));
    Query->CloseQuery();
    const TSqlCondition rows = SaleRecord::ClientSales(ClientText("CLIENT_RECORD_ID"));
    Query->SetSQLText(rows.text);
    Query->SetParams(rows.params);
    Query->OpenQuery();
}

// RefreshToday comes before the base handler, so that whatever takes the date from it during the
// insert is current even if the window has been open since the day before.
void TSelectClientSellEndProductForm::button_addClick() {
    RefreshToday();
    TQXAppPopForm::button_addClick();
}

void TSelectClientSellEndProductForm::button_editClick() {
    RefreshToday();
    TQXAppPopForm::button_editClick();
}

// An empty choice means the picker was not confirmed. The result of ChangeSaleStatus is not
// needed: on failure it has already restored the datasets and shown its prompt, on success they
// show the stored rows.
void TSelectClientSellEndProductForm::button_OkClick() {
    if (ListEmpty() || !Browsing()) return;
    const QString chosen =
        SaleVerification::ChooseStatus(this, Query->FieldByName(QStringLiteral("STATUS"))->AsString(), OnStatusDialog);
    if (chosen.isEmpty()) return;
    SaleVerification::ChangeSaleStatus(this, {Query, Updates.UpStatus, {ClientQuery, ClientMoneyUpdate}}, chosen);
}

void TSelectClientSellEndProductForm::Button_PayClick() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    // The payment window is created at the first use and kept for later ones, so everything that
    // depends on the sale or the client is passed again at each showing.
    if (!m_payments) m_payments.reset(TForm::Create<TSelectClientSellMneyEditForm>(this));
    Button_Pay->setEnabled(false);
    // The guard switches the button back on however the call ends, also by an exception; the
    // document and accessory buttons use the same pattern.
    const auto restore = qScopeGuard([this] { Button_Pay->setEnabled(true); });
    ShowSalePayments(*m_payments,
                     {ClientText("CLIENT_ID"), ClientText("CLIENT_NAME"), Query,
                      Updates.UpMoney, EmployeePicker, ClientQuery, ClientMoneyUpdate},
                     OnPayments);
}

void TSelectClientSellEndProductForm::Button_FileClick() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买产品记录,不能有相关电子文档"));
        return;
    }
    Button_File->setEnabled(false);
    const auto restore = qScopeGuard([this] { Button_File->setEnabled(true); });
    OpenSaleFiles(this, {Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(),
                         SaleFileHeader(ClientText("CLIENT_ID"), ClientText("CLIENT_NAME"),
                                        Query->FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString()),
                         bool(Rights.Add)});
}

void TSelectClientSellEndProductForm::Button_AdjunctClick() {
    // Without a registered opener the click does nothing. An open edit is ruled out because the
    // opener is handed this window's own query.
    if (ListEmpty() || !Browsing() || !AdjunctOpener) return;
    Button_Adjunct->setEnabled(false);
    const auto restore = qScopeGuard([this] { Button_Adjunct->setEnabled(true); });
    AdjunctOpener({this, Rights, Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(),
                   Query->FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString(), Query, Query,
                   QStringLiteral("M,SelectClientSellEndProductForm.Query")});
}

void TSelectClientSellEndProductForm::Button_PrintClick() {
    if (ListEmpty()) return;
    // The preview is built inside the callback and freed at its end. OnPreview has to come before
    // ShowModal, which returns only when the preview is closed.
    Query->PrintRecords([this] {
        std::unique_ptr<TPrevForm> preview = RepQuerySellItemPrevForm(
            this, *Query, {RunContext.Company, ClientText("CLIENT_ID"), ClientText("CLIENT_NAME")},
            bool(Rights.Currency));
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}

// The order inside counts: LoadSales reads the client through ClientQuery, and FormShow reads the
// rights and the picker, so each is set before its reader runs. The window is destroyed before the
// callback ends and so does not outlive `money`.
void OpenClientPurchases(const TClientRecordCall& call) {
    if (!call.ClientQuery) return;
    WithClientMoneyStatements(*call.ClientQuery, [&call](db::UpdateSql* money) {
        std::unique_ptr<TSelectClientSellEndProductForm> form(
            TForm::Create<TSelectClientSellEndProductForm>(call.Owner));
        form->EmployeePicker = TEmployeePicker::Of(call.Owner);
        form->ClientQuery = call.ClientQuery;
        form->ClientMoneyUpdate = money;
        form->Rights = call.Rights;
        form->AdjunctOpener = AdjunctOpenerOfModule();
        form->LoadSales();
        QXFun::ForceFocus(form.get());
        form->ShowModal();
    });
}

// Refers to the module's opener itself, so a later registration shows through a reference already
// held.
const TSaleAdjunctOpener& SaleAdjunctOpener() { return AdjunctOpenerOfModule(); }

// An empty argument selects the built-in accessory window, so the module's opener is set after
// this call either way. Calling it again replaces the opener for windows opened from then on.
// Before the first call the opener is empty, and the accessory button has no effect.
void RegisterSaleOpeners(TSaleAdjunctOpener adjuncts) {
    if (!adjuncts) {
        adjuncts = [](const TSaleAdjunctCall& call) {
            // The window's own button is already off while the lines are up.
            OpenSaleAdjuncts(call.Owner, nullptr,
                             {call.Master, call.Rights.Add != 0, call.Rights.Print != 0, call.SaleDataSet,
                              call.SaleDataSetLine});
        };
    }
    AdjunctOpenerOfModule() = std::move(adjuncts);
    RegisterClientRecordOpener(TClientRecordKind::Purchases, &OpenClientPurchases);
    RegisterClientRecordOpener(TClientRecordKind::Payments, &OpenClientPayments);
}
