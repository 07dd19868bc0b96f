// The service-record list window on a large fixture (100,000 records of
// 20,000 clients in 200 regions of four levels; the seed rows of the field
// table and four number columns offered for sorting), against bare Qt in
// the same run:
// - the window from its creation (the search answered "全部数据", the sort
//   chosen) to its first painted frame with its footer, against a
//   QMainWindow with a QTableView over QSqlQueryModel on the same SELECT
//   and ORDER BY;
// - a second-level region selected to the repaint, against the same
//   statement with the region's filter run in the bare view.
// Once per kind, each on its own database.

#include "BenchSupport.h"
#include "ListWindowBench.h"
#include "ServiceFixture.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "service/ClientDemandFormUnit.h"
#include "service/ClientTruckFormUnit.h"
#include "service/ServiceListUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

bench::TempDatabase* g_db = nullptr;
const TRecordKindProfile* g_kind = &FirstKindProfile();
QString g_sortText;

// The kind's window as the main window opens it: the search answered with
// all data, the sort question with its first key.
std::unique_ptr<TServiceRecordListForm> OpenList() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
    bench::AnswerSort(0);
    std::unique_ptr<TServiceRecordListForm> f;
    if (g_kind->Kind == TServiceKind::Second) f.reset(TForm::Create<TClientTruckForm>());
    else f.reset(TForm::Create<TClientDemandForm>());
    f->show();
    f->grab();
    return f;
}

TSqlCondition Statement(const QString& regionId) {
    return ConfiguredList::ListStatement(ServiceList::ListSource(*g_kind), {},
                                         ServiceList::RegionFilter(regionId), g_sortText);
}

void RunBare(QSqlQueryModel* model, const TSqlCondition& s) { bench::RunBound(model, g_db->Db().Connection(), s); }

void BM_OpenList(benchmark::State& state) { bench::MeasureListOpen(state, OpenList); }

void BM_OpenList_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, Statement(QStringLiteral("G001")), g_db->Db().Connection());
}

TServiceRecordListForm* g_form = nullptr;
// Two second-level regions, taken in turn so that each selection rebuilds.
QTreeWidgetItem* g_regions[2] = {};

void BM_SelectRegion(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        g_form->QXTreeView->setCurrentItem(g_regions[i++ % 2]);
        g_form->grab();
    }
    state.counters["rows"] = g_form->Query->RecordCount();
}

void BM_SelectRegion_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const TSqlCondition s[2] = {Statement(g_form->QXTreeView->GetNodeId(g_regions[0])),
                                Statement(g_form->QXTreeView->GetNodeId(g_regions[1]))};
    int i = 0;
    for (auto _ : state) {
        RunBare(model, s[i++ % 2]);
        w->grab();
    }
    state.counters["rows"] = model->rowCount();
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRegion_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TServiceRecordListForm> form;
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
            bench::FillServiceRecords(g_db->Db().Connection(), {}, *g_kind);
            bench::ListWindowContext();
            RunContext.IsAdministrator = true;
            // The first opening seeds the field table and gives the order
            // the baselines run.
            f->form = OpenList();
            g_form = f->form.get();
            g_sortText = g_form->SortText();
            QTreeWidgetItem* top = g_form->QXTreeView->topLevelItem(0);
            top->setExpanded(true);
            for (int k = 0; k < 2; ++k) {
                top->child(k)->setExpanded(true);
                g_regions[k] = top->child(k)->child(0);
            }
            std::printf("order%s, %d rows in the window\n", qPrintable(g_sortText),
                        static_cast<int>(g_form->Query->RecordCount()));
            return f;
        },
        {{"BM_OpenList", bench::AtMost(1.5)}, {"BM_SelectRegion", bench::AtMost(1.5)}});
}
