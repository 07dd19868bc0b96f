// The accessory sales statistics and query on a large fixture (1,000,000
// accessory lines of 500,000 sales, 300 accessory types in four levels
// under 12 top types), against bare Qt in the same run:
//   0  the type sums at the top node with all data (a search confirmed, to
//      the grid's first painted frame), against one GROUP BY
//      A.ADJUNCT_TYPE_ID over the same joined lines through QSqlQuery,
//      every row read;
//   1  the query window at the top node with all data, from its creation
//      to its first painted frame with the footer sums and every line
//      read (up to the dataset's row cap), against a bare QTableView over
//      QSqlQueryModel on the same SELECT and ORDER BY, read to the end.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "framework/grid/QXNDBGridUnit.h"
#include "sales/AdjunctSalesUnit.h"
#include "sales/AdjunctSellQueryFormUnit.h"
#include "sales/AdjunctSellSumFormUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSales = 500000;
constexpr int kLines = 1000000;
// 300 types: 12 at the top, each node below i at (i - 1) / 4 past the top
// ones, four levels.
constexpr int kTypes = 300;
constexpr int kTopTypes = 12;

db::Database* g_db = nullptr;
TAdjunctSellSumForm* g_sums = nullptr;

QString TypeId(int i) { return QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')); }

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, QStringLiteral("BEGIN"));
    QSqlQuery types(c);
    types.prepare(
        QStringLiteral("INSERT INTO QX_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, PRIOR_ID, ADJUNCT_TYPE_NAME, "
                       "ORDER_ID) VALUES (?, ?, ?, ?)"));
    int levels = 0;
    for (int i = 1; i <= kTypes; ++i) {
        // Type i below the top node for the first twelve, else below
        // type (i - kTopTypes - 1) / 4 + 1: four levels in all.
        const int parent = i <= kTopTypes ? 0 : (i - kTopTypes - 1) / 4 + 1;
        int depth = 1;
        for (int p = parent; p > 0; p = p <= kTopTypes ? 0 : (p - kTopTypes - 1) / 4 + 1) ++depth;
        levels = std::max(levels, depth);
        types.addBindValue(TypeId(i));
        types.addBindValue(parent == 0 ? QStringLiteral("G001") : TypeId(parent));
        types.addBindValue(QStringLiteral("配件类别%1").arg(i));
        types.addBindValue(i);
        if (!types.exec()) std::abort();
    }
    std::printf("%d accessory types in %d levels\n", kTypes, levels);
    const auto sql = [](QString text) {
        return text.replace(QLatin1String("$SALES"), QString::number(kSales))
            .replace(QLatin1String("$LINES"), QString::number(kLines))
            .replace(QLatin1String("$TYPES"), QString::number(kTypes));
    };
    bench::RunOrAbort(
        q, sql(QStringLiteral("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, SELL_DATE, "
                              "ENDPRODUCT_NAME) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                              "i < $SALES) SELECT printf('%012d', i), printf('K%06d', i % 5000), "
                              "CASE WHEN i % 2 = 0 THEN '已审核' ELSE '未审核' END, "
                              "date('2024-01-01', '+' || (i % 900) || ' days'), '产品' || (i % 400) FROM n")));
    // Line j of sale 1 + j / 2, of type 1 + j % TYPES.
    bench::RunOrAbort(
        q, sql(QStringLiteral(
               "INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, "
               "ADJUNCT_NAME, ADJUNCT_NUMBER, ADJUNCT_PRICE, ADJUNCT_SELL_MONEY, ADJUNCT_REPAIR_DATE) "
               "WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < $LINES - 1) "
               "SELECT printf('%012d', 1 + j / 2), 1 + j % 2, printf('A%04d', 1 + j % $TYPES), "
               "'配件' || (j % 700), 1 + j % 4, (j % 40) * 1.25, (1 + j % 4) * (j % 40) * 1.25, '一年' FROM n")));
    bench::RunOrAbort(q, QStringLiteral("COMMIT"));
    bench::RunOrAbort(q, QStringLiteral("ANALYZE"));
}

// Answers the next search with all data.
void AnswerAllData() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
}

void BM_TypeSums(benchmark::State& state) {
    for (auto _ : state) {
        AnswerAllData();
        g_sums->button_findClick();
        g_sums->grab();
    }
    state.counters["rows"] = g_sums->Query->RecordCount();
}

// One GROUP BY over the same joined lines and the same exact sums.
void BM_TypeSums_Baseline(benchmark::State& state) {
    const TSqlCondition s{QStringLiteral("SELECT A.ADJUNCT_TYPE_ID,CAST(QX_MONEY_SUM(A.ADJUNCT_NUMBER) AS REAL),"
                                         "CAST(QX_MONEY_SUM(A.ADJUNCT_SELL_MONEY) AS REAL) FROM "
                                         "QX_CLIENT_BUY_ADJUNCT_TABLE A,QX_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID "
                                         "= B.SELL_RECORD_ID GROUP BY A.ADJUNCT_TYPE_ID"),
                          {}};
    int rows = 0;
    for (auto _ : state) rows = bench::ReadEveryRow(g_db->Connection(), s);
    state.counters["rows"] = rows;
}

// The query window, its order answered, to its first painted frame with
// the footer, every line read.
void BM_QueryWindow(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        AnswerAllData();
        bench::AnswerSort(0);
        std::unique_ptr<TAdjunctSellQueryForm> f(TForm::Create<TAdjunctSellQueryForm>());
        f->show();
        // The footer's sums are made once the window is idle: waited for.
        while (!f->DBGrid->FooterSumsCurrent()) QApplication::processEvents();
        f->grab();
        state.PauseTiming();
        rows = f->Query->RecordCount();
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The bare view over the same statement, and the footer's count and sums
// by hand over the same lines.
void BM_QueryWindow_Baseline(benchmark::State& state) {
    const TSqlCondition s = AdjunctSales::LinesStatement({}, {}, AdjunctSales::LinesOrder(1));
    const TSqlCondition totals = AdjunctSales::LinesStatement({}, {}, {});
    const int from = int(totals.text.indexOf(QStringLiteral(" FROM ")));
    const QString sums =
        QStringLiteral("SELECT COUNT(A.ADJUNCT_NAME), SUM(A.ADJUNCT_NUMBER), SUM(A.ADJUNCT_SELL_MONEY)") +
        totals.text.mid(from);
    bench::MeasureBareListOpen(state, s, g_db->Connection(), [&] {
        QSqlQuery q(g_db->Connection());
        if (!q.exec(sums) || !q.next()) state.SkipWithError("totals failed");
    });
}

// For reference: the baseline with the footer summed exactly, as the grid
// sums it (QX_MONEY_SUM).
void BM_QueryWindow_ExactSumsReference(benchmark::State& state) {
    const TSqlCondition s = AdjunctSales::LinesStatement({}, {}, AdjunctSales::LinesOrder(1));
    const TSqlCondition totals = AdjunctSales::LinesStatement({}, {}, {});
    const int from = int(totals.text.indexOf(QStringLiteral(" FROM ")));
    const QString sums = QStringLiteral(
                             "SELECT COUNT(A.ADJUNCT_NAME), QX_MONEY_SUM(A.ADJUNCT_NUMBER), "
                             "QX_MONEY_SUM(A.ADJUNCT_SELL_MONEY)") +
                         totals.text.mid(from);
    bench::MeasureBareListOpen(state, s, g_db->Connection(), [&] {
        QSqlQuery q(g_db->Connection());
        if (!q.exec(sums) || !q.next()) state.SkipWithError("totals failed");
    });
}

BENCHMARK(BM_TypeSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeSums_Baseline)->Unit(benchmark::kMillisecond);
// Each run reads a long list to its end untimed: a few runs.
BENCHMARK(BM_QueryWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryWindow_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryWindow_ExactSumsReference)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Fixture {
    bench::ProgramData data;
    std::unique_ptr<TAdjunctSellSumForm> sums;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(argc, argv,
                                       [](Fixture& f) {
                                           g_db = f.data.Db();
                                           Fill(g_db->Connection());
                                           bench::ListWindowContext();
                                           AnswerAllData();
                                           f.sums.reset(TForm::Create<TAdjunctSellSumForm>());
                                           f.sums->show();
                                           g_sums = f.sums.get();
                                           std::printf("type sums: %d rows\n", int(g_sums->Query->RecordCount()));
                                       },
                                       {{"BM_TypeSums", bench::AtMost(2.0)}, {"BM_QueryWindow", bench::AtMost(1.5)}});
}
