// The birthday search on 100,000 clients, three quarters of them with a
// birthday spread over the year, against bare Qt in the same run:
// - the search of 7 days over all clients into the list (the found
//   clients copied as rows of the list only), against a QSqlQueryModel on
//   a hand-written SELECT of the same clients (the bound month-days), all
//   rows fetched;
// - the same under a second-level region, against the same SELECT with
//   the region's id;
// - the start-up count of today's birthdays, against the same COUNT
//   through QSqlQuery;
// - in the birthday window: the day dialog's search (7 days, top node)
//   from "开始查找" to the list's first painted frame, and the search of a
//   second-level region selected in the tree, each against a bare
//   QTableView over a QSqlQueryModel on the same hand-written SELECT, all
//   rows fetched, to its first painted frame.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "clients/ClientBirthdayQueryFormUnit.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/FindBirthdayFormUnit.h"
#include "core/BirthdayUnit.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QAction>
#include <QMainWindow>
#include <QPushButton>

#include <memory>

namespace {

constexpr int kClients = 100000;
const QDate kToday(2026, 6, 15);
const QString kField = QStringLiteral("DATE_FIELD1");

db::Database* g_db = nullptr;
TQXQuery* g_list = nullptr;
TSqlCondition g_region;
TClientBirthdayQueryForm* g_window = nullptr;
QTreeWidgetItem* g_regionNode = nullptr;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    // Regions: G101..G110 below the top node, each with two below it; the
    // clients spread over the second level.
    q.exec(QStringLiteral("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                          "SELECT printf('G1%02d', i), 'G001', '区域' || i, i FROM n "
                          "UNION ALL SELECT printf('G2%02d', i), printf('G1%02d', (i + 1) / 2), '分区' || i, i FROM "
                          "(WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE i < 20) SELECT i FROM m)"));
    q.exec(QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                          "DATE_FIELD1) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(kClients) +
           QStringLiteral(") SELECT printf('K%011d', i), printf('G2%02d', 1 + i % 20), printf('%06d', i), '客户' || i, "
                          "CASE WHEN i % 4 = 0 THEN NULL ELSE date('1980-01-01', '+' || ((i * 7919) % 365) || ' days', "
                          "'+' || (i % 30) || ' years') END FROM n"));
    q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DATE_FIELD1) FROM QX_CLIENT_TABLE"));
    q.next();
    std::printf("%d clients, %d with a birthday\n", q.value(0).toInt(), q.value(1).toInt());
    q.exec(QStringLiteral("INSERT OR REPLACE INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE) "
                          "VALUES ('DATE_FIELD1', '生日', 'Date')"));
}

// The hand-written SELECT of the search: the clients of the month-days.
TSqlCondition BareSelect(const TSqlCondition& region) {
    TSqlCondition s;
    const QStringList days = BirthdayMonthDays(kToday, RunContext.BirthdayDayCount);
    QString marks;
    for (const QString& d : days) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        s.params << d;
    }
    s.text = QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE substr(DATE_FIELD1, 6, 5) IN (") + marks +
             QLatin1Char(')');
    if (!region.empty()) {
        s.text += QStringLiteral(" AND (") + region.text + QLatin1Char(')');
        s.params += region.params;
    }
    s.text += QStringLiteral(" ORDER BY CLIENT_ID");
    return s;
}

void MeasureSearch(benchmark::State& state, const TSqlCondition& region) {
    int rows = 0;
    for (auto _ : state) rows = FillBirthdayList(*g_list, kField, region);
    state.counters["rows"] = rows;
}

void MeasureBare(benchmark::State& state, const TSqlCondition& region) {
    const TSqlCondition statement = BareSelect(region);
    int rows = 0;
    for (auto _ : state) {
        QSqlQueryModel model;
        bench::RunBound(&model, g_db->Connection(), statement);
        while (model.canFetchMore()) model.fetchMore();
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_Search(benchmark::State& state) { MeasureSearch(state, {}); }
void BM_Search_Baseline(benchmark::State& state) { MeasureBare(state, {}); }
void BM_RegionSearch(benchmark::State& state) { MeasureSearch(state, g_region); }
void BM_RegionSearch_Baseline(benchmark::State& state) { MeasureBare(state, g_region); }

void BM_StartUpCount(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) n = CountBirthdays(*g_db, CheckedBirthdayField(*g_db, kField), kToday, 0);
    state.counters["today"] = n;
}

void BM_StartUpCount_Baseline(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q(g_db->Connection());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE substr(DATE_FIELD1, 6, 5) = ?"));
        q.addBindValue(kToday.toString(QStringLiteral("MM-dd")));
        q.exec();
        q.next();
        n = q.value(0).toInt();
    }
    state.counters["today"] = n;
}

// The window's search to its first painted frame: the day dialog
// answered with the current count, or the region selected again.
void BM_WindowSearch(benchmark::State& state) {
    g_window->QXTreeView->setCurrentItem(g_window->QXTreeView->topLevelItem(0));
    int rows = 0;
    for (auto _ : state) {
        bench::WhenModal<TFindBirthdayForm>([](TFindBirthdayForm* d) {
            d->QXEdit1->setText(QStringLiteral("7"));
            d->Button_ok->click();
        });
        g_window->button_find->trigger();
        g_window->grab();
        rows = g_window->Query->RecordCount();
    }
    state.counters["rows"] = rows;
}

void BM_WindowRegionSearch(benchmark::State& state) {
    g_window->QXTreeView->setCurrentItem(g_regionNode);
    int rows = 0;
    for (auto _ : state) {
        g_window->QXTreeViewChange(g_regionNode);
        g_window->grab();
        rows = g_window->Query->RecordCount();
    }
    state.counters["rows"] = rows;
}

void MeasureBareWindow(benchmark::State& state, const TSqlCondition& region) {
    const TSqlCondition statement = BareSelect(region);
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    int rows = 0;
    for (auto _ : state) {
        bench::RunBound(model, g_db->Connection(), statement);
        while (model->canFetchMore()) model->fetchMore();
        w->grab();
        rows = model->rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_WindowSearch_Baseline(benchmark::State& state) { MeasureBareWindow(state, {}); }
void BM_WindowRegionSearch_Baseline(benchmark::State& state) { MeasureBareWindow(state, g_region); }

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionSearch_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpCount_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearch_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRegionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRegionSearch_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    bench::ProgramData data;
    QWidget window;
    std::unique_ptr<TQXQuery> list;
    std::unique_ptr<TClientBirthdayQueryForm> birthdays;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(
        argc, argv,
        [](Fixture& f) {
            g_db = f.data.Db();
            // The client list's default columns, then the birthday.
            ClientFields::SeedDefaultRows(g_db->DatabaseName());
            Fill(g_db->Connection());
            bench::ListWindowContext();
            SetClock([] { return QDateTime(kToday, QTime(9, 30)); });
            RunContext.BirthdayDayCount = 7;
            f.list = std::make_unique<TQXQuery>(&f.window);
            f.list->SetTableName(QStringLiteral("QX_CLIENT_TABLE"));
            f.list->SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'CLIENT_ID'"));
            f.list->OpenQuery();
            g_list = f.list.get();
            // A second-level region, as the tree's selection gives it.
            g_region = QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::Region, QStringLiteral("G206"), QString());

            // The window opened, its first dialog closed, and activated;
            // the search's closing prompt is answered away.
            SetSetting(QString::fromUtf8(kBirthdayFieldKey), kField);
            QXFun::SetMessagePresenter(std::make_unique<bench::AnswerYes>());
            bench::WhenModal<TFindBirthdayForm>([](TFindBirthdayForm* d) { d->Button_Close->click(); });
            f.birthdays.reset(TForm::Create<TClientBirthdayQueryForm>());
            g_window = f.birthdays.get();
            g_window->show();
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(g_window, &activate);
            for (QTreeWidgetItemIterator it(g_window->QXTreeView); *it; ++it)
                if (g_window->QXTreeView->GetNodeId(*it) == u"G103") (*it)->setExpanded(true);
            for (QTreeWidgetItemIterator it(g_window->QXTreeView); *it; ++it)
                if (g_window->QXTreeView->GetNodeId(*it) == u"G206") g_regionNode = *it;
            if (!g_regionNode) std::abort();
        },
        {{"BM_Search", bench::AtMost(1.5)},
         {"BM_RegionSearch", bench::AtMost(1.5)},
         {"BM_StartUpCount", bench::AtMost(1.2)},
         {"BM_WindowSearch", bench::AtMost(1.5)},
         {"BM_WindowRegionSearch", bench::AtMost(1.5)}});
}
