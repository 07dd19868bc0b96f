#include "framework/grid/GridLedgerUnit.h"

#include <gtest/gtest.h>

using GridLedger::LineColor;

namespace {

// Digits of a cell from the left, '_' for an empty box.
std::string DigitsFromLeft(const GridLedger::Cell& cell) {
    std::string s;
    for (auto it = cell.boxes.rbegin(); it != cell.boxes.rend(); ++it)
        s += it->digit.isNull() ? '_' : static_cast<char>(it->digit.unicode());
    return s;
}

GridLedger::Cell LayAmount(double amount, bool hasValue, int minDigits, int width) {
    bool negative = false;
    QString digits = GridLedger::DigitText(amount, &negative);
    return GridLedger::Layout(digits, negative, hasValue, minDigits, /*right=*/width, /*top=*/0, /*height=*/20,
                              width, /*zeroWidth=*/7, /*zeroHeight=*/16);
}

}  // namespace

struct LedgerCase {
    double amount;
    bool hasValue;
    int minDigits;
    int width;
    const char* digits;  // from the left
    bool negative;
};

const LedgerCase kLedgerCases[] = {
    {1234.5, true, 9, 99, "___123450", false},
    {-12.3, true, 0, 99, "1230", true},
    {0, false, 6, 99, "______", false},  // no value: MinDigits empty boxes
    {0, false, 1, 99, "___", false},     // 0.00 still gives three boxes
    {1234567.89, true, 0, 88, "23456789", false},  // only the last digits that fit
    {5, true, 4, 22, "00", false},                  // 22 / 11 = 2 boxes
    {1234.5, true, 9, 98, "__123450", false},        // 8.9 boxes: the eight whole ones
};

TEST(LedgerCell, DigitsPerBoxFromTheRight) {
    for (const auto& c : kLedgerCases) {
        GridLedger::Cell cell = LayAmount(c.amount, c.hasValue, c.minDigits, c.width);
        EXPECT_EQ(DigitsFromLeft(cell), c.digits) << c.amount << " width " << c.width;
        EXPECT_EQ(cell.negative, c.negative) << c.amount;
    }
}

TEST(LedgerCell, LinesMarkDecimalPointAndThousands) {
    GridLedger::Cell cell = LayAmount(123456789012345678.0 / 1e6, true, 20, 400);
    ASSERT_EQ(cell.boxes.size(), 20u);
    for (const auto& box : cell.boxes) {
        LineColor expected = LineColor::Grey;
        if (box.p == 3) expected = LineColor::Red;
        if (box.p == 1 || box.p == 6 || box.p == 9 || box.p == 12 || box.p == 15 || box.p == 18)
            expected = LineColor::Green;
        EXPECT_EQ(box.line, expected) << "box " << box.p;
    }
}

TEST(LedgerCell, GeometryFromTheRightEdge) {
    // Box width is the width of "0" plus 4; box p spans right - p*b .. right - (p-1)*b.
    GridLedger::Cell cell = GridLedger::Layout(QStringLiteral("123450"), false, true, 9, /*right=*/300, /*top=*/40,
                                               /*height=*/21, 99, /*zeroWidth=*/7, /*zeroHeight=*/16);
    EXPECT_EQ(cell.boxWidth, 11);
    EXPECT_EQ(cell.digitY, 42);  // (21 - 16) / 2 truncated
    ASSERT_EQ(cell.boxes.size(), 9u);
    EXPECT_EQ(cell.boxes[0].right, 300);  // box 1's line is the cell's right edge
    EXPECT_EQ(cell.boxes[0].left, 289);
    EXPECT_EQ(cell.boxes[0].digitX, 291);
    EXPECT_EQ(cell.boxes[2].right, 278);  // the red line after the units
    EXPECT_EQ(cell.boxes[5].right, 245);  // the green line after the thousands
    // A cell lower than the text: the offset is truncated towards zero.
    GridLedger::Cell low = GridLedger::Layout(QStringLiteral("1"), false, true, 0, 50, 10, 3, 50, 7, 16);
    EXPECT_EQ(low.digitY, 10 + (3 - 16) / 2);
    EXPECT_EQ(low.digitY, 4);
}

TEST(LedgerCell, NoBoxesInANarrowCell) {
    EXPECT_TRUE(LayAmount(12.5, true, 9, 5).boxes.empty());
    // Only whole boxes of the painter's width: b = width of "0" plus 4.
    EXPECT_EQ(GridLedger::BoxCount(9, 0, 88, 11), 8);
    EXPECT_EQ(GridLedger::BoxCount(9, 0, 88, 12), 7);
    EXPECT_EQ(GridLedger::BoxCount(3, 9, 98, 11), 8);
    EXPECT_EQ(GridLedger::BoxCount(3, 9, 99, 11), 9);
    EXPECT_EQ(GridLedger::BoxCount(3, 0, 40, 0), 0);
}

TEST(LedgerFooter, CurrencySignAndSeparatorsAreRead) {
    QString digits;
    bool negative = true;
    EXPECT_TRUE(GridLedger::FooterDigitText(QStringLiteral("￥1,234.50"), &digits, &negative));
    EXPECT_EQ(digits, QStringLiteral("123450"));
    EXPECT_FALSE(negative);
    EXPECT_TRUE(GridLedger::FooterDigitText(QStringLiteral("-7.5"), &digits, &negative));
    EXPECT_EQ(digits, QStringLiteral("750"));
    EXPECT_TRUE(negative);
    EXPECT_FALSE(GridLedger::FooterDigitText(QStringLiteral("￥"), &digits, &negative));
    EXPECT_TRUE(digits.isEmpty());
    EXPECT_FALSE(GridLedger::FooterDigitText(QString(), &digits, &negative));
}

struct FooterRoundCase {
    const char* text;
    const char* digits;
    const char* rule;
    const char* expected;
};

const FooterRoundCase kFooterRoundCases[] = {
    {"2.36", "1", "五舍六入", "2.4"},
    {"2.35", "1", "五舍六入", "2.3"},
    {"2.34", "1", "三舍四入", "2.4"},
    {"1,203.755", "2", "", "1203.76"},
    {"12.46", "0.6", "", "12.5"},  // the digit count is read as a number and rounded
    {"12.5", "", "", "12.5"},   // no rounding rule: unchanged
    {"", "1", "", ""},
};

TEST(LedgerFooter, RoundedByTheColumnsRule) {
    for (const auto& c : kFooterRoundCases)
        EXPECT_EQ(GridLedger::RoundFooterText(QString::fromUtf8(c.text), QString::fromUtf8(c.digits),
                                              QString::fromUtf8(c.rule)),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.rule;
}
