// Backup and restore of a 1 GiB folder (a quarter database pages and text,
// three quarters already-compressed pictures) on every core, against
// baselines measured in the same run over the same files: `gzip -1` and
// `gunzip` on one core (zlib's gz functions at level 1 when gzip is not
// installed), `pigz -1` on every core, and a bare one-thread loop that reads,
// codes and writes the archive's blocks as the one-core writer does.
// Goals: backup at least 4x gzip -1 and 0.9x pigz -1, restore at least 3x
// gunzip, one thread no slower than the bare loop (0.95x), peak memory
// growth under 64 MiB. Prints each ratio, the core count and throughputs.
#include "BenchSupport.h"

#include "shell/BlockPipeline.h"
#include "shell/QXbackupUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Holds the working folder and every path below it. QTemporaryDir deletes the folder with
// everything in it when the fixture in main goes out of scope, so no benchmark may use these paths
// after that.
struct Fixture {
    QTemporaryDir root;
    QString source, target, archive, gz, gunzipped;
    QStringList files;
    qint64 bytes = 0;
};
// Points at main's local fixture, because benchmark functions receive only their State. It must be
// set before the benchmarks are run.
Fixture* g_fixture = nullptr;
// Three readings of the process's peak memory in KiB: after the fixture is built, after the
// backups and after the restores. The verdicts at the end of main use their differences.
long g_rssBefore = 0;
long g_rssBackup = 0;
long g_rssRestore = 0;

// ru_maxrss is a high-water mark, in KiB on Linux, that never falls while the process lives. A
// difference of two readings is therefore how far the peak rose between them. RUSAGE_SELF leaves
// out child processes, so gzip and pigz don't count.
long PeakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Kinds of content found in a database folder: table pages with records,
// memo text, attachments that are already compressed, and empty space.
enum class Kind { Records, Text, Noise, Sparse };

// Overwrites the chunk at its present size and never resizes it. The generator is passed by
// reference, so each call continues the random sequence and no two chunks repeat each other's
// random parts.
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
        // A fresh eight-digit number every 997 bytes interrupts the repeated phrase, which would
        // otherwise compress to almost nothing.
        for (qsizetype i = 0; i + 8 <= n; i += 997) {
            const quint64 v = gen() % 100000000;
            // The size 9 covers eight digits and the terminating zero, which replaces one byte of
            // text. When the number ends exactly at the chunk's end, the zero falls on the
            // terminator that QByteArray keeps behind its data.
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
            // Cuts the last record to the room left. A record takes 51 bytes with the names in
            // UTF-8, so a 1 MiB chunk holds 20,560 whole ones (1,048,560 bytes) and the first 16
            // bytes of another.
            const qsizetype take = std::min<qsizetype>(len, n - i);
            std::memcpy(p + i, rec, size_t(take));
            i += take;
        }
        break;
    }
    case Kind::Sparse:
        // The clearing is needed because resize leaves new bytes unset and a reused chunk still
        // holds the previous contents. After it, eight random bytes go at the start of each 4096,
        // which makes 256 marks in a 1 MiB chunk.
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
        // Full chunks of 1 MiB, then the remainder: a 2.5 MiB file is written as 1, 1 and 0.5 MiB.
        // Only one chunk is held in memory, however large the file.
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
    // The fixed seed makes the same build produce the same file sizes and contents in every run,
    // so results of separate runs can be compared.
    std::mt19937_64 gen(20240601);
    struct Big { const char* name; qint64 size; Kind kind; };
    // 256 MiB of database pages and memo text.
    const Big bigs[] = {
        {"CLIENT_TABLE.db", 120 * kMiB, Kind::Records},
        {"SERVICE_MEMO.db", 80 * kMiB, Kind::Text},
        {"free_pages.db", 56 * kMiB, Kind::Sparse},
    };
    for (const Big& b : bigs) WriteGenerated(QDir(fx.source).filePath(b.name), b.size, b.kind, gen);
    // 768 MiB of pictures, 64 KiB to 4 MiB each.
    qint64 pictures = 768 * kMiB;
    for (int i = 0; pictures > 0; ++i) {
        // The random part gives 65,536 to 4,194,303 bytes. The minimum with what is left makes the
        // pictures add up to exactly 768 MiB, so the last one may be smaller than 64 KiB.
        const qint64 size = std::min<qint64>(pictures, 64 * 1024 + qint64(gen() % (4 * kMiB - 64 * 1024)));
        WriteGenerated(QDir(fx.source).filePath(QStringLiteral("picture_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), size,
                       Kind::Noise, gen);
        pictures -= size;
    }
    const QDir dir(fx.source);
    // The size is taken from the files on disk, and the name order fixes the sequence in which the
    // baselines read them. The backup itself is given the folder, not this list.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        fx.files << dir.filePath(name);
        fx.bytes += QFileInfo(dir.filePath(name)).size();
    }
}

// Each writer starts with no other benchmark's data still waiting for the
// disk, so none pays for the one before it.
void SettleDisk(benchmark::State& state) {
    // The clock stands still during the sync, so flushing older data is not charged to the
    // benchmark about to start.
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// Removing the tree also removes the target folder itself, so it has to be created again. Each
// restore then creates its files new instead of overwriting those of the previous one.
void ClearTarget(const Fixture& fx) {
    QDir(fx.target).removeRecursively();
    QDir().mkpath(fx.target);
}

// The child writes straight into outFile, so the data never passes through this process. The wait
// has no time limit, and a program that can't be started, crashes or returns a nonzero code gives
// false.
bool RunGzip(const QStringList& args, const QString& outFile, const QString& program = QStringLiteral("gzip")) {
    QProcess p;
    p.setStandardOutputFile(outFile);
    p.start(program, args);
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
    // gzclose compresses and writes what zlib still holds in its buffers, so the output is
    // complete only after it, and its result decides success.
    return gzclose(out) == Z_OK;
}

bool GzRead(const Fixture& fx) {
    gzFile in = gzopen(fx.gz.toLocal8Bit().constData(), "rb");
    QFile out(fx.gunzipped);
    if (!in || !out.open(QIODevice::WriteOnly)) return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (int n; (n = gzread(in, buffer.data(), unsigned(buffer.size()))) > 0;) out.write(buffer.constData(), n);
    // For a reader, gzclose reports an error when the last read stopped in the middle of a stream,
    // so a truncated file counts as a failure.
    return gzclose(in) == Z_OK;
}

const bool g_haveGzip = !QStandardPaths::findExecutable(QStringLiteral("gzip")).isEmpty();
const bool g_havePigz = !QStandardPaths::findExecutable(QStringLiteral("pigz")).isEmpty();
// hardware_concurrency may return 0 when the count is unknown; pigz must still get at least one
// thread.
const int g_cores = std::max(1, int(std::thread::hardware_concurrency()));

// What the one-core writer does per block and no more: read, code, write
// the length and the bytes. The file framing is left out, so the component
// on one thread can only come out a little behind it.
bool BareOneThread(const Fixture& fx) {
    BackupFormat::BlockDeflater deflater(1);
    QSaveFile out(fx.archive + QStringLiteral(".bare"));
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buffer[BackupFormat::kBlockSize];
    for (const QString& path : fx.files) {
        QFile f(path);
        // Unbuffered reads fill the block directly, without a second copy through QFile's own
        // buffer.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
        for (qint64 n; (n = f.read(buffer, sizeof buffer)) > 0;) {
            // The result serves twice: it goes out as the length field and selects the bytes. With
            // 20,000, the field and 20,000 coded bytes are written; with 0 or less, the field is
            // followed by the n original bytes.
            const int coded = deflater.Encode(buffer, int(n));
            const qint32 length = coded;
            out.write(reinterpret_cast<const char*>(&length), 4);
            out.write(coded > 0 ? deflater.Output() : buffer, coded > 0 ? coded : n);
        }
    }
    const bool ok = out.commit();
    QFile::remove(fx.archive + QStringLiteral(".bare"));
    return ok;
}

void RunBackup(benchmark::State& state, int threads) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        SettleDisk(state);
        TQXBackupFile b;
        b.setThreadCount(threads);
        if (!b.Backup(fx.source, fx.archive, true)) state.SkipWithError("backup failed");
    }
    // Both backup benchmarks come through here, and the maximum keeps the higher reading.
    g_rssBackup = std::max(g_rssBackup, PeakRssKiB());
    state.SetBytesProcessed(state.iterations() * fx.bytes);
    // Archive size over source size, so 0.8 means the archive takes 80% of the source. The archive
    // stays on disk because the restores read it.
    state.counters["ratio"] = double(QFileInfo(fx.archive).size()) / double(fx.bytes);
}

void BM_Backup(benchmark::State& state) { RunBackup(state, BackupFormat::BlockPipeline::MachineThreads()); }
void BM_BackupOneThread(benchmark::State& state) { RunBackup(state, 0); }

void BM_BareOneThread(benchmark::State& state) {
    for (auto _ : state) {
        SettleDisk(state);
        if (!BareOneThread(*g_fixture)) state.SkipWithError("bare loop failed");
    }
    state.SetBytesProcessed(state.iterations() * g_fixture->bytes);
}

void BM_PigzFast(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        SettleDisk(state);
        if (!g_havePigz) {
            state.SkipWithError("pigz is not installed");
            break;
        }
        // The output has its own name so that fx.gz remains the gzip baseline's file, which
        // BM_Gunzip reads later.
        if (!RunGzip(QStringList{"-1", "-c", "-p", QString::number(g_cores)} + fx.files, fx.gz + ".pigz",
                     QStringLiteral("pigz")))
            state.SkipWithError("pigz failed");
    }
    QFile::remove(fx.gz + ".pigz");
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

void BM_GzipFast(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        SettleDisk(state);
        const bool ok = g_haveGzip ? RunGzip(QStringList{"-1", "-c"} + fx.files, fx.gz) : GzWrite(fx);
        if (!ok) state.SkipWithError("gzip failed");
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
    state.counters["ratio"] = double(QFileInfo(fx.gz).size()) / double(fx.bytes);
}

void RunRestore(benchmark::State& state, int threads) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        // Deleting up to 1 GiB of restored files and flushing the disk happen off the clock.
        // Throughput counts the uncompressed bytes, as for the backup, so both directions compare
        // directly.
        state.PauseTiming();
        ClearTarget(fx);
        ::sync();
        state.ResumeTiming();
        TQXBackupFile r;
        r.setThreadCount(threads);
        if (!r.Restore(fx.archive, fx.target)) state.SkipWithError("restore failed");
    }
    g_rssRestore = std::max(g_rssRestore, PeakRssKiB());
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

void BM_Restore(benchmark::State& state) { RunRestore(state, BackupFormat::BlockPipeline::MachineThreads()); }
void BM_RestoreOneThread(benchmark::State& state) { RunRestore(state, 0); }

void BM_Gunzip(benchmark::State& state) {
    Fixture& fx = *g_fixture;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fx.gunzipped);
        ::sync();
        state.ResumeTiming();
        // The same choice as in BM_GzipFast, so both directions of the baseline use the same tool.
        const bool ok = g_haveGzip ? RunGzip(QStringList{"-d", "-c", fx.gz}, fx.gunzipped) : GzRead(fx);
        if (!ok) state.SkipWithError("gunzip failed");
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

// The order matters, as benchmarks run as registered: BM_Gunzip needs the file left by
// BM_GzipFast, and the restores need an archive from a backup. A filter that selects a reader must
// select its writer too. Real time is used because the work happens in worker threads and child
// processes, which the benchmark thread's CPU time would miss.
BENCHMARK(BM_GzipFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PigzFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BackupOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Gunzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RestoreOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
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
    // Read after the fixture is built, so the memory used for generating the files is already part
    // of the base.
    g_rssBefore = PeakRssKiB();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double backup = reporter.TimeOf("BM_Backup"), gzip = reporter.TimeOf("BM_GzipFast");
    const double pigz = reporter.TimeOf("BM_PigzFast");
    const double oneThread = reporter.TimeOf("BM_BackupOneThread"), bare = reporter.TimeOf("BM_BareOneThread");
    const double restore = reporter.TimeOf("BM_Restore"), gunzip = reporter.TimeOf("BM_Gunzip");
    const double restoreOne = reporter.TimeOf("BM_RestoreOneThread");
    // Times are in milliseconds: 1024 MiB in 2000 ms gives 512 MiB/s. A time of 0 gives 0 instead
    // of a division by zero.
    auto mibPerSecond = [&](double ms) { return ms > 0 ? double(fx.bytes) / kMiB / (ms / 1000) : 0.0; };
    std::printf("\ncores: %d; backup %.0f MiB/s (one thread %.0f), restore %.0f MiB/s (one thread %.0f), "
                "gzip -1 %.0f, pigz -1 %.0f, gunzip %.0f MiB/s\n",
                g_cores, mibPerSecond(backup), mibPerSecond(oneThread), mibPerSecond(restore), mibPerSecond(restoreOne),
                mibPerSecond(gzip), mibPerSecond(pigz), mibPerSecond(gunzip));
    // Both sides handle the same bytes, so the throughput ratio is the inverse ratio of times:
    // gzip at 20,000 ms and backup at 4,000 ms give 5, which meets the goal of 4. The checks omit
    // the verdict when either time is missing.
    if (backup > 0 && gzip > 0) bench::PrintVerdict("backup throughput / gzip -1", gzip / backup, bench::AtLeast(4));
    if (backup > 0 && pigz > 0) bench::PrintVerdict("backup throughput / pigz -1", pigz / backup, bench::AtLeast(0.9));
    if (oneThread > 0 && bare > 0)
        bench::PrintVerdict("one-thread backup throughput / bare one-thread block loop", bare / oneThread,
                            bench::AtLeast(0.95));
    if (restore > 0 && gunzip > 0)
        bench::PrintVerdict("restore throughput / gunzip", gunzip / restore, bench::AtLeast(3));
    // Bounded: a few blocks per worker and each worker's zlib state.
    bench::PrintVerdict("peak memory growth of the backup", double(std::max(0L, g_rssBackup - g_rssBefore)),
                        bench::AtMost(64 * 1024), " KiB");
    // Measured from the backups' peak, so this shows only what the restores added on top of it.
    // The limit is 65,536 KiB, that is 64 MiB.
    bench::PrintVerdict("peak memory growth of the restore", double(std::max(0L, g_rssRestore - g_rssBackup)),
                        bench::AtMost(64 * 1024), " KiB");
    benchmark::Shutdown();
    return 0;
}
