// The client edit window on the largest configuration (every kind of
// column in a slot of its own, address, note and the money row) from its
// creation to its first painted frame, against a hand-built QFormLayout
// window with the same widget classes bound to the same query, shown and
// painted in this process. Then the layout engine alone: one pass over
// the same rows, as a share of the window's time. Last, the same window
// over 1,000 clients of a 100,000-client table, opened and stepped 999
// times forward and 999 back, each step painted with its region band,
// against QDataWidgetMapper over QSqlTableModel on the same rows with as
// many line edits at the same places.

#include "BenchSupport.h"
#include "RecordStepBench.h"

#include "app/AllSchemas.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientQueryUnit.h"
#include "clients/EditClientFormUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Every kind in a slot of its own: number 1, name 2, the other eighteen in
// 3 to 20 in the slot dialog's order, address, note and the money rows.
QList<ClientFields::TFieldRow> LargestRows() {
    // The result feeds both sides: the Fixture constructor stores these rows for the edit window,
    // and the baseline walks the same list to build its form.
    QList<ClientFields::TFieldRow> rows;
    // Slots 1 and 2 belong to the number and the name, so counting starts at 3. The counter moves
    // only in the last branch of the choice below, so a column with a fixed place leaves no gap:
    // the first other kind gets 3, the next 4.
    int slot = 3;
    for (const ClientFields::TFieldKind& k : ClientFields::FieldKinds()) {
        ClientFields::TFieldRow r;
        r.FieldName = k.Column;
        // The last two characters of the kind are cut off to make the caption.
        r.DisplayName = k.Kind.left(k.Kind.size() - 2);
        r.FieldType = k.FieldType;
        r.FindType = k.FindType;
        r.Order = k.Column == "CLIENT_ID"     ? 1
                  : k.Column == "CLIENT_NAME" ? 2
                  : k.Column == "CLIENT_ADD"  ? 21
                  : k.Column == "TEXT_NOTE"   ? 26
                                              : slot++;
        rows << r;
    }
    // Float rows are taken over from the defaults unchanged, with the order they already carry, so
    // they do not draw from the slot counter.
    for (const ClientFields::TFieldRow& d : ClientFields::DefaultRows())
        if (d.FieldType == "Float") rows << d;
    return rows;
}

// The state shared by the benchmarks. The owner is declared first and so destroyed last, after the
// query built on it. The row list is filled by its initializer, before the constructor body writes
// it to the database.
struct Fixture {
    QWidget owner;
    TQXQuery clients{&owner};
    db::UpdateSql update;
    db::DataSet fields;
    QList<ClientFields::TFieldRow> rows = LargestRows();

    // Needs the database to be registered under its name already. The field rows and the one
    // client are inserted before the two datasets are opened, so that both find their data.
    Fixture() {
        const QString name = QString::fromLatin1(kDatabaseName);
        for (const ClientFields::TFieldRow& r : rows)
            QXFun::ExecSql(name,
                           "INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                           "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                           {r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.Order});
        QXFun::ExecSql(name, "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, "
                             "TEXT_FIELD1, DATE_FIELD1, NUMBER_FIELD1, CLIENT_REAL_MONEY) VALUES ('1', 'K0001', "
                             "'上海东方贸易有限公司', '021-55512345', '批发商', '1980-05-01', 12, 15800)");
        owner.resize(1100, 700);
        // The edit windows are created over this window, so it is on screen before the first of
        // them is timed.
        owner.show();
        SetupQueryFromRunContext(&clients, true);
        SetClientStatements(&clients, &update);
        clients.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_ID"));
        clients.OpenQuery();
        // The field configuration is read back from the table in slot order and stays open, so no
        // iteration pays for running this query.
        fields.SetDatabaseName(name);
        fields.SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        fields.Open();
    }
};

// Borrowed from main, which sets it before the benchmarks run and keeps the object until they are
// done.
Fixture* g_fixture = nullptr;

using bench::Settle;

// The clock covers creating the form, handing it its datasets, showing it and painting it once.
void BM_EditClientWindow(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TEditClientForm> f(TForm::Create<TEditClientForm>(&g_fixture->owner));
        f->DataSet = &g_fixture->clients;
        f->FieldsQuery = &g_fixture->fields;
        f->Rights.Add = 1;
        f->show();
        // Grabbing renders the whole window into a pixmap at once, so the first frame is inside
        // the timed part without waiting for a paint event.
        f->grab();
        state.PauseTiming();
        // Destruction and the settling after it are kept off the clock, so that leftovers of one
        // window are not charged to the next.
        f.reset();
        Settle();
        state.ResumeTiming();
    }
}

// The same visible controls (captions, data-aware edits and button edits,
// buttons) in a form layout, bound to the same query.
void BM_EditClientWindow_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        // The window flag makes this a top-level window although it has a parent; without it the
        // widget would be embedded in the owner.
        auto w = std::make_unique<QWidget>(&g_fixture->owner, Qt::Window);
        auto* source = new TQXDataSource(w.get(), w.get());
        source->SetDataSet(&g_fixture->clients);
        auto* form = new QFormLayout;
        for (const ClientFields::TFieldRow& r : g_fixture->rows) {
            // Asks the same catalogue the slot layout uses which control suits the column, so that
            // the edit class matches. A column with no placement falls through to the plain edit.
            const SlotLayout::TFieldPlacement* p =
                SlotLayout::DispatchPlacement(ClientFields::Catalogue(), r.FieldName, r.FindType);
            QWidget* control = nullptr;
            if (p && p->Control.startsWith("QXDBComboEdit")) {
                auto* e = new TQXDBComboEdit(w.get());
                e->setDataSource(source);
                e->setDataField(r.FieldName);
                control = e;
            } else {
                auto* e = new TQXDBEdit(w.get());
                e->setDataSource(source);
                e->setDataField(r.FieldName);
                control = e;
            }
            // Rows follow the fixture's list, not the slot order; the form layout works out the
            // positions itself.
            form->addRow(new QLabel(r.DisplayName, w.get()), control);
        }
        auto* buttons = new QHBoxLayout;
        for (const char* caption : {"增加[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "客户区域", "首条",
                                    "前条", "下条", "末条", "关闭[F12]", "审核[F3]"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(caption), w.get()));
        // Constructed on the window, this layout becomes the window's own; the two inner layouts
        // have no parent until they are added to it.
        auto* all = new QVBoxLayout(w.get());
        all->addLayout(form);
        all->addLayout(buttons);
        w->show();
        w->grab();
        state.PauseTiming();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_LayoutEngine(benchmark::State& state) {
    for (auto _ : state) {
        // Turning the rows into placements is timed along with the layout pass. No database or
        // widget call is made in the loop itself.
        SlotLayout::TLayoutResult r = SlotLayout::LayOut(ClientFields::PlaceRows(g_fixture->rows));
        benchmark::DoNotOptimize(r);
    }
}

// ---- stepping through 1,000 of 100,000 clients -----------------------------------

constexpr int kClients = 100000;
// 100,000 clients over 100 regions give 1,000 in each, which is the length of the list stepped
// through.
constexpr int kRegions = 100;
// One less than the clients in a region: from record 1, 999 moves reach record 1,000, and 999 more
// lead back.
constexpr int kSteps = 999;  // each way
const char* const kListedRegion = "R7";

// Data for the stepping pair: the same 1,000 clients once as the application's query and once as a
// Qt table model, plus the control positions the baseline copies.
struct Navigation {
    TQXQuery clients{&g_fixture->owner};
    db::UpdateSql update;
    // Owned by the fixture's owner widget through its parent, so it is not deleted here.
    QSqlTableModel* model = nullptr;
    // Field and rectangle of every control the edit window shows.
    QList<std::pair<QString, QRect>> places;

    Navigation() {
        db::Database* d = db::Database::Find(QString::fromLatin1(kDatabaseName));
        QSqlDatabase c = d->Connection();
        {
            // One transaction for all inserts; committing 100,100 rows one by one would dominate
            // the setup. The block ends it before the list is queried.
            db::Transaction t(*d);
            QSqlQuery q(c);
            q.prepare("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
                      "VALUES (?, 'G001', ?, ?)");
            for (int r = 0; r < kRegions; ++r) {
                // Values are bound by position, and each exec starts the binding again at the
                // first placeholder, so the order of these calls must match the column list.
                q.addBindValue(QStringLiteral("R%1").arg(r));
                q.addBindValue(QStringLiteral("区域%1").arg(r));
                q.addBindValue(r + 1);
                q.exec();
            }
            q.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                      "CLIENT_PHONE, CLIENT_ADD, TEXT_FIELD1, DATE_FIELD1, NUMBER_FIELD1, CLIENT_REAL_MONEY) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < kClients; ++i) {
                q.addBindValue(QStringLiteral("N%1").arg(i, 8, 10, QChar('0')));
                // Clients are dealt out in turn: numbers 7, 107, 207 and so on up to 99,907 land
                // in R7.
                q.addBindValue(QStringLiteral("R%1").arg(i % kRegions));
                // Padding to eight digits makes text order equal number order: C00000107 sorts
                // before C00001007, which unpadded numbers would not guarantee.
                q.addBindValue(QStringLiteral("C%1").arg(i, 8, 10, QChar('0')));
                q.addBindValue(QStringLiteral("客户%1有限公司").arg(i));
                q.addBindValue(QStringLiteral("021-%1").arg(5550000 + i));
                q.addBindValue(QStringLiteral("上海市浦东新区世纪大道%1号").arg(i % 977));
                q.addBindValue(i % 2 ? QStringLiteral("批发") : QStringLiteral("零售"));
                q.addBindValue(QStringLiteral("1980-05-%1").arg(i % 28 + 1, 2, 10, QChar('0')));
                q.addBindValue(i % 100);
                q.addBindValue(i * 1.5);
                q.exec();
            }
            t.commit();
        }
        // Shared by the query and the table model, so that both sides list the same rows.
        const QString where = QStringLiteral("CLIENT_REGION_ID = '%1'").arg(QLatin1String(kListedRegion));
        SetupQueryFromRunContext(&clients, true);
        SetClientStatements(&clients, &update);
        clients.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE ") + where + " ORDER BY CLIENT_ID");
        clients.OpenQuery();
        // Visits the end of the list before any timing, then returns to the first record, where
        // each run starts and must finish.
        clients.Last();
        clients.First();
        model = new QSqlTableModel(&g_fixture->owner, c);
        model->setTable(QStringLiteral("QX_CLIENT_TABLE"));
        model->setFilter(where);
        // The sort wants a column index, which the model knows only after its table is set. It
        // matches the ORDER BY of the query above.
        model->setSort(model->record().indexOf(QStringLiteral("CLIENT_ID")), Qt::AscendingOrder);
        // A driver that cannot report the result size delivers rows in batches, so the loop after
        // this fetches the rest now instead of during the timed steps.
        model->select();
        while (model->canFetchMore()) model->fetchMore();
        // Where the edit window puts its controls, and their columns.
        TEditClientForm f(&g_fixture->owner);
        // This form is never shown: it is given its data and laid out directly, only to read the
        // resulting rectangles, and goes away with the constructor.
        f.DataSet = &clients;
        f.FieldsQuery = &g_fixture->fields;
        f.LayoutFields();
        QHash<QString, QString> fieldOf;
        for (const auto& list : {ClientFields::FieldControls(), ClientFields::MoneyControls()})
            for (const ClientFields::TControlSpec& control : list) fieldOf.insert(control.Name, control.Field);
        // Hidden controls are left out. A visible one found in neither control list is kept with
        // an empty field name.
        for (const SlotLayout::TControlPlace& p : f.Layout().Controls)
            if (p.Visible) places.append({fieldOf.value(p.Control), p.Rect});
    }
};

// Stays null until a stepping benchmark asks for it.
Navigation* g_navigation = nullptr;

// Built on first use, so a run filtered to the other benchmarks skips the 100,000 inserts, and a
// repeated run does not insert them twice. Both callers call it before their loop, off the clock.
Navigation& Nav() {
    if (!g_navigation) g_navigation = new Navigation;
    return *g_navigation;
}

void BM_StepThroughClients(benchmark::State& state) {
    Navigation& n = Nav();
    for (auto _ : state) {
        std::unique_ptr<TEditClientForm> f(TForm::Create<TEditClientForm>(&g_fixture->owner));
        f->DataSet = &n.clients;
        f->FieldsQuery = &g_fixture->fields;
        f->DefaultRegionId = QLatin1String(kListedRegion);
        f->Rights.Add = 1;
        f->show();
        f->grab();
        bench::StepButtons(f.get(), f->button1_next, f->button1_prior, kSteps);
        state.PauseTiming();
        // Record numbers start at 1 here. A button that missed or doubled a move would leave
        // another record current, and the time would not be for the intended 1,998 moves.
        if (n.clients.RecNo() != 1) state.SkipWithError("the steps did not come back to the first client");
        f.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_StepThroughClients_Baseline(benchmark::State& state) {
    Navigation& n = Nav();
    for (auto _ : state) {
        int row = 0;
        // The row index goes in as 0 and is checked afterwards. The returned window is held so
        // that it can be destroyed off the clock.
        std::unique_ptr<QWidget> w = bench::StepMappedEdits(&g_fixture->owner, n.model, n.places, QSize(807, 293), kSteps, row);
        state.PauseTiming();
        if (row != 0) state.SkipWithError("the steps did not come back to the first row");
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

// Fixed iteration counts keep both sides of a pair on equal work; they also become part of the
// reported benchmark name.
BENCHMARK(BM_EditClientWindow)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_EditClientWindow_Baseline)->Unit(benchmark::kMillisecond)->Iterations(40);
// Reported in microseconds, unlike the others, which main has to allow for when it compares the
// two.
BENCHMARK(BM_LayoutEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepThroughClients)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepThroughClients_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed; with
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left is a mistake and ends the run
    // before a database is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Declared before the fixture and so destroyed after it: the datasets are gone before their
    // database is.
    bench::TempDatabase database(QString::fromLatin1(kDatabaseName));
    RunContext.UserName = QStringLiteral("张三");
    RefreshToday();
    Fixture fixture;
    g_fixture = &fixture;
    bench::RatioReporter reporter;
    reporter.SetGoal("BM_EditClientWindow", bench::AtMost(1.5));
    reporter.SetGoal("BM_StepThroughClients", bench::AtMost(2.0));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // The slash matters: with a fixed count the name continues with one, while the baseline's
    // continues with an underscore, so the two cannot be confused.
    const double window = reporter.TimeOf("BM_EditClientWindow/");
    const double engine = reporter.TimeOf("BM_LayoutEngine");
    // Either time can be missing when a filter left its benchmark out. For example, 50 us against
    // a 20 ms window is 50 / 1000 / 20 * 100 = 0.25%.
    if (window > 0 && engine > 0) {
        // The reporter keeps each time in its benchmark's own unit.
        const double share = engine / 1000.0 / window * 100.0;
        std::printf("\nlayout engine, one pass over the largest configuration: %.2f us, %.4f%% of the window's %.2f ms\n",
                    engine, share, window);
        bench::PrintVerdict("engine share of the window time", share, bench::AtMost(1.0), "%");
    }
    // An iteration makes 999 moves each way, so its time is divided by 1,998: 3,996 ms would print
    // as 2.000 ms a move.
    const double steps = reporter.TimeOf("BM_StepThroughClients/");
    const double stepsBase = reporter.TimeOf("BM_StepThroughClients_Baseline");
    if (steps > 0 && stepsBase > 0)
        std::printf("\nstepping through 1,000 clients: %.3f ms a move (opening included) against %.3f ms\n",
                    steps / (2 * kSteps), stepsBase / (2 * kSteps));
    // Has to happen while the fixture is alive, because the query inside was built on the
    // fixture's owner. Deleting null is harmless if no stepping benchmark ran.
    delete g_navigation;
    benchmark::Shutdown();
    return 0;
}
