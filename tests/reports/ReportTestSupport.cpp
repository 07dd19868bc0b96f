/*
 * Gives the report tests fixed text metrics, hex fixtures and a print seam that writes a PDF. The
 * ReportTest constructor installs the measurer and the printer double through global setters, and
 * the destructor clears the printer and puts the earlier measurer back while its own is still
 * alive. Print and Direct record the printer first and change it afterwards, so a cancelled print
 * is remembered too.
 */
#include "ReportTestSupport.h"

#include <QPrinter>
#include <QStringList>

#include <cctype>

int TFixedMeasurer::TextHeight(const QString& text, const TLogFont& font, int width) const {
    ++calls;
    const int h = font.PixelHeight();
    QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    // An empty text splits into one empty paragraph, which stays and counts as one line.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty()) paragraphs.removeLast();
    int lines = 0;
    for (const QString& p : paragraphs) {
        int x = 0;
        ++lines;
        for (QChar c : p) {
            const int w = c.unicode() < 0x80 ? h / 2 : h;
            // The x > 0 test keeps a character wider than the width from leaving an empty line
            // before it. At h 16 and width 40, five ASCII characters fill a line and the sixth
            // starts the next.
            if (x > 0 && x + w > width) {
                ++lines;
                x = 0;
            }
            x += w;
        }
    }
    return lines * h;
}

ReportTest::ReportTest() : m_previousMeasurer(SetTextMeasurer(&measurer)) {
    auto p = std::make_unique<TPrinterDouble>();
    printer = p.get();
    SetCurrentPrinter(std::move(p));
}

ReportTest::~ReportTest() {
    SetCurrentPrinter(nullptr);
    SetTextMeasurer(m_previousMeasurer);
}

QByteArray Hex(const char* text) {
    QByteArray digits;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '/' && p[1] == '/') {
            while (*p && *p != '\n') ++p;
            // A comment may end at the terminator, and the loop's ++p would then step past it.
            if (!*p) break;
            continue;
        }
        if (std::isxdigit(uchar(*p))) digits.append(*p);
    }
    return QByteArray::fromHex(digits);
}

QByteArray Le32(qint32 v) {
    const quint32 u = quint32(v);
    return QByteArray::number(u & 0xFF, 16).rightJustified(2, '0') + ' ' +
           QByteArray::number(u >> 8 & 0xFF, 16).rightJustified(2, '0') + ' ' +
           QByteArray::number(u >> 16 & 0xFF, 16).rightJustified(2, '0') + ' ' +
           QByteArray::number(u >> 24 & 0xFF, 16).rightJustified(2, '0') + ' ';
}

TReportLine* AddFilledLine(TReportModel& model, int count) {
    TReportLine* line = model.AddLine(std::make_unique<TReportLine>());
    line->CreateCells(model.LeftMarginPx(), count, model.PageWidth() - model.LeftMarginPx() - model.RightMarginPx());
    return line;
}

void TPdfPrintDouble::Record(QPrinter& printer) {
    layouts << printer.pageLayout();
    titles << printer.docName();
}

bool TPdfPrintDouble::Print(QWidget*, QPrinter& printer, int pageCount) {
    asked << pageCount;
    Record(printer);
    if (!answer) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(range.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
    // Only the ends count: a range of 2, 3, 5 prints pages 2 to 5.
    if (!range.isEmpty()) printer.setFromTo(range.first(), range.last());
    return true;
}

bool TPdfPrintDouble::Direct(QWidget*, QPrinter& printer) {
    ++directs;
    Record(printer);
    if (!answer) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}
