// The reminder list on a large fixture (100,000 clients, 300,000 reminders
// over three years: a third valid, a tenth without a client), against bare
// Qt in the same run:
// - the window through its launch to its first painted frame (node
//   "到期事务"), against a QTableView over QSqlQueryModel on the same
//   SELECT with the bound date;
// - "本月事务" selected in the open window to its repaint, against the same
//   month's SELECT in the bare view;
// - the window through the start-up opener (valid reminders due), against
//   the same SELECT with the status;
// - the main window's range question with its choice scripted, against the
//   same COUNT through QSqlQuery.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "care/CareServices.h"
#include "care/ClientAwakeFormUnit.h"
#include "core/DMUnit.h"
#include "core/ReminderPeriods.h"
#include "core/RunContext.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "shell/MainFormUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>

#include <memory>

namespace {

constexpr int kClients = 100000;
constexpr int kReminders = 300000;
const QDate kToday(2026, 6, 15);

db::Database* g_db = nullptr;
TLaunchTable g_launch;
TClientAwakeForm* g_form = nullptr;
TMainForm* g_main = nullptr;

void Fill(QSqlDatabase c) {
    // Each table in one statement: one transaction, numbers in their order
    // (year, then serial), dates spread over the number's year.
    QSqlQuery q(c);
    q.exec(QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT printf('K%011d', i), 'G001', printf('%06d', i), '客户' || i FROM n")
               .arg(kClients));
    const int perYear = kReminders / 3;
    q.exec(QStringLiteral("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, "
                          "AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME, CREATE_DATE) "
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT printf('%d%06d', 2025 + i / %2, i % %2 + 1), "
                          "CASE WHEN i % 10 = 0 THEN 'CLIENT_RECORD_ID' ELSE printf('K%011d', 1 + i % %3) END, "
                          "date(printf('%d-01-01', 2025 + i / %2), '+' || ((i * 7919) % 365) || ' days'), "
                          "'回访客户，确认第' || i || '号事务', '李四', "
                          "CASE WHEN i % 3 = 0 THEN '有效提醒' ELSE '作废提醒' END, '张三', '2025-01-01' FROM n")
               .arg(kReminders - 1)
               .arg(perYear)
               .arg(kClients));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"));
    q.next();
    std::printf("%d reminders\n", q.value(0).toInt());
}

// A window through the launch table, shown and painted.
std::unique_ptr<TClientAwakeForm> Painted(QWidget* w) {
    std::unique_ptr<TClientAwakeForm> owned(qobject_cast<TClientAwakeForm*>(w));
    if (!owned) std::abort();
    owned->show();
    owned->grab();
    return owned;
}

void BM_OpenAwakeForm(benchmark::State& state) {
    bench::MeasureListOpen(state, [] { return Painted(g_launch.Create(QStringLiteral("ClientAwakeForm"), nullptr)); });
}

void BM_OpenAwakeForm_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, ReminderPeriods::ListStatement({}, 0, kToday), g_db->Connection());
}

void BM_MonthNode(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_form->TreeView1->setCurrentItem(g_form->TreeView1->topLevelItem(1));
        state.ResumeTiming();
        g_form->TreeView1->setCurrentItem(g_form->TreeView1->topLevelItem(7));
        g_form->grab();
    }
    state.counters["rows"] = g_form->Query->RecordCount();
}

void BM_MonthNode_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const TSqlCondition statement = ReminderPeriods::ListStatement({}, 7, kToday);
    for (auto _ : state) {
        bench::RunBound(model, g_db->Connection(), statement);
        w->grab();
    }
}

const TSqlCondition kValidOnly{QStringLiteral("STATUS = '有效提醒'"), {}};

void BM_StartUpOpener(benchmark::State& state) {
    bench::MeasureListOpen(state, [] { return Painted(g_launch.AwakeStart()(nullptr, {kValidOnly.text, 0, true})); });
}

void BM_StartUpOpener_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, ReminderPeriods::ListStatement(kValidOnly, 0, kToday), g_db->Connection());
}

void AnswerRange(int option) {
    bench::WhenModal<TSelectItemQueryForm>([option](TSelectItemQueryForm* d) {
        d->findChildren<QRadioButton*>().at(option)->setChecked(true);
        d->Button_ok->click();
    });
}

void BM_AskAwakeRange(benchmark::State& state) {
    if (!g_main) {
        state.SkipWithError("no main window");
        return;
    }
    int node = -1;
    for (auto _ : state) {
        AnswerRange(0);
        node = g_main->AskAwakeRange();
    }
    state.counters["node"] = node;
}

void BM_AskAwakeRange_Baseline(benchmark::State& state) {
    const TSqlCondition count = ReminderPeriods::ValidCount(ReminderPeriods::Range(0, kToday));
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q(g_db->Connection());
        q.prepare(count.text);
        for (const QVariant& v : count.params) q.addBindValue(v);
        q.exec();
        q.next();
        n = q.value(0).toInt();
    }
    state.counters["valid"] = n;
}

BENCHMARK(BM_OpenAwakeForm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenAwakeForm_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MonthNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthNode_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpOpener)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpOpener_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AskAwakeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AskAwakeRange_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    // The program's data module: the main window's question counts through it.
    bench::ProgramData data;
    std::unique_ptr<TClientAwakeForm> form;
    std::unique_ptr<TMainForm> main;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(
        argc, argv,
        [](Fixture& f) {
            g_db = f.data.Db();
            Fill(g_db->Connection());
            bench::ListWindowContext();
            SetClock([] { return QDateTime(kToday, QTime(9, 30)); });
            RefreshToday();
            QSqlQuery grant(g_db->Connection());
            grant.exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                       "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 7, "
                       "'是', '是', '是', '是', '是', '是', '是')");
            RegisterCareWindows(g_launch);
            f.form.reset(TForm::Create<TClientAwakeForm>());
            f.form->show();
            g_form = f.form.get();
            f.main.reset(TForm::Create<TMainForm>(g_launch));
            f.main->LoadRunContext();
            g_main = f.main.get();
            std::printf("%d reminders due in the window\n", static_cast<int>(g_form->Query->RecordCount()));
        },
        {{"BM_OpenAwakeForm", bench::AtMost(1.5)},
         {"BM_MonthNode", bench::AtMost(1.5)},
         {"BM_StartUpOpener", bench::AtMost(1.5)},
         {"BM_AskAwakeRange", bench::AtMost(1.2)}});
}
