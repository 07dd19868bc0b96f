#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;
class TQXQuery;
class TSetStatusForm;
namespace db {
class Database;
class UpdateSql;
}  // namespace db

// What follows a status change of a sale or a payment: the sale's paid and
// owed amounts from its verified payments and the client's four money
// totals from its verified sales, written with the status in one write
// transaction. Sums are exact (QX_MONEY_SUM, read inside the transaction)
// and stored unrounded. A failure rolls everything back, puts the handed
// datasets back as they were and only then shows its prompt; a success
// leaves them showing the stored rows.
namespace SaleVerification {

extern const char* const kUnverified;  // "未审核"
extern const char* const kVerified;    // "已审核"

// The status picker with the two statuses, the other one than `current`
// preselected; the chosen status, empty when not confirmed.
QString ChooseStatus(QWidget* owner, const QString& current,
                     const std::function<void(TSetStatusForm*)>& beforeShow = {});

// Where the client totals go: the caller's client dataset, positioned on
// the client and saved through its money update description, or, without
// one, an UPDATE of QX_CLIENT_TABLE.
struct TClientTotalsTarget {
    TQXQuery* Clients = nullptr;
    db::UpdateSql* MoneyUpdate = nullptr;
};

// The steps, for a caller that holds the write transaction open; each
// raises TStepFailed with its prompt. Totals are numbers, 0 without
// verified sales; owed is net - paid whatever the owed column says.
void UpdateClientTotals(db::Database& database, const QString& clientRecordId, const TClientTotalsTarget& target);
// The sale's paid amount from its verified payments and owed = net - paid,
// into the sale dataset's current row (internal write through
// `saleMoneyUpdate` when given), then the client totals.
// Without a sale dataset on that sale, the sale row is written by UPDATE.
void ApplyPayments(db::Database& database, const QString& clientRecordId, const QString& sellRecordId,
                   TQXQuery* sales, db::UpdateSql* saleMoneyUpdate, const TClientTotalsTarget& target);

// A step that did not store what it should: its prompt, and what a query
// raised on the way (its own message shown or held already), if anything.
struct TStepFailed {
    QString Prompt;
    std::exception_ptr Cause;
};

// A sale's status change: the sale dataset positioned on the sale, its
// status-only update description (UpStatus), the client's totals target.
struct TSaleStatusChange {
    TQXQuery* Sales = nullptr;
    db::UpdateSql* StatusUpdate = nullptr;
    TClientTotalsTarget Client;
};
// Stores `chosen` with the user and the date, then the client totals.
// Nothing is written for the status the sale has. True when stored.
bool ChangeSaleStatus(QWidget* owner, const TSaleStatusChange& change, const QString& chosen);

// A payment's status change: the payments dataset on the payment, its
// UpStatus, the sale dataset on the payment's sale with its money-only
// update description (UpMoney), the client's totals target.
struct TPaymentStatusChange {
    TQXQuery* Payments = nullptr;
    db::UpdateSql* StatusUpdate = nullptr;
    TQXQuery* Sales = nullptr;
    db::UpdateSql* SaleMoneyUpdate = nullptr;
    TClientTotalsTarget Client;
};
bool ChangePaymentStatus(QWidget* owner, const TPaymentStatusChange& change, const QString& chosen);

}  // namespace SaleVerification
