#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// The pure rules behind the grid's money columns and footers: the ledger box
// geometry of a cell, the digit text of an amount, the footer rounding and
// the footer sums. No widgets: the grid paints what these compute.
namespace GridLedger {

enum class LineColor { Green, Red, Grey };

// Colour of the line at the right edge of box p (1 = rightmost): green marks
// the cell edge and the thousands groups, red the decimal point.
LineColor LineColorOf(int p);

// The amount written with two decimals, point removed, sign dropped.
QString DigitText(double amount, bool* negative);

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

// The text a value contributes to a sum: a text field's content as it is, a
// number in general format (15 significant digits).
QString SumText(const QVariant& value);

// Decimals after the first "." of a text (0 without one).
int DecimalsOf(const QString& text);

// A full recalculation of the footer sums: every total is exact decimal and
// rounded, after each addition, to the most decimals seen so far in any item
// of this recalculation (at most 8), so 0.1 + 0.2 + 0.3 gives 0.6.
class FooterSums {
public:
    static constexpr int kMaxDecimals = 8;

    explicit FooterSums(int items = 0);
    void Add(int item, const QString& text);
    // Puts in a total made elsewhere (exact units of 1e-9) with the decimals
    // its values showed.
    void SetTotal(int item, __int128 units, int decimals);
    int Decimals() const { return m_decimals; }
    // The total in general format ("1203.75", "0.6", "0").
    QString Text(int item) const;

    static constexpr int kUnitDecimals = 9;

private:
    std::vector<__int128> m_totals;  // units of 1e-9
    int m_decimals = 0;
};

// Rounds units of 1e-9 to n decimals, half away from zero.
__int128 RoundUnits(__int128 units, int n);
QString UnitsText(__int128 units);

}  // namespace GridLedger
