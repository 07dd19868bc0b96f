#pragma once

#include "SaleMoneyTestSupport.h"
#include "SalesTestSupport.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "sales/ClientSellPayMoneyFormUnit.h"
#include "sales/SelectClientMneyShowEditFormUnit.h"
#include "sales/SelectClientMneyShowFormUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// The windows through which a payment's status is changed, each over rows
// read afresh as that window's opener holds them. Every path asks the
// status picker, which is answered with the chosen status.
struct TPaymentPath {
    const char* Name;
    // Changes the payment (of the client) to `chosen`; true when a change
    // was stored (the status was another one and is the chosen one now).
    std::function<bool(const QString& client, const QString& payment, const QString& chosen)> Change;
};

// Answers the next status picker with `chosen`.
inline void AnswerStatus(const QString& chosen) {
    WhenModalUp([chosen](QWidget* w) {
        auto* s = qobject_cast<TSetStatusForm*>(w);
        ASSERT_TRUE(s) << w->metaObject()->className();
        s->QXComboBox1->setCurrentText(chosen);
        s->Button_ok->click();
    });
}

// Changes the status of a payment in a payment window as its verify
// button does (the rights that enable the button aside).
inline bool ChangeCurrent(TPaymentPopForm& f, const QString& payment, const QString& chosen) {
    if (!f.Query->Locate({QStringLiteral("PAY_RECORD_ID")}, {payment})) return false;
    const QString before = f.Query->FieldByName(QStringLiteral("STATUS"))->AsString();
    AnswerStatus(chosen);
    f.button_OkClick();
    return before != chosen && f.Query->FieldByName(QStringLiteral("STATUS"))->AsString() == chosen;
}

// The payments of one sale, opened from the sales of its client: the sale
// query on the sale with its money description, the client list's query
// with its money description.
inline bool ThroughSalePayments(const QString& client, const QString& payment, const QString& chosen) {
    const QString sale =
        QXFun::GetString(QString::fromLatin1(kDatabaseName),
                         QStringLiteral("SELECT SELL_RECORD_ID FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = ?"),
                         {payment});
    SaleQuery sales(client);
    ClientQuery clients;
    if (!sales.Locate(QStringLiteral("SELL_RECORD_ID"), sale) || !clients.Locate(QStringLiteral("CLIENT_RECORD_ID"), client))
        return false;
    std::unique_ptr<TSelectClientSellMneyEditForm> f(TForm::Create<TSelectClientSellMneyEditForm>());
    f->TakeSale(sales.query.get(), sales.upMoney);
    f->Clients = clients.query.get();
    f->ClientMoneyUpdate = clients.money;
    f->LoadPayments();
    return ChangeCurrent(*f, payment, chosen);
}

// The payments of one client, opened from the client list: its query on
// the client with its money description; the sale written by statement.
inline bool ThroughClientPayments(const QString& client, const QString& payment, const QString& chosen) {
    ClientQuery clients;
    if (!clients.Locate(QStringLiteral("CLIENT_RECORD_ID"), client)) return false;
    std::unique_ptr<TSelectClientMneyShowForm> f(TForm::Create<TSelectClientMneyShowForm>());
    f->ClientRecordId = client;
    f->Clients = clients.query.get();
    f->ClientMoneyUpdate = clients.money;
    // The opener hands the rights of the program: here every one.
    f->Rights = TQXRights{1, 1, 1, 1, 1, 1, 1, 1};
    f->show();
    const bool stored = ChangeCurrent(*f, payment, chosen);
    f->close();
    return stored;
}

// The payments list as the main window opens it for a user with every
// right of the program: all data, by date.
inline std::unique_ptr<TClientSellPayMoneyForm> OpenPaymentsList() {
    RunContext.UserId = QStringLiteral("0001");
    GrantProgramRights(QString::fromLatin1(kDatabaseName), QStringLiteral("客户服务管理"), QStringLiteral("客户付款资料管理"),
                       QStringLiteral("是是是是是是是"));
    std::unique_ptr<TClientSellPayMoneyForm> f(TForm::Create<TClientSellPayMoneyForm>());
    TQXFindForm* find = f->FindFormDialog->Window();
    AnswerChoice(1);
    QTimer::singleShot(0, [find] {
        (void)QTest::qWaitForWindowExposed(find);
        find->AllDataButton->click();
    });
    f->show();
    return f;
}

// The payments list of all clients: its joined query; the sale and the
// client written by statement.
inline bool ThroughPaymentsList(const QString&, const QString& payment, const QString& chosen) {
    auto f = OpenPaymentsList();
    if (!f->Query->Locate({QStringLiteral("PAY_RECORD_ID")}, {payment})) return false;
    const QString before = f->Query->FieldByName(QStringLiteral("STATUS"))->AsString();
    AnswerStatus(chosen);
    f->button_checkClick();
    return before != chosen && f->Query->FieldByName(QStringLiteral("STATUS"))->AsString() == chosen;
}

// The list's pop-up editor on the payment, its verify button.
inline bool ThroughPaymentPopup(const QString&, const QString& payment, const QString& chosen) {
    auto f = OpenPaymentsList();
    if (!f->Query->Locate({QStringLiteral("PAY_RECORD_ID")}, {payment})) return false;
    const QString before = f->Query->FieldByName(QStringLiteral("STATUS"))->AsString();
    f->OnEditWindow = [chosen](TSelectClientMneyShowEditForm* editor) {
        QTimer::singleShot(0, editor, [editor, chosen] {
            AnswerStatus(chosen);
            editor->Button_Verify->click();
            editor->button_close->click();
        });
    };
    f->DBGrid1DblClick();
    return before != chosen && f->Query->FieldByName(QStringLiteral("STATUS"))->AsString() == chosen;
}

// Every path; a window that changes a payment's status joins the list.
inline std::vector<TPaymentPath> PaymentPaths() {
    return {
        {"payments of one sale", &ThroughSalePayments},
        {"payments of one client", &ThroughClientPayments},
        {"payments list", &ThroughPaymentsList},
        {"payment pop-up", &ThroughPaymentPopup},
    };
}
