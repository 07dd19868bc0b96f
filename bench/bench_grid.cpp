// The configurable grid over a 40-column table against a plain QTableView
// over QSqlQueryModel on the same table: the time from opening the query to
// the first painted frame at 100,000 rows, and the memory held after
// scrolling to the end and back at 100,000 and 1,000,000 rows. Each memory
// figure is taken in a process of its own (this program started again with
// --qx-scroll), so one view's leftovers never count in another's.

#include "BenchSupport.h"
#include "GridFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The program plays two roles. Started plainly, it first runs child copies of itself for the
// memory figures, then opens the 100,000-row database and times opening both windows through one
// shared template. Started with --qx-scroll, it measures a single window, prints one line for the
// parent to parse and exits. The benchmarks reach the database through this borrowed pointer,
// which main sets before running them.
db::Database* g_db = nullptr;

// W needs a constructor taking the database and an Open() that does the timed work. Building and
// destroying the window stay off the clock.
template <typename W>
void FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<W>(*g_db);
        // Events queued by the construction are drained here, or Open() would be charged for them.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->Open();
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_FirstFrame(benchmark::State& state) { FirstFrame<bench::GridWindow>(state); }
void BM_FirstFrame_Baseline(benchmark::State& state) { FirstFrame<bench::PlainWindow>(state); }
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstFrame_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

// Zero rows means that no result line was read from the child.
struct Held {
    double heapMb = 0;
    double residentMb = 0;
    int rows = 0;
};

// In the measuring process: opens one window, scrolls it, prints what the
// process holds.
template <typename W>
int MeasureScroll(int rows) {
    // Destruction runs in reverse: the window goes first, then the database, then the folder
    // holding its settings.
    QTemporaryDir dir;
    auto database = bench::OpenGridDatabase(bench::GridFixtureFolder(rows), dir.filePath(QStringLiteral("settings")));
    // Taken once the database is open, so the heap figure covers only the window and its rows. The
    // resident figure has no such subtraction and counts the whole process.
    const size_t before = bench::HeapInUse();
    W w(*database);
    w.Open();
    const int reached = bench::ScrollToEndAndBack(w.View());
    std::printf("held %zu resident %ld rows %d\n", bench::HeapInUse() - before, bench::ResidentKb(), reached);
    return 0;
}

// Blocks until the child ends, however long that takes. Heap arrives in bytes and resident memory
// in kilobytes, so 52428800 and 204800 become 50 MB and 200 MB.
Held RunScroll(const char* view, int rows) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--qx-scroll=%1").arg(QLatin1String(view)), QStringLiteral("--qx-rows=%1").arg(rows)});
    p.waitForFinished(-1);
    Held h;
    size_t heap = 0;
    long resident = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        // The format must stay in step with the printf in MeasureScroll; lines that don't yield
        // all three numbers are skipped.
        if (std::sscanf(line.constData(), "held %zu resident %ld rows %d", &heap, &resident, &h.rows) == 3) {
            h.heapMb = heap / 1048576.0;
            h.residentMb = resident / 1024.0;
        }
    }
    if (h.rows == 0) std::printf("  (the %s measurement failed: %s)\n", view, p.readAllStandardError().constData());
    return h;
}

void ReportMemory() {
    for (int rows : {100000, 1000000}) {
        bench::GridFixtureFolder(rows);
        const Held grid = RunScroll("grid", rows);
        const Held plain = RunScroll("plain", rows);
        std::printf("\nafter scrolling %d rows to the end and back:\n", rows);
        std::printf("  heap held: grid %.1f MB, plain view %.1f MB\n", grid.heapMb, plain.heapMb);
        std::printf("  resident: grid %.1f MB, plain view %.1f MB\n", grid.residentMb, plain.residentMb);
        if (rows == 100000)
            bench::PrintVerdict("heap ratio, grid to plain view", plain.heapMb > 0 ? grid.heapMb / plain.heapMb : 0.0,
                                bench::AtMost(0.3));
        else
            bench::PrintVerdict("resident after scrolling, grid", grid.residentMb, bench::AtMost(400), " MB");
        std::printf("  rows reached: grid %d, plain view %d%s\n", grid.rows, plain.rows,
                    grid.rows < rows ? " (the grid's dataset stops at its row cap)" : "");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    bench::GridApplication app(argc, argv);
    // Handled before the benchmark library sees the arguments, since the check below would reject
    // --qx-scroll as unrecognised.
    if (const char* view = bench::Option(argc, argv, "--qx-scroll")) {
        const char* rows = bench::Option(argc, argv, "--qx-rows");
        return std::strcmp(view, "grid") == 0 ? MeasureScroll<bench::GridWindow>(rows ? std::atoi(rows) : 100000)
                                               : MeasureScroll<bench::PlainWindow>(rows ? std::atoi(rows) : 100000);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Runs before this process opens its own database.
    ReportMemory();
    QTemporaryDir dir;
    auto database = bench::OpenGridDatabase(bench::GridFixtureFolder(100000), dir.filePath(QStringLiteral("settings")));
    g_db = database.get();
    bench::RatioReporter reporter;
    reporter.SetGoal("BM_FirstFrame", bench::AtMost(1.5));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
