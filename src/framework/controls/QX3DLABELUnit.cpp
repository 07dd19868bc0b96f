/*
 * Draws a caption with offset light and dark copies beneath it and keeps the widget as large as
 * the text needs. DoDrawText serves both purposes: AdjustBounds calls it without a painter to
 * measure, paintEvent with one to draw. The setters store a value and then remeasure, repaint or
 * renew the shortcut, according to what the value affects. The caption's mnemonic is grabbed as a
 * shortcut and arrives in event(), which hands the focus to another control.
 */
#include "QX3DLABELUnit.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

#include <cstdlib>

TCustomExtLabel::TCustomExtLabel(QWidget* parent) : QWidget(parent) {
    resize(66, 18);
    // The background is filled from the palette's Window role, the one setColor changes;
    // setTransparent switches the filling off.
    setAutoFillBackground(true);
}

void TCustomExtLabel::setCaption(const QString& caption) {
    // At most 255 characters are drawn.
    m_caption = caption.left(255);
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TCustomExtLabel::setAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped, so the text is drawn from the top of the widget.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TCustomExtLabel::setAutoSize(bool on) {
    m_autoSize = on;
    AdjustBounds();
}

void TCustomExtLabel::setWordWrap(bool on) {
    m_wordWrap = on;
    AdjustBounds();
}

void TCustomExtLabel::setShowAccelChar(bool on) {
    m_showAccelChar = on;
    UpdateShortcut();
    update();
}

void TCustomExtLabel::setTransparent(bool on) {
    m_transparent = on;
    setAutoFillBackground(!on);
    update();
}

QColor TCustomExtLabel::Color() const { return palette().color(QPalette::Window); }

void TCustomExtLabel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TCustomExtLabel::setFocusControl(QWidget* control) {
    m_focusControl = control;
    UpdateShortcut();
}

void TCustomExtLabel::setDrawType(TDrawType type) {
    m_drawType = type;
    AdjustBounds();
    update();
}

void TCustomExtLabel::setLightColor(const QColor& color) {
    m_light = color;
    update();
}

void TCustomExtLabel::setDarkColor(const QColor& color) {
    m_dark = color;
    update();
}

void TCustomExtLabel::setShadowIndent(int indent) {
    if (indent < -50 || indent > 50) return;
    m_shadowIndent = indent;
    if (m_drawType == dtShadow) {
        AdjustBounds();
        update();
    }
}

QRect TCustomExtLabel::DoDrawText(QPainter* painter, const QRect& rect, int flags) const {
    QString text = m_caption;
    // An empty caption is measured as one blank, so an auto-sized label keeps the height of a
    // line.
    if (!painter && (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&")))) text = QStringLiteral(" ");
    if (m_showAccelChar) flags |= Qt::TextShowMnemonic;
    const int s = m_shadowIndent;
    // With a shadow up and to the left, the text itself moves down and right.
    const QRect r = m_drawType == dtShadow && s < 0 ? rect.translated(-s, -s) : rect;
    const QRect bounds = fontMetrics().boundingRect(r, flags, text);
    if (!painter) return bounds;
    auto draw = [&](const QColor& color, int dx, int dy) {
        painter->setPen(color);
        painter->drawText(r.translated(dx, dy), flags, text);
    };
    const QColor textColor = palette().color(QPalette::WindowText);
    // A disabled label gets one plain copy in the disabled colour, without any effect.
    if (!isEnabled()) {
        draw(palette().color(QPalette::Disabled, QPalette::WindowText), 0, 0);
        return bounds;
    }
    switch (m_drawType) {
    case dtNone: break;
    case dtShadow: draw(m_dark, s, s); break;
    case dtLightRaised: draw(m_light, -1, -1); break;
    case dtHeavyRaised:
        draw(m_light, -1, -1);
        draw(m_dark, 1, 1);
        break;
    case dtLightInsert: draw(m_light, 1, 1); break;
    case dtHeavyInsert:
        draw(m_light, 1, 1);
        draw(m_dark, -1, -1);
        break;
    }
    // Drawn last, so the text covers the parts of the light and dark copies that lie under it.
    draw(textColor, 0, 0);
    return bounds;
}

void TCustomExtLabel::AdjustBounds() {
    if (!m_autoSize) return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (m_wordWrap ? Qt::TextWordWrap : 0);
    // Without wrapping the rectangle is wide enough not to limit the text; with wrapping the
    // current width is the limit and the height follows from it.
    const QRect measured = DoDrawText(nullptr, QRect(0, 0, m_wordWrap ? width() : 100000, 100000), flags);
    const int e = m_drawType == dtShadow ? std::abs(m_shadowIndent) : 2;
    // QRect::right() is the last pixel inside, hence the + 1. Raised text measuring 60x15 has
    // right 59 and bottom 14, and with e = 2 gives 62x17.
    const int w = measured.right() + 1 + e, h = measured.bottom() + 1 + e;
    // Taken before the resize, so that a right-aligned label can keep its right edge: at x 100 and
    // width 66 the edge is 166, and a new width of 80 moves it to x 86.
    const int right = x() + width();
    resize(w, h);
    if (m_alignment & Qt::AlignRight) move(right - w, y());
}

void TCustomExtLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painting always breaks at word boundaries; WordWrap only measures.
    DoDrawText(&p, rect(), int(m_alignment) | Qt::TextExpandTabs | Qt::TextWordWrap);
}

void TCustomExtLabel::MouseEnter() {
    // The callback may be unset, and calling an empty std::function throws.
    if (OnMouseEnter) OnMouseEnter();
}

void TCustomExtLabel::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave();
}

void TCustomExtLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    MouseEnter();
}

void TCustomExtLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    MouseLeave();
}

void TCustomExtLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) AdjustBounds();
    QWidget::changeEvent(event);
}

void TCustomExtLabel::UpdateShortcut() {
    // The old grab is released first, since the caption, the focus control or the accelerator
    // setting may have changed; 0 stands for no shortcut. "&Name" yields Alt+N.
    if (m_shortcut) releaseShortcut(m_shortcut);
    m_shortcut = 0;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (m_showAccelChar && m_focusControl && !key.isEmpty()) m_shortcut = grabShortcut(key);
}

bool TCustomExtLabel::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcut) {
        if (m_focusControl && isEnabled() && m_showAccelChar && m_focusControl->isEnabled() &&
            m_focusControl->focusPolicy() != Qt::NoFocus)
            m_focusControl->setFocus(Qt::ShortcutFocusReason);
        // The shortcut counts as handled even when the focus control is disabled or takes no
        // focus.
        return true;
    }
    return QWidget::event(event);
}
