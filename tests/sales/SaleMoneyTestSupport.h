/*
 * Seeds clients, sales and payments by plain SQL, reads them back as text, and builds queries that
 * stand in for those the sales windows hold. A test adds its rows through the fixture first and
 * then opens a query struct, because each struct loads its rows in its constructor. The structs
 * pair a query with several update descriptions, so code under test can switch from writing a full
 * row to writing just the status or the money columns. Stored results are compared as strings,
 * either the four client totals or whole tables.
 */
#pragma once

#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "core/GeneratedValues.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "sales/PaymentRecord.h"
#include "sales/SaleVerification.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

// The fixture of the sales and payments: a fresh database, the user "张三"
// (number "0001"), the company "示例公司" and a fixed clock.
class SaleMoneyTest : public ::testing::Test {
protected:
    SaleMoneyTest() {
        SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30, 15)); });
        // Cleared so that a stamp issued in an earlier test of the same process does not influence
        // the values generated in this one.
        GeneratedValues::LastIssuedStamp() = QDateTime();
        // Comes after SetClock so that the day is taken from the fixed clock.
        RefreshToday();
        RunContext.UserId = QStringLiteral("0001");
        RunContext.UserName = QStringLiteral("张三");
        RunContext.Company = QStringLiteral("示例公司");
        RunContext.IsAdministrator = false;
    }
    // The clock is shared by the whole process; left in place, it would carry over into later
    // tests.
    ~SaleMoneyTest() override { SetClock(nullptr); }

    // ASSERT_TRUE leaves only this helper: a failed statement marks the test as failed, but the
    // caller goes on with its next line.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }

    // One value fills all four totals; pass an empty QVariant to store NULL in them. The id "K1"
    // gets the CLIENT_ID "AK1".
    void AddClient(const QString& id, const QVariant& totals = 0) {
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_KICKBACK_MONEY, "
             "CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, CLIENT_OWE_MONEY) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, "A" + id, "客户" + id, totals, totals, totals, totals});
    }
    // Price and sell money are real plus kickback, and owed defaults to real minus paid: real 90,
    // kickback 10, paid 30 stores 100, 100 and 60. An invalid `owed` means "calculate it", so a
    // differing amount has to be passed explicitly. The verifier is filled in whatever the status,
    // and neither payment rows nor client totals are touched.
    void AddSale(const QString& id, const QString& client, const QString& status, double real, double kickback = 0,
                 double paid = 0, const QVariant& owed = QVariant()) {
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, STATUS, SELL_DATE, "
             "ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE, ENDPRODUCT_SELL_MONEY, "
             "ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, "
             "VERIFY_NAME, VERIFY_DATE) VALUES (?, ?, 'T1', ?, '2026-10-01', '一号机', 1, ?, ?, ?, ?, ?, ?, '李四', "
             "'2026-10-01')",
             {id, client, status, real + kickback, real + kickback, kickback, real, paid,
              owed.isValid() ? owed : QVariant(real - paid)});
    }
    // Inserts the payment row alone; the paid and owed money of the sale and the client stay as
    // they were seeded.
    void AddPayment(const QString& sale, const QString& id, const QString& client, double amount,
                    const QString& status) {
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
             "PAY_MONEY_NUMBER, STATUS, VERIFY_NAME, VERIFY_DATE) VALUES (?, ?, ?, '2026-10-02', ?, ?, '李四', "
             "'2026-10-02')",
             {sale, id, client, amount, status});
    }
    // The four totals of a client, as stored.
    QString Totals(const QString& client) {
        // quote() keeps a NULL total visible as the word NULL; without it one NULL would turn the
        // whole concatenation into NULL. It also tells a stored text from a number.
        return Get("SELECT quote(CLIENT_KICKBACK_MONEY) || ' ' || quote(CLIENT_REAL_MONEY) || ' ' || "
                   "quote(CLIENT_PAY_MONEY) || ' ' || quote(CLIENT_OWE_MONEY) FROM QX_CLIENT_TABLE "
                   "WHERE CLIENT_RECORD_ID = ?",
                   {client});
    }
    // Every row of a table, in key order, as text.
    QString Dump(const QString& table) {
        // The fixed order makes two dumps comparable. NULL and an empty text look the same here.
        auto q = QXFun::OpenSql(t.Name(), QString("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < q->FieldCount(); ++i) values << q->Fields(i)->Value().toString();
            rows << values.join('|');
        }
        return rows.join('\n');
    }
    // Taken before and after an action, equal results show that it left sales, payments and
    // clients alone.
    QString AllTables() {
        return Dump("QX_CLIENT_BUY_TABLE") + "\n--\n" + Dump("QX_CLIENT_PAY_MONEY_TABLE") + "\n--\n" +
               Dump("QX_CLIENT_TABLE");
    }

    TestDatabase t;
    ScopedRecorder rec;
};

// The current row of a dataset as text.
inline QString RowText(const db::DataSet& d) {
    QStringList values;
    for (int i = 0; i < d.FieldCount(); ++i) values << d.CurrentValue(i).toString();
    return values.join('|');
}

// A window's query over one table with its ordinary update description and
// the narrower ones it switches to.
struct TestQuery {
    TestQuery(const QString& table, const QString& key, const QStringList& columns) {
        query = std::make_unique<TQXQuery>();
        full = new db::UpdateSql(query.get());
        // Both places take the key: "where SELL_RECORD_ID = :OLD_SELL_RECORD_ID".
        RecordRules::SetWriteStatements(full, table, columns, QString("where %1 = :OLD_%1").arg(key));
        query->SetTableName(table);
        query->SetEditData(RecordRules::AuditEdits());
        query->SetStatusEditValue(QStringLiteral("未审核"));
        query->SetUpdateObject(full);
    }
    // The key is added here, so callers name just the columns to write. The result is not made
    // active; `full` stays the update object until someone switches.
    db::UpdateSql* Narrow(const QString& table, const QString& key, const QStringList& columns) {
        auto* u = new db::UpdateSql(query.get());
        RecordRules::SetWriteStatements(u, table, QStringList{key} + columns, QString("where %1 = :OLD_%1").arg(key));
        return u;
    }
    void Open(const QString& sql, const QVariantList& params) {
        query->CloseQuery();
        query->SetSQLText(sql);
        query->SetParams(params);
        query->OpenQuery();
    }
    bool Locate(const QString& field, const QString& value) { return query->Locate({field}, {value}); }

    std::unique_ptr<TQXQuery> query;
    db::UpdateSql* full = nullptr;
};

inline const QStringList kSaleColumns = {
    "SELL_RECORD_ID", "CLIENT_RECORD_ID", "ENDPRODUCT_TYPE_ID", "STATUS", "SELL_DATE", "ENDPRODUCT_NAME",
    "ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_COST_PRICE", "ENDPRODUCT_SELL_PRICE", "ENDPRODUCT_SELL_MONEY",
    "ENDPRODUCT_KICKBACK_PER", "ENDPRODUCT_KICKBACK_MONEY", "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY",
    "ENDPRODUCT_OWE_MONEY", "ENDPRODUCT_SERIAL_ID", "SELL_ID", "SELL_EMPLOYEE_NAME", "NOTE", "VERIFY_NAME",
    "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};

// The sales of one client with UpdateSQL1, UpStatus and UpMoney.
struct SaleQuery : TestQuery {
    explicit SaleQuery(const QString& client) : TestQuery("QX_CLIENT_BUY_TABLE", "SELL_RECORD_ID", kSaleColumns) {
        upStatus = Narrow("QX_CLIENT_BUY_TABLE", "SELL_RECORD_ID", {"STATUS", "VERIFY_NAME", "VERIFY_DATE"});
        upMoney = Narrow("QX_CLIENT_BUY_TABLE", "SELL_RECORD_ID", {"ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"});
        Open("SELECT * FROM QX_CLIENT_BUY_TABLE WHERE CLIENT_RECORD_ID = ? ORDER BY SELL_RECORD_ID", {client});
    }
    db::UpdateSql* upStatus;
    db::UpdateSql* upMoney;
};

// The client list's query on the clients, with its money update description.
struct ClientQuery : TestQuery {
    // The ordinary columns leave out the four totals, so these are written only through `money`.
    ClientQuery()
        : TestQuery("QX_CLIENT_TABLE", "CLIENT_RECORD_ID",
                    {"CLIENT_RECORD_ID", "CLIENT_ID", "CLIENT_NAME", "EDIT_NAME", "EDIT_DATE"}) {
        money = Narrow("QX_CLIENT_TABLE", "CLIENT_RECORD_ID",
                       {"CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"});
        Open("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID", {});
    }
    // Hands out raw pointers, so this object must outlive the target.
    SaleVerification::TClientTotalsTarget Target() { return {query.get(), money}; }
    db::UpdateSql* money;
};

// The payments of one sale, set up as the payment record says.
struct PaymentQuery {
    // Descriptions, SQL text and parameters come from PaymentRecord itself, so tests run on its
    // own setup rather than on a copy.
    PaymentQuery(const QString& client, const QString& sale) {
        query = std::make_unique<TQXQuery>();
        auto* ordinary = new db::UpdateSql(query.get());
        upStatus = PaymentRecord::PrepareQuery(*query, ordinary);
        const TSqlCondition select = PaymentRecord::SalePayments(client, sale);
        query->SetSQLText(select.text);
        query->SetParams(select.params);
        query->OpenQuery();
    }
    std::unique_ptr<TQXQuery> query;
    db::UpdateSql* upStatus;
};
