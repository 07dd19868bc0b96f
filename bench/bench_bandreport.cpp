// The fixed-layout report layer on a 6-column list of 10,000 rows (serial,
// four texts, an amount with its total in the summary), in the same run:
// - layout and PDF against QTextDocument printing the same rows as a table
//   to QPdfWriter (goal: at most 1.0x);
// - the layout pass alone (pages, totals) against a bare loop reading the
//   same texts and summing the amount through the money parser (goal:
//   within 2x);
// - the peak memory that layout and PDF take beyond the rows' own texts, at
//   1,000 and at 10,000 rows (goal: under 1 MiB more at 10,000).
// The rows are copied into the report's snapshot before the clock starts.

#include "BenchSupport.h"

#include "platform/Money.h"
#include "core/QXFun.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

using namespace BandReport;

constexpr int kBig = 10000;
constexpr int kSmall = 1000;

QTemporaryDir* g_out = nullptr;
std::map<int, long> g_peakGrowth;  // rows -> KiB

const char* const kFields[] = {"CODE", "NAME", "REGION", "NOTE", "AMOUNT"};

std::shared_ptr<const RowSnapshot> MakeRows(int n) {
    QStringList fields;
    for (const char* f : kFields) fields << QString::fromLatin1(f);
    auto rows = std::make_shared<RowSnapshot>(fields);
    rows->Reserve(n);
    for (int i = 1; i <= n; ++i) {
        const qint64 cents = (i * 3719LL) % 1000000;
        rows->AddRow({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("客户%1有限公司").arg(i),
                      QStringLiteral("华东区第%1片").arg(i % 40), i % 3 ? QStringLiteral("按月结算") : QString(),
                      QXFun::FormatMoney(2, false, double(cents) / 100)});
    }
    return rows;
}

Report ListReport() {
    Report r;
    r.name = QStringLiteral("RepBench");
    r.fontFamilies = ReportSupport::FontFamilies(QStringLiteral("GB"));
    r.rowsPerPage = 38;
    ColumnTable t;
    t.rowHeight = 6.2;
    t.Serial(15);
    t.FieldColumn(QStringLiteral("客户编号"), QStringLiteral("CODE"), 25);
    t.FieldColumn(QStringLiteral("客户名称"), QStringLiteral("NAME"), 45);
    t.FieldColumn(QStringLiteral("客户区域"), QStringLiteral("REGION"), 35);
    t.FieldColumn(QStringLiteral("备注"), QStringLiteral("NOTE"), 40);
    Column amount;
    amount.caption = QStringLiteral("金额");
    amount.field = QStringLiteral("AMOUNT");
    amount.width = 30;
    amount.align = Align::Right;
    amount.totalId = QStringLiteral("amount");
    amount.total = ReportSupport::MoneyTotal(2, true);
    t.Columns()[2].summaryText = QStringLiteral("合计：");
    t.Add(amount);
    t.ApplyTo(r);
    r.pageHeader = Band{10, {Cell::Label(QStringLiteral("客户金额列表"), 0, 0, 190, 9, Align::Center).Size(14)}, {}};
    r.pageFooter = StandardFooter(190);
    return r;
}

std::shared_ptr<const RowSnapshot>& Rows(int n) {
    static std::map<int, std::shared_ptr<const RowSnapshot>> rows;
    auto& r = rows[n];
    if (!r) r = MakeRows(n);
    return r;
}

QString OutFile(const char* name) { return g_out->filePath(QString::fromLatin1(name)); }

void LayoutAndPdf(const std::shared_ptr<const RowSnapshot>& rows, const QString& path) {
    const Document d = Document::Compose(ListReport(), rows, {}, QStringLiteral("2026-11-02"));
    WritePdf(d, path);
}

void BM_LayoutPdf(benchmark::State& state) {
    const auto& rows = Rows(int(state.range(0)));
    long growth = 0;
    for (auto _ : state)
        growth = std::max(growth, bench::TimedPeakGrowth(state, [&] { LayoutAndPdf(rows, OutFile("layer.pdf")); }));
    g_peakGrowth[int(state.range(0))] = growth;
    state.counters["peak+KiB"] = double(growth);
}

// The same rows, serial included, as a table of a text document printed to
// a PDF writer on A4.
void BM_LayoutPdf_Baseline(benchmark::State& state) {
    const auto& rows = Rows(int(state.range(0)));
    const int n = rows->RowCount();
    for (auto _ : state) {
        QTextDocument doc;
        QFont font;
        font.setFamilies(ReportSupport::FontFamilies(QStringLiteral("GB")));
        font.setPointSize(10);
        doc.setDefaultFont(font);
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("客户金额列表"));
        QTextTable* table = cursor.insertTable(n + 2, 6);
        const QStringList heads{"序号", "客户编号", "客户名称", "客户区域", "备注", "金额"};
        for (int c = 0; c < 6; ++c) table->cellAt(0, c).firstCursorPosition().insertText(heads[c]);
        Money total;
        for (int r = 0; r < n; ++r) {
            table->cellAt(r + 1, 0).firstCursorPosition().insertText(QString::number(r + 1));
            for (int c = 0; c < 5; ++c) table->cellAt(r + 1, c + 1).firstCursorPosition().insertText(rows->Text(r, c));
            total += Money::FromText(rows->Text(r, 4));
        }
        table->cellAt(n + 1, 2).firstCursorPosition().insertText(QStringLiteral("合计："));
        table->cellAt(n + 1, 5).firstCursorPosition().insertText(total.ToFixed(2));
        QPdfWriter writer(OutFile("document.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        doc.print(&writer);
    }
}

void BM_Layout(benchmark::State& state) {
    const auto& rows = Rows(int(state.range(0)));
    const Report report = ListReport();
    for (auto _ : state) {
        const Document d = Document::Compose(report, rows, {}, QStringLiteral("2026-11-02"));
        benchmark::DoNotOptimize(d.PageCount());
    }
}

// Every text read once and the amounts summed through the money parser.
void BM_Layout_Baseline(benchmark::State& state) {
    const auto& rows = Rows(int(state.range(0)));
    const int n = rows->RowCount();
    for (auto _ : state) {
        Money total;
        qsizetype length = 0;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < 4; ++c) length += rows->Text(r, c).size();
            total += Money::FromText(rows->Text(r, 4));
        }
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(total);
    }
}

// The larger list first: what a run leaves for the next to reuse then
// counts against the larger one.
BENCHMARK(BM_LayoutPdf_Baseline)->Arg(kBig)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LayoutPdf)->Arg(kBig)->Arg(kSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Layout_Baseline)->Arg(kBig)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_Layout)->Arg(kBig)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rc = bench::Main<QGuiApplication>(argc, argv, [] {
        auto out = std::make_shared<QTemporaryDir>();
        g_out = out.get();
        Rows(kSmall);
        Rows(kBig);
        // Fonts and glyph caches load once, before anything is measured.
        LayoutAndPdf(MakeRows(50), OutFile("warm.pdf"));
        return out;
    },
    {{"BM_LayoutPdf", bench::AtMost(1.0)}, {"BM_Layout", bench::AtMost(2.0)}});
    std::printf("\npeak resident memory of layout and PDF above the rows (KiB):\n");
    for (const auto& [rows, kb] : g_peakGrowth) std::printf("  %7d rows: %6ld\n", rows, kb);
    if (g_peakGrowth.count(kSmall) && g_peakGrowth.count(kBig))
        bench::PrintVerdict("report memory, 10,000 rows less 1,000", double(g_peakGrowth[kBig] - g_peakGrowth[kSmall]),
                            bench::AtMost(1024), " KiB");
    return rc;
}
