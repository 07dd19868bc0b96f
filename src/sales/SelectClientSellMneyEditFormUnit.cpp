#include "SelectClientSellMneyEditFormUnit.h"

#include "PaymentEntryUnit.h"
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

    Entry = new TPaymentEntry(this, bands.Entry, bands.Boxes, DS);
    Entry->Query = [this] { return Query; };
    Entry->Editing = [this] { return Editing(); };
    Entry->EmployeePicker = [this] { return EmployeePicker; };

    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    DS->Button_Check = button_Ok;
    Query->ActiveControl = QStringLiteral("QXDBComboEdit1");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->SetHundredRows(true);
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        PaintUnverifiedRow(DBGrid, Query, canvas, state, kUnverifiedRow);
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
    Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientSellMneyEditForm::button_editClick() {
    if (m_readOnly) return;
    RefreshToday();
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_editClick();
    Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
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
