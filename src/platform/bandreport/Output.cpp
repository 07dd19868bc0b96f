/*
 * Turns a composed document into ink on a QPainter, whether the device is a PDF file, a printer or
 * an image. WritePdf, Print and RenderPage each set up their device on the report's paper, work
 * out its pixels per millimetre and end in PaintPage. PaintPage asks the document for one page's
 * content, draws rulings and frames, then passes each text to DrawText, which gets its size and
 * lines from FitText. Positions stay in millimetres until they are multiplied by that scale.
 */
#include "Output.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace BandReport {

namespace {

// The longest prefix of whole characters (grapheme clusters) that fits.
QString FitLine(const QFontMetricsF& metrics, const QString& line, double width) {
    if (metrics.horizontalAdvance(line) <= width) return line;
    // The cut falls on grapheme boundaries, so a surrogate pair or a letter with combining marks
    // is never split. The finder returns -1 at the end of the text, which stops the loop; if even
    // the first cluster is too wide, the result is empty.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype fits = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (metrics.horizontalAdvance(line.left(at)) > width) break;
        fits = at;
    }
    return line.left(fits);
}

Qt::Alignment Horizontal(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

void DrawText(QPainter& painter, const QFont& base, const TextItem& t, double s, double dpi) {
    if (t.text.isEmpty()) return;
    QFont font = base;
    font.setBold(t.bold);
    const QRectF rect(t.rect.left() * s, t.rect.top() * s, t.rect.width() * s, t.rect.height() * s);
    // Points on paper, whatever the device: the size in device pixels is
    // points / 72 inches at `s` pixels per millimetre.
    const TextFit fit = FitText(font, t.text, t.fontSize, rect.size(), s * 25.4 / dpi, painter.device());
    // Qt turns points into pixels with the device's own dpi, so the size is corrected by 25.4 * s
    // / dpi. At 4 pixels per millimetre on a 96 dpi device, 10 points become about 10.6. FitText
    // measures with the same factor and the same 0.5 minimum; a difference would make the fitted
    // lines miss the cell.
    font.setPointSizeF(std::max(0.5, fit.pointSize * 25.4 * s / dpi));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.height();
    double y = rect.top() + (rect.height() - fit.lines.size() * lineHeight) / 2;
    for (const QString& line : fit.lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), lineHeight),
                         int(Horizontal(t.align) | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += lineHeight;
    }
}

// The oriented paper, with a wide custom page (210 by 140 mm) kept as a
// landscape layout of its portrait size.
QPageLayout LayoutFor(double width, double height) {
    const bool wide = width > height;
    const QSizeF portrait = wide ? QSizeF(height, width) : QSizeF(width, height);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// With three pages, {1, -1} becomes 1 to 2 and {5, 9} becomes 2 to 2. A document without pages
// gives 0 to -1, for which PaintRange paints nothing.
PageRange Clamp(const Document& d, PageRange r) {
    const int last = d.PageCount() - 1;
    r.from = std::clamp(r.from, 0, std::max(0, last));
    r.to = r.to < 0 ? last : std::min(r.to, last);
    return r;
}

void PaintRange(const Document& d, QPainter& painter, PageRange range, double pxPerMm,
                const std::function<void()>& newPage) {
    for (int page = range.from; page <= range.to; ++page) {
        // Starting the painter has already opened the first page, so a new one is requested only
        // between pages; otherwise the output would begin with a blank sheet.
        if (page > range.from) newPage();
        PaintPage(d, painter, page, pxPerMm);
    }
}

}  // namespace

TextFit FitText(const QFont& base, const QString& text, double pointSize, const QSizeF& cell, double scale,
                QPaintDevice* device) {
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    auto measure = [&](double points) {
        QFont font = base;
        font.setPointSizeF(std::max(0.5, points * scale));
        return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    };
    // Both height and width get half a pixel of tolerance, so rounding in the scaled cell size
    // does not shrink a text that fits.
    auto fits = [&](const QFontMetricsF& m) {
        if (lines.size() * m.height() > cell.height() + 0.5) return false;
        for (const QString& line : lines)
            if (m.horizontalAdvance(line) > cell.width() + 0.5) return false;
        return true;
    };
    // A text the cell cannot hold at its size is printed smaller, down to
    // a floor, rather than lose a line; only below the floor are lines cut,
    // and the cut shows as an ellipsis.
    const double floor = std::min(pointSize, std::max(3.5, pointSize * 0.5));
    // Shrinks in half-point steps and stops exactly at the floor: 10 points can go down to 5, 6
    // points to 3.5, and a text declared at 3 points stays at 3.
    double points = pointSize;
    while (points > floor && !fits(measure(points))) points = std::max(floor, points - 0.5);
    const QFontMetricsF m = measure(points);
    TextFit out{points, {}};
    const int room = std::max(1, int((cell.height() + 0.5) / m.height()));
    const bool cut = lines.size() > room;
    const QString ellipsis(QChar(0x2026));
    for (int i = 0; i < lines.size() && i < room; ++i) {
        // The ellipsis's width is taken off before fitting, so the mark itself stays inside the
        // cell. A line that is merely too wide is shortened without a mark.
        if (cut && i == room - 1)
            out.lines << FitLine(m, lines[i], std::max(0.0, cell.width() - m.horizontalAdvance(ellipsis))) + ellipsis;
        else
            out.lines << FitLine(m, lines[i], cell.width());
    }
    return out;
}

QPageLayout PageLayoutOf(const Document& document) {
    const PageSetup& page = document.Layout().page;
    return LayoutFor(page.Width(), page.Height());
}

void PaintPage(const Document& document, QPainter& painter, int page, double pxPerMm) {
    const PageContent content = document.Content(page);
    // Kept at 1 or more because DrawText divides by it.
    const double dpi = painter.device() ? std::max(1, painter.device()->logicalDpiY()) : 96;
    QFont base;
    if (!document.Layout().fontFamilies.isEmpty()) base.setFamilies(document.Layout().fontFamilies);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    auto pen = [&](double mm) {
        // Pens are at least one pixel wide, so thin rulings survive on coarse devices: 0.2 mm is
        // about 0.76 pixels at 96 dpi and is drawn as 1. The square cap extends each end by half
        // the pen, which closes the corners where rulings meet.
        QPen p(Qt::black, std::max(1.0, mm * pxPerMm));
        p.setCapStyle(Qt::SquareCap);
        return p;
    };
    for (const LineItem& l : content.lines) {
        painter.setPen(pen(l.pen));
        painter.drawLine(QLineF(l.line.p1() * pxPerMm, l.line.p2() * pxPerMm));
    }
    for (const FrameItem& f : content.frames) {
        painter.setPen(pen(f.pen));
        const QRectF& r = f.rect;
        painter.drawRect(QRectF(r.left() * pxPerMm, r.top() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm));
    }
    // Text takes its colour from the pen, and on a page without lines or frames the caller's pen
    // would still be set.
    painter.setPen(Qt::black);
    for (const TextItem& t : content.texts) DrawText(painter, base, t, pxPerMm, dpi);
    painter.restore();
}

void WritePdf(const Document& document, const QString& path, PageRange range) {
    const EReportError unwritable(QStringLiteral("打印文件 %1 不能写入").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw unwritable;
    {
        // The writer and painter live in this inner block so that both are finished with the file
        // before it is committed. An exception thrown before the commit leaves a file already at
        // the path untouched.
        QPdfWriter writer(&file);
        constexpr int kDpi = 300;
        writer.setResolution(kDpi);
        writer.setPageLayout(PageLayoutOf(document));
        writer.setTitle(document.Layout().name);
        QPainter painter;
        if (!painter.begin(&writer)) throw unwritable;
        PaintRange(document, painter, Clamp(document, range), kDpi / 25.4, [&] { writer.newPage(); });
        painter.end();
    }
    if (!file.commit()) throw unwritable;
}

void Print(const Document& document, QPrinter& printer, PageRange range) {
    // Puts the painter's origin at the paper's corner instead of the printable area's, since the
    // report's positions already include its margins.
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(document));
    printer.setDocName(document.Layout().name);
    QPainter painter;
    if (!painter.begin(&printer)) throw EReportError(QStringLiteral("打印机不能开始打印"));
    PaintRange(document, painter, Clamp(document, range), printer.resolution() / 25.4, [&] { printer.newPage(); });
    painter.end();
}

QImage RenderPage(const Document& document, int page, double dpi) {
    const double s = dpi / 25.4;
    const PageSetup& setup = document.Layout().page;
    // Rounds to the nearest pixel: A4 at 96 dpi gives 794 by 1123.
    QImage image(int(setup.Width() * s + 0.5), int(setup.Height() * s + 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    // PaintPage reads the image's logical dpi, so the density has to be set before painting for
    // text to be sized by the requested dpi.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QPainter painter(&image);
    PaintPage(document, painter, page, s);
    return image;
}

}  // namespace BandReport
