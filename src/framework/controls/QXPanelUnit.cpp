/*
 * Paints a panel in layers, each over the last: Qt fills the background from the palette, then
 * paintEvent adds shadow, face, border and caption. Most setters go through Set, which asks for a
 * repaint only when the value differs, while setColor changes the palette. The geometry is worked
 * out from size and shadow width at each paint, so a resize leaves nothing to refresh.
 */
#include "QXPanelUnit.h"

#include "core/QXFun.h"

#include <QPainter>

TQXPanel::TQXPanel(QWidget* parent)
    : QFrame(parent),
      m_high(QXFun::ColorFromRef(0xE0E8E8)),
      m_low(QXFun::ColorFromRef(0x688DA2)),
      m_face(palette().color(QPalette::Button)),
      m_shadow(QXFun::ColorFromRef(0x808080)) {
    // Needed for Color to show: Qt then fills the widget with the Window colour before paintEvent
    // runs.
    setAutoFillBackground(true);
    setColor(palette().color(QPalette::Button));
    resize(185, 41);
}

void TQXPanel::setCaption(const QString& caption) { Set(m_caption, caption); }
void TQXPanel::setAlignment(Qt::Alignment alignment) { Set(m_alignment, alignment); }
void TQXPanel::setBorderLine(TBorderLine line) { Set(m_borderLine, line); }
QColor TQXPanel::Color() const { return palette().color(QPalette::Window); }
void TQXPanel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}
void TQXPanel::setColor_High(const QColor& color) { Set(m_high, color); }
void TQXPanel::setColor_Low(const QColor& color) { Set(m_low, color); }
void TQXPanel::setFaceColor(const QColor& color) { Set(m_face, color); }
void TQXPanel::setShadowColor(const QColor& color) { Set(m_shadow, color); }
void TQXPanel::setShadowWidth(int width) { Set(m_shadowWidth, qBound(0, width, 10)); }
void TQXPanel::setTextStyle(TTextStyle style) { Set(m_textStyle, style); }

QRect TQXPanel::ShadowRect(int w, int h, int s) {
    const int half = s / 2;
    // For 185 by 41 with s = 2, the shadow is 183 by 39 at (2, 2) and the face the same size at
    // (0, 0). With s = 3 half is still 1, so the face starts at (-1, -1) and its first row and
    // column are clipped.
    return QRect(2 * half, 2 * half, w - 2 * half, h - 2 * half);
}

QRect TQXPanel::FaceRect(int w, int h, int s) { return ShadowRect(w, h, s).translated(-s, -s); }

void TQXPanel::paintEvent(QPaintEvent*) {
    // The background (Color) is already there; shadow, face, border, caption.
    QPainter p(this);
    const int w = width(), h = height(), s = m_shadowWidth;
    if (s > 0) p.fillRect(ShadowRect(w, h, s), m_shadow);
    const QRect face = FaceRect(w, h, s);
    p.fillRect(face, m_face);
    if (m_borderLine != blNone) {
        const QColor first = m_borderLine == blRaised ? m_high : m_low;
        const QColor second = m_borderLine == blRaised ? m_low : m_high;
        // The last visible column and row of the face, for odd shadow widths too: 185 by 41 with s
        // = 2 gives 182 and 38.
        const int right = w - s - 1, bottom = h - s - 1;
        // Each stroke ends one pixel short, the way the corners are shared.
        p.setPen(first);
        p.drawLine(0, bottom, 0, 0);
        if (right > 0) p.drawLine(0, 0, right - 1, 0);
        p.setPen(second);
        if (bottom > 0) p.drawLine(right, 0, right, bottom - 1);
        if (right > 0) p.drawLine(right, bottom, 1, bottom);
    }
    if (m_caption.isEmpty()) return;
    const int t = p.fontMetrics().height();
    QRect text = face;
    // Centres one line of text on the face: rows 0 to 38 and a font height of 15 give a top of 12.
    // setTop keeps the bottom edge, so the height is set afterwards.
    text.setTop((face.top() + face.bottom() + 1 - t) / 2);
    text.setHeight(t);
    const int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextExpandTabs;
    if (m_textStyle != txNone) {
        p.setPen(m_high);
        // The highlight is drawn first, one pixel up and left for raised or down and right for
        // lowered, so that the caption covers all but its edge.
        p.drawText(m_textStyle == txRaised ? text.translated(-1, -1) : text.translated(1, 1), flags, m_caption);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, flags, m_caption);
}
