// The whole spreadsheet import of clients over a 20,000-row by 40-column
// sheet (Chinese texts, numbers, dates; every writable client column mapped,
// the other 14 columns read and passed over), written at start as .xlsx and
// as .xls: read, map, append through the client query's insert rules and
// the identifier check, save, commit. Against the same run's baseline: the
// same file read by the reader alone plus prepared INSERTs of the same
// values in one transaction. Goals: at least a million cells per second,
// and within 2x of the baseline, each format.
#include "BenchSupport.h"
#include "SheetFixture.h"

#include "app/AllSchemas.h"
#include "clients/SelectClientExcelIntoFormUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include "platform/sheet/SheetReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 40;
constexpr double kCells = double(kRows + 1) * kColumns;

// The writable client columns in sheet order; the sheet's columns past
// them are not mapped.
const QStringList kMapped = {
    "CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD", "CLIENT_EMPLOYEE_NAME",
    "DATE_FIELD1", "DATE_FIELD2", "DATE_FIELD3", "TEXT_FIELD1", "TEXT_FIELD2", "TEXT_FIELD3", "TEXT_FIELD4",
    "TEXT_FIELD5", "TEXT_FIELD6", "TEXT_FIELD7", "TEXT_FIELD8", "TEXT_FIELD9", "TEXT_NOTE", "NUMBER_FIELD1",
    "NUMBER_FIELD2", "NUMBER_FIELD3", "CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"};

Kind KindOf(int column) {
    if (column >= kMapped.size()) return Kind(column % 3);
    const QString& c = kMapped[column];
    if (c.startsWith("DATE_")) return kDate;
    if (c == "CLIENT_PHONE" || c.startsWith("NUMBER_") || c.endsWith("_MONEY")) return kNumber;
    return kText;
}

QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_cellsPerSecond;

QString PathOf(const char* format) { return g_dir->filePath(QStringLiteral("clients.") + QLatin1String(format)); }

QList<TImportPair> Mapping() {
    QList<TImportPair> pairs;
    for (int c = 0; c < kMapped.size(); ++c) pairs.append({kMapped[c], QStringLiteral("字段%1").arg(c + 1)});
    return pairs;
}

void EmptyClients() { QXFun::ExecSql(QString::fromLatin1(kDatabaseName), QStringLiteral("DELETE FROM QX_CLIENT_TABLE")); }

template <typename Import>
void Run(benchmark::State& state, const std::string& name, Import import) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyClients();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const int imported = import();
        seconds += double(clock.nsecsElapsed()) / 1e9;
        if (imported != kRows) state.SkipWithError("not every row was imported");
    }
    state.counters["cells/s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
    if (seconds > 0) g_cellsPerSecond[name] = kCells * double(state.iterations()) / seconds;
}

int ImportWhole(const char* format) {
    QWidget owner;
    std::unique_ptr<TImportTarget> target = MakeImportTarget(&owner, QString::fromLatin1(kDatabaseName));
    const sheet::SheetTable sheet = sheet::ReadFirstSheet(PathOf(format));
    return ImportSheetRows(sheet, Mapping(), target->query, QStringLiteral("G00101")).Imported;
}

// The reader alone, then the mapped values through one prepared INSERT
// in one transaction.
int ReadAndInsert(const char* format) {
    const sheet::SheetTable sheet = sheet::ReadFirstSheet(PathOf(format));
    QSqlDatabase c = db::Database::Find(QString::fromLatin1(kDatabaseName))->Connection();
    QStringList marks;
    for (int i = 0; i < kMapped.size() + 2; ++i) marks << QStringLiteral("?");
    QSqlQuery insert(c);
    insert.prepare(QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, %1) VALUES (%2)")
                       .arg(kMapped.join(", "), marks.join(",")));
    QSqlQuery(c).exec(QStringLiteral("BEGIN"));
    int inserted = 0;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        insert.addBindValue(QStringLiteral("B%1").arg(r));
        insert.addBindValue(QStringLiteral("G00101"));
        for (int col = 0; col < kMapped.size(); ++col) insert.addBindValue(sheet.Text(r, col));
        if (insert.exec()) ++inserted;
    }
    QSqlQuery(c).exec(QStringLiteral("COMMIT"));
    return inserted;
}

void BM_ImportXlsx(benchmark::State& state) { Run(state, "BM_ImportXlsx", [] { return ImportWhole("xlsx"); }); }
void BM_ImportXlsx_Baseline(benchmark::State& state) {
    Run(state, "BM_ImportXlsx_Baseline", [] { return ReadAndInsert("xlsx"); });
}
void BM_ImportXls(benchmark::State& state) { Run(state, "BM_ImportXls", [] { return ImportWhole("xls"); }); }
void BM_ImportXls_Baseline(benchmark::State& state) {
    Run(state, "BM_ImportXls_Baseline", [] { return ReadAndInsert("xls"); });
}

BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportXlsx_Baseline)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportXls_Baseline)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rc = bench::Main<QApplication>(
        argc, argv,
        [] {
            RegisterAllSchemas();
            struct Keep {
                bench::TempDatabase database{QString::fromLatin1(kDatabaseName)};
                QTemporaryDir dir;
            };
            auto keep = std::make_shared<Keep>();
            RunContext.UserName = QStringLiteral("张三");
            RefreshToday();
            g_dir = &keep->dir;
            WriteSheetXlsx(PathOf("xlsx"), kRows, kColumns, KindOf);
            WriteSheetXls(PathOf("xls"), kRows, kColumns, KindOf);
            return keep;
        },
        {{"BM_ImportXlsx", bench::AtMost(2.0)}, {"BM_ImportXls", bench::AtMost(2.0)}});
    PrintCellsPerSecond("whole import throughput (20,000 x 40 cells and captions)", g_cellsPerSecond, {"BM_ImportXlsx", "BM_ImportXls"});
    return rc;
}
