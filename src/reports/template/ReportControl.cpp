#include "ReportControl.h"

#include "ReportPaint.h"

#include "core/QXFun.h"

#include <QPaintEvent>
#include <QPainter>

TReportControl::TReportControl(QWidget* parent) : QWidget(parent), m_mouse(std::make_unique<TReportMouse>(static_cast<TReportMouseHost&>(*this))) {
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
    const double f = 100.0 / Zoom();
    const TRect update{RoundUp(r.left() * f), RoundUp(r.top() * f), RoundUp((r.right() + 1) * f),
                       RoundUp((r.bottom() + 1) * f)};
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
    const double f = Zoom() / 100.0;
    const int left = RoundUp(r.Left * f), top = RoundUp(r.Top * f);
    update(QRect(left, top, RoundUp(r.Right * f) - left + 1, RoundUp(r.Bottom * f) - top + 1));
}

void TReportControl::InvalidateAll() { update(); }

void TReportControl::FormatError() { QXFun::ShowPrompt(QStringLiteral("格式不正确")); }
