// Same change, same result: a payment verified and un-verified through
// each window that can do it stores the same sale and client amounts, and
// a failure at any step leaves everything as it was with that step's
// prompt, whichever window it came through.
#include "PaymentPathsTestSupport.h"

namespace {

const QString kVerified = QStringLiteral("已审核");
const QString kUnverified = QStringLiteral("未审核");

class PaymentPaths : public SaleMoneyTest {
protected:
    PaymentPaths() {
        // No box may wait for the user while a write transaction is open.
        rec->whileShown = [this](const MessageRecorder::Entry& e) {
            EXPECT_EQ(t.Db().TransactionDepth(), 0) << e.text.toStdString();
        };
    }
    // Client C1: verified sales S1 (net 255, discount 45, P1 100 verified
    // and P2 50 not) and S2 (net 300, P3 120 not); unverified sale S3 (net
    // 80, P4 30 not). C2 stands by.
    void Fill() {
        for (const char* table : {"QX_CLIENT_PAY_MONEY_TABLE", "QX_CLIENT_BUY_TABLE", "QX_CLIENT_TABLE"})
            Exec(QString("DELETE FROM %1").arg(table));
        AddClient("C1");
        AddClient("C2");
        AddSale("S1", "C1", kVerified, 255, 45, 100);
        AddSale("S2", "C1", kVerified, 300);
        AddSale("S3", "C1", kUnverified, 80);
        AddPayment("S1", "P1", "C1", 100, kVerified);
        AddPayment("S1", "P2", "C1", 50, kUnverified);
        AddPayment("S2", "P3", "C1", 120, kUnverified);
        AddPayment("S3", "P4", "C1", 30, kUnverified);
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = 45, CLIENT_REAL_MONEY = 555, CLIENT_PAY_MONEY = 100, "
             "CLIENT_OWE_MONEY = 455 WHERE CLIENT_RECORD_ID = 'C1'");
    }
};

}  // namespace

// Each path runs the same changes from the same state; every table after
// every step is the same as through the first path.
TEST_F(PaymentPaths, TheSameChangesStoreTheSameAmountsThroughEveryWindow) {
    const struct {
        const char* payment;
        const QString& chosen;
    } steps[] = {{"P2", kVerified}, {"P3", kVerified}, {"P1", kUnverified}, {"P2", kUnverified}, {"P4", kVerified}};
    std::vector<QStringList> states;
    for (const TPaymentPath& path : ::PaymentPaths()) {
        SCOPED_TRACE(path.Name);
        Fill();
        QStringList after;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.payment);
            EXPECT_TRUE(path.Change("C1", step.payment, step.chosen));
            after << AllTables();
        }
        // S1 paid nothing once P1 and P2 are off, S2 its 120, S3 its 30
        // outside the client's totals.
        EXPECT_EQ(Get("SELECT group_concat(A, ', ') FROM (SELECT ENDPRODUCT_PAY_MONEY || ' ' || ENDPRODUCT_OWE_MONEY "
                      "AS A FROM QX_CLIENT_BUY_TABLE ORDER BY SELL_RECORD_ID)"),
                  "0.0 255.0, 120.0 180.0, 30.0 50.0");
        EXPECT_EQ(Totals("C1"), "45.0 555.0 120.0 435.0");
        if (!states.empty()) {
            for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], states.front()[i]) << "after step " << i;
        }
        states.push_back(after);
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
        rec->Clear();
    }
}

// A step refused on each path: nothing stored, the step's prompt last.
TEST_F(PaymentPaths, AFailureOnEveryPathLeavesEverythingAsItWas) {
    const struct {
        const char* step;
        const char* trigger;  // the statement the trigger refuses
        const char* prompt;
    } failures[] = {
        {"status", "UPDATE OF STATUS ON QX_CLIENT_PAY_MONEY_TABLE", "审核过程发生错误"},
        {"sale amounts", "UPDATE OF ENDPRODUCT_PAY_MONEY ON QX_CLIENT_BUY_TABLE",
         "修改客户购买产品资料里的付款数据发生错误"},
        {"client totals", "UPDATE ON QX_CLIENT_TABLE", "修改客户资料里该客户销售数据发生错误"},
    };
    for (const TPaymentPath& path : ::PaymentPaths()) {
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(path.Name) + ": " + f.step);
            for (const QString& chosen : {kVerified, kUnverified}) {
                Fill();
                const char* payment = chosen == kVerified ? "P2" : "P1";
                const QString before = AllTables();
                Exec(QString("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(f.trigger));
                rec->Clear();
                EXPECT_FALSE(path.Change("C1", payment, chosen));
                Exec("DROP TRIGGER refuse");
                EXPECT_EQ(AllTables(), before);
                ASSERT_FALSE(rec->entries.isEmpty());
                EXPECT_EQ(rec->entries.last().text, QString::fromUtf8(f.prompt)) << rec->Texts().join('|').toStdString();
            }
        }
    }
}
