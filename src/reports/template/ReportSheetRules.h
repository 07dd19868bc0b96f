#pragma once

#include "ReportModel.h"

#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QSize>

// The geometry of a template page on paper and in the two windows that show
// one: the printer's paper from the template's, the picture of a printed
// cell, the zoom that fits a page into a window and where the page goes.
// Sizes are in page pixels unless said otherwise.
namespace ReportSheet {

// Neither window zooms a page out further.
inline constexpr int kMinZoom = 10;

// The template's paper as the printer takes it: A4 (9), A5 (11) and the other
// paper ids by name, 256 a portrait page of the template's own size in
// tenths of a millimetre, an unknown id with a length and width that size,
// and 0 (no paper kept) the printer's own paper. Orientation 2 is
// landscape. No margins: the template keeps its own on the page.
QPageLayout PageLayoutOf(const TReportPage& page, const QPageLayout& printerPaper);
// The length and width (tenths of a millimetre) of a user-defined paper of
// the template's page size.
QSize UserPaperTenths(const TReportPage& page);

// Where a printed cell's picture goes: its own size, centred across and
// near the top of the cell, cut back to the cell's right and bottom.
QRect PrintedPictureRect(const TRect& cell, const QSize& picture);

// The preview's best fit for a window of `window` pixels showing a page of
// `page` pixels: the smaller of the two ways, 100 where the page fits.
int PreviewFitZoom(const QSize& window, const QSize& page);
// Where the preview puts a page control of `control` pixels.
QPoint PreviewPlace(const QSize& window, const QSize& control);

// The designer's fit of the page into its window, the same with its own
// offsets; never below kMinZoom.
int DesignerFitZoom(const QSize& window, const QSize& page);
// Where the designer puts its control: `scrollWidth` is the scroll box's
// width, `clientWidth` the window's client width.
QPoint DesignerPlace(int scrollWidth, int clientWidth, int windowHeight, const QSize& control);

}  // namespace ReportSheet
