// Four seats saving flat out into one database file while a fifth keeps
// the 100,000-row list of the grid benchmark open, against the same four
// with no list open and with a read held open all the time (a statement
// stepped a screen's rows and left so): the largest size the write-ahead
// log reaches, and the saves per second. Each is run twice: with the
// writers' commits restarting a log past its limit, and without (the
// behaviour before, as the baseline). Every seat is a process of its own
// (this program started again with --qx-seat); each run starts on a fresh
// copy of the table.

#include "BenchSupport.h"
#include "GridFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWriters = 4;

// What a window reads after a save: the row saved and the first screen of
// its list, on a reading connection of the pool, to the end of the result.
void ReadAfterSave(db::Database& d, qint64 id) {
    sqlite3* r = d.AcquireReader();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(r, "SELECT * FROM BIG_TABLE WHERE ID = ?1 UNION ALL SELECT * FROM "
                              "(SELECT * FROM BIG_TABLE ORDER BY ID DESC LIMIT 30)",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(stmt);
    d.ReleaseReader(r);
}

// A seat saving new clients, one row and one transaction a save, reading
// its list again after each and going back to its event loop between saves
// as a window does.
int RunWriter(db::Database& d, int seat, int seconds) {
    QStringList marks;
    for (int i = 0; i < 1 + bench::kTextColumns + bench::kMoneyColumns; ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO BIG_TABLE VALUES (%1)").arg(marks.join(QLatin1Char(',')));
    QSqlDatabase c = d.Connection();
    QElapsedTimer clock;
    clock.start();
    qint64 saves = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        const qint64 id = 10000000LL * (seat + 1) + saves;
        QVariantList values{id};
        for (int i = 1; i <= bench::kTextColumns; ++i) values << QStringLiteral("客户%1-%2").arg(id).arg(i);
        for (int i = 1; i <= bench::kMoneyColumns; ++i) values << bench::Amount(id, i);
        db::Transaction t(d);
        db::ExecBound(c, sql, values);
        t.commit();
        ReadAfterSave(d, id);
        ++saves;
        QCoreApplication::processEvents();
    }
    std::printf("saves %lld\n", static_cast<long long>(saves));
    return 0;
}

// A seat with the list window open, left on its first screen.
int RunViewer(db::Database& d, int seconds) {
    bench::GridWindow w(d);
    w.Open();
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf("read open %d\n", w.query->ReadOpen() ? 1 : 0);
    return 0;
}

// A statement that has given a screen's rows and is left open.
int RunHolder(db::Database& d, int seconds) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(d.FilePath().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, bench::kGridSql, -1, &stmt, nullptr);
    for (int r = 0; r < 30; ++r) sqlite3_step(stmt);
    std::printf("ready\n");
    std::fflush(stdout);
    QThread::sleep(seconds);
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return 0;
}

int RunSeat(const char* seat, int argc, char** argv) {
    const int seconds = std::atoi(bench::Option(argc, argv, "--qx-seconds"));
    QTemporaryDir settings;
    auto d = bench::OpenGridDatabase(QString::fromUtf8(bench::Option(argc, argv, "--qx-folder")), settings.path());
    const char* restart = bench::Option(argc, argv, "--qx-restart");
    d->SetRestartLogPastLimit(!restart || std::strcmp(restart, "0") != 0);
    if (std::strcmp(seat, "viewer") == 0) return RunViewer(*d, seconds);
    if (std::strcmp(seat, "holder") == 0) return RunHolder(*d, seconds);
    return RunWriter(*d, std::atoi(bench::Option(argc, argv, "--qx-id")), seconds);
}

std::unique_ptr<QProcess> StartSeat(const QString& seat, const QString& folder, int seconds, bool restart,
                                    int id = 0) {
    auto p = std::make_unique<QProcess>();
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--qx-seat=") + seat, QStringLiteral("--qx-folder=") + folder,
              QStringLiteral("--qx-seconds=%1").arg(seconds), QStringLiteral("--qx-id=%1").arg(id),
              QStringLiteral("--qx-restart=%1").arg(restart ? 1 : 0)});
    return p;
}

struct SeatsFigures {
    double largestMb = 0;
    double savesPerSecond = 0;
};

// Runs the four writers (and the fifth seat, when one is named) on a fresh
// copy of the table; prints the log's largest size and the saves a second.
SeatsFigures RunSeats(const QString& root, const char* fifth, const char* label, int seconds, bool restart) {
    const QString folder = root + QLatin1Char('/') + QLatin1String(fifth ? fifth : "none") +
                           QLatin1String(restart ? "-restart" : "-before");
    QDir().mkpath(folder);
    const QString file = QString::fromLatin1(db::kDatabaseFileName);
    QFile::copy(bench::GridFixtureFolder(100000) + QLatin1Char('/') + file, folder + QLatin1Char('/') + file);
    const QString log = folder + QLatin1Char('/') + file + QStringLiteral("-wal");

    std::unique_ptr<QProcess> other;
    if (fifth) {
        other = StartSeat(QString::fromLatin1(fifth), folder, seconds + 2, restart);
        while (!other->canReadLine() && other->waitForReadyRead(60000)) {
        }
    }
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int k = 0; k < kWriters; ++k)
        writers.push_back(StartSeat(QStringLiteral("writer"), folder, seconds, restart, k));
    qint64 largest = 0;
    for (bool running = true; running;) {
        running = false;
        for (auto& w : writers) {
            w->waitForFinished(0);
            running = running || w->state() != QProcess::NotRunning;
        }
        largest = std::max(largest, QFileInfo(log).size());
        QThread::msleep(2);
    }
    long long saves = 0;
    for (auto& w : writers) {
        long long n = 0;
        for (const QByteArray& line : w->readAllStandardOutput().split('\n'))
            if (std::sscanf(line.constData(), "saves %lld", &n) == 1) saves += n;
    }
    QByteArray fifthSays;
    if (other) {
        other->waitForFinished(-1);
        fifthSays = other->readAllStandardOutput().trimmed().replace('\n', ", ");
    }
    const SeatsFigures figures{largest / 1048576.0, double(saves) / seconds};
    std::printf("  %-44s %-10s log at most %7.1f MB, %6.0f saves a second\n", label,
                restart ? "restarting" : "before", figures.largestMb, figures.savesPerSecond);
    if (fifthSays.contains("read open"))
        std::printf("    the list's read still open at the end: %s\n", fifthSays.endsWith('1') ? "yes" : "no");
    return figures;
}

// The same seats without the restart (the baseline) and with it.
void CompareSeats(const QString& root, const char* fifth, const char* label, int seconds, double logGoalMb) {
    const SeatsFigures before = RunSeats(root, fifth, label, seconds, false);
    const SeatsFigures after = RunSeats(root, fifth, label, seconds, true);
    const std::string what = std::string(label);
    if (logGoalMb > 0) bench::PrintVerdict(what + ": log", after.largestMb, bench::AtMost(logGoalMb), " MB");
    if (before.savesPerSecond > 0)
        bench::PrintVerdict(what + ": saves vs before", after.savesPerSecond / before.savesPerSecond,
                            bench::AtLeast(0.8));
}

}  // namespace

int main(int argc, char** argv) {
    bench::GridApplication app(argc, argv);
    if (const char* seat = bench::Option(argc, argv, "--qx-seat")) return RunSeat(seat, argc, argv);
    const char* given = bench::Option(argc, argv, "--qx-seconds");
    const int seconds = given ? std::atoi(given) : 20;
    bench::GridFixtureFolder(100000);
    QTemporaryDir root;
    std::printf("%d seats saving for %d s into one file, before and with the restart past the log's limit:\n",
                kWriters, seconds);
    // The log's limit is 8 MB; a restart lets one commit's worth pass it.
    CompareSeats(root.path(), "viewer", "with a 100,000-row list open", seconds, 16);
    CompareSeats(root.path(), nullptr, "with no list open", seconds, 16);
    // A read held open the whole time pins the log: nothing restarts it.
    CompareSeats(root.path(), "holder", "with a read held open (statement left open)", seconds, 0);
    return 0;
}
