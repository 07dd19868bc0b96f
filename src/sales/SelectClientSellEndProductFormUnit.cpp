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

const QColor kOwingRow(255, 215, 215);

TSaleAdjunctOpener& AdjunctOpenerOfModule() {
    static TSaleAdjunctOpener opener;
    return opener;
}

}  // namespace

TSelectClientSellEndProductForm::TSelectClientSellEndProductForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientSellEndProductForm"));
    setWindowTitle(QStringLiteral("客户购买产品资料录入编辑窗口"));
    setFixedSize(900, 560);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    for (auto [label, caption, name] : {std::tuple{&Label_ClientId, "客户编号:", "Label_ClientId"},
                                        std::tuple{&Label_ClientName, "客户名称:", "Label_ClientName"}}) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), top));
        *label = new QLabel(top);
        (*label)->setObjectName(QString::fromLatin1(name));
        row->addWidget(*label);
        row->addSpacing(24);
    }
    row->addStretch(1);
    Editor = new TSaleEditPanel(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, top);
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
    DS->Button_Check = button_Ok;
    // Record buttons: off while a sale is added or edited.
    DS->SpeedButton1 = Button_Pay;
    DS->SpeedButton2 = Button_File;
    DS->SpeedButton3 = Button_Adjunct;
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };

    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ColourRows(DBGrid, [this](int at) {
        const db::Field* status = Query->FindField(QStringLiteral("STATUS"));
        const db::Field* owed = Query->FindField(QStringLiteral("ENDPRODUCT_OWE_MONEY"));
        if (!status || !owed) return QColor();
        if (Query->ValueAt(at, status->Index()).toString() == QString::fromUtf8(SaleRecord::kUnverified))
            return kUnverifiedPopRow;
        MoneyTotal t;
        t.Add(Query->ValueAt(at, owed->Index()));
        return t.Sum() > Money() ? kOwingRow : QColor();
    });
    m_hooks << RightClickRestoresLayout(this, DBGrid);
}

TSelectClientSellEndProductForm::~TSelectClientSellEndProductForm() {
    DS->OnStateChange = nullptr;
    qDeleteAll(m_hooks);
}

void TSelectClientSellEndProductForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Updates = SaleRecord::PrepareQuery(*Query, UpdateSQL1, QString());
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

void TSelectClientSellEndProductForm::FormShow() {
    TQXAppPopForm::FormShow();
    Editor->SetEmployeePicker(EmployeePicker);
    Editor->SetCostRight(Rights.Currency);
    StateChanged();
}

QString TSelectClientSellEndProductForm::ClientText(const char* column) const {
    return ClientQuery ? ClientQuery->FieldByName(QLatin1String(column))->AsString() : QString();
}

bool TSelectClientSellEndProductForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

bool TSelectClientSellEndProductForm::Browsing() const { return !RecordPickers::Editing(Query); }

void TSelectClientSellEndProductForm::StateChanged() {
    if (!Browsing()) return;
    Button_File->setEnabled(Rights.Add);
}

void TSelectClientSellEndProductForm::LoadSales() {
    Label_ClientId->setText(ClientText("CLIENT_ID"));
    Label_ClientName->setText(ClientText("CLIENT_NAME"));
    Query->CloseQuery();
    const TSqlCondition rows = SaleRecord::ClientSales(ClientText("CLIENT_RECORD_ID"));
    Query->SetSQLText(rows.text);
    Query->SetParams(rows.params);
    Query->OpenQuery();
}

void TSelectClientSellEndProductForm::button_addClick() {
    RefreshToday();
    TQXAppPopForm::button_addClick();
}

void TSelectClientSellEndProductForm::button_editClick() {
    RefreshToday();
    TQXAppPopForm::button_editClick();
}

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
    if (!m_payments) m_payments.reset(TForm::Create<TSelectClientSellMneyEditForm>(this));
    TSelectClientSellMneyEditForm& p = *m_payments;
    p.ClientNumber = ClientText("CLIENT_ID");
    p.ClientName = ClientText("CLIENT_NAME");
    p.TakeSale(Query, Updates.UpMoney);
    p.EmployeePicker = EmployeePicker;
    p.Clients = ClientQuery;
    p.ClientMoneyUpdate = ClientMoneyUpdate;
    p.LoadPayments();
    Button_Pay->setEnabled(false);
    Query->SetUpdateObject(Updates.UpMoney);
    const auto restore = qScopeGuard([this] {
        Button_Pay->setEnabled(true);
        Query->SetUpdateObject(UpdateSQL1);
    });
    if (OnPayments) OnPayments(&p);
    p.ShowModal();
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
    if (ListEmpty() || !Browsing() || !AdjunctOpener) return;
    Button_Adjunct->setEnabled(false);
    const auto restore = qScopeGuard([this] { Button_Adjunct->setEnabled(true); });
    AdjunctOpener({this, Rights, Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(),
                   Query->FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString(), Query, Query,
                   QStringLiteral("M,SelectClientSellEndProductForm.Query")});
}

void TSelectClientSellEndProductForm::Button_PrintClick() {
    if (ListEmpty()) return;
    Query->PrintRecords([this] {
        std::unique_ptr<TPrevForm> preview = RepQuerySellItemPrevForm(
            this, *Query, {RunContext.Company, ClientText("CLIENT_ID"), ClientText("CLIENT_NAME")},
            bool(Rights.Currency));
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}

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
