// The shell's two goals, each against a baseline measured in the same run.
// - Cold start: a new process of the program on a database of 100,000
//   clients (splash time zero, the log-on scripted) until its main window
//   has painted its first frame, against a new process of a bare Qt program
//   that opens the same file and shows a QMainWindow; goal within 1.5x. The
//   clock runs from the parent's start of the process to the moment the
//   child's first paint has been flushed (both read the same monotonic
//   clock), so what a process does after its first frame (the main
//   window's first-show steps, the teardown) is outside the figure; the
//   whole process's time is shown beside it. The log-on's password
//   verification is timed inside the program and reported apart; the ratio
//   leaves it out. Both children are this program, started with the same
//   environment: the offscreen platform and a runtime folder on a memory
//   file system, as a desktop session has. Their starts are taken in turns,
//   so that both meet the same load of the machine. Beside the goal, for
//   comparison only: the bare window with a menu bar of Chinese titles, as
//   the bare window itself draws no text and so never sets up a font.
// - Packing: PackTables on a 200 MB database with a third of its rows
//   deleted, against VACUUM through the sqlite3 library on an identical
//   copy; goal within 1.1x.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "app/AppStart.h"
#include "app/StartUp.h"
#include "app/Translations.h"
#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/PasswordRules.h"
#include "shell/QXPackTableUnit.h"
#include "shell/ShowFormUnit.h"
#include "shell/UserAccounts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kClients = 100000;
const QString kPassword = QStringLiteral("bench-pass-1");

struct Fixture {
    QTemporaryDir dir;
    QString self;
    double verifyMs = 0;
    int verifyRuns = 0;
    QString packTemplate;
};
Fixture* g = nullptr;

QString DataFolder(const QString& root) { return QDir(root).filePath(QStringLiteral("Data")); }

// Both children see the same settings: the program's alias points at the
// fixture's database.
void UseSettingsOf(const QString& root) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir(root).filePath(QStringLiteral("config")));
}

void Exec(QSqlDatabase& c, const QString& sql) {
    QSqlQuery q(c);
    if (!q.exec(sql)) std::fprintf(stderr, "fixture: %s\n", qPrintable(q.lastError().text()));
}

// The program's database with an administrator, his rights, the birthday
// reminder on a date field and 100,000 clients.
void MakeStartFixture(const QString& root) {
    UseSettingsOf(root);
    QDir().mkpath(DataFolder(root));
    db::Aliases::Set(QString::fromLatin1(kAliasName), DataFolder(root));
    PasswordRules::Initialize();
    TDM dm;
    if (!StartDataModule(dm)) std::abort();
    QSqlDatabase c = dm.MainDatabase()->Connection();
    const QString name = dm.MainDatabase()->DatabaseName();
    QXFun::ExecSql(name, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                        "VALUES ('01', '管理员', ?, '是', '有效')"),
                   {PasswordRules::Hash(kPassword)});
    Exec(c, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
                           "SELECT '01', COMPOSE_ID, PROGRAM_ID, '是', '是' FROM SYS_PROGRAM_TABLE"));
    Exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS SYS_CLIENT_FIELD_TABLE (FIELD_NAME TEXT PRIMARY KEY, "
                           "FIELD_DISPLAY_NAME TEXT, FIELD_TYPE TEXT)"));
    Exec(c, QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE VALUES ('CLIENT_ID', '客户编号', 'String'), "
                           "('CLIENT_NAME', '客户名称', 'String'), ('DATE_FIELD1', '生日', 'Date')"));
    Exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS QX_CLIENT_TABLE (CLIENT_RECORD_ID TEXT PRIMARY KEY, CLIENT_ID TEXT, "
                           "CLIENT_NAME TEXT, CLIENT_PHONE TEXT, CLIENT_ADD TEXT, DATE_FIELD1 DATE, TEXT_NOTE TEXT)"));
    Exec(c, QStringLiteral("BEGIN"));
    QSqlQuery ins(c);
    ins.prepare(QStringLiteral("INSERT INTO QX_CLIENT_TABLE VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kClients; ++i) {
        ins.addBindValue(QStringLiteral("S%1").arg(i, 12, 10, QLatin1Char('0')));
        ins.addBindValue(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
        ins.addBindValue(QStringLiteral("客户%1有限公司").arg(i));
        ins.addBindValue(QStringLiteral("0755-%1").arg(80000000 + i));
        ins.addBindValue(QStringLiteral("广东省深圳市南山区科技园%1号").arg(i % 997));
        ins.addBindValue(QDate(1960, 1, 1).addDays(i % 15000).toString(QStringLiteral("yyyy-MM-dd")));
        ins.addBindValue(QStringLiteral("备注"));
        ins.exec();
    }
    Exec(c, QStringLiteral("COMMIT"));
    SetSetting(kNoAutoBackupKey, QStringLiteral("是"));
    SetSetting(kBirthdayReminderKey, QStringLiteral("是"));
    SetSetting(kBirthdayFieldKey, QStringLiteral("DATE_FIELD1"));
    dm.DataModuleDestroy();
}

// The clock the parent and its children share.
qint64 MonotonicNs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// At the window's first paint: a zero timer fires once the paint and its
// flush are done; it prints the clock and quits the loop.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted_ns=%lld\n", static_cast<long long>(MonotonicNs()));
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int ProgramChild(int argc, char** argv, const QString& root) {
    QElapsedTimer since;
    since.start();
    TQXApplication app(argc, argv);
    const bool phases = qEnvironmentVariableIsSet("QX_BENCH_PHASES");
    auto phase = [&](const char* what) {
        if (phases) std::fprintf(stderr, "%-12s %7.1f ms\n", what, since.nsecsElapsed() / 1e6);
    };
    phase("app");
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi"));
    InstallQtTranslations();
    UseSettingsOf(root);
    TShowForm::SetDisplayTime(0);
    double verifyMs = 0;
    FirstPaint paint;
    TStartHooks hooks;
    hooks.EntryWindows.LogOn = [&] {
        phase("log-on");
        QElapsedTimer t;
        t.start();
        const UserAccounts::TLogonMatch match =
            UserAccounts::FindLogonUser(QString::fromLatin1(kDatabaseName), QStringLiteral("01"), kPassword);
        verifyMs = t.nsecsElapsed() / 1e6;
        if (!match.User) return false;
        RunContext.UserId = match.User->UserId;
        RunContext.UserName = match.User->UserName;
        RunContext.IsAdministrator = match.User->IsAdministrator();
        return true;
    };
    hooks.MainShown = [&](TMainForm& main) {
        phase("shown");
        main.installEventFilter(&paint);
    };
    const int code = RunStartUp(hooks);
    phase("end");
    std::printf("verify_ms=%.3f\n", verifyMs);
    return code;
}

// The baseline: opens the file and shows a QMainWindow. With `text` (for
// comparison only) the window also has a menu bar of the program's five
// Chinese menu titles, the least any program of this kind shows, and with
// it the font set-up every text needs.
int BareChild(int argc, char** argv, const QString& root, bool text) {
    QApplication app(argc, argv);
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    c.setDatabaseName(QDir(DataFolder(root)).filePath(QString::fromLatin1(db::kDatabaseFileName)));
    if (!c.open()) return 1;
    QSqlQuery q(c);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    FirstPaint paint;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("dozarizi"));
    if (text)
        for (const char* title : {"客户服务管理", "数据统计查询", "基本数据录入编辑", "系统管理", "帮助[F1]"})
            window.menuBar()->addMenu(QString::fromUtf8(title));
    window.installEventFilter(&paint);
    window.showMaximized();
    return QApplication::exec();
}

// A printed value of a child ("verify_ms=12.5"); 0 when missing.
double Printed(const QByteArray& out, const char* key) {
    const QByteArray k = QByteArray(key) + '=';
    const int at = out.indexOf(k);
    if (at < 0) return 0;
    const int end = out.indexOf('\n', at);
    return out.mid(at + k.size(), end < 0 ? -1 : end - at - k.size()).trimmed().toDouble();
}

struct ChildTimes {
    double toPaint = 0;  // seconds from the start to the first frame
    double whole = 0;    // seconds from the start to the end of the process
};

// One new process, both times less what it reported as its log-on
// verification.
ChildTimes RunChild(const char* mode) {
    QProcess p;
    const qint64 began = MonotonicNs();
    p.start(g->self, {QString::fromLatin1(mode), g->dir.path()});
    p.waitForFinished(120000);
    const qint64 ended = MonotonicNs();
    const QByteArray out = p.readAllStandardOutput();
    const double painted = Printed(out, "painted_ns");
    if (p.exitCode() != 0 || painted <= 0)
        std::fprintf(stderr, "%s: no first paint (exit code %d)\n%s\n", mode, p.exitCode(),
                     p.readAllStandardError().constData());
    const double verify = Printed(out, "verify_ms") / 1000;
    if (out.contains("verify_ms=")) {
        g->verifyMs += verify * 1000;
        ++g->verifyRuns;
    }
    return {(painted - began) / 1e9 - verify, (ended - began) / 1e9 - verify};
}

constexpr int kColdStarts = 12;
const char* const kColdStartModes[] = {"--child-bare", "--child-program", "--child-bare-text"};

// Every cold start of the three children, taken in turns (the order
// rotating from round to round) before any of them reports: started one
// benchmark after the other, they met different loads of the machine.
const QList<ChildTimes>& ColdStarts(int mode) {
    static const auto runs = [] {
        std::array<QList<ChildTimes>, 3> times;
        for (int round = 0; round < kColdStarts; ++round)
            for (int k = 0; k < 3; ++k) {
                const int m = (round + k) % 3;
                times[m] << RunChild(kColdStartModes[m]);
            }
        return times;
    }();
    return runs[mode];
}

double MeanToPaint(int mode) {
    double sum = 0;
    for (const ChildTimes& t : ColdStarts(mode)) sum += t.toPaint;
    return sum / kColdStarts;
}

void ColdStart(benchmark::State& state, int mode) {
    const QList<ChildTimes>& runs = ColdStarts(mode);
    double whole = 0;
    int i = 0;
    for (auto _ : state) {
        const ChildTimes& t = runs[i++ % runs.size()];
        state.SetIterationTime(t.toPaint);
        whole += t.whole;
    }
    state.counters["process_ms"] = whole * 1000 / double(state.iterations());
}

void BM_ColdStart(benchmark::State& state) { ColdStart(state, 1); }
void BM_ColdStart_Baseline(benchmark::State& state) { ColdStart(state, 0); }
BENCHMARK(BM_ColdStart_Baseline)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStart)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- packing ---------------------------------------------------------------------------

// About 200 MB of rows, every third one deleted.
QString MakePackTemplate(const QString& root) {
    const QString folder = QDir(root).filePath(QStringLiteral("PackTemplate"));
    QDir().mkpath(folder);
    db::Aliases::Set(QStringLiteral("BenchPackTemplate"), folder);
    db::Database d(QStringLiteral("BenchPackTemplateDb"), QStringLiteral("BenchPackTemplate"));
    d.Open();
    QSqlDatabase c = d.Connection();
    Exec(c, QStringLiteral("CREATE TABLE BULK (ID INTEGER PRIMARY KEY, NAME TEXT, NOTE TEXT)"));
    Exec(c, QStringLiteral("CREATE INDEX BULK_NAME ON BULK (NAME)"));
    Exec(c, QStringLiteral("BEGIN"));
    QSqlQuery ins(c);
    ins.prepare(QStringLiteral("INSERT INTO BULK (NAME, NOTE) VALUES (?, ?)"));
    const QString note(300, QChar(0x5BA2));  // 900 bytes of UTF-8
    for (int i = 0; i < 210000; ++i) {
        ins.addBindValue(QStringLiteral("客户%1").arg(i * 7919 % 210000));
        ins.addBindValue(note);
        ins.exec();
    }
    Exec(c, QStringLiteral("COMMIT"));
    Exec(c, QStringLiteral("DELETE FROM BULK WHERE ID % 3 = 0"));
    d.Close();
    return d.FilePath();
}

QString FreshCopy(const QString& target) {
    if (g->packTemplate.isEmpty()) {
        g->packTemplate = MakePackTemplate(g->dir.path());
        std::printf("pack fixture: %.0f MB\n", QFileInfo(g->packTemplate).size() / 1e6);
    }
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    QFile::copy(g->packTemplate, target);
    return target;
}

void BM_PackTables(benchmark::State& state) {
    const QString folder = g->dir.filePath(QStringLiteral("PackWork"));
    QDir().mkpath(folder);
    db::Aliases::Set(QStringLiteral("BenchPackWork"), folder);
    for (auto _ : state) {
        FreshCopy(QDir(folder).filePath(QString::fromLatin1(db::kDatabaseFileName)));
        QElapsedTimer t;
        t.start();
        {
            db::Database d(QStringLiteral("BenchPackWorkDb"), QStringLiteral("BenchPackWork"));
            d.Open();
            TQXPackTable pack;
            pack.setDataBase(&d);
            pack.PackTables();
            d.Close();
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_PackTables_Baseline(benchmark::State& state) {
    const QString file = FreshCopy(g->dir.filePath(QStringLiteral("baseline.sqlite3")));
    for (auto _ : state) {
        FreshCopy(file);
        QElapsedTimer t;
        t.start();
        sqlite3* h = nullptr;
        sqlite3_open(file.toUtf8().constData(), &h);
        sqlite3_exec(h, "VACUUM", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PackTables_Baseline)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackTables)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child-program") == 0) return ProgramChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "--child-bare") == 0)
        return BareChild(argc, argv, QString::fromLocal8Bit(argv[2]), false);
    if (argc >= 3 && std::strcmp(argv[1], "--child-bare-text") == 0)
        return BareChild(argc, argv, QString::fromLocal8Bit(argv[2]), true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A desktop session keeps its runtime folder (the single-instance lock)
    // on a memory file system; without one Qt falls back to a folder in /tmp.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString shm = QStringLiteral("/dev/shm");
        const QString parent = QFileInfo(shm).isDir() ? shm : QDir::tempPath();
        runtime = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("qx-runtime-XXXXXX")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    Fixture fixture;
    g = &fixture;
    const int code = bench::Main<QApplication>(
        argc, argv,
        [&] {
            fixture.self = QCoreApplication::applicationFilePath();
            if (qEnvironmentVariableIsSet("QX_BENCH_KEEP")) {
                fixture.dir.setAutoRemove(false);
                std::printf("fixture kept in %s\n", qPrintable(fixture.dir.path()));
            }
            RegisterAllSchemas();
            MakeStartFixture(fixture.dir.path());
            return std::make_unique<QString>(fixture.dir.path());
        },
        {{"BM_ColdStart", bench::AtMost(1.5)}, {"BM_PackTables", bench::AtMost(1.1)}});
    if (fixture.verifyRuns > 0) {
        std::printf("log-on verification inside the cold start (left out of its ratio): %.1f ms on average\n",
                    fixture.verifyMs / fixture.verifyRuns);
        // Not the goal, which is against the bare window: how much of the
        // gap any Chinese text brings.
        const double text = MeanToPaint(2);
        std::printf("the bare window with a menu bar of Chinese titles: %.1f ms to its first frame; "
                    "the program takes %.2fx of it (for comparison, no goal)\n",
                    text * 1000, MeanToPaint(1) / text);
    }
    return code;
}
