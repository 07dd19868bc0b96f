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

#include "platform/sheet/SheetReader.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 40;
constexpr double kCells = double(kRows + 1) * kColumns;

QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_cellsPerSecond;

QString XlsxPath() { return g_dir->filePath(QStringLiteral("clients.xlsx")); }
QString XlsPath() { return g_dir->filePath(QStringLiteral("clients.xls")); }

// Column kinds by position: texts, numbers, dates, in turn; the first three
// are the client number, name and phone.
enum Kind { kText, kNumber, kDate };
Kind KindOf(int column) { return column < 3 ? (column == 2 ? kNumber : kText) : Kind(column % 3); }

void WriteXlsx() {
    lxw_workbook* book = workbook_new(QFile::encodeName(XlsxPath()).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "客户资料");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QStringLiteral("字段%1").arg(c + 1).toUtf8().constData(), nullptr);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            switch (KindOf(c)) {
            case kText:
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       QStringLiteral("客户%1号资料%2").arg(r).arg(c).toUtf8().constData(), nullptr);
                break;
            case kNumber:
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), c == 2 ? 13800000000.0 + r : r * 1.25 + c, nullptr);
                break;
            case kDate: {
                const QDate d = QDate(1970, 1, 1).addDays((r * 7 + c) % 20000);
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &dt, date);
                break;
            }
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "the .xlsx was not written\n");
}

// The same cells through xlwt, the writer Debian packages for Python.
void WriteXls() {
    const QString script = QStringLiteral(R"(
import datetime, sys, xlwt
rows, cols, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('客户资料')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
base = datetime.date(1970, 1, 1)
def kind(c):
    return (1 if c == 2 else 0) if c < 3 else c % 3
for c in range(cols):
    sheet.write(0, c, '字段%d' % (c + 1))
for r in range(1, rows + 1):
    row = sheet.row(r)
    for c in range(cols):
        k = kind(c)
        if k == 0:
            row.write(c, '客户%d号资料%d' % (r, c))
        elif k == 1:
            row.write(c, 13800000000.0 + r if c == 2 else r * 1.25 + c)
        else:
            row.write(c, base + datetime.timedelta(days=(r * 7 + c) % 20000), date)
    if r % 1000 == 0:
        sheet.flush_row_data()
book.save(path)
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, QString::number(kRows), QString::number(kColumns), XlsPath()});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        std::fprintf(stderr, "the .xls was not written (scripts/setup installs python3-xlwt): %s\n",
                     python.readAllStandardError().constData());
}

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
    std::printf("\nreader throughput (20,000 x 40 cells and captions):\n");
    for (const char* name : {"BM_ReadXlsx", "BM_ReadXls"}) {
        auto found = g_cellsPerSecond.find(name);
        if (found != g_cellsPerSecond.end()) bench::PrintVerdict(name, found->second, bench::AtLeast(1e6), " cells/s");
    }
    return rc;
}
