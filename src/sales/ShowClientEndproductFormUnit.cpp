/*
 * Lists the sales handed in by an opener and leads from the current row to its accessory lines,
 * payments, documents, client and reminders. FormCreate prepares the query and limits its writes
 * to the money columns, FormShow drops the user's rights, and LoadSales runs the opener's
 * statement. The button handlers share one pattern: check that there is a row, read its columns as
 * text, and open the other window while their own button is held off. The payments window and the
 * client field query are made on first use and then kept.
 */
#include "ShowClientEndproductFormUnit.h"

#include "SaleDocumentsUnit.h"
#include "SaleFormParts.h"
#include "SelectClientSellMneyEditFormUnit.h"
#include "SelectEndproductAdjunctFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TShowClientEndproductForm::TShowClientEndproductForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("ShowClientEndproductForm"));
    setWindowTitle(QStringLiteral("产品销售明细窗口"));
    setFixedSize(790, 450);

    // Only views: every data button goes, closing stays.
    Label_Heading = MakeReadOnlyList(this, m_hooks);
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    SpeedButton3 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton3"), QStringLiteral("配件资料"));
    SpeedButton2 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton2"), QStringLiteral("收款记录"));
    SpeedButton4 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton4"), QStringLiteral("相关电子文档资料"));
    SpeedButton1 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料"));
    SpeedButton6 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton6"), QStringLiteral("事务提醒资料"));
    ConnectHandlers<TShowClientEndproductForm, QPushButton>(
        this, &QPushButton::clicked,
        {
            {SpeedButton1, &TShowClientEndproductForm::SpeedButton1Click},
            {SpeedButton2, &TShowClientEndproductForm::SpeedButton2Click},
            {SpeedButton3, &TShowClientEndproductForm::SpeedButton3Click},
            {SpeedButton4, &TShowClientEndproductForm::SpeedButton4Click},
            {SpeedButton6, &TShowClientEndproductForm::SpeedButton6Click},
        });
}

TShowClientEndproductForm::~TShowClientEndproductForm() { qDeleteAll(m_hooks); }

void TShowClientEndproductForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // The sale updates live in a member because UpMoney, the query and the payments window go on
    // using what they hold after this method returns.
    m_updates = SaleRecord::PrepareQuery(*Query, UpdateSQL1, QString());
    UpMoney = m_updates.UpMoney;
    // With this update object, a change posted through the query can reach the paid and owed
    // amounts but not the other columns of the sale.
    Query->SetUpdateObject(UpMoney);
    DBGrid->FormName = QStringLiteral("ShowClientEndproductForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    // The grid takes its columns from the query, so this has to follow PrepareQuery.
    DBGrid->SetFieldsData(Query->FieldsData());
}

void TShowClientEndproductForm::FormShow() {
    // Nothing here changes a sale.
    Rights = TQXRights{};
    TQXAppPopForm::FormShow();
    // The reminders window is reached through a registered opener. With none registered, the
    // button is off; setting it after the base has run makes this the last word.
    SpeedButton6->setEnabled(HasClientRecordOpener(TClientRecordKind::Reminders));
}

void TShowClientEndproductForm::LoadSales() { LoadReadOnlyList(this, Label_Heading, Heading, Select); }

// A query that was not opened counts as empty, and it is tested first so that IsEmpty is asked of
// an open query. The button handlers rely on this before they read a row.
bool TShowClientEndproductForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// The field is used without a null check, so the column must be one the query has, and the caller
// must have ruled out an empty list.
QString TShowClientEndproductForm::RowText(const char* column) const {
    return Query->FieldByName(QLatin1String(column))->AsString();
}

// The number comes first and the name second. Callers unpack the pair by position, so swapping the
// two would compile and show them the wrong way round.
std::pair<QString, QString> TShowClientEndproductForm::Client() const {
    const TClientNumberName client = ReadClientNumberName(RowText("CLIENT_RECORD_ID"));
    return {client.ClientId, client.ClientName};
}

// The pointer clears itself when the picker is destroyed, so the next call fetches a new one
// instead of using a dead one. The result is stored, and later calls share it.
TEmployeePicker* TShowClientEndproductForm::Picker() {
    if (!EmployeePicker) EmployeePicker = TEmployeePicker::Of(this);
    return EmployeePicker;
}

void TShowClientEndproductForm::SpeedButton3Click() {
    if (ListEmpty() || Query->Editing()) return;
    // The lines only view: no add, edit, delete or print.
    OpenSaleAdjuncts(this, SpeedButton3, {Query, false, false, nullptr, QString()});
}

void TShowClientEndproductForm::SpeedButton2Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    // Created at the first click and reused for later sales. The client, query and picker are
    // therefore handed over again at each opening, not just at creation.
    if (!m_payments) m_payments.reset(TForm::Create<TSelectClientSellMneyEditForm>(this));
    const auto [number, name] = Client();
    // The payments window keeps its add button: it works by the user's own
    // payment rights.
    WhileOpen(SpeedButton2, [&] {
        ShowSalePayments(*m_payments, {number, name, Query, UpMoney, Picker(), nullptr, nullptr}, {});
    });
}

void TShowClientEndproductForm::SpeedButton4Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买产品记录,不能有相关电子文档"));
        return;
    }
    const auto [number, name] = Client();
    // The list holds no edit right: the documents open without changes.
    WhileOpen(SpeedButton4, [&] {
        OpenSaleFiles(this,
                      {RowText("SELL_RECORD_ID"), SaleFileHeader(number, name, RowText("ENDPRODUCT_NAME")), false});
    });
}

void TShowClientEndproductForm::SpeedButton1Click() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录"));
        return;
    }
    // The field query describes how the client view is laid out and does not depend on the row, so
    // one prepared copy serves later clicks; the client itself is passed by record id.
    if (!m_clientFields) {
        m_clientFields = std::make_unique<TQXQuery>();
        ClientCaptions::PrepareFieldQuery(*m_clientFields);
    }
    WhileOpen(SpeedButton1, [&] { ShowClientRecord(this, RowText("CLIENT_RECORD_ID"), m_clientFields.get()); });
}

void TShowClientEndproductForm::SpeedButton6Click() {
    if (ListEmpty()) return;
    TClientRecordCall call;
    call.Owner = this;
    call.RecordId = RowText("CLIENT_RECORD_ID");
    // Fills both members from the pair in the order number, name.
    std::tie(call.ClientId, call.ClientName) = Client();
    call.EmployeePicker = Picker();
    WhileOpen(SpeedButton6, [&] { OpenClientRecord(TClientRecordKind::Reminders, call); });
}
