/*
 * Turns a template page into a printer page layout, and works out pixel positions and zooms for
 * printed pictures and for the preview and designer windows. The functions share no state; each
 * result follows from its arguments. Paper sizes go through tenths of a millimetre, window sizes
 * through pixels less fixed allowances.
 */
#include "ReportSheetRules.h"

#include "ReportPrinter.h"

#include <algorithm>

namespace ReportSheet {

QSize UserPaperTenths(const TReportPage& page) {
    return {RoundHalfEven(page.PageWidth / kPxPerMmX * 10), RoundHalfEven(page.PageHeight / kPxPerMmY * 10)};
}

QPageLayout PageLayoutOf(const TReportPage& page, const QPageLayout& printerPaper) {
    QPageSize size = printerPaper.pageSize();
    QPageLayout::Orientation orientation = printerPaper.orientation();
    const auto tenths = [](int width, int length) {
        return QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    };
    if (page.PaperSize == DMPAPER_USER) {
        const QSize paper = UserPaperTenths(page);
        size = tenths(paper.width(), paper.height());
        // The page's width and height already describe the sheet as it lies; a landscape layout
        // would swap them.
        orientation = QPageLayout::Portrait;
    } else {
        // A known id wins over the stored lengths; if neither gives a size, the printer's own
        // stays.
        if (QPageSize known = PaperSizeOf(page.PaperSize); known.isValid()) size = known;
        else if (page.PaperSize != 0 && page.PaperWidth > 0 && page.PaperLength > 0)
            size = tenths(page.PaperWidth, page.PaperLength);
        if (page.Orientation == DMORIENT_LANDSCAPE) orientation = QPageLayout::Landscape;
        else if (page.Orientation == DMORIENT_PORTRAIT) orientation = QPageLayout::Portrait;
    }
    if (!size.isValid()) size = QPageSize(QPageSize::A4);
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0));
}

QRect PrintedPictureRect(const TRect& cell, const QSize& picture) {
    const int width = cell.Right - cell.Left, height = cell.Bottom - cell.Top;
    // A picture larger than its cell would start left of it or above it and
    // print over the neighbours: it starts at the cell's edge instead.
    const int left = std::max(cell.Left, cell.Left + RoundHalfEven((width - picture.width()) / 2.0 + 0.5));
    // At most 3 pixels below the cell's top: in a cell 50 high, a picture 20 high would centre at
    // 15 but starts at 3.
    const int top = std::max(cell.Top, std::min(cell.Top + RoundHalfEven((height - picture.height()) / 2.0),
                                                cell.Top + 3));
    const int right = std::min(left + picture.width(), cell.Right);
    const int bottom = std::min(top + picture.height(), cell.Bottom);
    return QRect(left, top, right - left, bottom - top);
}

int PreviewFitZoom(const QSize& window, const QSize& page) {
    // A room of 500 for a page of 1000 gives 50. A window smaller than the allowance makes the
    // room negative, which the kMinZoom floor below catches.
    const auto fit = [](int room, int size) { return room < size ? RoundUp(double(room) / size * 100) : 100; };
    const int zoom = std::min(fit(window.height() - 110, page.height()), fit(window.width() - 170, page.width()));
    return std::max(zoom, kMinZoom);
}

QPoint PreviewPlace(const QSize& window, const QSize& control) {
    const int left = control.width() + 20 < window.width() ? (window.width() - control.width() - 20) / 2 : 23;
    const int top = std::max((window.height() - control.height() - 110) / 2 + 10, 10);
    return {left, top};
}

int DesignerFitZoom(const QSize& window, const QSize& page) {
    // The fraction is cut off: 500 for 1100 is 45.45 and gives 45.
    const auto fit = [](int room, int size) { return room >= size ? 100 : int(double(room) / size * 100); };
    const int zoom = std::min(fit(window.height() - 160, page.height()), fit(window.width() - 171, page.width()));
    return std::max(zoom, kMinZoom);
}

QPoint DesignerPlace(int scrollWidth, int clientWidth, int windowHeight, const QSize& control) {
    const int left = clientWidth - control.width() > 20 ? (scrollWidth - control.width() - 20) / 2 : 5;
    // A window 900 high with a control of 600 gives 75 here and a top of 80.
    const int below = (windowHeight - control.height() - 150) / 2;
    return {left, below > 0 ? 5 + below : 5};
}

}  // namespace ReportSheet
