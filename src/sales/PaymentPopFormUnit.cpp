#include "PaymentPopFormUnit.h"

#include "PaymentRecord.h"
#include "SaleFormParts.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TPaymentPopForm::TPaymentPopForm(QWidget* owner) : TQXAppPopForm(owner) {
    const TSalePopBands bands = AddSalePopBands(this);
    m_header = bands.Header;
    m_header->addStretch(1);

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

    auto guarded = [this](void (TPaymentPopForm::*handler)()) { return GuardedHandler(this, handler); };
    auto guardedSelect = [this](void (TPaymentPopForm::*handler)(bool&)) { return GuardedSelect(this, handler); };
    QXDBComboEdit1->OnButtonClick = guarded(&TPaymentPopForm::QXDBComboEdit1ButtonClick);
    QXDBComboEdit1->OnSelect = guardedSelect(&TPaymentPopForm::QXDBComboEdit1Select);
    QXDBComboEdit2->OnButtonClick = guarded(&TPaymentPopForm::QXDBComboEdit2ButtonClick);
    QXDBComboEdit2->OnSelect = guardedSelect(&TPaymentPopForm::QXDBComboEdit2Select);
    QXDBComboEdit3->OnButtonClick = guarded(&TPaymentPopForm::QXDBComboEdit3ButtonClick);
    QXDBComboEdit3->OnSelect = guardedSelect(&TPaymentPopForm::QXDBComboEdit3Select);
    QXDBComboEdit4->OnButtonClick = guarded(&TPaymentPopForm::QXDBComboEdit4ButtonClick);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    DS->Button_Check = button_Ok;
    Query->ActiveControl = QStringLiteral("QXDBComboEdit1");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->SetHundredRows(true);
    ColourUnverifiedRows(DBGrid, Query, kUnverifiedPopRow);
}

TPaymentPopForm::~TPaymentPopForm() = default;

void TPaymentPopForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户付款资料管理");
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    UpStatus = PaymentRecord::PrepareQuery(*Query, UpdateSQL1);
    DBGrid->SetFieldsData(Query->FieldsData());
}

QLabel* TPaymentPopForm::AddHeaderLabel(const char* name) {
    auto* l = new QLabel(m_header->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    // Before the stretch that closes the row.
    m_header->insertWidget(m_header->count() - 1, l);
    return l;
}

bool TPaymentPopForm::Editing() const { return !m_readOnly && RecordPickers::Editing(Query); }

void TPaymentPopForm::button_editClick() {
    if (m_readOnly) return;
    RefreshToday();
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_editClick();
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TPaymentPopForm::button_deleteClick() {
    if (m_readOnly) return;
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_deleteClick();
}

void TPaymentPopForm::button_saveClick() {
    if (m_readOnly) return;
    TQXAppPopForm::button_saveClick();
}

bool TPaymentPopForm::ChangeStatus(TQXQuery* sales, db::UpdateSql* saleMoneyUpdate,
                                   const SaleVerification::TClientTotalsTarget& client) {
    if (m_readOnly || !Query->Active() || Query->IsEmpty() || Query->Editing()) return false;
    const QString chosen = SaleVerification::ChooseStatus(
        this, Query->FieldByName(QStringLiteral("STATUS"))->AsString(), OnStatusDialog);
    if (chosen.isEmpty()) return false;
    return SaleVerification::ChangePaymentStatus(this, {Query, UpStatus, sales, saleMoneyUpdate, client}, chosen);
}

void TPaymentPopForm::PrintPayments(const TRepPayHeader& header, TRepPayOf of) {
    if (m_readOnly || !Query->Active() || Query->IsEmpty()) return;
    Query->PrintRecords([this, header, of] {
        std::unique_ptr<TPrevForm> preview =
            RepPayPrevForm(this, *Query, RunContext.Company, header, RepPayPaper(), of);
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}

bool TPaymentPopForm::PickDate() {
    const QString date = QXFun::PickDate(QXDBComboEdit1->text(), RunContext.Today);
    if (date.isEmpty()) return false;
    Query->FieldByName(QStringLiteral("PAY_MONEY_DATE"))->SetAsString(date);
    return true;
}

void TPaymentPopForm::QXDBComboEdit1ButtonClick() {
    if (!Editing()) return;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TPaymentPopForm::QXDBComboEdit1Select(bool& keepFocus) {
    if (!Editing()) return;
    if (QXFun::CheckDateText(QXDBComboEdit1->text().trimmed(), QStringLiteral("错误的日期格式"))) return;
    keepFocus = true;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

bool TPaymentPopForm::PickVocabulary(const char* column, const char* caption, const char* table, QWidget* next) {
    if (!Editing()) return false;
    if (RecordPickers::PickListValue(Query, QString::fromLatin1(column), QString::fromUtf8(caption),
                                     QString::fromLatin1(table)))
        return false;
    next->setFocus(Qt::OtherFocusReason);
    return true;
}

void TPaymentPopForm::QXDBComboEdit2ButtonClick() {
    PickVocabulary("PAY_MODEL", "付款方式", "QX_PAY_MODEL_TABLE", QXDBComboEdit3);
}

void TPaymentPopForm::QXDBComboEdit2Select(bool& keepFocus) {
    // Enter opens the list only in an empty box; a filled one moves on.
    if (!Editing() || !QXDBComboEdit2->text().trimmed().isEmpty()) return;
    keepFocus = true;
    QXDBComboEdit2ButtonClick();
}

void TPaymentPopForm::QXDBComboEdit3ButtonClick() {
    PickVocabulary("PAY_MONEY_NAME", "帐款名称", "QX_PAY_MONEY_NAME_TABLE", QXDBEdit2);
}

void TPaymentPopForm::QXDBComboEdit3Select(bool& keepFocus) {
    if (!Editing() || !QXDBComboEdit3->text().trimmed().isEmpty()) return;
    keepFocus = true;
    QXDBComboEdit3ButtonClick();
}

void TPaymentPopForm::QXDBComboEdit4ButtonClick() {
    if (!Editing() || !EmployeePicker) return;
    if (EmployeePicker->Execute(true))
        Query->FieldByName(QStringLiteral("PAY_EMPLOYEE_NAME"))->SetAsString(EmployeePicker->EmployeeName());
    QXDBEdit3->setFocus(Qt::OtherFocusReason);
}
