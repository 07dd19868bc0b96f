/*
 * Turns a QLabel into a link whose colour follows the mouse. A press stores the current colour, a
 * left release puts it back and hands URLAdd to OpenUrl, and failure is reported through
 * OnErrorLoading.
 */
#include "WebLabel.h"

#include "framework/folders/DesktopServicesUnit.h"

#include <QMouseEvent>
#include <QUrl>

TWebLabel::TWebLabel(QWidget* parent) : QLabel(QString::fromLatin1(kWebLabelDefaultCaption), parent) {
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    // Qt then sends move events with no button held, which hovering depends on.
    setMouseTracking(true);
    setFontColor(QColor(0, 0, 255));
}

QColor TWebLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TWebLabel::setFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TWebLabel::mousePressEvent(QMouseEvent* event) {
    // Taken before ClickColor overwrites it, so that the release can restore it.
    m_saved = FontColor();
    if (event->button() == Qt::LeftButton) setFontColor(ClickColor);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFontColor(m_saved);
    if (rect().contains(event->position().toPoint()) && OnClick) OnClick();
    if (!OpenUrl(QUrl::fromUserInput(URLAdd)) && OnErrorLoading)
        OnErrorLoading(this, QStringLiteral("Unable to load browser"));
}

void TWebLabel::mouseMoveEvent(QMouseEvent*) {
    if (!EnableHover) return;
    setFontColor(HoverColor);
    if (OnHover) OnHover(this);
}
