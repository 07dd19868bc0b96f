// Backup and restore of a 200 MB folder of mixed files, against `gzip -1`
// and `gunzip` of the same files measured in the same run (zlib's gz
// functions at level 1 when gzip is not installed). Prints the throughput
// ratios and how far the peak memory grew while the component ran. Goals:
// at least 0.9x the throughput of each, memory flat.
#include "BenchSupport.h"

#include "shell/QXbackupUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

struct Fixture {
    QTemporaryDir root;
    QString source, target, archive, gz, gunzipped;
    QStringList files;
    qint64 bytes = 0;
};
Fixture* g_fixture = nullptr;
long g_rssBefore = 0;
long g_rssBackup = 0;
long g_rssRestore = 0;

long PeakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Kinds of content found in a database folder: table pages with records,
// memo text, attachments that are already compressed, and empty space.
enum class Kind { Records, Text, Noise, Sparse };

void Fill(QByteArray& chunk, Kind kind, std::mt19937_64& gen) {
    static const char* const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄勇"};
    static const QByteArray phrase("客户回访记录: 产品运行正常, 客户满意, 下次回访时间待定. ");
    char* p = chunk.data();
    const qsizetype n = chunk.size();
    switch (kind) {
    case Kind::Noise:
        for (qsizetype i = 0; i + 8 <= n; i += 8) {
            const quint64 v = gen();
            std::memcpy(p + i, &v, 8);
        }
        break;
    case Kind::Text:
        for (qsizetype i = 0; i < n; ++i) p[i] = phrase[i % phrase.size()];
        for (qsizetype i = 0; i + 8 <= n; i += 997) {
            const quint64 v = gen() % 100000000;
            std::snprintf(p + i, 9, "%08llu", static_cast<unsigned long long>(v));
        }
        break;
    case Kind::Records: {
        qsizetype i = 0;
        quint64 id = gen() % 1000;
        char rec[96];
        while (i < n) {
            const int len = std::snprintf(rec, sizeof rec, "%010llu|%s|1%010llu|%04d-%02d-%02d|%9.2f|",
                                          static_cast<unsigned long long>(++id), names[gen() % 8],
                                          static_cast<unsigned long long>(gen() % 10000000000ULL), 2000 + int(gen() % 24),
                                          1 + int(gen() % 12), 1 + int(gen() % 28), double(gen() % 10000000) / 100);
            const qsizetype take = std::min<qsizetype>(len, n - i);
            std::memcpy(p + i, rec, size_t(take));
            i += take;
        }
        break;
    }
    case Kind::Sparse:
        std::memset(p, 0, size_t(n));
        for (qsizetype i = 0; i + 8 <= n; i += 4096) {
            const quint64 v = gen();
            std::memcpy(p + i, &v, 8);
        }
        break;
    }
}

void WriteGenerated(const QString& path, qint64 size, Kind kind, std::mt19937_64& gen) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray chunk;
    for (qint64 done = 0; done < size;) {
        chunk.resize(qsizetype(std::min<qint64>(size - done, kMiB)));
        Fill(chunk, kind, gen);
        f.write(chunk);
        done += chunk.size();
    }
}

void BuildFixture(Fixture& fx) {
    fx.source = fx.root.filePath("source");
    fx.target = fx.root.filePath("target");
    fx.archive = fx.root.filePath("archive.bak");
    fx.gz = fx.root.filePath("baseline.gz");
    fx.gunzipped = fx.root.filePath("baseline.out");
    QDir().mkpath(fx.source);
    QDir().mkpath(fx.target);
    std::mt19937_64 gen(20240601);
    struct Big { const char* name; qint64 size; Kind kind; };
    const Big bigs[] = {
        {"CLIENT_TABLE.db", 60 * kMiB, Kind::Records},
        {"SERVICE_MEMO.db", 30 * kMiB, Kind::Text},
        {"attachments.pak", 40 * kMiB, Kind::Noise},
        {"free_pages.db", 10 * kMiB, Kind::Sparse},
    };
    for (const Big& b : bigs) WriteGenerated(QDir(fx.source).filePath(b.name), b.size, b.kind, gen);
    // 60 MiB more in 600 smaller files of every kind and varied sizes.
    const Kind kinds[] = {Kind::Records, Kind::Text, Kind::Noise, Kind::Sparse};
    for (int i = 0; i < 600; ++i) {
        const qint64 size = 20 * 1024 + qint64(gen() % (160 * 1024));
        WriteGenerated(QDir(fx.source).filePath(QStringLiteral("small_%1.dat").arg(i, 3, 10, QLatin1Char('0'))), size,
                       kinds[i % 4], gen);
    }
    const QDir dir(fx.source);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        fx.files << dir.filePath(name);
        fx.bytes += QFileInfo(dir.filePath(name)).size();
    }
}

void ClearTarget(const Fixture& fx) {
    QDir(fx.target).removeRecursively();
    QDir().mkpath(fx.target);
}

bool RunGzip(const QStringList& args, const QString& outFile) {
    QProcess p;
    p.setStandardOutputFile(outFile);
    p.start(QStringLiteral("gzip"), args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The fallback baseline: zlib's gz functions at level 1, one stream.
bool GzWrite(const Fixture& fx) {
    gzFile out = gzopen(fx.gz.toLocal8Bit().constData(), "wb1");
    if (!out) return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (const QString& path : fx.files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        for (qint64 n; (n = f.read(buffer.data(), buffer.size())) > 0;) gzwrite(out, buffer.constData(), unsigned(n));
    }
    return gzclose(out) == Z_OK;
}

bool GzRead(const Fixture& fx) {
    gzFile in = gzopen(fx.gz.toLocal8Bit().constData(), "rb");
    QFile out(fx.gunzipped);
    if (!in || !out.open(QIODevice::WriteOnly)) return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (int n; (n = gzread(in, buffer.data(), unsigned(buffer.size()))) > 0;) out.write(buffer.constData(), n);
    return gzclose(in) == Z_OK;
}

const bool g_haveGzip = !QStandardPaths::findExecutable(QStringLiteral("gzip")).isEmpty();

void BM_Backup(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        TQXBackupFile b;
        if (!b.Backup(fx.source, fx.archive, true)) state.SkipWithError("backup failed");
    }
    g_rssBackup = PeakRssKiB();
    state.SetBytesProcessed(state.iterations() * fx.bytes);
    state.counters["ratio"] = double(QFileInfo(fx.archive).size()) / double(fx.bytes);
}

void BM_GzipFast(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        const bool ok = g_haveGzip ? RunGzip(QStringList{"-1", "-c"} + fx.files, fx.gz) : GzWrite(fx);
        if (!ok) state.SkipWithError("gzip failed");
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
    state.counters["ratio"] = double(QFileInfo(fx.gz).size()) / double(fx.bytes);
}

void BM_Restore(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        state.PauseTiming();
        ClearTarget(fx);
        state.ResumeTiming();
        TQXBackupFile r;
        if (!r.Restore(fx.archive, fx.target)) state.SkipWithError("restore failed");
    }
    g_rssRestore = PeakRssKiB();
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

void BM_Gunzip(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fx.gunzipped);
        state.ResumeTiming();
        const bool ok = g_haveGzip ? RunGzip(QStringList{"-d", "-c", fx.gz}, fx.gunzipped) : GzRead(fx);
        if (!ok) state.SkipWithError("gunzip failed");
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

BENCHMARK(BM_GzipFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Gunzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the component lets pending events run after each block
    benchmark::Initialize(&argc, argv);
    Fixture fx;
    BuildFixture(fx);
    g_fixture = &fx;
    std::printf("fixture: %lld files, %.1f MiB; baseline: %s\n", static_cast<long long>(fx.files.size()),
                double(fx.bytes) / kMiB, g_haveGzip ? "gzip -1 / gunzip processes" : "zlib gz functions, level 1");
    g_rssBefore = PeakRssKiB();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double backup = reporter.TimeOf("BM_Backup"), gzip = reporter.TimeOf("BM_GzipFast");
    const double restore = reporter.TimeOf("BM_Restore"), gunzip = reporter.TimeOf("BM_Gunzip");
    std::printf("\n");
    if (backup > 0 && gzip > 0) bench::PrintVerdict("backup throughput / gzip -1", gzip / backup, bench::AtLeast(0.9));
    if (restore > 0 && gunzip > 0)
        bench::PrintVerdict("restore throughput / gunzip", gunzip / restore, bench::AtLeast(0.9));
    // Flat: two 16 KiB buffers and zlib's state, well within 1 MiB.
    bench::PrintVerdict("peak memory growth of the backup", double(std::max(0L, g_rssBackup - g_rssBefore)),
                        bench::AtMost(1024), " KiB");
    bench::PrintVerdict("peak memory growth of the restore", double(std::max(0L, g_rssRestore - g_rssBackup)),
                        bench::AtMost(1024), " KiB");
    benchmark::Shutdown();
    return 0;
}
