#include "SaleVerification.h"

#include "core/AppExceptionUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include "platform/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QScopeGuard>

#include <optional>

namespace SaleVerification {

const char* const kUnverified = "未审核";
const char* const kVerified = "已审核";

namespace {

const char* const kStatusFailed = "审核过程发生错误";
const char* const kSaleMoneyFailed = "修改客户购买产品资料里的付款数据发生错误";
const char* const kClientTotalsFailed = "修改客户资料里该客户销售数据发生错误";

[[noreturn]] void Fail(const char* prompt, std::exception_ptr cause = nullptr) {
    throw TStepFailed{QString::fromUtf8(prompt), cause};
}

// Runs one step; whatever it raises becomes that step's failure.
void Step(const char* prompt, const std::function<void()>& body) {
    try {
        body();
    } catch (const TStepFailed&) {
        throw;
    } catch (...) {
        Fail(prompt, std::current_exception());
    }
}

// An amount as MoneyTotal reads a stored value: NULL and empty are 0.
Money AmountOf(const QVariant& value) {
    MoneyTotal t;
    t.Add(value);
    return t.Sum();
}

QString Verified() { return QString::fromUtf8(kVerified); }

// Every status change runs the same few texts: kept prepared between
// changes. A statement lets go of its connection when the database
// disconnects and is prepared anew on its next run.
db::StatementCache& Statements() {
    static db::StatementCache cache;
    return cache;
}

// The first row of a select on the database's own connection, which sees
// what the open write transaction wrote. Our own statements fail with the
// step's prompt alone: the engine's text would say nothing more to a user.
QVariantList ReadRow(db::Database& database, const QString& sql, const QVariantList& params, int columns,
                     const char* prompt) {
    try {
        db::Statement& s = Statements().Of(sql);
        const auto reset = qScopeGuard([&s] { s.Reset(); });
        QVariantList row;
        if (s.Exec(database, sql, params))
            for (int i = 0; i < columns; ++i) row << s.Value(i);
        return row;
    } catch (const db::EDBEngineError&) {
        Fail(prompt);
    }
}

// One update of exactly one row; anything else fails the step.
void WriteOne(db::Database& database, const QString& sql, const QVariantList& params, const char* prompt) {
    int changed = 0;
    try {
        changed = Statements().Of(sql).Write(database, sql, params);
    } catch (const db::EDBEngineError&) {
        Fail(prompt);
    }
    // The row is gone (or its key not unique): nothing stored.
    if (changed != 1) Fail(prompt);
}

bool OnRow(TQXQuery* q, const QString& keyColumn, const QString& key) {
    if (!q || !q->Active() || q->IsEmpty() || q->Editing()) return false;
    db::Field* f = q->FindField(keyColumn);
    return f && f->AsString() == key;
}

// An internal write of the current row through `update` (when given);
// false when the query did not store it (it showed why).
bool WriteRow(TQXQuery& q, db::UpdateSql* update, const std::function<void()>& set) {
    db::UpdateSql* keep = q.UpdateObject();
    if (update) q.SetUpdateObject(update);
    const auto restore = qScopeGuard([&q, keep] {
        q.SetUpdateObject(keep);
        q.InternalChange = false;
    });
    q.InternalChange = true;
    q.EditRecord();
    set();
    q.InternalChange = true;
    q.SaveRecord();
    return q.Done && !q.Editing();
}

// One handed dataset's current row: kept before the transaction, put back
// after a rollback, or shown as stored after the commit (so what another
// description left unwritten, such as the edit columns of a status write,
// does not meet the next save as a change made elsewhere).
class TKeptRow {
public:
    TKeptRow(TQXQuery* query, QString table, QStringList keys)
        : m_query(query), m_table(std::move(table)), m_keys(std::move(keys)) {
        if (!Usable()) return;
        for (int i = 0; i < m_query->FieldCount(); ++i) m_values << m_query->CurrentValue(i);
        for (const QString& k : m_keys) m_keyValues << m_query->FieldByName(k)->Value();
    }

    void Restore() {
        if (m_values.isEmpty()) return;
        Put([this] {
            for (int i = 0; i < m_values.size() && i < m_query->FieldCount(); ++i)
                m_query->Fields(i)->SetValue(m_values[i]);
        });
    }

    void ShowStored(db::Database& database) {
        if (m_values.isEmpty()) return;
        QStringList terms;
        for (const QString& k : m_keys) terms << k + QStringLiteral(" = ?");
        const QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE %2").arg(m_table, terms.join(QStringLiteral(" AND ")));
        db::Statement& s = Statements().Of(sql);
        const auto reset = qScopeGuard([&s] { s.Reset(); });
        if (!s.Exec(database, sql, m_keyValues)) return;
        QList<std::pair<db::Field*, QVariant>> stored;
        const QStringList columns = Columns(database);
        for (int i = 0; i < columns.size(); ++i)
            if (db::Field* f = m_query->FindField(columns[i])) stored.append({f, s.Value(i)});
        Put([&stored] {
            for (const auto& [field, value] : stored) field->SetValue(value);
        });
    }

private:
    bool Usable() const { return m_query && m_query->Active() && !m_query->IsEmpty(); }

    // The columns of the table, as "SELECT *" gives them; the schema does
    // not change while the program runs.
    QStringList Columns(db::Database& database) const {
        static QHash<QString, QStringList> known;
        if (const auto it = known.constFind(m_table); it != known.cend()) return *it;
        QStringList names;
        db::Statement s;
        if (s.Exec(database, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {m_table}))
            do names << s.Value(0).toString();
            while (s.Next());
        if (!names.isEmpty()) known.insert(m_table, names);
        return names;
    }

    // Changes the cached row only: no write, no status rule, no edit values.
    void Put(const std::function<void()>& set) {
        if (!Usable()) return;
        if (m_query->Editing()) m_query->CancelRecord();
        const auto reset = qScopeGuard([this] {
            m_query->InternalChange = false;
            m_query->LocalOnly = false;
            m_query->NotEdit = false;
        });
        m_query->InternalChange = true;
        m_query->LocalOnly = true;
        m_query->NotEdit = true;
        m_query->EditRecord();
        set();
        m_query->InternalChange = true;
        m_query->LocalOnly = true;
        m_query->SaveRecord();
        m_query->CommitUpdates();
    }

    TQXQuery* m_query;
    QString m_table;
    QStringList m_keys;
    QVariantList m_values;
    QVariantList m_keyValues;
};

// Runs the steps in one write transaction with every message held; then
// the rows are put back (failure) or shown as stored, the held messages
// shown, and last the failure's own prompt.
bool RunChange(QWidget* owner, db::Database& database, std::initializer_list<TKeptRow*> rows,
               const std::function<void()>& steps) {
    QXFun::THeldMessages held;
    std::optional<TStepFailed> failure;
    try {
        db::Transaction t(database);
        steps();
        t.commit();
    } catch (const TStepFailed& f) {
        failure = f;
    } catch (...) {
        failure = TStepFailed{QString::fromUtf8(kStatusFailed), std::current_exception()};
    }
    for (TKeptRow* row : rows) failure ? row->Restore() : row->ShowStored(database);
    held.Release();
    if (!failure) return true;
    if (failure->Cause) {
        try {
            std::rethrow_exception(failure->Cause);
        } catch (...) {
            AppException::HandleCurrentException(owner);
        }
    }
    QXFun::ShowPrompt(failure->Prompt);
    return false;
}

// The status write through the status-only description; the query must
// show the chosen status afterwards and be browsing.
void WriteStatus(TQXQuery& q, db::UpdateSql* statusUpdate, const QString& chosen) {
    Step(kStatusFailed, [&] {
        db::UpdateSql* keep = q.UpdateObject();
        if (statusUpdate) q.SetUpdateObject(statusUpdate);
        const auto restore = qScopeGuard([&q, keep] { q.SetUpdateObject(keep); });
        RefreshToday();
        q.VerifyRecord(chosen);
        if (q.FieldByName(QStringLiteral("STATUS"))->AsString() != chosen || q.Editing()) Fail(kStatusFailed);
    });
}

const QString kSalesTable = QStringLiteral("QX_CLIENT_BUY_TABLE");
const QString kPaymentsTable = QStringLiteral("QX_CLIENT_PAY_MONEY_TABLE");
const QString kClientsTable = QStringLiteral("QX_CLIENT_TABLE");

}  // namespace

QString ChooseStatus(QWidget* owner, const QString& current, const std::function<void(TSetStatusForm*)>& beforeShow) {
    TSetStatusForm dialog(owner);
    dialog.QXComboBox1->addItems({QString::fromUtf8(kUnverified), Verified()});
    dialog.CurrentStatus = current;
    if (beforeShow) beforeShow(&dialog);
    QXFun::ForceFocus(&dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.QXComboBox1->currentText().trimmed();
}

void UpdateClientTotals(db::Database& database, const QString& clientRecordId, const TClientTotalsTarget& target) {
    Step(kClientTotalsFailed, [&] {
        const QVariantList sums = ReadRow(
            database,
            QStringLiteral("SELECT QX_MONEY_SUM(ENDPRODUCT_KICKBACK_MONEY), QX_MONEY_SUM(ENDPRODUCT_REAL_MONEY), "
                           "QX_MONEY_SUM(ENDPRODUCT_PAY_MONEY) FROM QX_CLIENT_BUY_TABLE "
                           "WHERE STATUS = ? AND CLIENT_RECORD_ID = ?"),
            {Verified(), clientRecordId}, 3, kClientTotalsFailed);
        const Money kickback = AmountOf(sums.value(0));
        const Money real = AmountOf(sums.value(1));
        const Money paid = AmountOf(sums.value(2));
        const Money owed = real - paid;
        if (OnRow(target.Clients, QStringLiteral("CLIENT_RECORD_ID"), clientRecordId)) {
            TQXQuery& c = *target.Clients;
            const bool stored = WriteRow(c, target.MoneyUpdate, [&] {
                c.FieldByName(QStringLiteral("CLIENT_KICKBACK_MONEY"))->SetValue(kickback.ToDouble());
                c.FieldByName(QStringLiteral("CLIENT_REAL_MONEY"))->SetValue(real.ToDouble());
                c.FieldByName(QStringLiteral("CLIENT_PAY_MONEY"))->SetValue(paid.ToDouble());
                c.FieldByName(QStringLiteral("CLIENT_OWE_MONEY"))->SetValue(owed.ToDouble());
            });
            if (!stored) Fail(kClientTotalsFailed);
            return;
        }
        WriteOne(database,
                 QStringLiteral("UPDATE QX_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = ?, CLIENT_REAL_MONEY = ?, "
                                "CLIENT_PAY_MONEY = ?, CLIENT_OWE_MONEY = ? WHERE CLIENT_RECORD_ID = ?"),
                 {kickback.ToDouble(), real.ToDouble(), paid.ToDouble(), owed.ToDouble(), clientRecordId},
                 kClientTotalsFailed);
    });
}

void ApplyPayments(db::Database& database, const QString& clientRecordId, const QString& sellRecordId,
                   TQXQuery* sales, db::UpdateSql* saleMoneyUpdate, const TClientTotalsTarget& target) {
    Step(kSaleMoneyFailed, [&] {
        const Money paid = AmountOf(
            ReadRow(database,
                    QStringLiteral("SELECT QX_MONEY_SUM(PAY_MONEY_NUMBER) FROM QX_CLIENT_PAY_MONEY_TABLE "
                                   "WHERE STATUS = ? AND CLIENT_RECORD_ID = ? AND SELL_RECORD_ID = ?"),
                    {Verified(), clientRecordId, sellRecordId}, 1, kSaleMoneyFailed)
                .value(0));
        const QVariantList real = ReadRow(
            database, QStringLiteral("SELECT ENDPRODUCT_REAL_MONEY FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"),
            {sellRecordId}, 1, kSaleMoneyFailed);
        if (real.isEmpty()) Fail(kSaleMoneyFailed);  // the sale is gone
        const Money owed = AmountOf(real[0]) - paid;
        if (OnRow(sales, QStringLiteral("SELL_RECORD_ID"), sellRecordId)) {
            const bool stored = WriteRow(*sales, saleMoneyUpdate, [&] {
                sales->FieldByName(QStringLiteral("ENDPRODUCT_PAY_MONEY"))->SetValue(paid.ToDouble());
                sales->FieldByName(QStringLiteral("ENDPRODUCT_OWE_MONEY"))->SetValue(owed.ToDouble());
            });
            if (!stored) Fail(kSaleMoneyFailed);
            return;
        }
        WriteOne(database,
                 QStringLiteral("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_PAY_MONEY = ?, ENDPRODUCT_OWE_MONEY = ? "
                                "WHERE SELL_RECORD_ID = ?"),
                 {paid.ToDouble(), owed.ToDouble(), sellRecordId}, kSaleMoneyFailed);
    });
    UpdateClientTotals(database, clientRecordId, target);
}

bool ChangeSaleStatus(QWidget* owner, const TSaleStatusChange& change, const QString& chosen) {
    TQXQuery* sales = change.Sales;
    if (!sales || !sales->Active() || sales->IsEmpty() || sales->Editing() || chosen.isEmpty()) return false;
    if (chosen == sales->FieldByName(QStringLiteral("STATUS"))->AsString()) return false;
    const QString client = sales->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
    db::Database& database = db::Database::Require(sales->DatabaseName());
    TKeptRow sale(sales, kSalesTable, {QStringLiteral("SELL_RECORD_ID")});
    TKeptRow clientRow(change.Client.Clients, kClientsTable, {QStringLiteral("CLIENT_RECORD_ID")});
    return RunChange(owner, database, {&sale, &clientRow}, [&] {
        WriteStatus(*sales, change.StatusUpdate, chosen);
        UpdateClientTotals(database, client, change.Client);
    });
}

bool ChangePaymentStatus(QWidget* owner, const TPaymentStatusChange& change, const QString& chosen) {
    TQXQuery* payments = change.Payments;
    if (!payments || !payments->Active() || payments->IsEmpty() || payments->Editing() || chosen.isEmpty())
        return false;
    if (chosen == payments->FieldByName(QStringLiteral("STATUS"))->AsString()) return false;
    const QString client = payments->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
    const QString sale = payments->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString();
    db::Database& database = db::Database::Require(payments->DatabaseName());
    TKeptRow payment(payments, kPaymentsTable, {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")});
    TKeptRow saleRow(change.Sales, kSalesTable, {QStringLiteral("SELL_RECORD_ID")});
    TKeptRow clientRow(change.Client.Clients, kClientsTable, {QStringLiteral("CLIENT_RECORD_ID")});
    return RunChange(owner, database, {&payment, &saleRow, &clientRow}, [&] {
        WriteStatus(*payments, change.StatusUpdate, chosen);
        ApplyPayments(database, client, sale, change.Sales, change.SaleMoneyUpdate, change.Client);
    });
}

}  // namespace SaleVerification
