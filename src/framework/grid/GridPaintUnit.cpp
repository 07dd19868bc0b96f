#include "GridPaintUnit.h"

#include <QPainter>
#include <QVarLengthArray>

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
    // The digits with one pen, then the lines of each colour in one call:
    // a cell has a dozen boxes and a list paints every cell of every row.
    // A digit stands two pixels inside its box, clear of either line.
    painter.setPen(cell.negative ? QColor(255, 0, 0) : digitColor);
    constexpr int kColours = 3;
    QVarLengthArray<QLine, 24> lines[kColours];
    for (const GridLedger::Box& box : cell.boxes) {
        if (!box.digit.isNull()) painter.drawText(QPoint(box.digitX, cell.digitY + ascent), QString(box.digit));
        // The box's right edge is exclusive; its line takes the last pixel.
        lines[static_cast<int>(box.line)].append(QLine(box.right - 1, rect.top(), box.right - 1, rect.bottom()));
    }
    for (int c = 0; c < kColours; ++c) {
        if (lines[c].isEmpty()) continue;
        painter.setPen(LineQColor(static_cast<GridLedger::LineColor>(c), grey));
        painter.drawLines(lines[c].constData(), int(lines[c].size()));
    }
}
