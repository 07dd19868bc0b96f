// Log-on and rights checks on a users table of 200 users with 25 rights
// rows each.
// - One argon2id verification at the program's cost: its time and
//   parameters; goal 50 to 250 ms.
// - The whole log-on check (look-up, then verification) against one bare
//   verification: goal within 1.05x.
// - An unknown user against a known user with a wrong password: goal
//   0.9x to 1.1x, so the time does not tell whether a user exists.
// - The rights check of an entry point against a std::unordered_map
//   look-up of the same key: the ratio, and a goal under 50 µs per check.
// A verification takes a tenth of a second of memory-bound work, so the two
// log-on ratios are measured in pairs, the two sides run one after the
// other in alternating order, and the median of the pairs' ratios is the
// figure: load that comes and goes on the machine falls on both sides.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "framework/forms/QXRightsUnit.h"
#include "shell/PasswordRules.h"
#include "shell/UserAccounts.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kUsers = 200;
const QString kPassword = QStringLiteral("secret-01");
const QString kDatabase = QStringLiteral("QXDazezeDuvadovDataBase");

struct Program {
    QString group;
    QString program;
};

struct Fixture {
    bench::TempDatabase database{kDatabase};
    QByteArray hash;
    std::vector<Program> programs;
    std::unordered_map<std::string, TQXRights> plain;
};
Fixture* g_fixture = nullptr;

QString UserId(int i) { return QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')); }

std::string PlainKey(const QString& user, const Program& p) {
    return (user + QChar(1) + p.group + QChar(1) + p.program).toStdString();
}

void Fill(Fixture& f) {
    QSqlDatabase c = f.database.Db().Connection();
    QSqlQuery q(c);
    q.exec(QStringLiteral("SELECT c.COMPOSE_NAME, p.PROGRAM_NAME FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c "
                          "ON c.COMPOSE_ID = p.COMPOSE_ID ORDER BY p.COMPOSE_ID, p.PROGRAM_ID"));
    while (q.next()) f.programs.push_back({q.value(0).toString(), q.value(1).toString()});

    f.hash = PasswordRules::Hash(kPassword).toLatin1();
    q.exec(QStringLiteral("BEGIN"));
    QSqlQuery user(c);
    user.prepare(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                "VALUES (?, ?, ?, '否', '有效')"));
    QSqlQuery right(c);
    right.prepare(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                                 "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT ?, "
                                 "COMPOSE_ID, PROGRAM_ID, '是', '否', '否', '是', '是', '否', '否' FROM SYS_PROGRAM_TABLE"));
    for (int i = 0; i < kUsers; ++i) {
        user.addBindValue(UserId(i));
        user.addBindValue(QStringLiteral("用户%1").arg(i));
        user.addBindValue(QString::fromLatin1(f.hash));
        user.exec();
        right.addBindValue(UserId(i));
        right.exec();
    }
    q.exec(QStringLiteral("COMMIT"));

    TQXRights r;
    r.Add = r.Browse = r.Print = r.Found = 1;
    for (int i = 0; i < kUsers; ++i)
        for (const Program& p : f.programs) f.plain[PlainKey(UserId(i), p)] = r;
}

bool BareVerify(const QByteArray& hash, const QByteArray& typed) {
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), static_cast<unsigned long long>(typed.size())) ==
           0;
}

void BM_Logon_Baseline(benchmark::State& state) {
    const QByteArray typed = kPassword.toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(BareVerify(g_fixture->hash, typed));
}
BENCHMARK(BM_Logon_Baseline)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(4);

void BM_Logon(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        auto match = UserAccounts::FindLogonUser(kDatabase, UserId(i++ % kUsers), kPassword);
        if (!match.User) state.SkipWithError("the user was not found");
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(BM_Logon)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(4);

// The known user with a wrong password is the baseline of the unknown one.
void BM_UnknownUser_Baseline(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        auto match = UserAccounts::FindLogonUser(kDatabase, UserId(i++ % kUsers), QStringLiteral("wrong"));
        if (match.User) state.SkipWithError("a wrong password logged on");
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(BM_UnknownUser_Baseline)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(4);

void BM_UnknownUser(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        auto match = UserAccounts::FindLogonUser(kDatabase, QStringLiteral("N%1").arg(i++ % kUsers), kPassword);
        if (match.User) state.SkipWithError("an unknown user logged on");
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(BM_UnknownUser)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(4);

// Random users and programs, the same sequence for both.
struct Keys {
    std::mt19937 gen{42};
    std::uniform_int_distribution<int> user{0, kUsers - 1};
    std::uniform_int_distribution<int> program{0, 24};
};

void BM_RightsCheck_Baseline(benchmark::State& state) {
    Keys k;
    for (auto _ : state) {
        const Program& p = g_fixture->programs[static_cast<size_t>(k.program(k.gen))];
        auto it = g_fixture->plain.find(PlainKey(UserId(k.user(k.gen)), p));
        benchmark::DoNotOptimize(it->second.Browse);
    }
}
BENCHMARK(BM_RightsCheck_Baseline)->Unit(benchmark::kMicrosecond);

void BM_RightsCheck(benchmark::State& state) {
    Keys k;
    for (auto _ : state) {
        const Program& p = g_fixture->programs[static_cast<size_t>(k.program(k.gen))];
        TQXRights r = QXRights::Read(kDatabase, p.group, p.program, UserId(k.user(k.gen)));
        if (!r.Found) state.SkipWithError("no rights row");
        benchmark::DoNotOptimize(r.Browse);
    }
}
BENCHMARK(BM_RightsCheck)->Unit(benchmark::kMicrosecond);

constexpr int kPairs = 24;

template <typename F>
double Millis(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median over kPairs of time(a) / time(b), a first in every other pair.
template <typename A, typename B>
double PairedRatio(A&& a, B&& b) {
    std::vector<double> ratios;
    for (int p = 0; p < kPairs; ++p) {
        double ta = 0, tb = 0;
        if (p % 2 == 0) {
            ta = Millis(a);
            tb = Millis(b);
        } else {
            tb = Millis(b);
            ta = Millis(a);
        }
        ratios.push_back(ta / tb);
    }
    std::sort(ratios.begin(), ratios.end());
    return (ratios[kPairs / 2 - 1] + ratios[kPairs / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QCoreApplication app(argc, argv);
    // The verifications take the machine's memory bandwidth; interleaved
    // repetitions spread its ups and downs over all of them alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    PasswordRules::Initialize();
    Fixture fixture;
    g_fixture = &fixture;
    Fill(fixture);

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();

    const PasswordRules::TCost cost = PasswordRules::Cost();
    const double verifyMs = reporter.TimeOf("BM_Logon_Baseline");
    std::printf("\nargon2id at opslimit %llu, memlimit %zu MiB: one verification %.1f ms\n", cost.OpsLimit,
                cost.MemLimit / (1024 * 1024), verifyMs);
    bench::PrintVerdict("one verification, at least", verifyMs, bench::AtLeast(50), "ms");
    bench::PrintVerdict("one verification, at most", verifyMs, bench::AtMost(250), "ms");
    const QByteArray typed = kPassword.toUtf8();
    int i = 0;
    const double logon = PairedRatio([&] { UserAccounts::FindLogonUser(kDatabase, UserId(i++ % kUsers), kPassword); },
                                     [&] { BareVerify(fixture.hash, typed); });
    std::printf("\npaired medians over %d pairs:\n", kPairs);
    bench::PrintVerdict("whole log-on check to one verification", logon, bench::AtMost(1.05));
    const double unknown =
        PairedRatio([&] { UserAccounts::FindLogonUser(kDatabase, QStringLiteral("N%1").arg(i++), kPassword); },
                    [&] { UserAccounts::FindLogonUser(kDatabase, UserId(i++ % kUsers), QStringLiteral("wrong")); });
    bench::PrintVerdict("unknown user to wrong password, at least", unknown, bench::AtLeast(0.9));
    bench::PrintVerdict("unknown user to wrong password, at most", unknown, bench::AtMost(1.1));
    bench::PrintVerdict("rights check per call", reporter.TimeOf("BM_RightsCheck"), bench::AtMost(50), "us");
    benchmark::Shutdown();
    return 0;
}
