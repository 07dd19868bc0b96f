/*
 * Lists the payments that the opener's statement selects and opens the sale, documents, client and
 * reminders behind the current one. Columns is the one list from which Statement builds its SELECT
 * and FormCreate the field descriptions, so both keep the same columns in the same order. The
 * opener sets Heading and Select before LoadPayments. After that the button handlers take their
 * keys by column name from the current row, testing for an empty list first.
 */
#include "ShowClientPayMoneyFormUnit.h"

#include "PaymentRecord.h"
#include "SaleDocumentsUnit.h"
#include "SaleFormParts.h"
#include "ShowClientEndproductNameFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The grid's columns in their order, then the hidden keys.
const QStringList& Columns() {
    // Built once, on the first call, and shared by reference afterwards. The keys at the end are
    // needed although hidden: the handlers read SELL_RECORD_ID and CLIENT_RECORD_ID from the row
    // to find the sale and the client.
    static const QStringList columns{
        QStringLiteral("STATUS"),          QStringLiteral("PAY_MONEY_DATE"),    QStringLiteral("CLIENT_ID"),
        QStringLiteral("CLIENT_NAME"),     QStringLiteral("PAY_MODEL"),         QStringLiteral("PAY_MONEY_NUMBER"),
        QStringLiteral("PAY_MONEY_NAME"),  QStringLiteral("PAY_MONEY_ID"),      QStringLiteral("PAY_EMPLOYEE_NAME"),
        QStringLiteral("NOTE"),            QStringLiteral("VERIFY_NAME"),       QStringLiteral("VERIFY_DATE"),
        QStringLiteral("CREATE_NAME"),     QStringLiteral("CREATE_DATE"),       QStringLiteral("EDIT_NAME"),
        QStringLiteral("EDIT_DATE"),       QStringLiteral("SELL_RECORD_ID"),    QStringLiteral("CLIENT_RECORD_ID"),
        QStringLiteral("PAY_RECORD_ID")};
    return columns;
}

}  // namespace

TShowClientPayMoneyForm::TShowClientPayMoneyForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("ShowClientPayMoneyForm"));
    setWindowTitle(QStringLiteral("产品销售收款明细窗口"));
    setFixedSize(790, 450);

    // Only views: every data button goes, closing stays.
    Label_Heading = MakeReadOnlyList(this, m_hooks);
    // The cast is unchecked, so Panel2 must already carry a horizontal layout when the buttons are
    // added.
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    Button_Sale = AddBitButton(Panel2, row, QStringLiteral("Button_Sale"), QStringLiteral("相关产品销售记录"));
    Button_File = AddBitButton(Panel2, row, QStringLiteral("Button_File"), QStringLiteral("相关电子文档资料"));
    Button_Client = AddBitButton(Panel2, row, QStringLiteral("Button_Client"), QStringLiteral("相关客户资料"));
    Button_Awake = AddBitButton(Panel2, row, QStringLiteral("Button_Awake"), QStringLiteral("事务提醒资料"));
    ConnectHandlers<TShowClientPayMoneyForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Sale, &TShowClientPayMoneyForm::Button_SaleClick},
        {Button_File, &TShowClientPayMoneyForm::Button_FileClick},
        {Button_Client, &TShowClientPayMoneyForm::Button_ClientClick},
        {Button_Awake, &TShowClientPayMoneyForm::Button_AwakeClick},
    });

    ColourUnverifiedRows(DBGrid, Query, kUnverifiedPopRow);
}

// The objects in m_hooks, the list given to MakeReadOnlyList, are this window's to delete.
TShowClientPayMoneyForm::~TShowClientPayMoneyForm() { qDeleteAll(m_hooks); }

TSqlCondition TShowClientPayMoneyForm::Statement(const TSqlCondition& conditions) {
    QStringList selected;
    // Every column gets a table prefix, since names such as CLIENT_RECORD_ID exist in both tables
    // and would be ambiguous without one. Only the two named here come from the client table;
    // another client column added to Columns would need its own case, or it would be looked for in
    // the payment table.
    for (const QString& c : Columns())
        selected << (c == u"CLIENT_ID" || c == u"CLIENT_NAME" ? QStringLiteral("B.") : QStringLiteral("A.")) + c;
    // An inner join: a payment whose client record no longer exists does not appear in the list.
    QString text = QStringLiteral("SELECT %1 FROM QX_CLIENT_PAY_MONEY_TABLE A, QX_CLIENT_TABLE B WHERE "
                                  "A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID")
                       .arg(selected.join(QStringLiteral(", ")));
    // The brackets keep an OR inside the fragment from escaping the join: without them "join AND x
    // OR y" would pair each payment meeting y with every client. For "A.PAY_MODEL = ?" the text
    // gains " AND (A.PAY_MODEL = ?)". It is appended after arg has run, so a percent sign in the
    // fragment stays as written.
    if (!conditions.empty()) text += QStringLiteral(" AND (") + conditions.text + QLatin1Char(')');
    text += QStringLiteral(" ORDER BY A.PAY_MONEY_DATE, A.PAY_RECORD_ID");
    // The statement adds no placeholders of its own, so the fragment's values are passed on
    // unchanged and in their order.
    return {text, conditions.params};
}

void TShowClientPayMoneyForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // Set before the grid is prepared, because the grid's fields are copied from the query at the
    // end of this method.
    Query->SetFieldsData(PaymentRecord::FieldsOf(Columns()));
    DBGrid->FormName = QStringLiteral("ShowClientPayMoneyForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_PAY_MONEY_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    DBGrid->SetFieldsData(Query->FieldsData());
}

void TShowClientPayMoneyForm::FormShow() {
    // Nothing here changes a payment.
    Rights = TQXRights{};
    TQXAppPopForm::FormShow();
    // Reminders are opened through a registered opener; where none is registered the button stays
    // disabled.
    Button_Awake->setEnabled(HasClientRecordOpener(TClientRecordKind::Reminders));
}

void TShowClientPayMoneyForm::LoadPayments() {
    LoadReadOnlyList(this, Label_Heading, Heading, Select);
}

bool TShowClientPayMoneyForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// The field is used without a null test, so the column must be one of Columns, and callers make
// sure of a current row with ListEmpty first.
QString TShowClientPayMoneyForm::RowText(const char* column) const {
    return Query->FieldByName(QLatin1String(column))->AsString();
}

// Takes the opener's picker while it exists. If none was given, or it has been destroyed since and
// the QPointer is null, one is obtained for this window and remembered for later clicks.
TEmployeePicker* TShowClientPayMoneyForm::Picker() {
    if (!EmployeePicker) EmployeePicker = TEmployeePicker::Of(this);
    return EmployeePicker;
}

void TShowClientPayMoneyForm::Button_SaleClick() {
    if (ListEmpty() || RecordPickers::Editing(Query)) return;
    // Only the add right: the sale's documents open without the change
    // right.
    TQXRights rights;
    rights.Add = 1;
    OpenSaleView({this, RowText("SELL_RECORD_ID"), RowText("CLIENT_ID"), RowText("CLIENT_NAME"), rights, Picker(),
                  Button_Sale});
}

void TShowClientPayMoneyForm::Button_FileClick() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有产品销售收款记录,不能有相关电子文档"));
        return;
    }
    const QString sale = RowText("SELL_RECORD_ID");
    // The list has no product column, so the name for the documents' header is looked up through
    // the payment's sale.
    const QString product = QXFun::GetString(
        QString::fromLatin1(kDatabaseName),
        QStringLiteral("SELECT ENDPRODUCT_NAME FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"), {sale});
    WhileOpen(Button_File, [&] {
        OpenSaleFiles(this, {sale, SaleFileHeader(RowText("CLIENT_ID"), RowText("CLIENT_NAME"), product), false});
    });
}

void TShowClientPayMoneyForm::Button_ClientClick() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有产品销售收款记录"));
        return;
    }
    // Prepared on the first click and kept, so that later clicks reuse the same client-field
    // description.
    if (!m_clientFields) {
        m_clientFields = std::make_unique<TQXQuery>();
        ClientCaptions::PrepareFieldQuery(*m_clientFields);
    }
    WhileOpen(Button_Client, [&] { ShowClientRecord(this, RowText("CLIENT_RECORD_ID"), m_clientFields.get()); });
}

void TShowClientPayMoneyForm::Button_AwakeClick() {
    if (ListEmpty()) return;
    TClientRecordCall call;
    call.Owner = this;
    call.RecordId = RowText("CLIENT_RECORD_ID");
    // The number and name come from a look-up by record identifier, not from the CLIENT_ID and
    // CLIENT_NAME already in the row.
    const TClientNumberName client = ReadClientNumberName(call.RecordId);
    call.ClientId = client.ClientId;
    call.ClientName = client.ClientName;
    call.EmployeePicker = Picker();
    WhileOpen(Button_Awake, [&] { OpenClientRecord(TClientRecordKind::Reminders, call); });
}
