#include "SelectClientSellMneyEditFormUnit.h"

#include "PaymentRecord.h"
#include "RepPayUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "platform/Money.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/StaffServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

QLabel* HeaderLabel(QWidget* parent, QHBoxLayout* row, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    row->addWidget(l);
    return l;
}

// A stored amount as the header shows it: the plain number text.
QString PlainAmount(const QVariant& value) {
    MoneyTotal t;
    t.Add(value);
    return t.Sum().ToText();
}

const QColor kUnverifiedRow(208, 255, 220);

}  // namespace

TSelectClientSellMneyEditForm::TSelectClientSellMneyEditForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientSellMneyEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料录入编辑窗口"));
    setFixedSize(680, 400);

    const TSalePopBands bands = AddSalePopBands(this);
    QWidget* top = bands.Top;
    QHBoxLayout* row = bands.Header;
    Label_ClientNumber = HeaderLabel(top, row, "Label_ClientNumber");
    Label_ClientName = HeaderLabel(top, row, "Label_ClientName");
    Label_RealMoney = HeaderLabel(top, row, "Label_RealMoney");
    Label_PayMoney = HeaderLabel(top, row, "Label_PayMoney");
    Label_OweMoney = HeaderLabel(top, row, "Label_OweMoney");
    row->addStretch(1);

    QWidget* entry = bands.Entry;
    QGridLayout* grid = bands.Boxes;
    QXDBComboEdit1 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit1", "付款日期", "PAY_MONEY_DATE", 0, 0);
    QXDBEdit1 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit1", "付款金额", "PAY_MONEY_NUMBER", 0, 1);
    QXDBComboEdit2 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit2", "付款方式", "PAY_MODEL", 0, 2);
    QXDBComboEdit3 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit3", "帐款名称", "PAY_MONEY_NAME", 1, 0);
    QXDBEdit2 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit2", "票据编号", "PAY_MONEY_ID", 1, 1);
    QXDBComboEdit4 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit4", "收款人员", "PAY_EMPLOYEE_NAME", 1, 2);
    QXDBEdit3 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit3", "备注", "NOTE", 2, 0, 3);
    QXDBComboEdit1->setEditType(etDate);
    QXDBEdit1->setEditType(etFloat);
    QXDBEdit1->setMaxLength(12);
    // Picked only: the account name and the collector.
    QXDBComboEdit3->setDirectInput(false);
    QXDBComboEdit4->setDirectInput(false);
    setTabOrder(QXDBComboEdit1, QXDBEdit1);
    setTabOrder(QXDBEdit1, QXDBComboEdit2);
    setTabOrder(QXDBComboEdit2, QXDBComboEdit3);
    setTabOrder(QXDBComboEdit3, QXDBEdit2);
    setTabOrder(QXDBEdit2, QXDBComboEdit4);
    setTabOrder(QXDBComboEdit4, QXDBEdit3);
    for (TQXDBComboEdit* box : {QXDBComboEdit1, QXDBComboEdit2, QXDBComboEdit3, QXDBComboEdit4})
        box->setDataSource(DS);
    for (TQXDBEdit* box : {QXDBEdit1, QXDBEdit2, QXDBEdit3}) box->setDataSource(DS);

    auto guarded = [this](void (TSelectClientSellMneyEditForm::*handler)()) { return GuardedHandler(this, handler); };
    auto guardedSelect = [this](void (TSelectClientSellMneyEditForm::*handler)(bool&)) { return GuardedSelect(this, handler); };
    QXDBComboEdit1->OnButtonClick = guarded(&TSelectClientSellMneyEditForm::QXDBComboEdit1ButtonClick);
    QXDBComboEdit1->OnSelect = guardedSelect(&TSelectClientSellMneyEditForm::QXDBComboEdit1Select);
    QXDBComboEdit2->OnButtonClick = guarded(&TSelectClientSellMneyEditForm::QXDBComboEdit2ButtonClick);
    QXDBComboEdit2->OnSelect = guardedSelect(&TSelectClientSellMneyEditForm::QXDBComboEdit2Select);
    QXDBComboEdit3->OnButtonClick = guarded(&TSelectClientSellMneyEditForm::QXDBComboEdit3ButtonClick);
    QXDBComboEdit3->OnSelect = guardedSelect(&TSelectClientSellMneyEditForm::QXDBComboEdit3Select);
    QXDBComboEdit4->OnButtonClick = guarded(&TSelectClientSellMneyEditForm::QXDBComboEdit4ButtonClick);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    DS->Button_Check = button_Ok;
    Query->ActiveControl = QStringLiteral("QXDBComboEdit1");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->SetHundredRows(true);
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        const int row = DBGrid->PaintingRow();
        const db::Field* status = Query->FindField(QStringLiteral("STATUS"));
        if (row < 0 || !status) return;
        if (Query->ValueAt(row, status->Index()).toString() != QString::fromUtf8(SaleVerification::kUnverified))
            return;
        if (state & gdSelected) {
            canvas->setPen(kUnverifiedRow);
        } else {
            canvas->setBrush(kUnverifiedRow);
            canvas->setPen(palette().color(QPalette::WindowText));
        }
    };
    UpStatus = nullptr;
}

TSelectClientSellMneyEditForm::~TSelectClientSellMneyEditForm() = default;

void TSelectClientSellMneyEditForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户付款资料管理");
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    UpStatus = PaymentRecord::PrepareQuery(*Query, UpdateSQL1);
    DBGrid->SetFieldsData(Query->FieldsData());
}

void TSelectClientSellMneyEditForm::LoadPayments() {
    Label_ClientNumber->setText(QStringLiteral("客户编号:") + ClientNumber);
    Label_ClientName->setText(QStringLiteral("客户名称:") + ClientName);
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

bool TSelectClientSellMneyEditForm::Editing() const { return !m_readOnly && RecordPickers::Editing(Query); }

void TSelectClientSellMneyEditForm::button_addClick() {
    if (m_readOnly) return;
    RefreshToday();
    Query->SetUpdateObject(UpdateSQL1);
    Query->SetInsertData(PaymentRecord::Inserts());
    TQXAppPopForm::button_addClick();
    Query->FieldByName(QStringLiteral("SELL_RECORD_ID"))->SetAsString(SellRecordId);
    Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(ClientRecordId);
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientSellMneyEditForm::button_editClick() {
    if (m_readOnly) return;
    RefreshToday();
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_editClick();
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientSellMneyEditForm::button_deleteClick() {
    if (m_readOnly) return;
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_deleteClick();
}

void TSelectClientSellMneyEditForm::button_saveClick() {
    if (m_readOnly) return;
    TQXAppPopForm::button_saveClick();
}

void TSelectClientSellMneyEditForm::button_OkClick() {
    if (m_readOnly || !Query->Active() || Query->IsEmpty() || Query->Editing()) return;
    const QString chosen = SaleVerification::ChooseStatus(
        this, Query->FieldByName(QStringLiteral("STATUS"))->AsString(), OnStatusDialog);
    if (chosen.isEmpty()) return;
    const bool stored = SaleVerification::ChangePaymentStatus(
        this, {Query, UpStatus, Sales, SaleMoneyUpdate, {Clients, ClientMoneyUpdate}}, chosen);
    if (stored) ShowSaleAmounts();
}

void TSelectClientSellMneyEditForm::ShowSaleAmounts() {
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
    if (m_readOnly || !Query->Active() || Query->IsEmpty()) return;
    Query->PrintRecords([this] {
        std::unique_ptr<TPrevForm> preview = RepPayPrevForm(this, *Query, RunContext.Company,
                                                            {ClientNumber, ClientName, RealMoney, PayMoney},
                                                            RepPayPaper());
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}

bool TSelectClientSellMneyEditForm::PickDate() {
    const QString date = QXFun::PickDate(QXDBComboEdit1->text(), RunContext.Today);
    if (date.isEmpty()) return false;
    Query->FieldByName(QStringLiteral("PAY_MONEY_DATE"))->SetAsString(date);
    return true;
}

void TSelectClientSellMneyEditForm::QXDBComboEdit1ButtonClick() {
    if (!Editing()) return;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientSellMneyEditForm::QXDBComboEdit1Select(bool& keepFocus) {
    if (!Editing()) return;
    if (QXFun::CheckDateText(QXDBComboEdit1->text().trimmed(), QStringLiteral("错误的日期格式"))) return;
    keepFocus = true;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

bool TSelectClientSellMneyEditForm::PickVocabulary(const char* column, const char* caption, const char* table,
                                                   QWidget* next) {
    if (!Editing()) return false;
    if (RecordPickers::PickListValue(Query, QString::fromLatin1(column), QString::fromUtf8(caption),
                                     QString::fromLatin1(table)))
        return false;
    next->setFocus(Qt::OtherFocusReason);
    return true;
}

void TSelectClientSellMneyEditForm::QXDBComboEdit2ButtonClick() {
    PickVocabulary("PAY_MODEL", "付款方式", "QX_PAY_MODEL_TABLE", QXDBComboEdit3);
}

void TSelectClientSellMneyEditForm::QXDBComboEdit2Select(bool& keepFocus) {
    // Enter opens the list only in an empty box; a filled one moves on.
    if (!Editing() || !QXDBComboEdit2->text().trimmed().isEmpty()) return;
    keepFocus = true;
    QXDBComboEdit2ButtonClick();
}

void TSelectClientSellMneyEditForm::QXDBComboEdit3ButtonClick() {
    PickVocabulary("PAY_MONEY_NAME", "帐款名称", "QX_PAY_MONEY_NAME_TABLE", QXDBEdit2);
}

void TSelectClientSellMneyEditForm::QXDBComboEdit3Select(bool& keepFocus) {
    if (!Editing() || !QXDBComboEdit3->text().trimmed().isEmpty()) return;
    keepFocus = true;
    QXDBComboEdit3ButtonClick();
}

void TSelectClientSellMneyEditForm::QXDBComboEdit4ButtonClick() {
    if (!Editing() || !EmployeePicker) return;
    if (EmployeePicker->Execute(true))
        Query->FieldByName(QStringLiteral("PAY_EMPLOYEE_NAME"))->SetAsString(EmployeePicker->EmployeeName());
    QXDBEdit3->setFocus(Qt::OtherFocusReason);
}

void ShowSalePayments(TSelectClientSellMneyEditForm& window, const TSalePaymentsCall& call,
                      const std::function<void(TSelectClientSellMneyEditForm*)>& beforeShow) {
    TQXQuery& sales = *call.Sales;
    // A stored amount read with the money parser, as plain number text.
    auto amount = [&sales](const char* column) {
        MoneyTotal t;
        t.Add(sales.FieldByName(QLatin1String(column))->Value());
        return t.Sum().ToText();
    };
    window.ClientNumber = call.ClientNumber;
    window.ClientName = call.ClientName;
    window.ClientRecordId = call.ClientRecordId;
    window.SellRecordId = sales.FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString();
    window.RealMoney = amount("ENDPRODUCT_REAL_MONEY");
    window.PayMoney = amount("ENDPRODUCT_PAY_MONEY");
    window.OweMoney = amount("ENDPRODUCT_OWE_MONEY");
    window.EmployeePicker = call.EmployeePicker;
    window.Sales = &sales;
    window.SaleMoneyUpdate = call.SaleMoneyUpdate;
    window.Clients = call.Clients;
    window.ClientMoneyUpdate = call.ClientMoneyUpdate;
    window.LoadPayments();
    db::UpdateSql* ordinary = sales.UpdateObject();
    sales.SetUpdateObject(call.SaleMoneyUpdate);
    const auto restore = qScopeGuard([&sales, ordinary] { sales.SetUpdateObject(ordinary); });
    if (beforeShow) beforeShow(&window);
    window.ShowModal();
}
