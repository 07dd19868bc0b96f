// Printing and preview of the run-time's pages.
#include "ReportRunTimeUnit.h"

#include "reports/preview/Margin.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/template/ReportPaint.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/template/ReportSheetRules.h"

#include "core/QXFun.h"
#include "platform/PdfTextRuns.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString kBuildFailed = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");

// A step of printing or preview; any failure but the silent abort tells the
// user that the report could not be formed. True when it ran through.
bool Reporting(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception&) {
        QXFun::ShowWarning(QString::fromUtf8(QXFun::kPromptCaption), kBuildFailed);
        return false;
    }
}

// Printing and preview need an output; the PDF file is one.
bool OutputAvailable() {
    if (ReportPrintDialogs().HasOutput()) return true;
    QXFun::ShowWarning(QStringLiteral("警告"), QStringLiteral("未安装打印机"));
    return false;
}

QSize PrintableOf(const QPageLayout& layout, int resolution) { return layout.paintRectPixels(resolution).size(); }

}  // namespace

QPrinter& TReportRunTime::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QWidget* TReportRunTime::DialogOwner() const {
    if (m_preview) return m_preview;
    return qobject_cast<QWidget*>(parent());
}

void TReportRunTime::EndPrinting() {
    if (!m_previewRunning) FreeDataSets();
}

bool TReportRunTime::Print(bool withDialog) {
    bool printed = false;
    const bool ran = Reporting([&] {
        FreePages();
        m_serialNumber = 0;
        ExecSetDataLines();
        if (!OutputAvailable()) return;
        const int count = BuildReport();
        // "没有数据记录" has said why there is nothing to print.
        if (count <= 0 || m_pages.isEmpty()) return;
        QPrinter& printer = Printer();
        printer.setPageLayout(ReportSheet::PageLayoutOf(m_page, printer.pageLayout()));
        printer.setDocName(m_title.isEmpty() ? QStringLiteral("未命名报表") : m_title);
        int from = 1, to = int(m_pages.size());
        if (withDialog) {
            printer.setPrintRange(QPrinter::AllPages);
            if (!ReportPrintDialogs().Print(DialogOwner(), printer, to)) return;
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                from = std::max(1, printer.fromPage());
                if (printer.toPage() > 0) to = std::min(to, printer.toPage());
            }
        } else if (!ReportPrintDialogs().Direct(DialogOwner(), printer)) {
            return;
        }
        if (from > to) return;
        PrintPages(printer, from, to);
        printed = true;
    });
    if (ran) EndPrinting();
    else FreeDataSets();
    return printed;
}

void TReportRunTime::PrintPages(QPrinter& printer, int from, int to) {
    const auto paint = [&](QPagedPaintDevice& device, const QSize& printable) {
        QPainter painter;
        if (!painter.begin(&device)) throw Exception(QStringLiteral("The printer does not start"));
        for (int n = from; n <= to; ++n) {
            if (!LoadPage(n)) Abort();
            PrintPage(painter, printable);
            if (n < to) device.newPage();
        }
        painter.end();
    };
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        m_printing = &printer;
        const auto done = qScopeGuard([this] { m_printing = nullptr; });
        paint(printer, PrintableOf(printer.pageLayout(), printer.resolution()));
        return;
    }
    // A PDF file is written whole or not at all.
    const QString path = printer.outputFileName();
    QSaveFile file(path);
    const auto unwritable = [&] {
        return Exception(QStringLiteral("Cannot write \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw unwritable();
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&written);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        paint(writer, PrintableOf(writer.pageLayout(), writer.resolution()));
    }
    // The writer shows each glyph on its own; joined, a line of a cell reads
    // back as one line.
    const QByteArray pdf = PdfTextRuns::JoinGlyphRuns(written.data());
    if (file.write(pdf) != pdf.size() || !file.commit()) throw unwritable();
}

void TReportRunTime::PrintPage(QPainter& painter, const QSize& printable) {
    if (m_pageLines.empty()) return;
    painter.save();
    // The whole page fills the printable area.
    painter.setWindow(0, 0, m_page.PageWidth, m_page.PageHeight);
    painter.setViewport(0, 0, printable.width(), printable.height());
    // Without it the PDF engine strokes the scaled pens of the borders as
    // hairlines; on paper it changes nothing else.
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& line : m_pageLines)
        for (const auto& c : line->Cells()) {
            if (c->IsSlave()) continue;
            if (!c->Picture().isNull())
                painter.drawImage(ReportSheet::PrintedPictureRect(c->CellRect(), c->Picture().size()), c->Picture());
            ReportPaint::DrawCell(painter, *c, true);
        }
    painter.restore();
    m_pageLines.clear();
}

bool TReportRunTime::AbortPrinting() {
    if (!m_printing) return true;
    return m_printing->abort();
}

void TReportRunTime::PrintPreview(bool previewDraw) {
    Reporting([&] {
        FreePages();
        m_serialNumber = 0;
        ExecSetDataLines();
        if (!OutputAvailable()) return;
        Build(true);
        if (m_pages.isEmpty()) return;
        QPrinter& printer = Printer();
        printer.setPageLayout(ReportSheet::PageLayoutOf(m_page, printer.pageLayout()));
        std::unique_ptr<TPreviewForm> form(TForm::Create<TPreviewForm>(this, qobject_cast<QWidget*>(parent())));
        m_preview = form.get();
        const auto done = qScopeGuard([this] {
            FreePages();
            m_previewRunning = false;
            m_preview = nullptr;
        });
        form->SetEditable(m_enableEdit);
        form->SetTemplateEditButton(m_editEpt);
        form->SetPreviewMode(previewDraw);
        m_previewRunning = true;
        form->PreviewPages(m_pages);
    });
    FreeDataSets();
}

bool TReportRunTime::ReloadPreview() {
    std::unique_ptr<TMarginForm> dialog;
    if (m_loadedFromFile) dialog = CreateMarginForm(DialogOwner(), m_reportFile);
    else if (!m_loadedStream.isEmpty()) dialog = CreateMarginForm(DialogOwner(), m_loadedStream);
    else return false;
    dialog->exec();
    if (!dialog->Changed) return false;
    const bool rebuilt = Reporting([&] {
        if (m_loadedFromFile) {
            if (!LoadReportFile()) return;
        } else {
            QBuffer stream(&dialog->Stream);
            stream.open(QIODevice::ReadOnly);
            if (!LoadFromStream(stream, 0)) return;
        }
        Build(true);
        if (m_preview && m_pagesBuilt) {
            m_preview->SetPageStreams(m_pages);
            m_preview->ShowPage();
        }
    });
    if (!rebuilt) FreeDataSets();
    return true;
}
