// Printing and preview of a filled template over 10,000 rows of 6 columns
// (a header band with the title and the column heads, the detail line, a
// footer band with the page number and the page sums), in the same run as
// QTextDocument laying the same rows out as a table and printing them to a
// PDF QPrinter:
// - from PrintPreview (both builds) to the first page painted in the
//   preview: goal at most 0.5x of the baseline;
// - the whole report through Print to a PDF file: goal at most 1.0x.
#include "BenchSupport.h"
#include "TemplateFixture.h"

#include "core/QXFun.h"
#include "platform/db/DataSet.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/template/ReportControl.h"
#include "reports/template/ReportModel.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/template/ReportStream.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

namespace {

constexpr int kRows = 10000;
constexpr int kTexts = 3;
constexpr int kAmounts = 3;

bench::TempDatabase* g_db = nullptr;
QTemporaryDir* g_out = nullptr;
QByteArray g_template;

class Silent : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString&) override { return false; }
};

// Every print goes to one PDF file, without a dialog.
class PdfOutput : public TReportPrintDialogs {
public:
    bool Print(QWidget*, QPrinter& printer, int) override { return Direct(nullptr, printer); }
    bool Setup(QWidget*, QPrinter&) override { return true; }
    bool Direct(QWidget*, QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_out->filePath(QStringLiteral("template.pdf")));
        return true;
    }
    bool HasOutput() const override { return true; }
};

QStringList Heads() { return bench::BigTableHeads(kTexts, kAmounts); }


void MakeTemplate() {
    TReportModel m;
    const QStringList heads = Heads();
    bench::AddTextLine(m, {QStringLiteral("客户销售明细")});
    bench::AddTextLine(m, heads);
    QStringList detail, footer{QStringLiteral("<PAGENUM/>"), QString(), QStringLiteral("本页小计")};
    for (const QString& h : heads) detail << QLatin1Char('[') + h + QLatin1Char(']');
    for (int i = kTexts + 1; i <= kTexts + kAmounts; ++i) footer << QStringLiteral("<SUMPAGE(%1)>").arg(i);
    TReportLine* d = bench::AddTextLine(m, detail);
    TReportLine* f = bench::AddTextLine(m, footer);
    for (int i = kTexts; i < kTexts + kAmounts; ++i) {
        d->Cell(i)->SetDispFormat(QStringLiteral("0.00"));
        f->Cell(i)->SetDispFormat(QStringLiteral("0.00"));
    }
    m.UpdateLines();
    g_template = ReportStream::Write(m.Page(), m.Lines());
}

// The rows read in full before the clock starts, as the calling window's
// open query holds them.
struct Rows {
    Rows() {
        ds.SetDatabaseName(g_db->Name());
        ds.SetSQLText(QStringLiteral("SELECT * FROM BIG_TABLE ORDER BY ID"));
        ds.Open();
        ds.RecordCount();
    }
    db::DataSet ds;
};

struct RunTime {
    explicit RunTime(db::DataSet& ds) {
        bench::SetUpRunTime(rt, bench::BigTableFields(kTexts, kAmounts, QStringLiteral("D"), false), g_template, ds);
    }
    TReportRunTime rt;
};

// Once the preview is up: its first page painted offscreen, then closed.
// The progress box lets timers run while the pages are built, so the
// check waits for the preview itself.
void PaintFirstPageWhenShown(int& painted) {
    QTimer::singleShot(0, [&painted] {
        auto* preview = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget());
        if (!preview) {
            PaintFirstPageWhenShown(painted);
            return;
        }
        QImage page(preview->ReportControl1->size(), QImage::Format_RGB32);
        preview->ReportControl1->render(&page);
        painted = preview->PageCount;
        preview->close();
    });
}

void BM_Preview(benchmark::State& state) {
    Rows rows;
    RunTime r(rows.ds);
    int pages = 0;
    for (auto _ : state) {
        PaintFirstPageWhenShown(pages);
        r.rt.PrintPreview(true);
        if (pages <= 0) state.SkipWithError("no preview");
    }
    state.counters["pages"] = pages;
}

void BM_Print(benchmark::State& state) {
    Rows rows;
    RunTime r(rows.ds);
    for (auto _ : state)
        if (!r.rt.Print()) state.SkipWithError("not printed");
}

void BM_Print_Baseline(benchmark::State& state) {
    Rows rows;
    QList<db::Field*> fields;
    for (int i = 1; i <= kTexts; ++i) fields << rows.ds.FieldByName(QStringLiteral("T%1").arg(i));
    for (int i = 1; i <= kAmounts; ++i) fields << rows.ds.FieldByName(QStringLiteral("M%1").arg(i));
    const QStringList heads = Heads();
    for (auto _ : state) {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("客户销售明细"));
        QTextTable* table = cursor.insertTable(kRows + 1, int(heads.size()));
        for (int c = 0; c < int(heads.size()); ++c) table->cellAt(0, c).firstCursorPosition().insertText(heads[c]);
        int row = 1;
        for (rows.ds.First(); !rows.ds.Eof(); rows.ds.Next(), ++row)
            for (int c = 0; c < int(fields.size()); ++c) {
                const QString text =
                    c < kTexts ? fields[c]->AsString() : QString::number(fields[c]->AsFloat(), 'f', 2);
                table->cellAt(row, c).firstCursorPosition().insertText(text);
            }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_out->filePath(QStringLiteral("document.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&printer);
    }
}

BENCHMARK(BM_Print_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TempDatabase db;
    QTemporaryDir out;
    g_db = &db;
    g_out = &out;
    QXFun::SetMessagePresenter(std::make_unique<Silent>());
    SetReportPrintDialogs(std::make_unique<PdfOutput>());
    bench::FillBigTable(db.Db().Connection(), kRows, kTexts, kAmounts);
    MakeTemplate();

    // Both figures against the one baseline.
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.TimeOf("BM_Print_Baseline");
    std::printf("\nratio to QTextDocument printing the same rows to a PDF QPrinter (same run, %.0f ms):\n", baseline);
    if (baseline > 0) {
        if (const double t = reporter.TimeOf("BM_Preview"); t > 0)
            bench::PrintVerdict("preview to the first painted page", t / baseline, bench::AtMost(0.5));
        if (const double t = reporter.TimeOf("BM_Print/"); t > 0)
            bench::PrintVerdict("the whole report to PDF", t / baseline, bench::AtMost(1.0));
    }
    benchmark::Shutdown();
    return 0;
}
