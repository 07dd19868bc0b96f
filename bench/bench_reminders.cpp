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

#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClients = 100000;
constexpr int kReminders = 300000;
const QDate kToday(2026, 6, 15);

bench::TempDatabase* g_db = nullptr;
TLaunchTable g_launch;
TClientAwakeForm* g_form = nullptr;
TMainForm* g_main = nullptr;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    // A cache that holds the indexes keeps the one transaction's log small.
    q.exec("PRAGMA cache_size = -262144");
    q.exec("BEGIN");
    QSqlQuery client(c);
    client.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
                   "(?, 'G001', ?, ?)");
    for (int i = 1; i <= kClients; ++i) {
        client.addBindValue(QStringLiteral("K%1").arg(i, 11, 10, QLatin1Char('0')));
        client.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        client.addBindValue(QStringLiteral("客户%1").arg(i));
        client.exec();
    }
    QSqlQuery awake(c);
    awake.prepare("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, "
                  "AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, '李四', ?, '张三', "
                  "'2025-01-01')");
    // Numbers in their order (year, then serial) and dates spread over the
    // number's year, as a program numbering them would leave them.
    const int perYear = kReminders / 3;
    for (int i = 0; i < kReminders; ++i) {
        const int year = 2025 + i / perYear;
        const QDate first(year, 1, 1);
        awake.addBindValue(QStringLiteral("%1%2").arg(year).arg(i % perYear + 1, 6, 10, QLatin1Char('0')));
        awake.addBindValue(i % 10 == 0 ? QStringLiteral("CLIENT_RECORD_ID")
                                       : QStringLiteral("K%1").arg(1 + i % kClients, 11, 10, QLatin1Char('0')));
        awake.addBindValue(first.addDays((i * 7919) % first.daysInYear()).toString(Qt::ISODate));
        awake.addBindValue(QStringLiteral("回访客户，确认第%1号事务").arg(i));
        awake.addBindValue(i % 3 == 0 ? QStringLiteral("有效提醒") : QStringLiteral("作废提醒"));
        awake.exec();
    }
    q.exec("COMMIT");
}

// The bare view on `statement`, to its first painted frame.
std::unique_ptr<QMainWindow> BareView(const TSqlCondition& statement) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    QSqlQuery q(g_db->Db().Connection());
    q.prepare(statement.text);
    for (const QVariant& v : statement.params) q.addBindValue(v);
    q.exec();
    model->setQuery(std::move(q));
    w->show();
    w->grab();
    return w;
}

// Each iteration: the window `open` makes, to its first painted frame; it
// is freed outside the timing.
template <class Open>
void EachOpening(benchmark::State& state, Open open) {
    for (auto _ : state) {
        auto w = open();
        state.PauseTiming();
        w.reset();
        bench::Settle();
        state.ResumeTiming();
    }
}

// A window through the launch table, shown and painted.
std::unique_ptr<QWidget> Painted(QWidget* w) {
    std::unique_ptr<QWidget> owned(w);
    owned->show();
    owned->grab();
    return owned;
}

void BM_OpenAwakeForm(benchmark::State& state) {
    EachOpening(state, [] { return Painted(g_launch.Create(QStringLiteral("ClientAwakeForm"), nullptr)); });
}

void BM_OpenAwakeForm_Baseline(benchmark::State& state) {
    EachOpening(state, [] { return BareView(ReminderPeriods::ListStatement({}, 0, kToday)); });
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
        QSqlQuery q(g_db->Db().Connection());
        q.prepare(statement.text);
        for (const QVariant& v : statement.params) q.addBindValue(v);
        q.exec();
        model->setQuery(std::move(q));
        w->grab();
    }
}

const TSqlCondition kValidOnly{QStringLiteral("STATUS = '有效提醒'"), {}};

void BM_StartUpOpener(benchmark::State& state) {
    EachOpening(state, [] { return Painted(g_launch.AwakeStart()(nullptr, {kValidOnly.text, 0, true})); });
}

void BM_StartUpOpener_Baseline(benchmark::State& state) {
    EachOpening(state, [] { return BareView(ReminderPeriods::ListStatement(kValidOnly, 0, kToday)); });
}

void AnswerRange(int option) {
    bench::WhenModal<TSelectItemQueryForm>([option](TSelectItemQueryForm* d) {
        d->findChildren<QRadioButton*>().at(option)->setChecked(true);
        d->Button_ok->click();
    });
}

void BM_AskAwakeRange(benchmark::State& state) {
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
        QSqlQuery q(g_db->Db().Connection());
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
    QTemporaryDir runtime;
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientAwakeForm> form;
    std::unique_ptr<TMainForm> main;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            qputenv("XDG_RUNTIME_DIR", f->runtime.path().toUtf8());
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            Fill(g_db->Db().Connection());
            bench::ListWindowContext();
            SetClock([] { return QDateTime(kToday, QTime(9, 30)); });
            RefreshToday();
            QSqlQuery grant(g_db->Db().Connection());
            grant.exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                       "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 7, "
                       "'是', '是', '是', '是', '是', '是', '是')");
            RegisterCareWindows(g_launch);
            f->form.reset(TForm::Create<TClientAwakeForm>());
            f->form->show();
            g_form = f->form.get();
            f->main.reset(TForm::Create<TMainForm>(g_launch));
            f->main->LoadRunContext();
            g_main = f->main.get();
            std::printf("%d reminders due in the window\n", static_cast<int>(g_form->Query->RecordCount()));
            return f;
        },
        {{"BM_OpenAwakeForm", bench::AtMost(1.5)},
         {"BM_MonthNode", bench::AtMost(1.5)},
         {"BM_StartUpOpener", bench::AtMost(1.5)},
         {"BM_AskAwakeRange", bench::AtMost(1.2)}});
}
