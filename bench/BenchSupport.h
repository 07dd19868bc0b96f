#pragma once

// Shared pieces of the benchmarks: a reporter that prints each benchmark's
// ratio to its "_Baseline" twin measured in the same run (and to its
// "_VariantRows" twin: the same work over rows kept as one QVariantList
// each, a QVariant per value), a database in a temporary folder, and the
// resident memory of the process.

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace bench {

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
    void PrintRatios() const {
        std::printf("\nratio to baseline (time per iteration; baseline measured in the same run):\n");
        for (const auto& [name, time] : m_times) {
            std::string baseName = name;
            std::string suffix;
            if (auto slash = baseName.find('/'); slash != std::string::npos) {
                suffix = baseName.substr(slash);
                baseName = baseName.substr(0, slash);
            }
            for (const char* twin : {"_Baseline", "_VariantRows"}) {
                auto base = m_times.find(baseName + twin + suffix);
                if (base == m_times.end() || base->second <= 0) continue;
                std::printf("  %-32s %8.2fx  (%.1f vs %.1f%s)\n", name.c_str(), time / base->second, time,
                            base->second, twin == std::string("_Baseline") ? "" : ", rows as QVariantLists");
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

// Resident set size in kilobytes.
inline long ResidentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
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

// Runs the registered benchmarks with the ratio reporter.
template <typename App, typename Setup>
int Main(int argc, char** argv, Setup setup) {
    App app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto keep = setup();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
