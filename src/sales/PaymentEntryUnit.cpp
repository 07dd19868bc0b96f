/*
 * Builds the bound boxes of a payment and connects their buttons and Enter handling to pickers
 * that write into the query's current row. The owner supplies Query, Editing and EmployeePicker
 * after construction, and the handlers ask them at each event. A handler first checks that writing
 * is possible, then stores the pick through the field, so the bound boxes follow the dataset.
 */
#include "PaymentEntryUnit.h"

#include "SaleFormParts.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "staff/StaffServices.h"

TPaymentEntry::TPaymentEntry(QWidget* window, QWidget* panel, QGridLayout* grid, TQXDataSource* source)
    : QObject(panel) {
    QXDBComboEdit1 = PlaceBox<TQXDBComboEdit>(panel, grid, "QXDBComboEdit1", "付款日期", "PAY_MONEY_DATE", 0, 0);
    QXDBEdit1 = PlaceBox<TQXDBEdit>(panel, grid, "QXDBEdit1", "付款金额", "PAY_MONEY_NUMBER", 0, 1);
    QXDBComboEdit2 = PlaceBox<TQXDBComboEdit>(panel, grid, "QXDBComboEdit2", "付款方式", "PAY_MODEL", 0, 2);
    QXDBComboEdit3 = PlaceBox<TQXDBComboEdit>(panel, grid, "QXDBComboEdit3", "帐款名称", "PAY_MONEY_NAME", 1, 0);
    QXDBEdit2 = PlaceBox<TQXDBEdit>(panel, grid, "QXDBEdit2", "票据编号", "PAY_MONEY_ID", 1, 1);
    QXDBComboEdit4 = PlaceBox<TQXDBComboEdit>(panel, grid, "QXDBComboEdit4", "收款人员", "PAY_EMPLOYEE_NAME", 1, 2);
    QXDBEdit3 = PlaceBox<TQXDBEdit>(panel, grid, "QXDBEdit3", "备注", "NOTE", 2, 0, 3);
    QXDBComboEdit1->setEditType(etDate);
    QXDBEdit1->setEditType(etFloat);
    QXDBEdit1->setMaxLength(12);
    // Picked only: the account name and the collector.
    QXDBComboEdit3->setDirectInput(false);
    QXDBComboEdit4->setDirectInput(false);
    // Each call links one pair, so the calls run in tab order; a new box needs both its
    // neighbours' links changed.
    QWidget::setTabOrder(QXDBComboEdit1, QXDBEdit1);
    QWidget::setTabOrder(QXDBEdit1, QXDBComboEdit2);
    QWidget::setTabOrder(QXDBComboEdit2, QXDBComboEdit3);
    QWidget::setTabOrder(QXDBComboEdit3, QXDBEdit2);
    QWidget::setTabOrder(QXDBEdit2, QXDBComboEdit4);
    QWidget::setTabOrder(QXDBComboEdit4, QXDBEdit3);
    for (TQXDBComboEdit* box : {QXDBComboEdit1, QXDBComboEdit2, QXDBComboEdit3, QXDBComboEdit4})
        box->setDataSource(source);
    for (TQXDBEdit* box : {QXDBEdit1, QXDBEdit2, QXDBEdit3}) box->setDataSource(source);

    // The member pointer is captured by value because the returned handler outlives this
    // constructor.
    auto guarded = [this, window](void (TPaymentEntry::*handler)()) {
        return [this, window, handler](QObject*) { RunGuarded(window, [this, handler] { (this->*handler)(); }); };
    };
    // The flag is passed on by reference, so a handler's keepFocus = true reaches the box that
    // raised the event.
    auto guardedSelect = [this, window](void (TPaymentEntry::*handler)(bool&)) {
        return [this, window, handler](QObject*, bool& keep) { RunGuarded(window, [&] { (this->*handler)(keep); }); };
    };
    QXDBComboEdit1->OnButtonClick = guarded(&TPaymentEntry::DateButtonClick);
    QXDBComboEdit1->OnSelect = guardedSelect(&TPaymentEntry::DateSelect);
    QXDBComboEdit2->OnButtonClick = guarded(&TPaymentEntry::ModelButtonClick);
    QXDBComboEdit2->OnSelect = guardedSelect(&TPaymentEntry::ModelSelect);
    QXDBComboEdit3->OnButtonClick = guarded(&TPaymentEntry::NameButtonClick);
    QXDBComboEdit3->OnSelect = guardedSelect(&TPaymentEntry::NameSelect);
    QXDBComboEdit4->OnButtonClick = guarded(&TPaymentEntry::CollectorButtonClick);
}

// An unset callback counts as no permission. The tests run left to right, so Query() is called
// only once it is set, and a null query also gives false.
bool TPaymentEntry::CanWrite() const { return Query && Query() && Editing && Editing(); }

// Does not check CanWrite itself; callers must do so first, since Query() is dereferenced here. An
// empty result from the picker leaves the row unchanged.
bool TPaymentEntry::PickDate() {
    const QString date = QXFun::PickDate(QXDBComboEdit1->text(), RunContext.Today);
    if (date.isEmpty()) return false;
    Query()->FieldByName(QStringLiteral("PAY_MONEY_DATE"))->SetAsString(date);
    return true;
}

void TPaymentEntry::DateButtonClick() {
    if (!CanWrite()) return;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// A date that passes the check leaves keepFocus alone, so Enter moves on. A wrong one holds the
// focus and opens the date picker; after a pick the focus goes to the amount.
void TPaymentEntry::DateSelect(bool& keepFocus) {
    if (!CanWrite()) return;
    if (QXFun::CheckDateText(QXDBComboEdit1->text().trimmed(), QStringLiteral("错误的日期格式"))) return;
    keepFocus = true;
    if (PickDate()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// The focus moves to `next` only when PickListValue returns false; a true result leaves it where
// it was. The column and table names are read as Latin-1, the caption as UTF-8 because it holds
// Chinese text.
void TPaymentEntry::PickVocabulary(const char* column, const char* caption, const char* table, QWidget* next) {
    if (!CanWrite()) return;
    if (RecordPickers::PickListValue(Query(), QString::fromLatin1(column), QString::fromUtf8(caption),
                                     QString::fromLatin1(table)))
        return;
    next->setFocus(Qt::OtherFocusReason);
}

void TPaymentEntry::ModelButtonClick() {
    PickVocabulary("PAY_MODEL", "付款方式", "QX_PAY_MODEL_TABLE", QXDBComboEdit3);
}

void TPaymentEntry::ModelSelect(bool& keepFocus) {
    // Enter opens the list only in an empty box; a filled one moves on.
    if (!CanWrite() || !QXDBComboEdit2->text().trimmed().isEmpty()) return;
    keepFocus = true;
    ModelButtonClick();
}

void TPaymentEntry::NameButtonClick() {
    PickVocabulary("PAY_MONEY_NAME", "帐款名称", "QX_PAY_MONEY_NAME_TABLE", QXDBEdit2);
}

// Same rule as ModelSelect: a box holding only spaces counts as empty and opens the list.
void TPaymentEntry::NameSelect(bool& keepFocus) {
    if (!CanWrite() || !QXDBComboEdit3->text().trimmed().isEmpty()) return;
    keepFocus = true;
    NameButtonClick();
}

// Without a picker nothing happens. Otherwise the focus goes to the note even when no employee was
// chosen.
void TPaymentEntry::CollectorButtonClick() {
    TEmployeePicker* picker = EmployeePicker ? EmployeePicker() : nullptr;
    if (!CanWrite() || !picker) return;
    if (picker->Execute(true))
        Query()->FieldByName(QStringLiteral("PAY_EMPLOYEE_NAME"))->SetAsString(picker->EmployeeName());
    QXDBEdit3->setFocus(Qt::OtherFocusReason);
}
