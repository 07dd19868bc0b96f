#pragma once

// Shared pieces of the benchmarks: a reporter that prints each benchmark's
// ratio to its "_Baseline" twin measured in the same run (and to its
// "_VariantRows" twin: the same work over rows kept as one QVariantList
// each, a QVariant per value) and whether it meets its goal, a database in
// a temporary folder, and the resident memory of the process.

#include "platform/db/Database.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

namespace bench {

// A goal a figure must meet: at most a bound (times, memory) or at least
// one (throughput).
struct Goal {
    double bound = 0;
    bool atMost = true;
    bool MetBy(double value) const { return atMost ? value <= bound : value >= bound; }
};
inline Goal AtMost(double bound) { return {bound, true}; }
inline Goal AtLeast(double bound) { return {bound, false}; }

// "goal <= 2.00x: meets goal"; scripts/bench counts the verdicts, so they
// read "meets goal" or "MISSES goal" and nothing else.
inline std::string VerdictText(double value, const Goal& goal, const char* unit = "x") {
    const int decimals = std::strcmp(unit, "x") == 0 ? 2 : 0;
    char text[96];
    std::snprintf(text, sizeof text, "goal %s %.*f%s: %s", goal.atMost ? "<=" : ">=", decimals, goal.bound, unit,
                  goal.MetBy(value) ? "meets goal" : "MISSES goal");
    return text;
}

// One figure with its goal and the verdict on a line of its own.
inline void PrintVerdict(const std::string& what, double value, const Goal& goal, const char* unit = "x") {
    const int decimals = std::strcmp(unit, "x") == 0 ? 2 : 0;
    std::printf("  %-40s %10.*f%s  %s\n", what.c_str(), decimals, value, unit, VerdictText(value, goal, unit).c_str());
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With repetitions the mean stands for the benchmark.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                m_times[r.run_name.str()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The goal of a benchmark's ratio to its "_Baseline" twin, by the
    // benchmark's name without arguments ("BM_Export").
    void SetGoal(const std::string& benchmark, const Goal& goal) { m_goals[benchmark] = goal; }
    // Time per iteration of the first benchmark whose full name starts with
    // the text (0 when none ran).
    double TimeOf(const std::string& prefix) const {
        for (const auto& [name, time] : m_times)
            if (name.rfind(prefix, 0) == 0) return time;
        return 0;
    }
    void PrintRatios() const {
        std::printf("\nratio to baseline (time per iteration; baseline measured in the same run):\n");
        for (const auto& [name, time] : m_times) {
            std::string baseName = name;
            std::string suffix;
            if (auto slash = baseName.find('/'); slash != std::string::npos) {
                suffix = baseName.substr(slash);
                baseName = baseName.substr(0, slash);
            }
            for (const std::string twin : {"_Baseline", "_VariantRows"}) {
                auto base = m_times.find(baseName + twin + suffix);
                if (base == m_times.end() || base->second <= 0) continue;
                const double ratio = time / base->second;
                // A goal against the old row form is keyed by the twin's name.
                auto goal = m_goals.find(twin == "_Baseline" ? baseName : baseName + twin);
                const std::string verdict = goal == m_goals.end() ? "no goal set" : VerdictText(ratio, goal->second);
                std::printf("  %-32s %8.2fx  (%.1f vs %.1f%s)  %s\n", name.c_str(), ratio, time, base->second,
                            twin == "_Baseline" ? "" : ", rows as QVariantLists", verdict.c_str());
            }
        }
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, Goal> m_goals;
};

// Delivers what is posted, deletes what waits for deletion and processes
// the events left, so that a closed window is gone before the next step.
// Runs one set-up statement; a set-up that fails ends the run.
inline void RunOrAbort(QSqlQuery& q, const QString& sql) {
    if (q.exec(sql)) return;
    std::fprintf(stderr, "set-up failed: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql));
    std::abort();
}

// Runs a prepared set-up statement; a set-up that fails ends the run.
inline void ExecOrAbort(QSqlQuery& q) {
    if (q.exec()) return;
    std::fprintf(stderr, "set-up failed: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(q.lastQuery()));
    std::abort();
}

// Prepared once, then bound and executed for each row.
inline void InsertRows(QSqlDatabase c, const QString& sql, int rows, const std::function<QVariantList(int)>& values) {
    QSqlQuery q(c);
    q.prepare(sql);
    for (int i = 0; i < rows; ++i) {
        for (const QVariant& v : values(i)) q.addBindValue(v);
        if (!q.exec()) std::abort();
    }
}

inline void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Resident set size in kilobytes.
inline long ResidentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when
// missing.
inline long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return 0;
}

// Lets VmHWM start again from the present resident size.
inline void ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// Runs `step` on the clock and returns how far the peak resident memory
// rose above the level before it (KiB); the measuring is off the clock.
template <typename Step>
long TimedPeakGrowth(benchmark::State& state, Step step) {
    state.PauseTiming();
    const long before = StatusKb("VmRSS");
    ResetPeak();
    state.ResumeTiming();
    step();
    state.PauseTiming();
    const long growth = StatusKb("VmHWM") - before;
    state.ResumeTiming();
    return growth;
}

// Blocks taken from the heap plus the large ones malloc maps on its own: a
// view whose rows sit in one big array would otherwise look free.
inline size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
// Open file descriptors of the process.
inline int OpenFiles() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// A database registered under an alias in a temporary folder, with the
// settings kept away from the user's own.
class TempDatabase {
public:
    explicit TempDatabase(const QString& name = QStringLiteral("BenchDataBase")) : m_name(name) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        QStandardPaths::setTestModeEnabled(true);
        QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
        db::Aliases::Set(QStringLiteral("BenchLink"), m_dir.filePath(QStringLiteral("Data")));
        m_db = std::make_unique<db::Database>(m_name, QStringLiteral("BenchLink"));
        m_db->Open();
    }
    db::Database& Db() { return *m_db; }
    const QString& Name() const { return m_name; }
    QString FilePath() const { return m_db->FilePath(); }

private:
    QTemporaryDir m_dir;
    QString m_name;
    std::unique_ptr<db::Database> m_db;
};

// BIG_TABLE: an integer key ID, text columns T1.. and money columns M1..,
// filled with `rows` rows in one transaction.
inline void FillBigTable(QSqlDatabase c, int rows, int textColumns, int moneyColumns) {
    QStringList cols{QStringLiteral("ID INTEGER PRIMARY KEY")};
    for (int i = 1; i <= textColumns; ++i) cols << QStringLiteral("T%1 VARCHAR(20)").arg(i);
    for (int i = 1; i <= moneyColumns; ++i) cols << QStringLiteral("M%1 REAL").arg(i);
    QSqlQuery q(c);
    q.exec(QStringLiteral("CREATE TABLE BIG_TABLE (%1)").arg(cols.join(QStringLiteral(", "))));
    q.exec(QStringLiteral("BEGIN"));
    QStringList marks;
    for (int i = 0; i < 1 + textColumns + moneyColumns; ++i) marks << QStringLiteral("?");
    QSqlQuery ins(c);
    ins.prepare(QStringLiteral("INSERT INTO BIG_TABLE VALUES (%1)").arg(marks.join(QStringLiteral(","))));
    for (int r = 1; r <= rows; ++r) {
        ins.addBindValue(r);
        for (int i = 1; i <= textColumns; ++i) ins.addBindValue(QStringLiteral("客户%1-%2").arg(r).arg(i));
        for (int i = 1; i <= moneyColumns; ++i) ins.addBindValue((r * 37 + i * 11) % 100000 / 100.0);
        ins.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
}

// Runs the registered benchmarks with the ratio reporter once per round
// (`setup(round)` makes the round's fixture, kept while it runs); `goals`
// gives the ratio goal of each benchmark that has one.
template <typename App, typename Setup>
int MainRounds(int argc, char** argv, int rounds, Setup setup, const std::map<std::string, Goal>& goals = {}) {
    App app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (int round = 0; round < rounds; ++round) {
        auto keep = setup(round);
        RatioReporter reporter;
        for (const auto& [name, goal] : goals) reporter.SetGoal(name, goal);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    }
    benchmark::Shutdown();
    return 0;
}

// The same with one round.
template <typename App, typename Setup>
int Main(int argc, char** argv, Setup setup, const std::map<std::string, Goal>& goals = {}) {
    return MainRounds<App>(argc, argv, 1, [&setup](int) { return setup(); }, goals);
}

}  // namespace bench
