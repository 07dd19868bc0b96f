#include "GridPaintUnit.h"

#include <QPainter>

namespace {

QColor LineQColor(GridLedger::LineColor c, const QColor& grey) {
    switch (c) {
    case GridLedger::LineColor::Green: return QColor(0, 128, 0);
    case GridLedger::LineColor::Red: return QColor(255, 0, 0);
    case GridLedger::LineColor::Grey: break;
    }
    return grey;
}

}  // namespace

void PaintLedgerBoxes(QPainter& painter, const GridLedger::Cell& cell, const QRect& rect, int ascent,
                      const QColor& digitColor, const QColor& grey) {
    const QColor textColor = cell.negative ? QColor(255, 0, 0) : digitColor;
    for (const GridLedger::Box& box : cell.boxes) {
        if (!box.digit.isNull()) {
            painter.setPen(textColor);
            painter.drawText(QPoint(box.digitX, cell.digitY + ascent), QString(box.digit));
        }
        // The box's right edge is exclusive; its line takes the last pixel.
        painter.setPen(LineQColor(box.line, grey));
        painter.drawLine(box.right - 1, rect.top(), box.right - 1, rect.bottom());
    }
}
