#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// The pure rules behind the grid's money columns and footers: the ledger box
// geometry of a cell, the digit text of an amount and the footer rounding
// (the footer sums are MoneyTotal's). No widgets: the grid paints what these
// compute.
namespace GridLedger {

enum class LineColor { Green, Red, Grey };

// Colour of the line at the right edge of box p (1 = rightmost): green marks
// the cell edge and the thousands groups, red the decimal point.
LineColor LineColorOf(int p);

// The amount written with two decimals, point removed, sign dropped.
QString DigitText(double amount, bool* negative);
// The digit text of a cell's stored value: a text read as money text.
QString CellDigitText(const QVariant& value, bool* negative);

// Boxes shown for a digit text of that length: at least minDigits, at most
// as many whole boxes of boxWidth as the cell holds, so the leftmost digit
// is never cut.
int BoxCount(int digitTextLength, int minDigits, int cellWidth, int boxWidth);

// How a cell's box count is reached: the configurable grid fits the count to
// the digits and the cell (BoxCount), the plain grid draws minDigits boxes
// whatever the amount and the width.
enum class BoxCountRule { FitDigitsToCell, ExactlyMinDigits };

struct Box {
    int p;          // 1 = rightmost
    int left;       // right - p*b
    int right;      // exclusive right edge, where the box's line stands
    QChar digit;    // null when the box stays empty
    int digitX;     // left + 2
    LineColor line;
};

struct Cell {
    int boxWidth = 0;
    int digitY = 0;  // top of the digit text
    bool negative = false;
    std::vector<Box> boxes;  // p = 1 first
};

// Lays out the boxes of a cell whose exclusive right edge is `right`.
// zeroWidth and zeroHeight are the text extent of "0" in the cell's font.
Cell Layout(const QString& digitText, bool negative, bool drawDigits, int minDigits, int right, int top,
            int height, int cellWidth, int zeroWidth, int zeroHeight,
            BoxCountRule rule = BoxCountRule::FitDigitsToCell);

// Digit text of a footer text ("￥" and separators allowed); false when the
// footer is empty and its boxes stay empty.
bool FooterDigitText(const QString& footerText, QString* digitText, bool* negative);

// The footer text of a number column with a rounding rule: rounded to
// roundDigits decimals by the rule, written in general format. Unchanged
// when roundDigits or the text is empty.
QString RoundFooterText(const QString& footerText, const QString& roundDigits, const QString& rule);

}  // namespace GridLedger
