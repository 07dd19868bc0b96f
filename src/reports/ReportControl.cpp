/*
 * Shows a report page at its zoom: paintEvent turns the window area to repaint into page pixels,
 * and the Invalidate overrides turn changed page areas back into window pixels.
 */
#include "ReportControl.h"

#include "ReportPaint.h"

#include "core/QXFun.h"

#include <QPaintEvent>
#include <QPainter>

TReportControl::TReportControl(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    CalcPageSize();
}

void TReportControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    ReportPaint::MapPage(painter, PageWidth(), PageHeight(), size());
    // The area to repaint in page pixels.
    const QRect r = event->rect();
    // At zoom 50 the factor is 2: window pixels 10 to 19 become page 20 to 40, as QRect's right
    // edge is inclusive.
    const double f = 100.0 / Zoom();
    const TRect update{RoundUp(r.left() * f), RoundUp(r.top() * f), RoundUp((r.right() + 1) * f),
                       RoundUp((r.bottom() + 1) * f)};
    ReportPaint::DrawPage(painter, *this, update);
}

void TReportControl::PageResized() { resize(ViewSize()); }

void TReportControl::InvalidatePage(const TRect& r) {
    const double f = Zoom() / 100.0;
    const int left = RoundUp(r.Left * f), top = RoundUp(r.Top * f);
    // One pixel more each way covers the rounding.
    update(QRect(left, top, RoundUp(r.Right * f) - left + 1, RoundUp(r.Bottom * f) - top + 1));
}

void TReportControl::InvalidateAll() { update(); }

void TReportControl::FormatError() { QXFun::ShowPrompt(QStringLiteral("格式不正确")); }
