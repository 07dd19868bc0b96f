/*
 * Shows one control on a canvas widget that scrolls: SetControl hands the control over, Place then
 * moves it and resizes the canvas around it, and Resized reports each resize of the box.
 */
#include "ReportScrollBox.h"

#include "ReportControl.h"

#include <QResizeEvent>

#include <algorithm>

TReportScrollBox::TReportScrollBox(QWidget* parent) : QScrollArea(parent), m_canvas(new QWidget) {
    setWidgetResizable(false);
    setWidget(m_canvas);
    m_canvas->setAutoFillBackground(false);
}

void TReportScrollBox::SetControl(TReportControl* control) {
    m_control = control;
    control->setParent(m_canvas);
    control->show();
}

void TReportScrollBox::Place(QPoint at) {
    if (!m_control) return;
    m_control->move(at);
    const QSize view = viewport()->size();
    // At least the viewport's size, so a small page leaves nothing to scroll.
    m_canvas->resize(std::max(view.width(), at.x() + m_control->width()),
                     std::max(view.height(), at.y() + m_control->height()));
}

void TReportScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    emit Resized();
}
