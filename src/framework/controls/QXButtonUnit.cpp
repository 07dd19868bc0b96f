/*
 * Paints a push button from its face colour, picture and caption, and adds Enter as a clicking
 * key. The setters store a value and request a repaint, and those that bear on the automatic size
 * also call AdjustSize. paintEvent works from back to front: face, bevel, focus frame, picture,
 * then the caption through DrawCaption. The bevel size and spacing together form the margin that
 * both picture and caption keep from the edge.
 */
#include "QXButtonUnit.h"

#include <QKeyEvent>
#include <QPainter>

using namespace QXButtonUnit;

QColor LighterColor(const QColor& color) {
    // The caps matter for bright faces: a channel of 230 becomes 255, not 294. Alpha is not
    // carried over.
    return QColor(qMin(color.red() + 64, 255), qMin(color.green() + 64, 255), qMin(color.blue() + 64, 255));
}

QColor DarkerColor(const QColor& color) {
    return QColor(qMax(color.red() - 64, 0), qMax(color.green() - 64, 0), qMax(color.blue() - 64, 0));
}

// The face colour is copied from the palette once; a later palette change does not alter it.
TQXButton::TQXButton(QWidget* parent) : QAbstractButton(parent), m_color(palette().color(QPalette::Button)) {
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
}

void TQXButton::setAlignment(TAlignment alignment) {
    m_alignment = alignment;
    update();
}

void TQXButton::setBevelStyle(TButtonBevel style) {
    m_bevelStyle = style;
    update();
}

void TQXButton::setBevelSize(int size) {
    m_bevelSize = size <= 0 ? 1 : size;
    AdjustSize();
    update();
}

void TQXButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void TQXButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    AdjustSize();
    update();
}

void TQXButton::setSpacing(int spacing) {
    m_spacing = spacing < 0 ? 0 : spacing;
    update();
}

void TQXButton::setStyle(TButtonStyle style) {
    m_style = style;
    AdjustSize();
    update();
}

// Disabled wins over pressed.
int TQXButton::ButtonState() const { return !isEnabled() ? 2 : isDown() ? 1 : 0; }

void TQXButton::AdjustSize() {
    // Spacing is not counted: a 32x32 picture with a bevel of 2 makes the button 36x36.
    if ((m_style & bsAutoSize) && !m_picture.isNull())
        resize(m_picture.width() + 2 * m_bevelSize, m_picture.height() + 2 * m_bevelSize);
}

void TQXButton::keyReleaseEvent(QKeyEvent* event) {
    // Enter acts on release and is not passed on to the base class; a disabled button leaves the
    // key to it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void TQXButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QAbstractButton::changeEvent(event);
}

void TQXButton::paintEvent(QPaintEvent*) {
    // Restores the automatic size if something else resized the button; a resize to the present
    // size changes nothing, so painting does not repeat itself.
    AdjustSize();
    QPainter p(this);
    p.setFont(font());
    const int w = width(), h = height(), b = m_bevelSize;
    p.fillRect(rect(), m_color);
    QRect inner = rect();
    if (m_bevelStyle != bbNone) {
        // A raised button looks sunken while pressed, a lowered one raised.
        const bool sunken = (ButtonState() == 1) != (m_bevelStyle == bbLowered);
        const QColor topLeft = sunken ? DarkerColor(m_color) : LighterColor(m_color);
        const QColor bottomRight = sunken ? LighterColor(m_color) : DarkerColor(m_color);
        // Each pass draws a ring one pixel further in. The bottom and right lines come second and
        // so own the two corners they share with the top and left lines.
        for (int i = 0; i < b; ++i) {
            p.setPen(topLeft);
            p.drawLine(i, i, w - 1 - i, i);
            p.drawLine(i, i, i, h - 1 - i);
            p.setPen(bottomRight);
            p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
            p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
        }
        inner = rect().adjusted(b, b, -b, -b);
    }
    if (hasFocus() && (m_style & bsShowFocus) && isEnabled()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(QRect(QPoint(inner.left() + m_spacing - 1, inner.top() + m_spacing - 1),
                         QPoint(inner.right() - m_spacing + 1, inner.bottom() - m_spacing + 1)));
    }
    if (!m_picture.isNull()) {
        // The margin includes the bevel size even for bbNone, as it does in DrawCaption, so
        // picture and caption stay in step.
        const int pw = m_picture.width(), ph = m_picture.height(), a = b + m_spacing;
        QRect target;
        if (m_style & bsStretch) {
            // The corners are inclusive, hence the - 1: with w = 75 and a = 4 the picture spans 4
            // to 70, which is 67 pixels.
            target = QRect(QPoint(a, a), QPoint(w - a - 1, h - a - 1));
        } else {
            QPoint at((w - pw) / 2, (h - ph) / 2);
            // With bsCenter set the caption position has no effect on the picture. Otherwise the
            // picture goes to the opposite side, and for top and bottom captions it stays centred
            // horizontally.
            if (!(m_style & bsCenter)) {
                switch (m_alignment) {
                case alMiddleLeft: at = {w - a - pw, (h - ph) / 2}; break;
                case alMiddleRight: at = {a, (h - ph) / 2}; break;
                case alBottomLeft:
                case alBottomCenter:
                case alBottomRight: at = {(w - pw) / 2, a}; break;
                case alTopLeft:
                case alTopCenter:
                case alTopRight: at = {(w - pw) / 2, h - a - ph}; break;
                case alMiddleCenter: break;
                }
            }
            target = QRect(at, m_picture.size());
        }
        p.drawPixmap(target, m_picture);
    }
    if (text().isEmpty()) return;
    if (isEnabled()) {
        DrawCaption(p, 0, palette().color(QPalette::ButtonText));
    } else {
        // The light copy lies one pixel down and right, and the dark one over it gives the
        // engraved look of a disabled caption.
        DrawCaption(p, 1, LighterColor(m_color));
        DrawCaption(p, 0, DarkerColor(m_color));
    }
}

void TQXButton::DrawCaption(QPainter& p, int d, const QColor& color) {
    QString caption = text();
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // The index now points at the letter that followed the mark: "Sa&ve" gives 2 and "Save", so
    // the v is underlined.
    if (amp >= 0) caption.remove(amp, 1);
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(caption), th = fm.height();
    const int w = width(), h = height(), a = m_bevelSize + m_spacing;
    // Relies on TAlignment listing three rows of three: alBottomCenter is 7, so column 1 and row
    // 2.
    const int column = int(m_alignment) % 3, row = int(m_alignment) / 3;
    // For a centred caption with w = 75, a = 4 and tw = 35, x is 4 + (75 - 8 - 35) / 2 = 20.
    const int x = column == 0 ? a + d : column == 1 ? a + d + (w - 2 * a - tw) / 2 : w - a - tw + d;
    const int y = row == 0 ? a + d : row == 1 ? a + d + (h - 2 * a - th) / 2 : h - a - th + d;
    p.setPen(color);
    p.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    // A mark at the very end leaves amp equal to the size, with no letter to underline.
    if (amp >= 0 && amp < caption.size() && (m_style & bsShowKey)) {
        const int from = x + fm.horizontalAdvance(caption.left(amp));
        const int to = x + fm.horizontalAdvance(caption.left(amp + 1));
        const int under = y + fm.height();
        p.drawLine(from, under, to - 1, under);
    }
}
