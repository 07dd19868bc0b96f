// The configurable grid over a 100,000-row, 40-column table against a plain
// QTableView over QSqlQueryModel on the same table, both in this process:
// the time from opening the query to the first painted frame, and the heap
// held after scrolling to the end and back. Goals: first frame within 1.5x,
// heap within 2x. Ratios and verdicts are printed at the end.

#include "BenchSupport.h"

#include "core/QXQueryUnit.h"
#include "app/AllSchemas.h"
#include "framework/QXNDBGridUnit.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kTextColumns = 19;
constexpr int kMoneyColumns = 20;
const char* const kSql = "SELECT * FROM BIG_TABLE ORDER BY ID";

bench::TempDatabase* g_db = nullptr;

TFieldsDataArray Descriptions() {
    TFieldsDataArray a(1 + kTextColumns + kMoneyColumns);
    a[0].FieldName = QStringLiteral("ID");
    a[0].DisplayName = QStringLiteral("编号");
    a[0].FooterKind = QStringLiteral("@Count");
    for (int i = 1; i <= kTextColumns; ++i) {
        a[i].FieldName = QStringLiteral("T%1").arg(i);
        a[i].DisplayName = QStringLiteral("名称%1").arg(i);
        a[i].FieldKind = QStringLiteral("C");
    }
    for (int i = 1; i <= kMoneyColumns; ++i) {
        TFieldsData& d = a[kTextColumns + i];
        d.FieldName = QStringLiteral("M%1").arg(i);
        d.DisplayName = QStringLiteral("金额%1").arg(i);
        d.FieldKind = QStringLiteral("N");
        d.IsMoney = i <= 5 ? 1 : 0;
        d.MinDigits = 9;
        if (i <= 2) d.FooterKind = QStringLiteral("@Sum");
    }
    for (TFieldsData& d : a) d.Visible = true;
    return a;
}

// One list window: query, data source and configurable grid.
struct GridWindow {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TQXQuery* query = new TQXQuery(form.get(), form.get());
    db::DataSource* source = new db::DataSource(form.get());
    TQXNDBGrid* grid = new TQXNDBGrid(form.get());
    TFieldsDataArray descriptions = Descriptions();

    GridWindow() {
        form->resize(1000, 600);
        grid->resize(1000, 600);
        query->SetDatabaseName(g_db->Name());
        query->SetSQLText(QString::fromLatin1(kSql));
        query->SetFieldsData(descriptions);
        grid->SetFieldsData(descriptions);
        source->SetDataSet(query);
        grid->SetDataSource(source);
        query->DBNGride = grid;
        form->show();
    }
    // The footer totals of the long result follow in the next event-loop
    // turn; the first frame shows the rows.
    void Open() {
        query->OpenQuery();
        grid->grab();
    }
};

struct PlainWindow {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QSqlQueryModel* model = new QSqlQueryModel(form.get());
    QTableView* view = new QTableView(form.get());

    PlainWindow() {
        form->resize(1000, 600);
        view->resize(1000, 600);
        view->setModel(model);
        form->show();
    }
    void Open() {
        model->setQuery(QString::fromLatin1(kSql), g_db->Db().Connection());
        view->grab();
    }
};

template <typename W>
void FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<W>();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->Open();
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_FirstFrame(benchmark::State& state) { FirstFrame<GridWindow>(state); }
void BM_FirstFrame_Baseline(benchmark::State& state) { FirstFrame<PlainWindow>(state); }
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstFrame_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

// Scrolls a view to its last row (fetching as the view asks) and back.
void ScrollToEndAndBack(QAbstractItemView* view) {
    while (view->model()->canFetchMore(QModelIndex()) || view->verticalScrollBar()->value() <
                                                             view->verticalScrollBar()->maximum()) {
        view->scrollToBottom();
        QCoreApplication::processEvents();
        if (view->model()->canFetchMore(QModelIndex())) view->model()->fetchMore(QModelIndex());
    }
    view->grab();
    view->scrollToTop();
    view->grab();
    if (view->model()->rowCount() != kRows) std::printf("  (only %d rows reached)\n", view->model()->rowCount());
}

// Blocks taken from the heap plus the large ones malloc maps on its own: a
// view whose rows sit in one big array would otherwise look free.
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

template <typename W>
size_t HeapAfterScrolling(QAbstractItemView* (*viewOf)(W&)) {
    size_t before = HeapInUse();
    auto w = std::make_unique<W>();
    w->Open();
    ScrollToEndAndBack(viewOf(*w));
    size_t held = HeapInUse() - before;
    w.reset();
    QCoreApplication::processEvents();
    return held;
}

void ReportMemory() {
    size_t grid = HeapAfterScrolling<GridWindow>([](GridWindow& w) -> QAbstractItemView* { return w.grid; });
    size_t plain = HeapAfterScrolling<PlainWindow>([](PlainWindow& w) -> QAbstractItemView* { return w.view; });
    std::printf("\nheap held after scrolling %d rows to the end and back:\n", kRows);
    std::printf("  grid %.1f MB, plain view %.1f MB\n", grid / 1048576.0, plain / 1048576.0);
    bench::PrintVerdict("heap ratio, grid to plain view", plain ? double(grid) / double(plain) : 0.0,
                        bench::AtMost(2));
    std::printf("  resident set now %ld kB\n", bench::ResidentKb());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TempDatabase database(QStringLiteral("QXDazezeDuvadovDataBase"));
    g_db = &database;
    bench::FillBigTable(database.Db().Connection(), kRows, kTextColumns, kMoneyColumns);
    ReportMemory();
    bench::RatioReporter reporter;
    reporter.SetGoal("BM_FirstFrame", bench::AtMost(1.5));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
