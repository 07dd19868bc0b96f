// The payments list window over 1,000,000 payments of 100,000 clients in
// 200 regions of four levels: opened as the main window opens it (the
// search answered with all data, the sort question with "按付款日期排序"),
// the list and its footer sum, to its first painted frame; against a bare
// QTableView over QSqlQueryModel on the same joined SELECT and ORDER BY plus
// the footer sum by hand, in the same run.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "core/RunContext.h"
#include "framework/search/QXFindFormUnit.h"
#include "sales/ClientSellPayMoneyFormUnit.h"
#include "sales/PaymentListUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

constexpr int kClients = 100000;
constexpr int kPayments = 1000000;
const bench::RegionTree kRegions{200, 4};
// "按付款日期排序"
constexpr int kSortIndex = 0;

db::Database* g_db = nullptr;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, QStringLiteral("BEGIN"));
    kRegions.Fill(c);
    bench::RunOrAbort(
        q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                          "CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT 'K' || i, printf('R%04d', 1 + i % %2), printf('%06d', i), "
                          "substr('张王李赵陈刘杨黄', 1 + (i / 7) % 8, 1) || '氏商行' || i, '经理', "
                          "'0571 8' || printf('%07d', i), '文一路' || (i % 500) || '号' FROM n")
               .arg(kClients)
               .arg(kRegions.count));
    bench::RunOrAbort(
        q, QStringLiteral("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, "
                          "PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_MODEL, PAY_MONEY_NAME, PAY_MONEY_ID, "
                          "PAY_EMPLOYEE_NAME, STATUS, CREATE_NAME, CREATE_DATE) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT 'S' || (i / 3), 'P' || i, 'K' || (1 + i % %2), "
                          "date('2024-01-01', '+' || (i % 900) || ' days'), (i % 900) + 0.5, '现金', '货款', "
                          "printf('B%08d', i), '李四', CASE WHEN i % 4 = 0 THEN '未审核' ELSE '已审核' END, "
                          "'张三', '2026-01-05' FROM n")
               .arg(kPayments)
               .arg(kClients));
    bench::RunOrAbort(q, QStringLiteral("COMMIT"));
}

// The window as the main window opens it, to its first painted frame.
std::unique_ptr<TClientSellPayMoneyForm> OpenList() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) {
        bench::AnswerSort(kSortIndex);
        find->AllDataButton->click();
    });
    std::unique_ptr<TClientSellPayMoneyForm> f(TForm::Create<TClientSellPayMoneyForm>());
    f->show();
    f->grab();
    return f;
}

void BM_OpenPaymentList(benchmark::State& state) { bench::MeasureListOpen(state, &OpenList); }

// The same SELECT and ORDER BY as the window's, and its footer sum by hand.
void BM_OpenPaymentList_Baseline(benchmark::State& state) {
    const QString source = PaymentList::ListSource(PaymentList::Fields({}));
    const TSqlCondition statement{source + PaymentList::SortClause(kSortIndex + 1, RunContext.DateDescending), {}};
    double sum = 0;
    bench::MeasureBareListOpen(state, statement, g_db->Connection(), [&sum] {
        QSqlQuery total(g_db->Connection());
        total.exec(QStringLiteral("SELECT SUM(A.PAY_MONEY_NUMBER) FROM QX_CLIENT_PAY_MONEY_TABLE A, QX_CLIENT_TABLE B "
                                  "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID"));
        total.next();
        sum = total.value(0).toDouble();
    });
    state.counters["sum"] = sum;
}

BENCHMARK(BM_OpenPaymentList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenPaymentList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Fixture {
    bench::ProgramData data;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(
        argc, argv,
        [](Fixture& f) {
            g_db = f.data.Db();
            Fill(g_db->Connection());
            bench::ListWindowContext();
            RunContext.DateDescending = true;
            auto opened = OpenList();
            std::printf("payments list: %d rows, %s\n", static_cast<int>(opened->Query->RecordCount()),
                        qPrintable(opened->Query->SQLText()));
            opened.reset();
            bench::Settle();
        },
        {{"BM_OpenPaymentList", bench::AtMost(1.5)}});
}
