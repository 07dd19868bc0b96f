// The money routines and the one-shot SQL readers, each against a plain
// baseline run in the same process: strtod and snprintf for the money text,
// a hand-written QSqlQuery for the SQL readers. The ratios are printed at the
// end.

#include "BenchSupport.h"

#include "core/QXFun.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same amounts as money text and as plain number text.
const char* const kMoneyTexts[] = {"1,234.50", "￥12.30", "0.1", "-98,765.4321", "7", "1,000,000.05", "2.36", "￥-0.5"};
// Entry by entry the same amounts as above, without currency sign and grouping: strtod stops at a
// comma and would read 1,234.50 as 1.
const char* const kPlainTexts[] = {"1234.50", "12.30", "0.1", "-98765.4321", "7", "1000000.05", "2.36", "-0.5"};
// Also used to index the plain texts, so both arrays must keep the same length.
constexpr size_t kTextCount = std::size(kMoneyTexts);
// Includes negatives, a whole number and near-ties: 1.005 is stored slightly below its decimal
// value, so %.2f gives 1.00.
const double kValues[] = {1234.5, 12.3, 0.1, -98765.4321, 7, 1000000.05, 2.36, -0.5, 1.005, 999.995};
constexpr size_t kValueCount = std::size(kValues);

void BM_MoneyTextToFloat(benchmark::State& state) {
    // The strings are converted ahead of the loop, so only the parsing is timed.
    std::vector<QString> texts;
    for (const char* t : kMoneyTexts) texts.push_back(QString::fromUtf8(t));
    size_t i = 0;
    // The index wraps around, so the time is an average over short, long, signed and grouped
    // texts.
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::MoneyTextToFloat(texts[i++ % kTextCount]));
}
BENCHMARK(BM_MoneyTextToFloat);

void BM_MoneyTextToFloat_Baseline(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::strtod(kPlainTexts[i++ % kTextCount], nullptr));
}
BENCHMARK(BM_MoneyTextToFloat_Baseline);

void BM_FormatMoney(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::FormatMoney(10, false, kValues[i++ % kValueCount]));
}
BENCHMARK(BM_FormatMoney);

void BM_FormatMoney_Baseline(benchmark::State& state) {
    char buffer[64];
    size_t i = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.2f", kValues[i++ % kValueCount]);
        // Makes the compiler treat the buffer as used; otherwise the formatting could be dropped.
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FormatMoney_Baseline);

void BM_RoundByRule(benchmark::State& state) {
    // Built once outside the loop, so the cost of making the rule string is not measured.
    const QString rule = QStringLiteral("五舍六入");
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::RoundByRule(2, rule, kValues[i++ % kValueCount]));
}
BENCHMARK(BM_RoundByRule);

// Rounds the way printf does, not by the named rule, so the pair compares time and not results.
void BM_RoundByRule_Baseline(benchmark::State& state) {
    char buffer[64];
    size_t i = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.2f", kValues[i++ % kValueCount]);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_RoundByRule_Baseline);

// ---- one-shot SQL on a small table -------------------------------------

const QString kDatabaseName = QStringLiteral("BenchDatabase");
// Ids run from 1 to this number without gaps, so the ids the benchmarks compute below all exist.
constexpr int kRows = 1000;
// Routine and baseline run the same SQL text, which leaves the surrounding code as the difference.
const QString kStringSql = QStringLiteral("SELECT NAME FROM BENCH_TABLE WHERE ID = ?");
const QString kNumberSql = QStringLiteral("SELECT AMOUNT FROM BENCH_TABLE WHERE ID = ?");
const QString kRowSql = QStringLiteral("SELECT ID, NAME, AMOUNT FROM BENCH_TABLE WHERE ID = ?");

// Holds the temporary database and its one filled table for as long as the SQL benchmarks run.
class SqlFixture {
public:
    SqlFixture() : m_db(kDatabaseName) {
        QSqlDatabase c = m_db.Db().Connection();
        db::ExecBound(c, QStringLiteral("CREATE TABLE BENCH_TABLE (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT REAL)"));
        // All rows go in under one transaction, which saves a commit per row. Row 4, for example,
        // gets the amount 5.0.
        db::Transaction t(m_db.Db());
        for (int i = 1; i <= kRows; ++i)
            db::ExecBound(c, QStringLiteral("INSERT INTO BENCH_TABLE (ID, NAME, AMOUNT) VALUES (?, ?, ?)"),
                          {i, QStringLiteral("客户%1").arg(i), i * 1.25});
        t.commit();
    }
    QSqlDatabase Connection() { return m_db.Db().Connection(); }

private:
    bench::TempDatabase m_db;
};

SqlFixture* g_sql = nullptr;

// What a caller writes without the routines: prepare, bind, run, read.
QSqlQuery RawQuery(QSqlDatabase& c, const QString& sql, int id) {
    // Forward-only is set before the query runs, since it affects how the result is kept. The
    // query comes back positioned before its first row, so the caller must call next() before
    // reading a value.
    QSqlQuery q(c);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(id);
    q.exec();
    return q;
}

void BM_GetString(benchmark::State& state) {
    int id = 0;
    // Walks through all the ids and wraps: counter 0 gives id 1, 999 gives 1000, and 1000 gives 1
    // again.
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::GetString(kDatabaseName, kStringSql, {id++ % kRows + 1}));
}
BENCHMARK(BM_GetString);

void BM_GetString_Baseline(benchmark::State& state) {
    // The connection is fetched once before the loop, whereas the routine is handed the database
    // name on every call.
    QSqlDatabase c = g_sql->Connection();
    int id = 0;
    for (auto _ : state) {
        QSqlQuery q = RawQuery(c, kStringSql, id++ % kRows + 1);
        // Reads the value while the query is still alive; no row would give an empty string.
        benchmark::DoNotOptimize(q.next() ? q.value(0).toString() : QString());
    }
}
BENCHMARK(BM_GetString_Baseline);

void BM_GetNumber(benchmark::State& state) {
    int id = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::GetNumber(kDatabaseName, kNumberSql, {id++ % kRows + 1}));
}
BENCHMARK(BM_GetNumber);

void BM_GetNumber_Baseline(benchmark::State& state) {
    QSqlDatabase c = g_sql->Connection();
    int id = 0;
    for (auto _ : state) {
        QSqlQuery q = RawQuery(c, kNumberSql, id++ % kRows + 1);
        benchmark::DoNotOptimize(q.next() ? q.value(0).toDouble() : 0.0);
    }
}
BENCHMARK(BM_GetNumber_Baseline);

void BM_GetRow(benchmark::State& state) {
    int id = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QXFun::GetRow(kDatabaseName, kRowSql, {id++ % kRows + 1}));
}
BENCHMARK(BM_GetRow);

void BM_GetRow_Baseline(benchmark::State& state) {
    QSqlDatabase c = g_sql->Connection();
    int id = 0;
    for (auto _ : state) {
        QSqlQuery q = RawQuery(c, kRowSql, id++ % kRows + 1);
        // A new list for each pass, so building it counts as part of the baseline; the three
        // values are the columns of the row query.
        QVariantList row;
        if (q.next())
            for (int i = 0; i < 3; ++i) row << q.value(i);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_GetRow_Baseline);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main<QCoreApplication>(argc, argv, [] {
        // The global only borrows the fixture. The returned shared pointer is what keeps the
        // database alive, so it must be held until the benchmarks have finished.
        auto sql = std::make_shared<SqlFixture>();
        g_sql = sql.get();
        return sql;
    });
}
