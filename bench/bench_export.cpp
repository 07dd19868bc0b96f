// The spreadsheet export of 50,000 and 100,000 rows by 20 columns against
// libxlsxwriter writing the same cells straight from the same dataset, both in
// constant-memory mode, in the same run. The dataset is read in full before
// the clock starts, so both sides pay only for building and writing cells.
// Prints cells per second, the time ratio and how far the peak resident
// memory rose above the level before each export (flat means it does not
// grow with the rows). Goals: within 1.5x of the direct write, memory flat.
// The worksheet writer's BIFF sheet of 100,000 of those cells (5,000 rows)
// against the same direct write: at most half its time.

#include "BenchSupport.h"

#include "core/QXExcelUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/db/DataSet.h"
#include "reports/runtime/DatasetToExcelUnit.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <xlsxwriter.h>


namespace {

constexpr int kColumns = 20;
constexpr int kMaxRowsMade = 100000;
constexpr int kBiffRows = 5000;

bench::TempDatabase* g_db = nullptr;
QTemporaryDir* g_out = nullptr;
std::map<std::string, std::map<int, long>> g_peakGrowth;  // benchmark -> rows -> KiB

void Exec(const QString& sql) {
    QSqlDatabase c = g_db->Db().Connection();
    QSqlQuery q(c);
    if (!q.exec(sql)) std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
}

// 12 texts (codes with leading zeros, names, dates), 5 amounts, 3 counts.
void MakeTable(int rows) {
    QStringList cols, values;
    for (int i = 0; i < kColumns; ++i) {
        if (i < 12) {
            cols << QStringLiteral("C%1 VARCHAR(20)").arg(i);
            values << (i % 3 == 0 ? QStringLiteral("printf('%08d', x * %1)").arg(i + 1)
                                  : QStringLiteral("'客户' || x || '-%1'").arg(i));
        } else if (i < 17) {
            cols << QStringLiteral("C%1 REAL").arg(i);
            values << QStringLiteral("round(x * 1.25 + %1, 2)").arg(i);
        } else {
            cols << QStringLiteral("C%1 INTEGER").arg(i);
            values << QStringLiteral("x + %1").arg(i);
        }
    }
    Exec(QStringLiteral("CREATE TABLE BIG_EXPORT (ID INTEGER PRIMARY KEY, %1)").arg(cols.join(", ")));
    Exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                        "INSERT INTO BIG_EXPORT SELECT x, %2 FROM c")
             .arg(rows)
             .arg(values.join(", ")));
}

// Prompts go nowhere: a benchmark has no one to read them.
class Silent : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString&) override { return false; }
};

// The rows of the table, read in full (the dataset keeps what it read).
struct OpenRows {
    explicit OpenRows(int rows) {
        ds.SetDatabaseName(g_db->Name());
        ds.SetSQLText(QStringLiteral("SELECT * FROM BIG_EXPORT ORDER BY ID LIMIT %1").arg(rows));
        ds.Open();
        ds.RecordCount();
        ds.First();
        columns = TFieldsDataArray(kColumns);
        for (int i = 0; i < kColumns; ++i) {
            columns[i].FieldName = QStringLiteral("C%1").arg(i);
            columns[i].DisplayName = QStringLiteral("列%1").arg(i);
        }
    }
    db::DataSet ds;
    TFieldsDataArray columns;
};

template <typename Write>
void Run(benchmark::State& state, const char* name, Write write) {
    const int rows = int(state.range(0));
    OpenRows fixture(rows);
    long growth = 0;
    for (auto _ : state) {
        QString path;
        growth = std::max(growth, bench::TimedPeakGrowth(state, [&] { path = write(fixture); }));
        state.PauseTiming();
        if (path.isEmpty() || !QFile::remove(path)) state.SkipWithError("no workbook written");
        state.ResumeTiming();
    }
    g_peakGrowth[name][rows] = growth;
    state.counters["cells/s"] =
        benchmark::Counter(double(rows + 1) * kColumns, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak+KiB"] = double(growth);
}

void BM_Export(benchmark::State& state) {
    Run(state, "BM_Export", [](OpenRows& f) {
        TQXExcel excel;
        excel.SetDataSet(&f.ds);
        excel.SetReportName(QStringLiteral("导出"));
        excel.Export(f.columns, {}, {});
        return excel.LastFileName();
    });
}

// The same cells written by hand with libxlsxwriter: captions, then every
// field by its kind.
QString WriteDirect(OpenRows& f) {
    const QString path = g_out->filePath(QStringLiteral("direct.xlsx"));
    const QByteArray tmp = QFile::encodeName(g_out->path());
    lxw_workbook_options options{};
    options.constant_memory = 1;
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "导出");
    lxw_format* text = workbook_add_format(book);
    format_set_num_format_index(text, 49);
    std::vector<db::Field*> fields;
    for (int i = 0; i < kColumns; ++i) {
        fields.push_back(f.ds.FieldByName(f.columns[i].FieldName));
        worksheet_write_string(sheet, 0, lxw_col_t(i), f.columns[i].DisplayName.toUtf8().constData(), nullptr);
    }
    lxw_row_t r = 1;
    for (f.ds.First(); !f.ds.Eof(); f.ds.Next(), ++r) {
        for (int i = 0; i < kColumns; ++i) {
            const QVariant v = fields[size_t(i)]->Value();
            if (v.isNull()) continue;
            if (fields[size_t(i)]->IsNumeric()) {
                worksheet_write_number(sheet, r, lxw_col_t(i), v.toDouble(), nullptr);
            } else {
                const QString s = v.toString();
                worksheet_write_string(sheet, r, lxw_col_t(i), s.toUtf8().constData(),
                                       ExcelNeedsTextFormat(s) ? text : nullptr);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? path : QString();
}

void BM_Export_Baseline(benchmark::State& state) { Run(state, "BM_Export_Baseline", WriteDirect); }

// The worksheet writer's bare BIFF sheet of the same cells.
void BM_Biff(benchmark::State& state) {
    Run(state, "BM_Biff", [](OpenRows& f) {
        TExcelFieldArray columns(kColumns);
        for (int i = 0; i < kColumns; ++i) {
            columns[i].FieldName = f.columns[i].FieldName;
            columns[i].Title = f.columns[i].DisplayName;
        }
        const QString path = g_out->filePath(QStringLiteral("sheet.xls"));
        TDatasetToExcel sheet;
        sheet.SetDataset(&f.ds);
        return sheet.SaveToFile(path, columns, {}, {}) ? path : QString();
    });
}

void BM_Biff_Baseline(benchmark::State& state) { Run(state, "BM_Biff_Baseline", WriteDirect); }

BENCHMARK(BM_Export_Baseline)->Arg(50000)->Arg(kMaxRowsMade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Export)->Arg(50000)->Arg(kMaxRowsMade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// 5,000 rows by 20 columns: 100,000 cells.
BENCHMARK(BM_Biff_Baseline)->Arg(kBiffRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Biff)->Arg(kBiffRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::Main<QCoreApplication>(argc, argv, [] {
        auto db = std::make_shared<bench::TempDatabase>();
        auto out = std::make_shared<QTemporaryDir>();
        g_db = db.get();
        g_out = out.get();
        MakeTable(kMaxRowsMade);
        RunContext.TempFolder = out->path();
        SetSpreadsheetOpener([](const QString&) { return true; });  // no desktop program in a benchmark
        QXFun::SetMessagePresenter(std::make_unique<Silent>());     // the writer's success prompt
        return std::make_pair(db, out);
    },
    {{"BM_Export", bench::AtMost(1.5)}, {"BM_Biff", bench::AtMost(0.5)}});
    std::printf("\npeak resident memory above the level before the export (KiB):\n");
    for (const auto& [name, byRows] : g_peakGrowth)
        for (const auto& [rows, kb] : byRows) std::printf("  %-20s %7d rows: %6ld\n", name.c_str(), rows, kb);
    // Flat: twice the rows take no more than 1 MiB more at the peak.
    const auto& growth = g_peakGrowth["BM_Export"];
    if (growth.count(50000) && growth.count(kMaxRowsMade))
        bench::PrintVerdict("export memory, 100,000 rows less 50,000",
                            double(growth.at(kMaxRowsMade) - growth.at(50000)), bench::AtMost(1024), " KiB");
    return rc;
}
