// The sales and payment statistics on a large fixture (1,000,000 sales of
// 100,000 clients in 200 regions of four levels, 500 products in a
// four-level type tree, 50 salespeople, 36 months, one payment per sale),
// against bare Qt in the same run: from the confirmed search (the click on
// the dialog's confirm or all-data button) to the
// grid's first painted frame with its footer, against the same GROUP BY
// with bound values run by hand through QSqlQuery, every row read.
// Arguments: sales 0..2 product, client, salesperson with all data at the
// top node, 3..5 the same with one month under an inner type; payments 6
// by date and 7 by client at the top node, 8 and 9 with one month under
// an inner region. One statistics window is open at a time, as a user has
// it: every modal dialog's show and close walks the open windows. The
// counter "paired" is the median ratio of each window run to a baseline
// run made right after it.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "sales/ClientPayMomeyQueryFormUnit.h"
#include "sales/ClientSellQueryFormUnit.h"
#include "sales/SaleStatisticsUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

constexpr int kClients = 100000;
constexpr int kSales = 1000000;
constexpr int kProducts = 500;
constexpr int kPeople = 50;
constexpr int kMonths = 36;
const bench::RegionTree kRegions{200, 4};
// 120 product types, four below each, four levels.
constexpr int kTypes = 120;
constexpr int kFanOut = 4;
constexpr int kInnerNode = 2;  // on the first level
const char* const kMonthFrom = "2025-03-01";
const char* const kMonthTo = "2025-03-31";

db::Database* g_db = nullptr;
// Each case's statement, kept from the window that ran it at set-up.
TSqlCondition g_statements[10];
// The one statistics window open, as a user has it: case `g_openArg`'s.
std::unique_ptr<TSaleStatisticsForm> g_form;
int g_openArg = -1;

QString TypeId(int i) { return QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')); }

void Fill(QSqlDatabase c) {
    auto sql = [](QString text) {
        return text.replace(QLatin1String("$CLIENTS"), QString::number(kClients))
            .replace(QLatin1String("$SALES"), QString::number(kSales))
            .replace(QLatin1String("$REGIONS"), QString::number(kRegions.count))
            .replace(QLatin1String("$PRODUCTS"), QString::number(kProducts))
            .replace(QLatin1String("$PEOPLE"), QString::number(kPeople))
            .replace(QLatin1String("$MONTHS"), QString::number(kMonths))
            .replace(QLatin1String("$TYPES"), QString::number(kTypes));
    };
    QSqlQuery q(c);
    bench::RunOrAbort(q, QStringLiteral("BEGIN"));
    kRegions.Fill(c);
    const bench::RegionTree types{kTypes, kFanOut};
    types.FillTable(c,
                    QStringLiteral("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, "
                                   "ENDPRODUCT_TYPE_NAME, ORDER_ID) VALUES (?, ?, ?, ?)"),
                    &TypeId, QStringLiteral("类别%1"));
    bench::RunOrAbort(q, sql(QStringLiteral(
                             "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $CLIENTS) "
                             "SELECT printf('K%011d', i), printf('R%04d', 1 + i % $REGIONS), printf('%06d', i), "
                             "'客户' || i || '商行' FROM n")));
    // Product p is of type 1 + p % TYPES; sale i of product i % PRODUCTS.
    bench::RunOrAbort(
        q, sql(QStringLiteral(
               "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, STATUS, "
               "SELL_DATE, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_COST_PRICE, ENDPRODUCT_SELL_PRICE, "
               "ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, "
               "ENDPRODUCT_OWE_MONEY, SELL_EMPLOYEE_NAME) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $SALES) "
               "SELECT printf('%012d', i), printf('K%011d', 1 + i % $CLIENTS), "
               "printf('T%04d', 1 + (i % $PRODUCTS) % $TYPES), "
               "CASE WHEN i % 2 = 0 THEN '已审核' ELSE '未审核' END, "
               "date('2024-01-01', '+' || (i % $MONTHS) || ' months', '+' || (i % 28) || ' days'), "
               "'产品' || (i % $PRODUCTS), 1 + i % 3, (i % 50) * 0.5, (i % 50) * 0.8, (i % 50) * 0.8 * (1 + i % 3), "
               "0.1, (i % 50) * 0.8 * (1 + i % 3) - 0.1, (i % 7), (i % 50) * 0.8 * (1 + i % 3) - 0.1 - (i % 7), "
               "'员工' || (i % $PEOPLE) FROM n")));
    bench::RunOrAbort(
        q, QStringLiteral(
               "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, "
               "PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_EMPLOYEE_NAME, STATUS) SELECT 'P' || SELL_RECORD_ID, "
               "SELL_RECORD_ID, CLIENT_RECORD_ID, SELL_DATE, ENDPRODUCT_PAY_MONEY, SELL_EMPLOYEE_NAME, STATUS FROM "
               "QX_CLIENT_BUY_TABLE"));
    bench::RunOrAbort(q, QStringLiteral("COMMIT"));
    bench::RunOrAbort(q, QStringLiteral("ANALYZE"));
}

TSubject SubjectOf(int arg) { return arg < 6 ? TSubject::Sales : TSubject::Payments; }
TGrouping GroupingOf(int arg) { return static_cast<TGrouping>(arg < 6 ? arg % 3 : (arg - 6) % 2); }
bool Narrowed(int arg) { return arg < 6 ? arg >= 3 : arg >= 8; }

// The run whose timing starts when the next search is confirmed: the
// interval runs from the confirmed search, not from the dialog's opening.
benchmark::State* g_timedFromConfirm = nullptr;

// The same interval on a clock of its own, for the paired ratio.
QElapsedTimer g_sinceConfirm;

void StartTimingAtConfirm() {
    if (benchmark::State* state = std::exchange(g_timedFromConfirm, nullptr)) {
        g_sinceConfirm.start();
        state->ResumeTiming();
    }
}

// Answers the next search: all data, or the month (two date lines); the
// sort question that follows when `asksSort`.
void AnswerSearch(TSubject subject, bool month, bool asksSort) {
    bench::WhenModal<TQXFindForm>([subject, month, asksSort](TQXFindForm* find) {
        if (asksSort) bench::AnswerSort(0);
        if (!month) {
            StartTimingAtConfirm();
            return find->AllDataButton->click();
        }
        while (!find->Lines.isEmpty()) {
            find->ListBox1->item(0)->setSelected(true);
            find->ClearButtonClick();
        }
        const QString field = subject == TSubject::Sales ? QStringLiteral("销售日期") : QStringLiteral("付款日期");
        const std::pair<const char*, const char*> lines[] = {{"大于等于", kMonthFrom}, {"小于等于", kMonthTo}};
        for (const auto& [relation, date] : lines) {
            if (!find->Lines.isEmpty()) find->AndButton->setChecked(true);
            find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(field));
            find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QString::fromUtf8(relation)));
            find->DateEdit->setText(QLatin1String(date));
            find->DownButton->click();
        }
        StartTimingAtConfirm();
        find->SureButton->click();
    });
}

// A confirmed search; the sort asked where the window asks it.
void Search(TSaleStatisticsForm* form, int arg) {
    const TGrouping g = GroupingOf(arg);
    AnswerSearch(SubjectOf(arg), Narrowed(arg),
                 SaleStatistics::SearchAsksSort(SubjectOf(arg), g, form->Sums.OrderOf(g), form->Rights.Currency != 0));
    form->button_findClick();
    form->grab();
}

std::unique_ptr<TSaleStatisticsForm> OpenWindow(int arg);

// The window of case `arg`, the only one open: another case's window is
// closed first, so that no more windows are open than a user has.
TSaleStatisticsForm* WindowOf(int arg) {
    if (g_openArg != arg) {
        g_form.reset();
        g_openArg = -1;
        bench::Settle();
        g_form = OpenWindow(arg);
        g_openArg = arg;
    }
    return g_form.get();
}

void BM_Statistics(benchmark::State& state) {
    const int arg = int(state.range(0));
    TSaleStatisticsForm* form = WindowOf(arg);
    std::vector<double> paired;
    for (auto _ : state) {
        state.PauseTiming();
        g_timedFromConfirm = &state;
        Search(form, arg);
        // No search dialog came: the clock was never started again.
        if (std::exchange(g_timedFromConfirm, nullptr)) {
            state.ResumeTiming();
            state.SkipWithError("no search dialog");
            break;
        }
        const qint64 window = g_sinceConfirm.nsecsElapsed();
        // The baseline right after, off the clock: the two of a pair meet
        // the machine at the same speed.
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        bench::ReadEveryRow(g_db->Connection(), g_statements[arg]);
        paired.push_back(double(window) / double(std::max<qint64>(1, t.nsecsElapsed())));
        state.ResumeTiming();
    }
    state.counters["rows"] = form->Sums.QueryOf(GroupingOf(arg))->RecordCount();
    // The median ratio of the pairs, which the machine's swings move least.
    if (!paired.empty()) {
        std::sort(paired.begin(), paired.end());
        const size_t n = paired.size();
        state.counters["paired"] = n % 2 ? paired[n / 2] : (paired[n / 2 - 1] + paired[n / 2]) / 2;
    }
}

// The same GROUP BY with the same bound values, by hand.
void BM_Statistics_Baseline(benchmark::State& state) {
    const int arg = int(state.range(0));
    const TSqlCondition s = g_statements[arg];
    int rows = 0;
    for (auto _ : state) rows = bench::ReadEveryRow(g_db->Connection(), s);
    state.counters["rows"] = rows;
}

// Three repetitions of each, interleaved across cases (see main), and
// their mean.
BENCHMARK(BM_Statistics)->DenseRange(0, 9)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistics_Baseline)->DenseRange(0, 9)->Repetitions(3)->Unit(benchmark::kMillisecond);

// A window of the subject opened with its first search answered (all
// data, the first sort), showing the grouping (its sort answered), on the
// inner node when narrowed; then one search made, so that the statement
// the baseline runs is the window's.
std::unique_ptr<TSaleStatisticsForm> OpenWindow(int arg) {
    AnswerSearch(SubjectOf(arg), false, true);
    std::unique_ptr<TSaleStatisticsForm> f;
    if (SubjectOf(arg) == TSubject::Sales) f.reset(TForm::Create<TClientSellQueryForm>());
    else f.reset(TForm::Create<TClientPayMomeyQueryForm>());
    f->show();
    const int g = static_cast<int>(GroupingOf(arg));
    if (g > 0) {
        bench::AnswerSort(0);
        f->RadioButtons[g]->click();
    }
    if (Narrowed(arg)) {
        QTreeWidgetItem* top = f->QXTreeView->topLevelItem(0);
        top->setExpanded(true);
        // The inner node: the type on the first level, or the region on
        // the second.
        QTreeWidgetItem* node = top->child(kInnerNode - 1);
        if (SubjectOf(arg) == TSubject::Payments) {
            node = top->child(0);
            node->setExpanded(true);
            node = node->child(0);
        }
        f->QXTreeView->setCurrentItem(node);
    }
    Search(f.get(), arg);
    return f;
}

// The plan of a window's statement, one line per step, so a figure can be
// read against the indexes it used.
void PrintPlan(const TSqlCondition& statement) {
    QSqlQuery q(g_db->Connection());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.text);
    for (const QVariant& v : statement.params) q.addBindValue(v);
    q.exec();
    while (q.next()) std::printf("    plan: %s\n", qPrintable(q.value(3).toString()));
}

struct Fixture {
    bench::ProgramData data;
    ~Fixture() {
        g_form.reset();
        g_openArg = -1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The machine's speed drifts over a run of minutes; repetitions of all
    // cases interleaved spread its ups and downs over windows and baselines
    // alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
    const int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return bench::ProgramMain<Fixture>(
        count, args.data(),
        [](Fixture& f) {
            g_db = f.data.Db();
            Fill(g_db->Connection());
            bench::ListWindowContext();
            for (int arg = 0; arg < 10; ++arg) {
                TSaleStatisticsForm* w = WindowOf(arg);
                g_statements[arg] = w->Sums.LastStatement;
                std::printf("window %d: %d rows, node %s, %d values bound\n", arg,
                            int(w->Sums.QueryOf(GroupingOf(arg))->RecordCount()), qPrintable(w->Sums.Node),
                            int(g_statements[arg].params.size()));
                PrintPlan(g_statements[arg]);
            }
        },
        {{"BM_Statistics", bench::AtMost(1.2)}});
}
