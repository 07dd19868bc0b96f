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

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "service/ClientDemandFormUnit.h"
#include "service/ServiceListUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRecords = 100000;
constexpr int kClients = 20000;
// Region i hangs below (i - 1) / 4: four levels for 200.
const bench::RegionTree kRegions{200, 4};
const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
const char* const kFeedback[] = {"满意", "一般", "需要回访", "已解决", "待处理"};

bench::TempDatabase* g_db = nullptr;
QString g_sortText;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    kRegions.Fill(c);
    QSqlQuery client(c);
    client.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                   "CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= kClients; ++i) {
        client.addBindValue(QStringLiteral("K%1").arg(i, 11, 10, QLatin1Char('0')));
        client.addBindValue(bench::RegionTree::Id(1 + i % kRegions.count));
        client.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        client.addBindValue(QString::fromUtf8(kSurnames[i % 8]) + QStringLiteral("氏商行%1").arg(i));
        client.addBindValue(QString::fromUtf8(kSurnames[(i / 8) % 8]) + QStringLiteral("经理"));
        client.addBindValue(QStringLiteral("0571 8%1").arg(i, 7, 10, QLatin1Char('0')));
        client.addBindValue(QStringLiteral("浙江省杭州市文一路%1号").arg(i % 500));
        client.exec();
    }
    QSqlQuery record(c);
    record.prepare("INSERT INTO QX_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                   "DEMAND_TIME, TRANSACT_DATE, TRANSACT_TIME, DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD2, "
                   "DEMAND_NUMBER_FIELD1, DEMAND_NUMBER_FIELD2, DEMAND_NUMBER_FIELD3, DEMAND_NUMBER_FIELD4, STATUS, "
                   "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, '09:30', ?, '10:00', ?, ?, ?, ?, ?, ?, ?, '张三', "
                   "'2026-10-01')");
    for (int i = 1; i <= kRecords; ++i) {
        const QString date = QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10,
                                                                                                    QLatin1Char('0'));
        record.addBindValue(QStringLiteral("S%1").arg(i, 12, 10, QLatin1Char('0')));
        record.addBindValue(QStringLiteral("K%1").arg(1 + i % kClients, 11, 10, QLatin1Char('0')));
        record.addBindValue(QStringLiteral("2026%1").arg(i, 6, 10, QLatin1Char('0')));
        record.addBindValue(date);
        record.addBindValue(date);
        record.addBindValue(QString::fromUtf8(kFeedback[i % 5]));
        record.addBindValue(QString::fromUtf8(kFeedback[(i / 5) % 5]));
        for (int n = 1; n <= 4; ++n) record.addBindValue((i * (7 + n)) % 1000 / 10.0);
        record.addBindValue(i % 3 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        record.exec();
    }
    QSqlQuery field(c);
    field.prepare("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                  "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                  "VALUES (?, ?, 'Float', 0, 10, 'T', '是', ?)");
    for (int n = 1; n <= 4; ++n) {
        field.addBindValue(QStringLiteral("DEMAND_NUMBER_FIELD%1").arg(n));
        field.addBindValue(QStringLiteral("费用%1").arg(n));
        field.addBindValue(5 + n);
        field.exec();
    }
    q.exec("COMMIT");
}

// The window as the main window opens it: the search answered with all
// data, the sort question with its first key.
std::unique_ptr<TClientDemandForm> OpenList() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
    bench::AnswerSort(0);
    std::unique_ptr<TClientDemandForm> f(TForm::Create<TClientDemandForm>());
    f->show();
    f->grab();
    return f;
}

TSqlCondition Statement(const QString& regionId) {
    return ConfiguredList::ListStatement(ServiceList::ListSource(FirstKindProfile()), {},
                                         ServiceList::RegionFilter(regionId), g_sortText);
}

void RunBare(QSqlQueryModel* model, const TSqlCondition& s) { bench::RunBound(model, g_db->Db().Connection(), s); }

void BM_OpenClientDemandForm(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        auto f = OpenList();
        state.PauseTiming();
        rows = f->Query->RecordCount();
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_OpenClientDemandForm_Baseline(benchmark::State& state) {
    int rows = 0;
    const TSqlCondition s = Statement(QStringLiteral("G001"));
    for (auto _ : state) {
        QSqlQueryModel* model = nullptr;
        auto w = bench::BareListWindow(model);
        RunBare(model, s);
        w->show();
        w->grab();
        state.PauseTiming();
        rows = model->rowCount();
        w.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

TClientDemandForm* g_form = nullptr;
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

BENCHMARK(BM_OpenClientDemandForm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenClientDemandForm_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRegion_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientDemandForm> form;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            RecordKind::SeedFieldTable(FirstKindProfile());
            Fill(g_db->Db().Connection());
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
        {{"BM_OpenClientDemandForm", bench::AtMost(1.5)}, {"BM_SelectRegion", bench::AtMost(1.5)}});
}
