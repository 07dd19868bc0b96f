#pragma once

#include "GridLedgerUnit.h"

#include <QColor>

#include <functional>

class QPainter;
class QRect;

namespace db {
class Field;
}

// What the plain and the configurable grid share in drawing a data cell:
// its draw state, the cell-attribute event and the ledger boxes of a money
// cell (laid out by GridLedger).

// Draw state of a grid cell, as the cell-attribute event receives it.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

// Raised before a data cell is drawn. Canvas is the painter of the cell: its
// brush is the cell's background, its pen colour the text colour, its font
// the text font; a handler changes them to give a row or cell its look.
// Sender is the grid, as the grid's own type names it (the plain grid passes
// a QObject).
template <class SenderType>
using TApplyCellAttrEvent =
    std::function<void(SenderType* Sender, db::Field* Field, QPainter* Canvas, TGridDrawState State)>;

// Paints the boxes of a laid-out ledger cell over `rect`, whose background is
// already filled: each box's digit in digitColor (red for a negative amount)
// and the line on the last pixel before its right edge, green or red by its
// position, `grey` otherwise.
void PaintLedgerBoxes(QPainter& painter, const GridLedger::Cell& cell, const QRect& rect, int ascent,
                      const QColor& digitColor, const QColor& grey);
