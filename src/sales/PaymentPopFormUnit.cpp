/*
 * Gives the payment pop-ups their shared header, entry boxes, grid and actions. The constructor
 * builds the widgets and hands the entry boxes callbacks into the form; FormCreate then prepares
 * the query with two update descriptions. Editing and deleting put the ordinary one in force,
 * while a status change hands UpStatus to the shared verification code. m_readOnly stops each of
 * these actions before it touches the query.
 */
#include "PaymentPopFormUnit.h"

#include "PaymentEntryUnit.h"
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
    const TSaleClientLabels client = AddSaleClientLabels(bands.Top, m_header);
    Label_ClientId = client.ClientId;
    Label_ClientName = client.ClientName;
    // AddHeaderLabel relies on this stretch being the last item of the row.
    m_header->addStretch(1);

    Entry = new TPaymentEntry(this, bands.Entry, bands.Boxes, DS);
    // The callbacks read the members when called, so an EmployeePicker assigned after construction
    // is still found.
    Entry->Query = [this] { return Query; };
    Entry->Editing = [this] { return Editing(); };
    Entry->EmployeePicker = [this] { return EmployeePicker; };

    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    // The OK button serves as the verify button here, so the data source is given it as such.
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
    // PrepareQuery leaves UpdateSQL1 in force and returns the status description. The grid takes
    // its fields from the query, so this must come first.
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
    // Set again before each edit, so that the edit does not depend on which description was last
    // in force.
    Query->SetUpdateObject(UpdateSQL1);
    TQXAppPopForm::button_editClick();
    Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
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

// Refused while an edit is open or when there is no current payment. An empty choice means that no
// status was picked, and nothing is written.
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
    // The header is captured by value, so the callback does not depend on the caller's object. The
    // preview lives until ShowModal returns.
    Query->PrintRecords([this, header, of] {
        std::unique_ptr<TPrevForm> preview =
            RepPayPrevForm(this, *Query, RunContext.Company, header, RepPayPaper(), of);
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}
