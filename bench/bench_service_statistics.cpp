// The service-record statistics and one client's records on a large
// fixture (1,000,000 records of 100,000 clients in 200 regions of four
// levels; the seed rows and four number columns configured; the first
// client holds 2,000 records), against bare Qt in the same run:
// - the statistics of all data at the top node, from the confirmed search
//   (order by client number) to the first painted frame with its footer,
//   against the same GROUP BY with its values bound run by hand through
//   QSqlQuery, every row read;
// - the same under a second-level region (two taken in turn);
// - the first client's records in their window from its creation to its
//   first painted frame, against a QMainWindow with a QTableView over
//   QSqlQueryModel on the same SELECT and ORDER BY.
// Once per kind, each on its own database.

#include "BenchSupport.h"
#include "ListWindowBench.h"
#include "ServiceFixture.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "service/ClientDemandQueryFormUnit.h"
#include "service/ClientTruckQueryFormUnit.h"
#include "service/SelectClientDemandFormUnit.h"
#include "service/SelectClientTruckFormUnit.h"
#include "service/ServiceListUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const bench::TServiceFixtureSize kSize{1000000, 100000, 200, 2000};

bench::TempDatabase* g_db = nullptr;
const TRecordKindProfile* g_kind = &FirstKindProfile();
TServiceStatisticsForm* g_stats = nullptr;
QTreeWidgetItem* g_top = nullptr;
// Two second-level regions, taken in turn so that each selection rebuilds.
QTreeWidgetItem* g_regions[2] = {};

// The search answered with all data, the order question with the client
// number (its first option, preset).
void AnswerSearchAndOrder() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
    bench::AnswerSort(0);
}

// The statement the window runs for a region, as by hand.
TSqlCondition Statement(const QString& regionId) {
    const ServiceList::TStatistics& s = g_stats->Statistics();
    return ConfiguredList::ListStatement(ServiceList::StatisticsSource(*g_kind, s.SumList), {},
                                         ServiceList::RegionFilter(regionId),
                                         ServiceList::StatisticsGrouping() +
                                             ServiceList::StatisticsOrder(*g_kind, 1));
}

// Runs it through QSqlQuery, every value of every row read.
int RunByHand(const TSqlCondition& s) {
    QSqlQuery q(g_db->Db().Connection());
    q.setForwardOnly(true);
    q.prepare(s.text);
    for (const QVariant& v : s.params) q.addBindValue(v);
    q.exec();
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

void BM_StatisticsTop(benchmark::State& state) {
    g_stats->QXTreeView->setCurrentItem(g_top);
    for (auto _ : state) {
        AnswerSearchAndOrder();
        g_stats->button_findClick();
        g_stats->grab();
    }
    state.counters["rows"] = g_stats->Query->RecordCount();
}

void BM_StatisticsTop_Baseline(benchmark::State& state) {
    const TSqlCondition s = Statement(QStringLiteral("G001"));
    int rows = 0;
    for (auto _ : state) rows = RunByHand(s);
    state.counters["rows"] = rows;
}

void BM_StatisticsRegion(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        g_stats->QXTreeView->setCurrentItem(g_regions[i++ % 2]);
        g_stats->grab();
    }
    state.counters["rows"] = g_stats->Query->RecordCount();
}

void BM_StatisticsRegion_Baseline(benchmark::State& state) {
    const TSqlCondition s[2] = {Statement(g_stats->QXTreeView->GetNodeId(g_regions[0])),
                                Statement(g_stats->QXTreeView->GetNodeId(g_regions[1]))};
    int i = 0, rows = 0;
    for (auto _ : state) rows = RunByHand(s[i++ % 2]);
    state.counters["rows"] = rows;
}

// The four number columns are offered for sorting: the question is
// answered with the first.
std::unique_ptr<TOneClientRecordsForm> OpenClientRecords() {
    bench::AnswerSort(0);
    std::unique_ptr<TOneClientRecordsForm> f;
    if (g_kind->Kind == TServiceKind::Second) f.reset(TForm::Create<TSelectClientTruckForm>());
    else f.reset(TForm::Create<TSelectClientDemandForm>());
    f->ClientRecordId = bench::ServiceClientId(1);
    f->ClientRegionId = bench::RegionTree::Id(2);
    f->ClientId = QStringLiteral("000001");
    f->ClientName = QStringLiteral("王氏商行1");
    f->show();
    f->grab();
    return f;
}

void BM_ClientRecords(benchmark::State& state) { bench::MeasureListOpen(state, OpenClientRecords); }

void BM_ClientRecords_Baseline(benchmark::State& state) {
    const TRecordKindProfile& kind = *g_kind;
    std::unique_ptr<TOneClientRecordsForm> probe = OpenClientRecords();
    const TSqlCondition s = ServiceList::ClientRecordsStatement(
        kind, ServiceList::DescribedColumns(probe->Columns().Descriptions), bench::ServiceClientId(1), probe->SortText(),
        kind.SideMomentGap);
    probe.reset();
    bench::MeasureBareListOpen(state, s, g_db->Db().Connection());
}

BENCHMARK(BM_StatisticsTop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatisticsTop_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatisticsRegion)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatisticsRegion_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClientRecords)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ClientRecords_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TServiceStatisticsForm> stats;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::MainRounds<QApplication>(
        argc, argv, bench::kServiceRounds,
        [](int round) {
            g_kind = &bench::ServiceRoundKind(round);
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            RecordKind::SeedFieldTable(*g_kind);
            bench::FillServiceRecords(g_db->Db().Connection(), kSize, *g_kind);
            bench::ListWindowContext();
            RunContext.IsAdministrator = true;
            AnswerSearchAndOrder();
            if (g_kind->Kind == TServiceKind::Second) f->stats.reset(TForm::Create<TClientTruckQueryForm>());
            else f->stats.reset(TForm::Create<TClientDemandQueryForm>());
            g_stats = f->stats.get();
            g_stats->show();
            g_stats->grab();
            g_top = g_stats->QXTreeView->topLevelItem(0);
            g_top->setExpanded(true);
            for (int k = 0; k < 2; ++k) {
                g_top->child(k)->setExpanded(true);
                g_regions[k] = g_top->child(k)->child(0);
            }
            std::printf("statistics: %d clients, sums %s\n", static_cast<int>(g_stats->Query->RecordCount()),
                        qPrintable(g_stats->Statistics().SumList));
            return f;
        },
        {{"BM_StatisticsTop", bench::AtMost(1.2)},
         {"BM_StatisticsRegion", bench::AtMost(1.2)},
         {"BM_ClientRecords", bench::AtMost(1.5)}});
}
