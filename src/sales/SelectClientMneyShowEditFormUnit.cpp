/*
 * Shows the current payment of a list's query and keeps the window in step with it. Whatever may
 * move to another row or change its state ends in RefreshRow, which reads the row again into the
 * header, the status strip and the two extra buttons. Verifying and showing the sale are callbacks
 * of the list, so this window only decides when they may run.
 */
#include "SelectClientMneyShowEditFormUnit.h"

#include "PaymentEntryUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"

#include "core/QXQueryUnit.h"
#include "framework/lists/RecordPickersUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

TSelectClientMneyShowEditForm::TSelectClientMneyShowEditForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("SelectClientMneyShowEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料显示窗口"));
    setFixedSize(1010, 210);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 2, 6, 2);
    const TSaleClientLabels client = AddSaleClientLabels(Panel1, header);
    Label_ClientId = client.ClientId;
    Label_ClientName = client.ClientName;
    header->addStretch(1);
    column->addLayout(header);
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(6, 2, 6, 2);
    boxes->setVerticalSpacing(2);
    column->addLayout(boxes);
    Entry = new TPaymentEntry(this, Panel1, boxes, DS);
    // The three callbacks read the members when called, not now: the employee picker, for one, is
    // still null here and is handed over after construction.
    Entry->Query = [this] { return DataSet.data(); };
    Entry->Editing = [this] { return Editing(); };
    Entry->EmployeePicker = [this] { return EmployeePicker; };
    Label_Status = NamedLabel(Panel1, "Label_Status");
    Label_Status->setAlignment(Qt::AlignCenter);
    Label_Status->setFixedHeight(24);
    Label_Status->setFrameShape(QFrame::Panel);
    Label_Status->setFrameShadow(QFrame::Sunken);
    column->addWidget(Label_Status);

    // Payments are entered per sale; neither printing nor a confirm here.
    for (QPushButton* b : {Button_add, Button_Print, button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    // The cast is unchecked, so it holds only while the base window gives Panel2 a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    Button_Sale = AddBitButton(Panel2, row, QStringLiteral("Button_Sale"), QStringLiteral("相关产品销售资料"));
    Button_Verify = AddBitButton(Panel2, row, QStringLiteral("Button_Verify"), QStringLiteral("审核"));
    // Its caption is the longest of the row: never cut.
    Button_Sale->setMinimumWidth(Button_Sale->fontMetrics().horizontalAdvance(Button_Sale->text()) + 24);
    ConnectHandlers<TSelectClientMneyShowEditForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Sale, &TSelectClientMneyShowEditForm::Button_SaleClick},
        {Button_Verify, &TSelectClientMneyShowEditForm::Button_VerifyClick},
    });
    // Starting or ending an edit changes no row position, yet both extra buttons depend on it, so
    // the state change refreshes them too.
    DS->OnStateChange = [this](db::DataSource&) { RefreshRow(); };
}

// The handler captures this and ends in RefreshRow, which uses members that are gone once the base
// destructors run, so it is taken off first.
TSelectClientMneyShowEditForm::~TSelectClientMneyShowEditForm() {
    // The bases let go of the list's query after this part of the window.
    DS->OnStateChange = nullptr;
}

// The order of the tests matters: a missing dataset must be ruled out before it is asked whether
// it is open, and openness before emptiness.
bool TSelectClientMneyShowEditForm::ListEmpty() const { return !DataSet || !DataSet->Active() || DataSet->IsEmpty(); }

bool TSelectClientMneyShowEditForm::Editing() const { return DataSet && RecordPickers::Editing(DataSet); }

void TSelectClientMneyShowEditForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    // Repeated after the base call, so that no state it gives these two buttons can stand.
    Button_add->setEnabled(false);
    Button_Print->setEnabled(false);
    RefreshRow();
}

// Without a current row the header keeps the last client shown, while the status becomes empty.
// After the last payment is deleted, for example, the number and name stay, and the strip is blank
// in the normal colour.
void TSelectClientMneyShowEditForm::RefreshRow() {
    const bool any = !ListEmpty();
    auto text = [this, any](const char* column) {
        return any ? DataSet->FieldByName(QLatin1String(column))->AsString() : QString();
    };
    if (any) {
        ClientNumber = text("CLIENT_ID");
        ClientName = text("CLIENT_NAME");
    }
    Label_ClientId->setText(ClientNumber);
    Label_ClientName->setText(ClientName);
    const QString status = text("STATUS");
    Label_Status->setText(status);
    const bool red = status == QString::fromUtf8(SaleVerification::kUnverified);
    QPalette p = Label_Status->palette();
    // The normal colour is taken from the window's palette, not the label's own, which may still
    // hold the red of the previous row.
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    Label_Status->setPalette(p);
    Button_Verify->setEnabled(!Editing() && Rights.Verify && bool(Verify));
    Button_Sale->setEnabled(!Editing() && bool(ShowSale));
}

// The refresh follows the base handler, since before it the deleted payment would still be the
// current row.
void TSelectClientMneyShowEditForm::button_deleteClick() {
    TQXBasePopEditShowForm::button_deleteClick();
    RefreshRow();
}

void TSelectClientMneyShowEditForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    RefreshRow();
}

// This and the three moves below refresh after the base has moved; done earlier, the strip would
// show the status of the row just left.
void TSelectClientMneyShowEditForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    RefreshRow();
}
void TSelectClientMneyShowEditForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    RefreshRow();
}
void TSelectClientMneyShowEditForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    RefreshRow();
}
void TSelectClientMneyShowEditForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    RefreshRow();
}

// The method is public, so it tests the conditions of the button again. The refresh runs whether
// or not the callback reports a stored change.
void TSelectClientMneyShowEditForm::Button_VerifyClick() {
    if (ListEmpty() || Editing() || !Rights.Verify || !Verify) return;
    Verify(this);
    RefreshRow();
}

void TSelectClientMneyShowEditForm::Button_SaleClick() {
    if (ListEmpty() || Editing() || !ShowSale) return;
    Button_Sale->setEnabled(false);
    // Restores the button through RefreshRow rather than by switching it on, so its state fits the
    // row and editing state found after the view closes, also when ShowSale throws.
    const auto again = qScopeGuard([this] { RefreshRow(); });
    ShowSale(this);
}
