/*
 * Ties the report model to a widget: paintEvent turns widget pixels into page pixels for
 * ReportPaint, and InvalidatePage turns the model's page rectangles back into widget pixels to
 * repaint. Mouse events go to the TReportMouse the control owns, which reaches the view and the
 * model through the TReportMouseHost base. Other overrides pass the model's requests on to the
 * widget or to that mouse object.
 */
#include "ReportControl.h"

#include "ReportPaint.h"

#include "core/QXFun.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TReportControl::TReportControl(QWidget* parent)
    : QWidget(parent), m_mouse(std::make_unique<TReportMouse>(static_cast<TReportMouseHost&>(*this))) {
    setAutoFillBackground(true);
    // The cursor follows the cell edges under it.
    setMouseTracking(true);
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
    // QRect's right edge is inclusive, so one is added before scaling: at zoom 50 the widget
    // columns 10 to 19 become the page range 20 to 40, right exclusive.
    const double f = 100.0 / Zoom();
    const TRect update{int(std::floor(r.left() * f)), int(std::floor(r.top() * f)),
                       int(std::ceil((r.right() + 1) * f)), int(std::ceil((r.bottom() + 1) * f))};
    ReportPaint::DrawPage(painter, *this, update);
    painter.resetTransform();
    m_mouse->PaintOverlay(painter);
}

TReportControl::~TReportControl() = default;

QPlainTextEdit* TReportControl::CellEditor() const { return m_mouse->Editor(); }

void TReportControl::mousePressEvent(QMouseEvent* event) { m_mouse->Press(event); }
void TReportControl::mouseMoveEvent(QMouseEvent* event) { m_mouse->Move(event); }
void TReportControl::mouseReleaseEvent(QMouseEvent* event) { m_mouse->Release(event); }
void TReportControl::mouseDoubleClickEvent(QMouseEvent* event) { m_mouse->DoubleClick(event); }
void TReportControl::contextMenuEvent(QContextMenuEvent* event) { m_mouse->ContextMenu(event); }
void TReportControl::CloseEditor() { m_mouse->CloseEditor(); }
void TReportControl::EditedLayout() { m_mouse->FollowLayout(); }

void TReportControl::PageResized() { resize(ViewSize()); }

void TReportControl::InvalidatePage(const TRect& r) {
    // Outward to whole pixels, and one more for where the scaled painter
    // puts a fraction.
    const double f = Zoom() / 100.0;
    // At zoom 150 a page range of 10 to 21 becomes the widget columns 14 to 33, both inclusive,
    // hence the one added to the width.
    const int left = int(std::floor(r.Left * f)) - 1, top = int(std::floor(r.Top * f)) - 1;
    const int right = int(std::ceil(r.Right * f)) + 1, bottom = int(std::ceil(r.Bottom * f)) + 1;
    update(QRect(left, top, right - left + 1, bottom - top + 1));
}

void TReportControl::InvalidateAll() { update(); }

void TReportControl::FormatError() { QXFun::ShowPrompt(QStringLiteral("格式不正确")); }
