// The sheet readers over a 20,000-row by 40-column sheet of Chinese texts,
// numbers and dates, written when the benchmark starts as .xlsx (by
// libxlsxwriter) and as .xls (by xlwt, from python3-xlwt), never kept.
// Each reader's time is set beside the floor of its own libraries in the
// same run: for .xlsx unpacking the sheet and its shared strings with
// libzip and passing their XML through QXmlStreamReader without making a
// cell, for .xls FreeXL opening the file and handing out every cell (the
// reader hands FreeXL no date formats and is far faster than that floor). Prints cells per second; goal: at
// least a million cells per second, so the import built on it can keep
// that pace.
#include "BenchSupport.h"
#include "SheetFixture.h"

#include "platform/sheet/SheetReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 40;
constexpr double kCells = double(kRows + 1) * kColumns;

QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_cellsPerSecond;

QString XlsxPath() { return g_dir->filePath(QStringLiteral("clients.xlsx")); }
QString XlsPath() { return g_dir->filePath(QStringLiteral("clients.xls")); }

Kind KindOf(int column) { return column < 3 ? (column == 2 ? kNumber : kText) : Kind(column % 3); }

void WriteXlsx() { WriteSheetXlsx(XlsxPath(), kRows, kColumns, KindOf); }
void WriteXls() { WriteSheetXls(XlsPath(), kRows, kColumns, KindOf); }

template <typename Read>
void Run(benchmark::State& state, const std::string& name, Read read) {
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const qint64 cells = read();
        if (cells < qint64(kRows) * kColumns) state.SkipWithError("the sheet was not read whole");
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    state.counters["cells/s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
    if (seconds > 0) g_cellsPerSecond[name] = kCells * double(state.iterations()) / seconds;
}

qint64 ReadWithReader(const QString& path) {
    const sheet::SheetTable t = sheet::ReadFirstSheet(path);
    qint64 cells = 0;
    for (int r = 0; r < t.RowCount(); ++r) cells += t.Row(r).size();
    return cells;
}

void BM_ReadXlsx(benchmark::State& state) { Run(state, "BM_ReadXlsx", [] { return ReadWithReader(XlsxPath()); }); }
void BM_ReadXls(benchmark::State& state) { Run(state, "BM_ReadXls", [] { return ReadWithReader(XlsPath()); }); }

// The floor of the .xlsx reader: the sheet and its shared strings
// unpacked and tokenised, without a cell made.
void BM_ReadXlsx_Baseline(benchmark::State& state) {
    Run(state, "BM_ReadXlsx_Baseline", [] {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(XlsxPath()).constData(), ZIP_RDONLY, &error);
        qint64 cells = 0;
        for (const char* name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            zip_file_t* member = zip ? zip_fopen(zip, name, 0) : nullptr;
            QXmlStreamReader xml;
            char buffer[1 << 16];
            for (zip_int64_t n; member && (n = zip_fread(member, buffer, sizeof buffer)) > 0;) {
                xml.addData(QByteArray(buffer, qsizetype(n)));
                while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid)
                    if (xml.isStartElement() && xml.name() == u"c") ++cells;
            }
            if (member) zip_fclose(member);
        }
        if (zip) zip_discard(zip);
        return cells - kColumns;
    });
}

// The floor of the .xls reader: FreeXL alone.
void BM_ReadXls_Baseline(benchmark::State& state) {
    Run(state, "BM_ReadXls_Baseline", [] {
        const void* handle = nullptr;
        qint64 cells = 0;
        if (freexl_open(QFile::encodeName(XlsPath()).constData(), &handle) == FREEXL_OK &&
            freexl_select_active_worksheet(handle, 0) == FREEXL_OK) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            freexl_worksheet_dimensions(handle, &rows, &columns);
            for (unsigned int r = 1; r < rows; ++r)
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL) ++cells;
                }
        }
        if (handle) freexl_close(handle);
        return cells;
    });
}

BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadXlsx_Baseline)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadXls_Baseline)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::Main<QCoreApplication>(argc, argv, [] {
        auto dir = std::make_shared<QTemporaryDir>();
        g_dir = dir.get();
        WriteXlsx();
        WriteXls();
        return dir;
    });
    PrintCellsPerSecond("reader throughput (20,000 x 40 cells and captions)", g_cellsPerSecond, {"BM_ReadXlsx", "BM_ReadXls"});
    return rc;
}
