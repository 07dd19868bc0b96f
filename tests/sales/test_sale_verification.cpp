/*
 * Changes the verified status of sales and payments and checks what that leaves in the tables, in
 * the open datasets and in the recorded prompts. Tests seed rows first and open the sale, payment
 * and client datasets afterwards, since a dataset shows the rows as they were when read. Two
 * fixture helpers place those datasets on the right rows and call the status routine; passing no
 * client dataset makes the client's totals go through an SQL statement instead. The fixed cases
 * compare worked numbers, refused steps and rows changed elsewhere, and the closing random run
 * recounts the totals in whole cents after a step.
 */
#include "PaymentPathsTestSupport.h"

#include "platform/db/Database.h"

#include <array>
#include <cmath>
#include <map>
#include <random>

using namespace SaleVerification;

namespace {

// These texts are compared with the STATUS column itself, so the recount further down counts a row
// as verified only when it holds exactly this string.
const QString kVerifiedText = QStringLiteral("已审核");
const QString kUnverifiedText = QStringLiteral("未审核");

// Keeps the steps that must precede a status change in one place: a test names a record by id, and
// the helpers make it the current row before the routine sees it.
class SaleVerificationTest : public SaleMoneyTest {
protected:
    SaleVerificationTest() {
        // No box may wait for the user while a write transaction is open.
        rec->whileShown = [this](const MessageRecorder::Entry& e) {
            // A depth of 0 means the transaction was already committed or rolled back when the
            // prompt appeared. The hook runs for prompts in all tests of this fixture, so a box
            // shown too early fails whichever test caused it.
            EXPECT_EQ(t.Db().TransactionDepth(), 0) << e.text.toStdString();
        };
        // Most cases work on C1 alone; C2 is there to show that another client's totals stay put.
        AddClient("C1");
        AddClient("C2");
    }
    // The worked example: one verified sale (net 255, discount 45, paid 100)
    // and one unverified (net 300).
    void WorkedExample() {
        // The numbers are net, discount and paid, so S1 owes 255 - 100 = 155. S2 is left with the
        // defaults for discount and paid.
        AddSale("S1", "C1", kVerifiedText, 255, 45, 100);
        AddSale("S2", "C1", kUnverifiedText, 300);
    }
    // Returns the routine's own answer, which the tests read as "stored". An empty chosen text
    // stands for a cancelled picker. A failed Locate is reported but doesn't stop the call, so
    // look at the first failure in the output.
    bool ChangeSale(SaleQuery& sales, const QString& id, const QString& chosen, ClientQuery* clients = nullptr) {
        EXPECT_TRUE(sales.Locate("SELL_RECORD_ID", id));
        if (clients) {
            // The client id is read from the sale row, so the sale has to be located first;
            // otherwise the totals would be aimed at the client of some other row.
            EXPECT_TRUE(clients->Locate("CLIENT_RECORD_ID", sales.query->FieldByName("CLIENT_RECORD_ID")->AsString()));
        }
        return ChangeSaleStatus(nullptr, {sales.query.get(), sales.upStatus, clients ? clients->Target() : TClientTotalsTarget{}},
                                chosen);
    }
    // Places up to three datasets in order: the payment, then the sale it names, then the client
    // it names. The sales dataset must therefore have been opened for the client whose payment is
    // changed.
    bool ChangePayment(PaymentQuery& payments, const QString& id, SaleQuery& sales, const QString& chosen,
                       ClientQuery* clients = nullptr) {
        EXPECT_TRUE(payments.query->Locate({"PAY_RECORD_ID"}, {id}));
        EXPECT_TRUE(sales.Locate("SELL_RECORD_ID", payments.query->FieldByName("SELL_RECORD_ID")->AsString()));
        if (clients) {
            EXPECT_TRUE(clients->Locate("CLIENT_RECORD_ID", payments.query->FieldByName("CLIENT_RECORD_ID")->AsString()));
        }
        // The sale goes along with upMoney here, where ChangeSale passes upStatus: a payment's
        // status alters the sale's paid and owed amounts, not the sale's own status.
        return ChangePaymentStatus(nullptr,
                                   {payments.query.get(), payments.upStatus, sales.query.get(), sales.upMoney,
                                    clients ? clients->Target() : TClientTotalsTarget{}},
                                   chosen);
    }
};

}  // namespace

TEST_F(SaleVerificationTest, TheWorkedExampleGivesTheClientsTotalsAsNumbersEitherWay) {
    // Both ways of writing the client's totals must give the same figures, so the whole example
    // runs once for each.
    for (bool throughDataset : {false, true}) {
        SCOPED_TRACE(throughDataset ? "client dataset" : "statement");
        // Removes the first round's sales so that the same ids can be added again. The client rows
        // stay, and the first round ended with their totals back at zero.
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
        WorkedExample();
        SaleQuery sales("C1");
        ClientQuery clients;
        ClientQuery* c = throughDataset ? &clients : nullptr;
        // The first verified sale's totals, then the second one verified.
        ASSERT_TRUE(ChangeSale(sales, "S2", kVerifiedText, c));
        // Discount 45 + 0, net 255 + 300, paid 100 + 0, owed 555 - 100 = 455.
        EXPECT_EQ(Totals("C1"), "45.0 555.0 100.0 455.0");
        ASSERT_TRUE(ChangeSale(sales, "S1", kUnverifiedText, c));
        // Only S2 counts now, and it has neither discount nor payment, so net and owed are both
        // 300.
        EXPECT_EQ(Totals("C1"), "0.0 300.0 0.0 300.0");
        // Nothing verified any more: numbers, 0, not empty.
        ASSERT_TRUE(ChangeSale(sales, "S2", kUnverifiedText, c));
        EXPECT_EQ(Totals("C1"), "0.0 0.0 0.0 0.0");
        if (throughDataset) {
            // The table was checked above; this looks at the open dataset's own row, which must
            // show the same zeros without being read again.
            ASSERT_TRUE(clients.Locate("CLIENT_RECORD_ID", "C1"));
            EXPECT_EQ(clients.query->FieldByName("CLIENT_REAL_MONEY")->Value(), QVariant(0.0));
            EXPECT_EQ(clients.query->FieldByName("CLIENT_KICKBACK_MONEY")->Value(), QVariant(0.0));
        }
        // The status, the user and the date of each change are stored.
        EXPECT_EQ(Get("SELECT STATUS || VERIFY_NAME || VERIFY_DATE FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
                  "未审核张三2026-11-02");
        EXPECT_EQ(Totals("C2"), "0.0 0.0 0.0 0.0");
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    }
}

TEST_F(SaleVerificationTest, OwedIsNetLessPaidWhateverTheOwedColumnSays) {
    // The last argument is the stored owed amount, deliberately at odds with net less paid: 999
    // where 155 is right, and 7 where 299.9 is right.
    AddSale("S1", "C1", kVerifiedText, 255, 45, 100, 999);
    AddSale("S2", "C1", kUnverifiedText, 300.1, 0, 0.2, 7);
    SaleQuery sales("C1");
    ASSERT_TRUE(ChangeSale(sales, "S2", kVerifiedText));
    // Owed is 155 + 299.9 = 454.9; adding up the stored column would give 1006. The tenths also
    // show that the sums come out without binary rounding tails.
    EXPECT_EQ(Totals("C1"), "45.0 555.1 100.2 454.9");
}

TEST_F(SaleVerificationTest, TheStatusTheRowHasWritesNothing) {
    WorkedExample();
    AddPayment("S1", "P1", "C1", 100, kVerifiedText);
    SaleQuery sales("C1");
    PaymentQuery payments("C1", "S1");
    // The snapshot covers the tables as a whole, so a rewritten date, user name or client total
    // would show up as well as a changed status.
    const QString before = AllTables();
    // The comma operator makes Locate run before RowText, which reads whatever row is current.
    const QString saleRow = (sales.Locate("SELL_RECORD_ID", "S1"), RowText(*sales.query));
    EXPECT_FALSE(ChangeSale(sales, "S1", kVerifiedText));
    EXPECT_FALSE(ChangePayment(payments, "P1", sales, kVerifiedText));
    EXPECT_FALSE(ChangeSale(sales, "S1", QString()));  // the picker cancelled
    EXPECT_EQ(AllTables(), before);
    EXPECT_EQ(RowText(*sales.query), saleRow);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(SaleVerificationTest, AStoredChangeLeavesTheRowsAsStoredSoTheNextSaveMeetsNoRefusal) {
    WorkedExample();
    SaleQuery sales("C1");
    ClientQuery clients;
    ASSERT_TRUE(ChangeSale(sales, "S2", kVerifiedText, &clients));
    // Back again at once, and the client row edited through its full
    // description: neither takes the rows for changed elsewhere.
    ASSERT_TRUE(ChangeSale(sales, "S2", kUnverifiedText, &clients));
    clients.query->EditRecord();
    clients.query->FieldByName("CLIENT_NAME")->SetAsString("新名称");
    clients.query->SaveRecord();
    // Done tells that the save went through; the query below then confirms it in the table.
    EXPECT_TRUE(clients.query->Done);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // The total is read together with the name because the edit saves a row whose totals were
    // changed twice before. It must keep 255, S1 alone, and not bring back the 555 from when S2
    // was verified.
    EXPECT_EQ(Get("SELECT CLIENT_NAME || ' ' || CLIENT_REAL_MONEY FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'"),
              "新名称 255.0");
}

TEST_F(SaleVerificationTest, APaymentsStatusRecomputesItsSaleAndTheClient) {
    // S1 starts without a paid amount although P3 is already verified. The first change must
    // therefore add up the payment rows, 100 + 20.5, and not just add 100 to what the sale shows.
    AddSale("S1", "C1", kVerifiedText, 255, 45);
    AddPayment("S1", "P1", "C1", 100, kUnverifiedText);
    AddPayment("S1", "P2", "C1", 0, kUnverifiedText);
    AddPayment("S1", "P3", "C1", 20.5, kVerifiedText);
    // Same client and verified, so a sum taken by client alone would come to 127.5 instead of
    // 120.5.
    AddPayment("S9", "P4", "C1", 7, kVerifiedText);  // another sale's
    // These two datasets serve all four cases, so a row left stale by one change would be caught
    // by the next.
    SaleQuery sales("C1");
    PaymentQuery payments("C1", "S1");
    // The cases build on each other and their order matters. P1 verified gives 120.5 paid and 255
    // - 120.5 = 134.5 owed; P2 is worth 0 and moves no sum; dropping P3 leaves 100 and 155;
    // dropping P1 leaves 0 and 255.
    struct Case {
        const char* payment;
        // A reference is enough here, as it binds to the constants at the top, which outlive the
        // array.
        const QString& status;
        bool clientDataset;
        const char* sale;    // paid, owed of S1
        const char* totals;  // the client's
    } const cases[] = {
        {"P1", kVerifiedText, false, "120.5 134.5", "45.0 255.0 120.5 134.5"},
        {"P2", kVerifiedText, true, "120.5 134.5", "45.0 255.0 120.5 134.5"},
        {"P3", kUnverifiedText, true, "100.0 155.0", "45.0 255.0 100.0 155.0"},
        {"P1", kUnverifiedText, false, "0.0 255.0", "45.0 255.0 0.0 255.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        // The client list as it stands now: an update by statement leaves
        // an older read behind, which a save would rightly refuse.
        ClientQuery clients;
        ASSERT_TRUE(ChangePayment(payments, c.payment, sales, c.status, c.clientDataset ? &clients : nullptr))
            << rec->Texts().join('|').toStdString();
        // SQLite's quote() turns NULL into the word NULL and puts text in quotes, so the
        // comparison also proves that the amounts are stored as real numbers: 100.0, not '100' or
        // an empty value.
        EXPECT_EQ(Get("SELECT quote(ENDPRODUCT_PAY_MONEY) || ' ' || quote(ENDPRODUCT_OWE_MONEY) FROM "
                      "QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
                  c.sale);
        EXPECT_EQ(Totals("C1"), c.totals);
        // The handed sale row shows what is stored.
        for (const char* column : {"ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"})
            EXPECT_EQ(sales.query->FieldByName(column)->Value(),
                      QVariant(Get(QString("SELECT %1 FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'").arg(column))
                                   .toDouble()))
                << column;
        EXPECT_EQ(payments.query->FieldByName("STATUS")->AsString(), c.status);
    }
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

// A trigger that refuses one step; each step's failure leaves every table
// and every handed row as it was, and shows its prompts after the rollback.
TEST_F(SaleVerificationTest, AFailureAtAnyStepRollsAllBackAndPromptsAfterwards) {
    // One row for each write in the chain, with the client's totals listed both by statement and
    // by dataset because the two fail along different routes.
    struct Case {
        const char* name;
        bool payment;
        bool clientDataset;
        // Inserted after BEFORE in the trigger. UPDATE OF fires only for statements that set the
        // named column, which separates the status write from the amounts write on the sales
        // table.
        const char* trigger;  // the statement the trigger refuses
        // Several prompts may be shown for one failure; the last one names the step that failed.
        const char* lastPrompt;
    } const cases[] = {
        {"sale status", false, false, "UPDATE OF STATUS ON QX_CLIENT_BUY_TABLE", "审核过程发生错误"},
        {"sale: client totals", false, false, "UPDATE ON QX_CLIENT_TABLE", "修改客户资料里该客户销售数据发生错误"},
        {"sale: client dataset", false, true, "UPDATE ON QX_CLIENT_TABLE", "修改客户资料里该客户销售数据发生错误"},
        {"payment status", true, false, "UPDATE OF STATUS ON QX_CLIENT_PAY_MONEY_TABLE", "审核过程发生错误"},
        {"payment: sale amounts", true, false, "UPDATE OF ENDPRODUCT_PAY_MONEY ON QX_CLIENT_BUY_TABLE",
         "修改客户购买产品资料里的付款数据发生错误"},
        {"payment: client totals", true, false, "UPDATE ON QX_CLIENT_TABLE", "修改客户资料里该客户销售数据发生错误"},
        {"payment: client dataset", true, true, "UPDATE ON QX_CLIENT_TABLE", "修改客户资料里该客户销售数据发生错误"},
    };
    WorkedExample();
    AddPayment("S1", "P1", "C1", 50, kUnverifiedText);
    // The totals match the one verified sale, 255 - 100 = 155, so the client row starts with
    // plausible figures that a half-finished change would visibly replace.
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = 45, CLIENT_REAL_MONEY = 255, CLIENT_PAY_MONEY = 100, "
         "CLIENT_OWE_MONEY = 155 WHERE CLIENT_RECORD_ID = 'C1'");
    // The rows are seeded once for all cases, which works only because each failed change must
    // leave them exactly as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleQuery sales("C1");
        PaymentQuery payments("C1", "S1");
        ClientQuery clients;
        // Places the datasets on the rows the change will use, so that the row texts taken below
        // describe those same rows.
        ASSERT_TRUE(sales.Locate("SELL_RECORD_ID", c.payment ? "S1" : "S2"));
        ASSERT_TRUE(clients.Locate("CLIENT_RECORD_ID", "C1"));
        const QString tables = AllTables();
        const QString saleRow = RowText(*sales.query), paymentRow = RowText(*payments.query),
                      clientRow = RowText(*clients.query);
        // RAISE(ABORT) undoes only the refused statement and leaves the transaction open. Earlier
        // steps, such as the status already written, disappear only if the routine itself rolls
        // back.
        Exec(QString("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(c.trigger));
        rec->Clear();
        const bool stored = c.payment ? ChangePayment(payments, "P1", sales, kVerifiedText, c.clientDataset ? &clients : nullptr)
                                      : ChangeSale(sales, "S2", kVerifiedText, c.clientDataset ? &clients : nullptr);
        // Dropped before the checks, because an ASSERT that ends the test would skip it, and the
        // next case creates a trigger of the same name.
        Exec("DROP TRIGGER refuse");
        EXPECT_FALSE(stored);
        EXPECT_EQ(AllTables(), tables);
        EXPECT_EQ(RowText(*sales.query), saleRow);
        EXPECT_EQ(RowText(*payments.query), paymentRow);
        EXPECT_EQ(RowText(*clients.query), clientRow);
        // A dataset left in edit mode would carry the abandoned values into whatever is saved
        // next.
        EXPECT_FALSE(sales.query->Editing() || payments.query->Editing() || clients.query->Editing());
        ASSERT_FALSE(rec->entries.isEmpty());
        EXPECT_EQ(rec->entries.last().text, QString::fromUtf8(c.lastPrompt)) << rec->Texts().join('|').toStdString();
        // The descriptions in force are the ordinary ones again.
        EXPECT_EQ(sales.query->UpdateObject(), sales.full);
        EXPECT_EQ(payments.query->UpdateObject()->objectName(), QString());
    }
}

TEST_F(SaleVerificationTest, ARowChangedOrGoneElsewhereIsRefusedAndRolledBack) {
    struct Case {
        const char* name;
        // NOTE is a column the status change has no interest in, so the first case shows that a
        // conflict is noticed beyond the columns being written.
        const char* elsewhere;  // what another seat did after the rows were read
        const char* prompt;     // among the prompts shown
    } const cases[] = {
        {"sale changed", "UPDATE QX_CLIENT_BUY_TABLE SET NOTE = '别处' WHERE SELL_RECORD_ID = 'S2'",
         "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
        {"sale gone", "DELETE FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S2'",
         "该记录已被其它用户删除或在其它窗口被删除"},
        {"client gone", "DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'",
         "修改客户资料里该客户销售数据发生错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases delete rows, so both tables are rebuilt for each case.
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
        Exec("DELETE FROM QX_CLIENT_TABLE");
        AddClient("C1");
        WorkedExample();
        SaleQuery sales("C1");
        // Runs after the dataset was opened, so the dataset still holds the old row, as a second
        // seat's screen would.
        Exec(c.elsewhere);
        const QString tables = AllTables();
        rec->Clear();
        // In the last case the sale itself is untouched. Its status can be written, but the totals
        // find no client row, and that has to count as a failure and take the status back.
        EXPECT_FALSE(ChangeSale(sales, "S2", kVerifiedText));
        EXPECT_EQ(AllTables(), tables);
        // The dataset must show the old status again, even where the row behind it no longer
        // exists.
        EXPECT_EQ(sales.query->FieldByName("STATUS")->AsString(), kUnverifiedText);
        EXPECT_TRUE(rec->Texts().contains(QString::fromUtf8(c.prompt))) << rec->Texts().join('|').toStdString();
    }
}

namespace {

// Whole cents of a stored amount, recounted apart from the money code.
qint64 Cents(const QVariant& v) { return std::llround(v.toDouble() * 100); }

// Amounts are kept as integers so that the recount adds and compares exactly, without a tolerance.
struct StoredSale {
    QString id, client, status;
    qint64 kickback, real, paid, owed;
};
struct StoredPayment {
    QString id, sale, client, status;
    qint64 amount;
};

// Adds plain readers and a recount that share no arithmetic with the routine under test, so an
// error there cannot cancel itself out here.
class RandomSequences : public SaleVerificationTest {
protected:
    // Fields are taken by position, so the select list and the struct must keep the same order.
    // Sorting by id fixes the order of the rows, without which a seed would not pick the same sale
    // again.
    std::vector<StoredSale> Sales() {
        std::vector<StoredSale> out;
        auto q = QXFun::OpenSql(t.Name(), "SELECT SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, ENDPRODUCT_KICKBACK_MONEY, "
                                          "ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY FROM "
                                          "QX_CLIENT_BUY_TABLE ORDER BY 1");
        for (q->First(); !q->Eof(); q->Next())
            out.push_back({q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString(),
                           Cents(q->Fields(3)->Value()), Cents(q->Fields(4)->Value()), Cents(q->Fields(5)->Value()),
                           Cents(q->Fields(6)->Value())});
        return out;
    }
    // Sorted by id for the same reason as the sales: the random steps choose a payment by its
    // index.
    std::vector<StoredPayment> Payments() {
        std::vector<StoredPayment> out;
        auto q = QXFun::OpenSql(t.Name(), "SELECT PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, "
                                          "PAY_MONEY_NUMBER FROM QX_CLIENT_PAY_MONEY_TABLE ORDER BY 1");
        for (q->First(); !q->Eof(); q->Next())
            out.push_back({q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString(),
                           q->Fields(3)->AsString(), Cents(q->Fields(4)->Value())});
        return out;
    }
    // Every sale's paid and owed, every client's four totals, against a
    // recount from the verified rows.
    void CheckInvariant(int step) {
        SCOPED_TRACE(step);
        const std::vector<StoredSale> sales = Sales();
        const std::vector<StoredPayment> payments = Payments();
        // A client met for the first time gets three zeros: discount, net and paid. That is also
        // what a client without sales must show.
        std::map<QString, std::array<qint64, 3>> clientSums;
        for (const StoredSale& s : sales) {
            // Paid is recounted for unverified sales too. Only the client's sums below are limited
            // to verified sales.
            qint64 paid = 0;
            for (const StoredPayment& p : payments)
                if (p.sale == s.id && p.client == s.client && p.status == kVerifiedText) paid += p.amount;
            EXPECT_EQ(s.paid, paid) << s.id.toStdString();
            EXPECT_EQ(s.owed, s.real - s.paid) << s.id.toStdString();
            auto& sum = clientSums[s.client];
            if (s.status == kVerifiedText) {
                sum[0] += s.kickback;
                sum[1] += s.real;
                sum[2] += s.paid;
            }
        }
        for (const char* client : {"C1", "C2", "C3"}) {
            auto q = QXFun::OpenSql(t.Name(), "SELECT CLIENT_KICKBACK_MONEY, CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, "
                                              "CLIENT_OWE_MONEY FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?",
                                    {client});
            // ASSERT leaves only this method; the caller looks at HasFailure to end the run.
            ASSERT_FALSE(q->IsEmpty());
            const auto sum = clientSums[client];
            // Without this a NULL total would pass as 0 cents.
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(q->Fields(i)->IsNull()) << client;
            EXPECT_EQ(Cents(q->Fields(0)->Value()), sum[0]) << client;
            EXPECT_EQ(Cents(q->Fields(1)->Value()), sum[1]) << client;
            EXPECT_EQ(Cents(q->Fields(2)->Value()), sum[2]) << client;
            EXPECT_EQ(Cents(q->Fields(3)->Value()), sum[1] - sum[2]) << client;
        }
    }
};

// Two fixed decimals, so 12345 becomes 123.45 and a negative net keeps its sign.
QString Amount(qint64 cents) { return QString::number(cents / 100.0, 'f', 2); }

}  // namespace

TEST_F(RandomSequences, EveryStepKeepsTheTotalsEqualToARecountOfTheVerifiedRows) {
    // Seeds that once failed stay in the list.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
        Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE");
        Exec("DELETE FROM QX_CLIENT_TABLE");
        for (const char* c : {"C1", "C2", "C3"}) AddClient(c);
        // The raw generator output is used with a remainder instead of a standard distribution,
        // whose results may differ between libraries; a failing seed thus replays the same steps.
        std::mt19937 rng(seed);
        // Which way a payment's status changes: the routine itself or one
        // of the payment windows (apart, so that the steps stay the same).
        std::mt19937 ways(seed);
        const std::vector<TPaymentPath> paths = ::PaymentPaths();
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        // Both ends are included: -5000 to 90000 has 95001 values, that is -50.00 to 900.00.
        auto cents = [&rng](qint64 from, qint64 to) { return from + qint64(rng() % quint64(to - from + 1)); };
        // Shared by sales and payments and never reset within a seed, so an id is not reused after
        // a payment is deleted.
        int serial = 0;
        for (int step = 0; step < 40; ++step) {
            // Read afresh at each step, so choices are made from what is stored and not from what
            // the test believes it stored.
            const std::vector<StoredSale> sales = Sales();
            const std::vector<StoredPayment> payments = Payments();
            // 0 adds a sale, 1 adds a payment, 2 edits a sale, 3 edits and 4 deletes a payment, 5
            // changes a sale's status, 6 and 7 a payment's. With no sales yet, only adding one
            // makes sense.
            const int op = sales.empty() ? 0 : pick(8);
            rec->Clear();
            if (op == 0) {
                // A net amount below zero is possible, as with a return, so the totals are also
                // tried with negative parts.
                const qint64 real = cents(-5000, 90000), kickback = cents(0, 9000);
                AddSale(QString("S%1").arg(++serial), QString("C%1").arg(1 + pick(3)), kUnverifiedText,
                        real / 100.0, kickback / 100.0);
            } else if (op == 1) {
                const StoredSale& s = sales[size_t(pick(int(sales.size())))];
                AddPayment(s.id, QString("P%1").arg(++serial), s.client, cents(0, 30000) / 100.0, kUnverifiedText);
            } else if (op == 2) {
                // A sale is edited while unverified; its owed follows net - paid.
                const StoredSale& s = sales[size_t(pick(int(sales.size())))];
                // Nothing was written, so skipping the recount loses nothing.
                if (s.status != kUnverifiedText) continue;
                const qint64 real = cents(-5000, 90000);
                Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_REAL_MONEY = ?, ENDPRODUCT_OWE_MONEY = ? WHERE "
                     "SELL_RECORD_ID = ?",
                     {Amount(real).toDouble(), Amount(real - s.paid).toDouble(), s.id});
            } else if (op == 3 || op == 4) {
                // An unverified payment is edited or deleted.
                std::vector<StoredPayment> open;
                for (const StoredPayment& p : payments)
                    if (p.status == kUnverifiedText) open.push_back(p);
                if (open.empty()) continue;
                const StoredPayment& p = open[size_t(pick(int(open.size())))];
                if (op == 3)
                    Exec("UPDATE QX_CLIENT_PAY_MONEY_TABLE SET PAY_MONEY_NUMBER = ? WHERE PAY_RECORD_ID = ?",
                         {cents(0, 30000) / 100.0, p.id});
                else
                    Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = ?", {p.id});
            } else {
                // Without payments, 6 and 7 turn into a change of a sale's status.
                const bool ofPayment = op >= 6 && !payments.empty();
                // Unverified comes up in 1/4 + 3/4 * 1/2 = 5/8 of the draws. Many draws match the
                // status the row already has, which exercises the case that must write nothing.
                const QString chosen = pick(4) == 0 ? kUnverifiedText : (pick(2) ? kVerifiedText : kUnverifiedText);
                // Now and then a step of the change is refused.
                const char* refusals[] = {"QX_CLIENT_BUY_TABLE", "QX_CLIENT_TABLE", "QX_CLIENT_PAY_MONEY_TABLE"};
                const bool inject = pick(4) == 0;
                // Drawn even when nothing is injected, to keep the sequence steady. A sale's
                // change picks from the first two tables only: it need not touch the payments
                // table, so a trigger there might never fire and the expected failure would not
                // come.
                const char* refused = refusals[pick(ofPayment ? 3 : 2)];
                const QString tables = AllTables();
                if (inject)
                    Exec(QString("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END")
                             .arg(refused));
                bool stored = false;
                QString current;
                if (ofPayment) {
                    const StoredPayment& p = payments[size_t(pick(int(payments.size())))];
                    current = p.status;
                    const bool withClients = pick(2);
                    // One value more than there are paths; the extra one means calling the routine
                    // directly. withClients is drawn beforehand in either case, so the choice of
                    // way doesn't shift the later random numbers.
                    const size_t way = ways() % (paths.size() + 1);
                    if (way < paths.size()) {
                        stored = paths[way].Change(p.client, p.id, chosen);
                    } else {
                        SaleQuery saleRows(p.client);
                        PaymentQuery paymentRows(p.client, p.sale);
                        ClientQuery clients;
                        stored = ChangePayment(paymentRows, p.id, saleRows, chosen, withClients ? &clients : nullptr);
                    }
                } else {
                    const StoredSale& s = sales[size_t(pick(int(sales.size())))];
                    current = s.status;
                    SaleQuery saleRows(s.client);
                    ClientQuery clients;
                    stored = ChangeSale(saleRows, s.id, chosen, pick(2) ? &clients : nullptr);
                }
                if (inject) Exec("DROP TRIGGER refuse");
                // Tested before the injected refusal, because an unchanged status stops before any
                // write and the trigger then has nothing to refuse.
                if (chosen == current) {
                    EXPECT_FALSE(stored) << step;
                    EXPECT_EQ(AllTables(), tables) << step;
                } else if (inject) {
                    EXPECT_FALSE(stored) << step;
                    EXPECT_EQ(AllTables(), tables) << step;
                    // A refused change must also tell the user, whichever table refused it.
                    EXPECT_FALSE(rec->entries.isEmpty()) << step;
                } else {
                    EXPECT_TRUE(stored) << step << rec->Texts().join('|').toStdString();
                }
            }
            CheckInvariant(step);
            // Stops at the first broken step, since later ones would build on wrong totals and
            // bury the seed and step that matter.
            if (HasFailure()) return;
        }
    }
}
