#pragma once

#include "Document.h"

#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;
class QPainter;
class QPrinter;

// Painting a composed report: one page at a time, on demand, on whatever
// the painter paints on (the preview, a printer, a PDF file, an image).
namespace BandReport {

// The paper of the report as a page layout without margins (the report
// places everything itself, margins included).
QPageLayout PageLayoutOf(const Document& document);

// How a cell's text is printed: the point size and the lines shown. Lines
// that the cell (in device pixels, `scale` device points per point) cannot
// hold at `pointSize` are printed smaller, down to half of it; only
// then are lines cut, the last one shown ending in "…", so a cut is seen.
// Lines too wide keep their whole characters that fit.
struct TextFit {
    double pointSize = 0;
    QStringList lines;
};
TextFit FitText(const QFont& font, const QString& text, double pointSize, const QSizeF& cell, double scale,
                QPaintDevice* device = nullptr);

// Paints page `page` (0-based) from the painter's origin, the paper's top
// left corner, at `pxPerMm` device pixels per millimetre.
void PaintPage(const Document& document, QPainter& painter, int page, double pxPerMm);

// Pages `from` to `to` (0-based, inclusive; -1: the last), clamped to the
// pages there are.
struct PageRange {
    int from = 0;
    int to = -1;
};

// Writes the pages as a PDF file through a save file, so a failure leaves
// no partial file behind; throws EReportError naming the file when it
// cannot be written.
void WritePdf(const Document& document, const QString& path, PageRange range = {});

// Prints the pages on the printer on the report's paper; throws
// EReportError when the printer does not start.
void Print(const Document& document, QPrinter& printer, PageRange range = {});

// Page `page` as a picture at `dpi` dots per inch, on white.
QImage RenderPage(const Document& document, int page, double dpi);

}  // namespace BandReport
