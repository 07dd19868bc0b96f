// A sale added, its accessory lines entered and the sale verified, on a
// large fixture (20,000 clients, 400,000 sales, 600,000 payments; the
// client has 500 verified sales): through the sale query, a lines query
// with the sale as its master and the per-sale counter, and the status
// change with the client totals, to the commit; against the same
// statements, checks included, by hand (QSqlQuery) in one transaction, in
// the same run.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerification.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

// The same job is done twice, once through the program's queries and once with prepared
// statements, and the times are compared. Set-up fills the database first and then builds one
// TSaleWindow, whose constructor opens the test client's sales, so that order matters.
// AddAndVerify drives that window through g_window, while HandWritten uses the bare connection
// from g_db. A flag in both chooses one transaction or a commit after every save, which gives two
// pairs of benchmarks. All four add to the same tables and the same client, so the data grows as
// they run.
constexpr int kClients = 20000;
constexpr int kSales = 400000;
constexpr int kPayments = 600000;
constexpr int kClientSales = 500;
// With a commit at each save, one sale makes 22 commits: the sale, its 20 lines and the status
// change.
constexpr int kLines = 20;
// Fill gives the other clients ids of K and a number, so this id cannot collide with them.
const QString kClient = QStringLiteral("KBENCH");

// Borrowed from the fixture's program data, which must outlive every use here.
db::Database* g_db = nullptr;

// A set-up statement; one that fails says why and ends the run.
void Run(QSqlQuery& q, const QString& sql) {
    if (q.exec(sql)) return;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    std::abort();
}

// The order of the inserts matters: payments are made by joining to stored sales, and the sales
// name clients by the ids made before them.
void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    Run(q, QStringLiteral("BEGIN"));
    // Counts to one less than kClients, 19,999, because the test client inserted next makes up the
    // 20,000.
    Run(
        q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT 'K' || i, 'G001', 'N' || i, '客户' || i FROM n")
               .arg(kClients - 1));
    Run(q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
                                        "CLIENT_NAME) VALUES ('%1', 'G001', '999999', '测试客户')")
                             .arg(kClient));
    // The client's 500 verified sales first, then the others spread over
    // the other clients.
    Run(
        q, QStringLiteral("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, STATUS, "
                          "SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE, "
                          "ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, "
                          "ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT 'B' || i, CASE WHEN i <= %2 THEN '%3' ELSE 'K' || (1 + i % %4) END, "
                          "'T01', CASE WHEN i <= %2 OR i % 2 = 0 THEN '已审核' ELSE '未审核' END, "
                          "date('2025-01-01', '+' || (i % 700) || ' days'), '产品' || (i % 300), 1 + i % 5, "
                          "(i % 900) + 0.5, ((i % 900) + 0.5) * (1 + i % 5), i % 7, "
                          "((i % 900) + 0.5) * (1 + i % 5) - i % 7, 0, ((i % 900) + 0.5) * (1 + i % 5) - i % 7 FROM n")
               .arg(kSales)
               .arg(kClientSales)
               .arg(kClient)
               .arg(kClients - 1));
    // Payment n goes to sale 1 + n % 400,000: payment 1 to B2, payment 400,000 to B1, payment
    // 400,001 to B2 again. So B2 to B200001 get two payments and the rest one. The space after the
    // SQL modulo sign keeps QString::arg from taking it for a placeholder.
    Run(
        q, QStringLiteral("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, "
                          "PAY_MONEY_DATE, PAY_MONEY_NUMBER, STATUS) "
                          "SELECT S.SELL_RECORD_ID, 'P' || n.i, S.CLIENT_RECORD_ID, S.SELL_DATE, 10.25, "
                          "'已审核' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT i FROM n) n JOIN QX_CLIENT_BUY_TABLE S ON S.SELL_RECORD_ID = 'B' || (1 + n.i % %2)")
               .arg(kPayments)
               .arg(kSales));
    Run(q, QStringLiteral("COMMIT"));
    // Counted from the tables rather than printed from the constants, so the line shows what was
    // really stored.
    q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM QX_CLIENT_TABLE), (SELECT COUNT(*) FROM QX_CLIENT_BUY_TABLE), "
                          "(SELECT COUNT(*) FROM QX_CLIENT_PAY_MONEY_TABLE)"));
    q.next();
    std::printf("%d clients, %d sales, %d payments\n", q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt());
}

const QStringList kLineColumns = {"SELL_RECORD_ID", "ADJUNCT_ORDER", "ADJUNCT_TYPE_ID", "ADJUNCT_NAME",
                                  "ADJUNCT_NUMBER", "ADJUNCT_PRICE", "ADJUNCT_SELL_MONEY", "NOTE",
                                  "CREATE_NAME", "CREATE_DATE"};

// The sale window's two queries: the client's sales, and the accessory
// lines of the current sale numbered within it.
struct TSaleWindow {
    // Sets up both queries but opens only the sales; the lines wait for OpenLines, which needs the
    // id of a sale.
    TSaleWindow() {
        saleUpdate = new db::UpdateSql(&sales);
        updates = SaleRecord::PrepareQuery(sales, saleUpdate, QString());
        const TSqlCondition select = SaleRecord::ClientSales(kClient);
        sales.SetSQLText(select.text);
        sales.SetParams(select.params);
        // Puts the test client into each appended sale, so AddAndVerify does not set
        // CLIENT_RECORD_ID itself.
        sales.AfterInsert = [](db::DataSet& d) {
            d.FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(kClient);
        };
        sales.OpenQuery();
        // A shown window reads its rows to the end between events; without
        // an event loop the open read would hold its snapshot for the whole
        // run, and the log could never start again at a commit.
        sales.Last();
        sales.First();

        lineUpdate = new db::UpdateSql(&lines);
        // A line is found by its sale and its order together, as order numbers start again in each
        // sale.
        RecordRules::SetWriteStatements(
            lineUpdate, QStringLiteral("QX_CLIENT_BUY_ADJUNCT_TABLE"), kLineColumns,
            QStringLiteral("where SELL_RECORD_ID = :OLD_SELL_RECORD_ID AND ADJUNCT_ORDER = :OLD_ADJUNCT_ORDER"));
        lines.SetTableName(QStringLiteral("QX_CLIENT_BUY_ADJUNCT_TABLE"));
        lines.SetUpdateObject(lineUpdate);
        lines.QyMaster = &sales;
        // Uniqueness is checked on the pair of sale and order, the same check that HandWritten
        // makes with its lineExists statement.
        TCheckDataArray checks(1);
        checks[0] = RecordRules::Unique(QStringLiteral("QX_CLIENT_BUY_ADJUNCT_TABLE"), QStringLiteral("ADJUNCT_ORDER"),
                                        {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ADJUNCT_ORDER")},
                                        QStringLiteral("已有该序号,序号重复"));
        lines.SetCheckData(checks);
    }
    // Points the lines query at one sale. It must be called for each new sale before a line is
    // appended, because the insert rules hold the sale's id as a value and would otherwise give
    // new lines the previous sale.
    void OpenLines(const QString& sale) {
        TInsertDataArray inserts(3);
        inserts[0] = RecordRules::Rule(QStringLiteral("SELL_RECORD_ID"), QStringLiteral("A"), sale);
        inserts[1] = RecordRules::Rule(QStringLiteral("ADJUNCT_ORDER"), QStringLiteral("C"));
        // Limits the order rule to this sale's lines, as the WHERE of HandWritten's maxOrder does.
        inserts[1].Condition = {QStringLiteral("SELL_RECORD_ID = ?"), {sale}};
        inserts[2] = RecordRules::Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
        lines.SetInsertData(inserts);
        // The previous sale's lines are closed before the statement and its bound value are
        // replaced.
        lines.CloseQuery();
        lines.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ? "
                                        "ORDER BY ADJUNCT_ORDER"));
        lines.SetParams({sale});
        lines.OpenQuery();
    }

    // Must stay declared before lines, which points to it as its master: members are destroyed in
    // reverse order, so lines goes first.
    TQXQuery sales;
    TQXQuery lines;
    db::UpdateSql* saleUpdate;
    db::UpdateSql* lineUpdate;
    // Kept from PrepareQuery because AddAndVerify hands its UpStatus to the status change.
    SaleRecord::TSaleUpdates updates;
};

// Borrowed from the fixture and set at the end of set-up, after the constructor has run.
TSaleWindow* g_window = nullptr;

// A box would wait for a user that a benchmark does not have: say what it
// was and end the run.
class TFailingPresenter : public QXFun::MessagePresenter {
public:
    // Needs no return value, since abort does not come back.
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        std::abort();
    }
};

// One sale through the window's queries: its save, 20 line saves, the
// status change. Each save commits on its own, as in the windows; with
// `oneTransaction` all of it runs inside one outer transaction (the saves
// nest as savepoints), as the hand-written baseline does.
void AddAndVerify(benchmark::State& state, bool oneTransaction) {
    TSaleWindow& w = *g_window;
    // Where the time goes: the sale, its lines, the status change.
    qint64 saleNs = 0, linesNs = 0, verifyNs = 0;
    QElapsedTimer phase;
    for (auto _ : state) {
        phase.start();
        // Left empty when each save is to commit by itself. It is declared inside the loop, so
        // every pass gets its own outer transaction.
        std::optional<db::Transaction> outer;
        if (oneTransaction) outer.emplace(*g_db);
        w.sales.AppendRecord();
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_TYPE_ID"))->SetAsString(QStringLiteral("T01"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->SetAsString(QStringLiteral("一号机"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->SetAsString(QStringLiteral("2"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_SELL_PRICE"))->SetAsString(QStringLiteral("150.5"));
        // The amounts agree with each other: 2 pieces at 150.5 make 301, less the kickback of 1
        // leaves 300, and with nothing paid all 300 is owed.
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_SELL_MONEY"))->SetAsString(QStringLiteral("301"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_KICKBACK_MONEY"))->SetAsString(QStringLiteral("1"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY"))->SetAsString(QStringLiteral("300"));
        w.sales.FieldByName(QStringLiteral("ENDPRODUCT_OWE_MONEY"))->SetAsString(QStringLiteral("300"));
        w.sales.SaveRecord();
        // Marks the run as failed but does not leave this pass; the lines and the status change
        // are still tried.
        if (!w.sales.Done) state.SkipWithError("sale not stored");
        // Read back after the save, because the id is not set anywhere in this function; the lines
        // need it as their key.
        const QString sale = w.sales.FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString();
        saleNs += phase.nsecsElapsed();
        phase.start();
        w.OpenLines(sale);
        // Only the line's own values are set here. The sale id, the order number and the creator
        // are left to the rules given in OpenLines.
        for (int k = 0; k < kLines; ++k) {
            w.lines.AppendRecord();
            w.lines.FieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->SetAsString(QStringLiteral("A01"));
            w.lines.FieldByName(QStringLiteral("ADJUNCT_NAME"))->SetAsString(QStringLiteral("配件"));
            w.lines.FieldByName(QStringLiteral("ADJUNCT_NUMBER"))->SetAsString(QStringLiteral("1"));
            w.lines.FieldByName(QStringLiteral("ADJUNCT_PRICE"))->SetAsString(QStringLiteral("12.5"));
            w.lines.FieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->SetAsString(QStringLiteral("12.5"));
            w.lines.SaveRecord();
            if (!w.lines.Done) state.SkipWithError("line not stored");
        }
        linesNs += phase.nsecsElapsed();
        phase.start();
        // No sale id is passed, only the query, so it must still stand on the sale just saved.
        if (!SaleVerification::ChangeSaleStatus(nullptr, {&w.sales, w.updates.UpStatus, {}},
                                                QString::fromUtf8(SaleVerification::kVerified)))
            state.SkipWithError("not verified");
        // Committed before the clock is read, so with one transaction the cost of the whole commit
        // falls into verify_ms.
        if (outer) outer->commit();
        verifyNs += phase.nsecsElapsed();
    }
    // Turns summed nanoseconds into milliseconds per sale: 3,000,000,000 ns over 200 passes is
    // divided by 200,000,000 and gives 15 ms.
    const double n = double(state.iterations()) * 1e6;
    state.counters["sale_ms"] = double(saleNs) / n;
    state.counters["lines_ms"] = double(linesNs) / n;
    state.counters["verify_ms"] = double(verifyNs) / n;
    state.counters["sales"] = w.sales.RecordCount();
}

void BM_AddAndVerifySale(benchmark::State& state) { AddAndVerify(state, true); }
void BM_AddAndVerifySaleSavedEach(benchmark::State& state) { AddAndVerify(state, false); }

// The same statements, checks included, by hand: in one transaction, or
// with a commit where the windows commit (each save, the status change).
void HandWritten(benchmark::State& state, bool oneTransaction) {
    // All statements share one connection and are prepared once before the loop, so the passes
    // time binding and running but not parsing.
    QSqlDatabase c = g_db->Connection();
    QSqlQuery exists(c), insertSale(c), maxOrder(c), lineExists(c), insertLine(c), storedSale(c), status(c),
        sums(c), client(c), begin(c), commit(c);
    exists.prepare(QStringLiteral("SELECT SELL_RECORD_ID FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"));
    insertSale.prepare(QStringLiteral(
        "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, STATUS, SELL_DATE, "
        "ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE, ENDPRODUCT_SELL_MONEY, "
        "ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_OWE_MONEY, CREATE_NAME, CREATE_DATE) "
        "VALUES (?, ?, 'T01', '未审核', '2026-06-15', '一号机', 2, 150.5, 301, 1, 300, 300, '张三', '2026-06-15')"));
    maxOrder.prepare(QStringLiteral("SELECT MAX(ADJUNCT_ORDER) FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ?"));
    lineExists.prepare(QStringLiteral("SELECT ADJUNCT_ORDER FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ? "
                                      "AND ADJUNCT_ORDER = ?"));
    insertLine.prepare(QStringLiteral("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, "
                                      "ADJUNCT_TYPE_ID, ADJUNCT_NAME, ADJUNCT_NUMBER, ADJUNCT_PRICE, "
                                      "ADJUNCT_SELL_MONEY, CREATE_NAME) VALUES (?, ?, 'A01', '配件', 1, 12.5, 12.5, '张三')"));
    storedSale.prepare(QStringLiteral("SELECT * FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"));
    status.prepare(QStringLiteral("UPDATE QX_CLIENT_BUY_TABLE SET STATUS = '已审核', VERIFY_NAME = '张三', "
                                  "VERIFY_DATE = '2026-06-15' WHERE SELL_RECORD_ID = ?"));
    // Runs after the status update, so the new sale is among the verified ones it adds up. Each
    // pass adds a sale to the same client, so it reads one more row every time.
    sums.prepare(QStringLiteral("SELECT QX_MONEY_SUM(ENDPRODUCT_KICKBACK_MONEY), QX_MONEY_SUM(ENDPRODUCT_REAL_MONEY), "
                                "QX_MONEY_SUM(ENDPRODUCT_PAY_MONEY) FROM QX_CLIENT_BUY_TABLE WHERE STATUS = '已审核' "
                                "AND CLIENT_RECORD_ID = ?"));
    client.prepare(QStringLiteral("UPDATE QX_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = ?, CLIENT_REAL_MONEY = ?, "
                                  "CLIENT_PAY_MONEY = ?, CLIENT_OWE_MONEY = ? WHERE CLIENT_RECORD_ID = ?"));
    static int serial = 0;  // the two variants share the table
    for (auto _ : state) {
        // Twelve digits padded with zeros, so the first is H000000000001; the H keeps these ids
        // apart from the B ids that Fill makes.
        const QString sale = QStringLiteral("H%1").arg(++serial, 12, 10, QChar('0'));
        // IMMEDIATE takes SQLite's write lock at the start instead of at the first write, so the
        // checks and the insert see the same state.
        begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        exists.addBindValue(sale);
        exists.exec();
        if (exists.next()) state.SkipWithError("taken");
        // Resets the select, so that it does not keep a read open past the commit.
        exists.finish();
        insertSale.addBindValue(sale);
        insertSale.addBindValue(kClient);
        if (!insertSale.exec()) state.SkipWithError("sale");
        // A new transaction is opened straight after the commit, so the first line is again
        // written inside one.
        if (!oneTransaction) {
            commit.exec(QStringLiteral("COMMIT"));
            begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        for (int k = 0; k < kLines; ++k) {
            maxOrder.addBindValue(sale);
            maxOrder.exec();
            maxOrder.next();
            // MAX over no rows returns one row holding null, which toInt turns into 0, so the
            // first line gets 1 and the last gets 20.
            const int order = maxOrder.value(0).toInt() + 1;
            maxOrder.finish();
            lineExists.addBindValue(sale);
            lineExists.addBindValue(order);
            lineExists.exec();
            if (lineExists.next()) state.SkipWithError("order taken");
            lineExists.finish();
            insertLine.addBindValue(sale);
            insertLine.addBindValue(order);
            if (!insertLine.exec()) state.SkipWithError("line");
            // Also reopens after the last line; that transaction takes the status change and the
            // client totals and is closed by the COMMIT at the end of the pass.
            if (!oneTransaction) {
                commit.exec(QStringLiteral("COMMIT"));
                begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
            }
        }
        // The row's values are not used; the read counts as one of the statements being timed.
        storedSale.addBindValue(sale);
        storedSale.exec();
        storedSale.next();
        storedSale.finish();
        status.addBindValue(sale);
        status.exec();
        sums.addBindValue(kClient);
        sums.exec();
        sums.next();
        // Taken out before finish, which discards the row.
        const double k = sums.value(0).toDouble(), r = sums.value(1).toDouble(), p = sums.value(2).toDouble();
        sums.finish();
        client.addBindValue(k);
        client.addBindValue(r);
        client.addBindValue(p);
        // What the client owes is not summed but worked out as real money less paid money.
        client.addBindValue(r - p);
        client.addBindValue(kClient);
        client.exec();
        commit.exec(QStringLiteral("COMMIT"));
    }
}

void BM_AddAndVerifySale_Baseline(benchmark::State& state) { HandWritten(state, true); }
void BM_AddAndVerifySaleSavedEach_Baseline(benchmark::State& state) { HandWritten(state, false); }

// A fixed count keeps the growth of the tables equal for all four: 200 sales and 4,000 lines each.
// With a count chosen by the library, a faster variant would add more rows and so work on larger
// tables.
BENCHMARK(BM_AddAndVerifySale)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_AddAndVerifySale_Baseline)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_AddAndVerifySaleSavedEach)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_AddAndVerifySaleSavedEach_Baseline)->Unit(benchmark::kMillisecond)->Iterations(200);

// The window is declared after the data, so its queries are destroyed before the database they
// use.
struct Fixture {
    bench::ProgramData data;
    std::unique_ptr<TSaleWindow> window;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(
        argc, argv,
        [](Fixture& f) {
            g_db = f.data.Db();
            // The same name that HandWritten writes as a literal, so both sides store equal
            // creator values.
            RunContext.UserName = QStringLiteral("张三");
            // Installed before the first query runs, so that a message during set-up also ends the
            // run instead of waiting.
            QXFun::SetMessagePresenter(std::make_unique<TFailingPresenter>());
            RefreshToday();
            Fill(g_db->Connection());
            // Built only after Fill, since its constructor opens and reads the client's 500 sales.
            f.window = std::make_unique<TSaleWindow>();
            g_window = f.window.get();
        },
        {{"BM_AddAndVerifySale", bench::AtMost(2.0)}, {"BM_AddAndVerifySaleSavedEach", bench::AtMost(2.0)}});
}
