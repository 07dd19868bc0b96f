/*
 * Checks decimal money arithmetic: rounding under named rules, reading and formatting amounts, the
 * fixed-point Money type and the running MoneyTotal. Most tests walk a table of inputs and
 * expected texts; the later ones compute a reference the long way and compare the direct path with
 * it. Money counts whole ten-thousandths in a signed 64-bit integer, which explains both the
 * four-decimal limit and the range errors. Expected values are compared as text where padding,
 * sign or trailing zeros matter.
 */
#include "TestSupport.h"

#include "platform/Money.h"
#include "platform/Exceptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Gives UTF-8 bytes, so results compare directly with the literals here, including those holding
// ￥.
std::string U8(const QString& s) { return s.toStdString(); }

// Rule names are matched character for character. They hold UTF-8 bytes and must go through
// QString::fromUtf8 before use.
const char* const kFiveSix = "五舍六入";
const char* const kThreeFour = "三舍四入";
const char* const kTwoThree = "二舍三入";
const char* const kOneTwo = "一舍二入";

// One rounding: value to n decimals under rule, with the exact text expected. An empty rule means
// ordinary rounding.
struct RoundCase {
    int n;
    const char* rule;
    double value;
    const char* expected;
};

const RoundCase kRoundCases[] = {
    // Ordinary rounding is half away from zero on the decimal digits.
    {2, "", 1.005, "1.01"},
    {2, "", -1.005, "-1.01"},
    {2, "", 1.004999, "1.00"},
    {0, "", 0.5, "1"},
    {0, "", -0.5, "-1"},
    {0, "", 2.4999, "2"},
    {1, "", 0.05, "0.1"},
    {3, "", 1.0005, "1.001"},
    {4, "", 1.23455, "1.2346"},
    {9, "", 0.1234567895, "0.123456790"},
    {2, "", 999.995, "1000.00"},
    {2, "", 0.1 + 0.2, "0.30"},
    {2, "", 1234567.891, "1234567.89"},
    {2, "", 1e20, "100000000000000000000.00"},
    {2, "", 1e-7, "0.00"},
    {2, "", 0, "0.00"},
    {2, "", -0.0, "0.00"},
    {0, "", -0.4, "0"},
    {2, "", -0.004, "0.00"},
    // 五舍六入: up from 6, on the magnitude.
    {1, kFiveSix, 2.36, "2.4"},
    {1, kFiveSix, 2.35, "2.3"},
    {1, kFiveSix, 2.56, "2.6"},
    {1, kFiveSix, -2.35, "-2.3"},
    {1, kFiveSix, -2.36, "-2.4"},
    {0, kFiveSix, 2.5, "2"},
    {0, kFiveSix, 2.6, "3"},
    {2, kFiveSix, 0.005, "0.00"},
    {2, kFiveSix, -0.006, "-0.01"},
    // The rule looks at the digit after rounding to one place more.
    {1, kFiveSix, 2.355, "2.4"},
    {1, kFiveSix, 2.3549, "2.3"},
    {1, kFiveSix, 9.96, "10.0"},
    // 三舍四入: up from 4.
    {1, kThreeFour, 2.37, "2.4"},
    {1, kThreeFour, 2.33, "2.3"},
    {1, kThreeFour, 2.34, "2.4"},
    {1, kThreeFour, -2.34, "-2.4"},
    {1, kThreeFour, -2.33, "-2.3"},
    {1, kThreeFour, 2.335, "2.4"},
    {2, kThreeFour, 1.999, "2.00"},
    {3, kThreeFour, 0.0003, "0.000"},
    {3, kThreeFour, 0.0004, "0.001"},
    {3, kThreeFour, 0.00035, "0.001"},
    // 二舍三入: up from 3.
    {1, kTwoThree, 1.03, "1.1"},
    {1, kTwoThree, 1.02, "1.0"},
    {1, kTwoThree, -1.03, "-1.1"},
    {4, kTwoThree, 1.00003, "1.0001"},
    // 一舍二入: up from 2.
    {1, kOneTwo, 1.03, "1.1"},
    {1, kOneTwo, 1.02, "1.1"},
    {1, kOneTwo, 1.01, "1.0"},
    {2, kOneTwo, -0.001, "0.00"},
    {2, kOneTwo, -0.002, "-0.01"},
    {0, kOneTwo, 7.2, "8"},
    // The rule names are compared exactly; anything else rounds ordinarily.
    {1, "五舍六入 ", 2.35, "2.4"},
    {1, "5舍6入", 2.35, "2.4"},
    // n outside 0..9 rounds to whole numbers.
    {12, "", 2.5, "3"},
    {-1, "", 2.5, "3"},
    {10, kFiveSix, 2.5, "2"},
    {-1, kThreeFour, 2.4, "3"},
};

TEST(RoundByRule, RoundsExactlyUnderEachRule) {
    for (const auto& c : kRoundCases)
        EXPECT_EQ(U8(QXFun::RoundByRule(c.n, QString::fromUtf8(c.rule), c.value)), c.expected)
            << c.n << " " << c.rule << " " << c.value;
}

// NaN and infinity give zero with the usual n decimals here, whereas Money::FromDouble raises
// ERangeError for them.
TEST(RoundByRule, ValueThatIsNoNumberCountsAsZero) {
    EXPECT_EQ(U8(QXFun::RoundByRule(2, "", std::numeric_limits<double>::quiet_NaN())), "0.00");
    EXPECT_EQ(U8(QXFun::RoundByRule(1, kFiveSix, std::numeric_limits<double>::infinity())), "0.0");
}

// The digits are rounded without passing through a double: the twenty-digit case would lose its
// last places in one. Commas and a leading ￥ are dropped, but a full-width comma makes the text no
// number, hence zero. 1.5e-3 is 0.0015 and rounds to 0.002 at three decimals.
TEST(RoundTextByRule, RoundsTheDigitsOfTheText) {
    const struct { int n; const char* rule; const char* text; const char* expected; } cases[] = {
        {2, kFiveSix, "2.345", "2.34"},
        {2, kFiveSix, "2.346", "2.35"},
        {2, "", "1,234.565", "1234.57"},
        {2, "", "￥-0.005", "-0.01"},
        {2, "", "abc", "0.00"},
        {2, "", "1，234", "0.00"},
        {0, "", "", "0"},
        {2, "", "12345678901234567890.125", "12345678901234567890.13"},
        {1, kThreeFour, "-7.04", "-7.1"},
        {3, "", "1.5e-3", "0.002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(QXFun::RoundTextByRule(c.n, QString::fromUtf8(c.rule), QString::fromUtf8(c.text))), c.expected)
            << c.text;
}

TEST(FormatMoney, SeparatorsPaddingAndSign) {
    // With decimals 10 the amount is rounded to two places and trailing zeros are dropped: 1234.5
    // stays 1,234.5 and 1234.567 becomes 1,234.57. From 0 to 4 the places are padded, so 7 at two
    // decimals is 7.00. The case with 7 stops at four decimals and the one with -3 rounds to whole
    // numbers. Zero with the currency sign reads ￥0.00 even at 0 decimals, and a value rounded to
    // zero loses its minus.
    const struct { int decimals; bool sign; double value; const char* expected; } cases[] = {
        {10, false, 1234.5, "1,234.5"},
        {10, false, 1234, "1,234"},
        {10, false, 1234.567, "1,234.57"},
        {10, false, 1.005, "1.01"},
        {10, false, 100, "100"},
        {10, false, 123456, "123,456"},
        {10, false, -1234567.5, "-1,234,567.5"},
        {10, false, 0, "0"},
        {10, true, 0, "￥0.00"},
        {10, false, -0.004, "0"},
        {10, true, 0.5, "￥0.5"},
        {10, false, 0.5, "0.5"},
        {10, false, -0.5, "-0.5"},
        {2, false, -0.5, "-0.50"},
        {2, false, 1234.5, "1,234.50"},
        {2, false, 7, "7.00"},
        {2, false, 999.995, "1,000.00"},
        {2, true, 0, "￥0.00"},
        {1, false, 0.05, "0.1"},
        {3, true, -1234567.8915, "￥-1,234,567.892"},
        {4, false, 0, "0.0000"},
        {4, false, 12.5, "12.5000"},
        {0, false, 1234.5, "1,235"},
        {0, false, 0, "0"},
        {0, true, 0, "￥0.00"},
        {0, true, 999, "￥999"},
        {7, false, 1.23456, "1.2346"},
        {-3, false, 2.5, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(QXFun::FormatMoney(c.decimals, c.sign, c.value)), c.expected)
            << c.decimals << " " << c.sign << " " << c.value;
}

TEST(MoneyTextToFloat, ReadsMoneyTextAndMapsTheRestToZero) {
    // Text before ￥ is ignored, commas are dropped wherever they stand, and blanks and control
    // characters are trimmed at the ends only. So ",5" is 5, but "1 234" is no number and gives 0.
    // Exponents outside the range of a double, such as 1e400, also give 0. In "\x01 7\x02" the
    // space ends the first hex escape; without it the 7 would be taken into the escape.
    const struct { const char* text; double expected; } cases[] = {
        {"1,234.50", 1234.5},
        {"￥1,234.50", 1234.5},
        {"￥ 12", 12},
        {"abc￥5", 5},
        {"-1,234.5", -1234.5},
        {"  12.5 \t", 12.5},
        {"\x01 7\x02", 7},
        {",5", 5},
        {"5,", 5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"+5", 5},
        {"1.", 1},
        {".5", 0.5},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"1, 234", 0},
        {"1 234", 0},
        {"1，234", 0},
        {"１２", 0},
        {"+-5", 0},
        {"--5", 0},
        {"- 5", 0},
        {"12.3.4", 0},
        {"1e", 0},
        {"e5", 0},
        {".", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e400", 0},
        {"1e-400", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXFun::MoneyTextToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(MaxOfMinOf, SignedComparison) {
    EXPECT_EQ(QXFun::MaxOf(-1, 0), 0);
    EXPECT_EQ(QXFun::MinOf(-1, 0), -1);
    // The two extremes would expose a comparison made by subtraction, since their difference does
    // not fit an int.
    EXPECT_EQ(QXFun::MaxOf(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(QXFun::MinOf(7, 7), 7);
}

TEST(Money, SumsAreExact) {
    // Added as doubles, these three give slightly more than 0.6. As Money they are 1000 + 2000 +
    // 3000 ten-thousandths, so exact equality can be asked for.
    Money sum = Money::FromDouble(0.1) + Money::FromDouble(0.2) + Money::FromDouble(0.3);
    EXPECT_EQ(sum, Money::FromText("0.6"));
    EXPECT_EQ(sum.ToDouble(), 0.6);
    EXPECT_EQ(U8(sum.ToText()), "0.6");

    Money cents;
    // A thousand additions of 0.01 would drift in binary; here each adds exactly 100
    // ten-thousandths.
    for (int i = 0; i < 1000; ++i) cents += Money::FromDouble(0.01);
    EXPECT_EQ(cents.ToDouble(), 10.0);

    // Cell texts may carry separators, a currency sign or no number at all: 1234.50 - 234.5 - 0
    // gives 1000.00.
    Money cells = Money::FromText("1,234.50") + Money::FromText(QString::fromUtf8("￥-234.5")) - Money::FromText("abc");
    EXPECT_EQ(U8(cells.ToFixed(2)), "1000.00");
    EXPECT_EQ(U8((Money::FromText("0.3") - Money::FromText("0.5")).ToText()), "-0.2");
    EXPECT_EQ(U8((-Money::FromText("12.34")).ToText()), "-12.34");
}

TEST(Money, MadeFromTheShortestTextAndRoundedToFourDecimals) {
    // Scaled() is the amount in ten-thousandths. 1.00005 is 10000.5 of them and goes away from
    // zero to 10001; 0.00004 is 0.4 of one and vanishes.
    const struct { double value; std::int64_t scaled; } cases[] = {
        {1.00005, 10001},  // the binary value lies below the half
        {-1.00005, -10001},
        {2.36, 23600},
        {0.00004, 0},
        {-0.0, 0},
        {123456789.1234, 1234567891234},
        {1e-300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Money::FromDouble(c.value).Scaled(), c.scaled) << c.value;
    // Surrounding blanks are trimmed and the exponent is read: 1000 times 10000 is 10000000.
    EXPECT_EQ(Money::FromText(" 1e3 ").Scaled(), 10000000);
    EXPECT_EQ(Money::FromText("1, 234").Scaled(), 0);
    EXPECT_EQ(Money::FromText("0.00005").Scaled(), 1);
}

TEST(Money, ComparesByAmount) {
    EXPECT_LT(Money::FromText("-1"), Money::FromText("0.5"));
    EXPECT_GT(Money::FromText("1,000"), Money::FromText("999.9999"));
    EXPECT_EQ(Money::FromText("1.50"), Money::FromDouble(1.5));
    EXPECT_NE(Money::FromText("1.5001"), Money::FromDouble(1.5));
    // Rounding happens on reading, so an amount below half a ten-thousandth is truly zero and not
    // merely shown as such.
    EXPECT_TRUE(Money::FromText("0.00004").IsZero());
}

TEST(Money, RoundsAsRoundByRule) {
    const char* const rules[] = {"", kFiveSix, kThreeFour, kTwoThree, kOneTwo};
    // Keep these values to four decimals or fewer. Money rounds when it reads the text, while
    // RoundTextByRule sees every digit, so a longer value could be rounded twice on one side and
    // differ.
    const char* const values[] = {"2.36",   "2.35",  "-2.35", "2.355", "-2.3549", "1.005",  "9.9951",
                                  "0.0004", "-0.002", "7.2",  "1.03",  "999.995", "-0.0051", "12345.6789"};
    for (const char* rule : rules)
        for (const char* value : values)
            for (int n : {-1, 0, 1, 2, 3, 4, 12}) {
                const QString r = QString::fromUtf8(rule);
                const Money m = Money::FromText(value);
                // An n outside 0..9 rounds to whole numbers on both sides, so ToFixed must then be
                // asked for 0 decimals to give comparable text.
                const int shown = n < 0 || n > 9 ? 0 : n;
                EXPECT_EQ(U8(m.Round(n, r).ToFixed(shown)), U8(QXFun::RoundTextByRule(n, r, value)))
                    << rule << " " << value << " " << n;
            }
    // Rounding to more places than the four Money holds leaves the amount unchanged.
    EXPECT_EQ(Money::FromText("1.2345").Round(7), Money::FromText("1.2345"));
    // The enum form gives the same result as the rule name: the 5 in -2.35 is dropped on the
    // magnitude, leaving -2.3.
    EXPECT_EQ(U8(Money::FromText("-2.35").Round(1, RoundRule::FiveDownSixUp).ToText()), "-2.3");
}

TEST(Money, TextOutput) {
    // ToFixed rounds half away from zero and pads, while ToText shows just the digits needed. So
    // -0.004 is 0.00 at two decimals, without a minus, but keeps its sign and all its digits in
    // the short text.
    const struct { const char* text; int n; const char* fixed; const char* shortest; } cases[] = {
        {"3", 2, "3.00", "3"},
        {"-0.5", 2, "-0.50", "-0.5"},
        {"1.005", 2, "1.01", "1.005"},
        {"-0.004", 2, "0.00", "-0.004"},
        {"1234567.8", 0, "1234568", "1234567.8"},
        {"0", 4, "0.0000", "0"},
    };
    for (const auto& c : cases) {
        const Money m = Money::FromText(c.text);
        EXPECT_EQ(U8(m.ToFixed(c.n)), c.fixed) << c.text;
        EXPECT_EQ(U8(m.ToText()), c.shortest) << c.text;
    }
}

TEST(Money, OutOfRangeRaises) {
    EXPECT_THROW(Money::FromText("1e15"), ERangeError);
    EXPECT_THROW(Money::FromDouble(std::nan("")), ERangeError);
    EXPECT_THROW(Money::FromDouble(-std::numeric_limits<double>::infinity()), ERangeError);
    // 9 * 10^14 is 9 * 10^18 ten-thousandths and still fits 64 bits; twice that does not, with
    // either sign.
    const Money big = Money::FromText("900000000000000");
    EXPECT_THROW(big + big, ERangeError);
    EXPECT_THROW(-big - big, ERangeError);
    // The largest amount ends in 477.5807, so rounding to whole units goes up to 478, which is
    // past the 64-bit limit. Rounding can therefore raise as well as adding.
    EXPECT_THROW(Money::FromScaled(std::numeric_limits<std::int64_t>::max()).Round(0), ERangeError);
    // The largest amount itself can be read from text and comes back as the nearest double.
    EXPECT_EQ(Money::FromText("922337203685477.5807").Scaled(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Money::FromScaled(std::numeric_limits<std::int64_t>::max()).ToDouble(), 922337203685477.5807);
}

}  // namespace

// ---- totals ------------------------------------------------------------------

TEST(MoneyTotal, ExactTotalsWithTheDecimalsSeen) {
    MoneyTotal numbers;
    for (double v : {0.1, 0.2, 0.3}) numbers.AddNumber(v);
    EXPECT_EQ(U8(numbers.Sum().ToText()), "0.6");
    EXPECT_EQ(numbers.Decimals(), 1);
    MoneyTotal texts;
    texts.Add(QStringLiteral("1,200.5"));
    texts.Add(QStringLiteral("3.25"));
    // An integer brings no decimals. The total keeps the largest number seen, here the two of
    // 3.25: 1200.5 + 3.25 + 7 = 1210.75.
    texts.Add(qlonglong(7));
    EXPECT_EQ(U8(texts.Sum().ToText()), "1210.75");
    EXPECT_EQ(U8(texts.Text()), "1210.75");
    // Decimals a value shows count, trailing zeros too; the text keeps them.
    MoneyTotal shown;
    shown.AddText(QStringLiteral("0.10"));
    shown.AddText(QStringLiteral("0.50"));
    EXPECT_EQ(U8(shown.Text()), "0.60");
    EXPECT_EQ(U8(shown.Sum().ToText()), "0.6");
    // Text() holds enough to rebuild a total: reading "0.60" back restores both the sum and the
    // two decimals, which "0.6" would not.
    const MoneyTotal back = MoneyTotal::FromText(shown.Text());
    EXPECT_EQ(back.Sum(), shown.Sum());
    EXPECT_EQ(back.Decimals(), 2);
}

TEST(MoneyTotal, EachValueCountsWithFourDecimalsAtMost) {
    MoneyTotal t;
    // Each value is rounded before it is added: 0.123456789 becomes 0.1235, and the two tiny ones
    // become 0 without adding up among themselves.
    t.AddText(QStringLiteral("0.123456789"));
    t.AddText(QStringLiteral("0.000000004"));
    t.AddNumber(1.5e-5);  // "1.5e-05": below the fourth decimal
    EXPECT_EQ(U8(t.Text()), "0.1235");
    EXPECT_EQ(t.Decimals(), 4);
    // An exponent form counts the decimals its amount carries.
    MoneyTotal e;
    // The text shows no decimal point, but 15e-4 is 0.0015 and so counts four decimals.
    e.AddText(QStringLiteral("15e-4"));
    EXPECT_EQ(U8(e.Text()), "0.0015");
}

// Plain amounts and the other forms of a number add up alike: each value
// as Money reads it, with the decimals its text shows.
TEST(MoneyTotal, EveryFormOfANumberCountsAsMoneyReadsIt) {
    // A null total marks a text whose amount is out of range. The largest whole amount is
    // 922337203685477, so the 17- and 18-digit texts must raise.
    struct Case {
        const char* text;
        const char* total;
        int decimals;
    } cases[] = {
        {"0", "0", 0},          {"-0", "0", 0},       {"+5", "5", 0},       {"5.", "5", 0},
        {".5", "0.5", 1},       {"-.25", "-0.25", 2}, {"12.3400", "12.3400", 4},
        {"12.34567", "12.3457", 4},                   {"-12.34565", "-12.3457", 4},
        {"1e3", "1000", 0},     {"123456789012345678", nullptr, 0},
        {"92233720368547758", nullptr, 0},            {"922337203685.4775", "922337203685.4775", 4},
        {"1.2.3", "0", 0},      {"12a", "0", 0},
    };
    for (const Case& c : cases) {
        MoneyTotal t;
        if (!c.total) {
            EXPECT_THROW(t.AddText(QString::fromLatin1(c.text)), ERangeError) << c.text;
            continue;
        }
        t.AddText(QString::fromLatin1(c.text));
        EXPECT_EQ(U8(t.Text()), c.total) << c.text;
        EXPECT_EQ(t.Decimals(), c.decimals) << c.text;
        // Ties the total to Money's own reading of the same text, so the two parsers cannot drift
        // apart.
        EXPECT_EQ(t.Sum(), Money::FromText(QString::fromLatin1(c.text))) << c.text;
    }
}

// A double counts as the amount its fifteen-digit text reads.
TEST(MoneyTotal, ADoubleCountsAsItsTextReads) {
    for (double v : {0.0, -0.0, 0.1, 0.1 + 0.2, 99.5, 199.0, -12.3456, 1e-4, 1.5e-5, 2.00005, 0.123456789, 1234567.8912,
                     99999999999.9999, 123456789012.5, -7.0 / 3.0, 1e14}) {
        char text[64];
        // Fifteen significant digits drop binary noise: 0.1 + 0.2 is written as 0.3 and counts one
        // decimal, where its shortest text, 0.30000000000000004, would count four.
        const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
        MoneyTotal number, written;
        number.AddNumber(v);
        written.AddText(QString::fromLatin1(text, int(r.ptr - text)));
        EXPECT_EQ(number.Sum(), written.Sum()) << text;
        EXPECT_EQ(number.Decimals(), written.Decimals()) << text;
    }
}

TEST(MoneyTotal, NoNumberCountsAsZeroAndNoValueIsPassedOver) {
    MoneyTotal t;
    EXPECT_FALSE(t.HasValue());
    // A null variant and a null string are passed over and leave HasValue() false. Text such as
    // "abc" does count as a value, worth zero, so a column of bad text differs from an empty one.
    t.Add(QVariant());
    t.Add(QString());
    EXPECT_FALSE(t.HasValue());
    EXPECT_EQ(U8(MoneyTotal::FromText(QString()).Text()), "0");
    t.Add(QStringLiteral("abc"));
    EXPECT_TRUE(t.HasValue());
    t.Add(QString::fromUtf8("￥-2.5"));
    t.Add(QStringLiteral("-0.5"));
    t.Add(QStringLiteral("1 234"));
    // -2.5 and -0.5 make -3; "abc" and "1 234" add nothing.
    EXPECT_EQ(U8(t.Sum().ToText()), "-3");
    MoneyTotal big;
    big.AddText(QStringLiteral("900000000000000"));
    // Each addend fits by itself; it is the sum that leaves the range.
    EXPECT_THROW(big.AddText(QStringLiteral("900000000000000")), ERangeError);
    EXPECT_THROW(big.AddNumber(std::nan("")), ERangeError);
}

namespace {

// A value added straight gives the total its digits give when read: the
// same sum and decimals, or the same refusal out of range.
void TotalsReadAlike(const QString& digits, const std::function<void(MoneyTotal&)>& addStraight) {
    MoneyTotal straight, read;
    // The digits are read first because they decide what to expect: if reading raises, the direct
    // path must raise as well, and there are no totals to compare.
    try {
        read.AddText(digits);
    } catch (const ERangeError&) {
        EXPECT_THROW(addStraight(straight), ERangeError) << U8(digits);
        return;
    }
    addStraight(straight);
    EXPECT_EQ(straight.Sum(), read.Sum()) << U8(digits);
    // Comparing the texts covers the decimals too, since equal sums with different decimals print
    // differently.
    EXPECT_EQ(U8(straight.Text()), U8(read.Text())) << U8(digits);
}

}  // namespace

// A double or an integer read straight into ten-thousandths gives what its
// digits read the long way: the shortest text of a double for an amount,
// the fifteen-digit text for a total, the digits of an integer. Plain and
// awkward values alike: binary noise, more than four decimals, halves,
// negatives, past 10^12 and near the edge of the range, on both sides of
// each.
TEST(Money, ReadStraightAsTheDigitsRead) {
    // Some entries sit at the edge of the range on purpose: 9.2e14 fits into 64 bits as
    // ten-thousandths, while 9.3e14 does not.
    std::vector<double> doubles = {0.0,        -0.0,         0.1,           0.1 + 0.2,     -0.3,
                                   2.36,       1.00005,      -1.00005,      0.00005,       0.00015,
                                   1.23456,    -7.0 / 3.0,   1e-300,        99.995,        1234567.8912,
                                   1e12 + 0.5, 1.5e12,       -3.25e12,      99999999999.9999,
                                   1e11,       123456789012.5, 9.2e14,      9.3e14,        1e15,
                                   1e300,      -1e300,       4503599627370495.5};
    // Cents and prices times quantities as a ledger holds them, and the
    // doubles just beside them.
    for (int i = -2000; i <= 2000; i += 7)
        for (double scale : {0.01, 0.0001, 0.8, 12.5, 1e7 + 0.01}) {
            const double v = i * scale;
            // The neighbours one step up and down catch a direct path that decides a half, or a
            // whole ten-thousandth, from the binary value instead of the digits.
            doubles.insert(doubles.end(), {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)});
        }
    // Figures a ledger computes in doubles: price times quantity less a
    // discount, with the noise such sums carry.
    for (int i = 0; i < 300; ++i) doubles.push_back((i % 50) * 0.8 * (1 + i % 3) - 0.1 - (i % 7));
    for (double v : doubles) {
        bool inRange = true;
        Money exact;
        try {
            // The reference goes through the shortest text and the text parser. Whether it raises
            // decides which of the two checks below applies.
            exact = Money::FromText(QString::fromStdString(MoneyDecimal::ShortestText(v)));
        } catch (const ERangeError&) {
            inRange = false;
        }
        if (inRange) EXPECT_EQ(Money::FromDouble(v), exact) << v;
        else EXPECT_THROW(Money::FromDouble(v), ERangeError) << v;

        char text[64];
        const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
        // For totals the reference is the fifteen-digit text, not the shortest one used for a
        // single amount above.
        TotalsReadAlike(QString::fromLatin1(text, int(r.ptr - text)), [v](MoneyTotal& t) { t.AddNumber(v); });
    }

    // 922337203685477 is the last whole amount that fits; the next one, with either sign, must be
    // refused. The extremes of qint64 would overflow if multiplied by 10000 before the range is
    // tested.
    const qint64 integers[] = {0,       1,       -1,      7,       -123456,       999999999999LL, 1000000000000LL,
                               -4611686018427387LL, 922337203685477LL, 922337203685478LL, -922337203685478LL,
                               std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 v : integers) TotalsReadAlike(QString::number(v), [v](MoneyTotal& t) { t.AddInteger(v); });
}

// The product of two amounts, rounded once to n decimals half away from
// zero: small factors and those whose product passes 64 bits alike.
TEST(Money, TimesRoundsTheExactProductOnce) {
    // 3037000499 squared just fits 64 bits and 3037000500 squared just does not, so the products
    // fall on both sides of that limit.
    const std::int64_t factors[] = {0,          1,           -1,          5,          -5,          12345,
                                    -99995,     3037000499,  -3037000500, 4611686018, 92233720368547, 922337203685477};
    for (std::int64_t a : factors)
        for (std::int64_t b : factors)
            for (int n = 0; n <= Money::kDecimals; ++n) {
                // The reference is computed in 128 bits, where these products cannot overflow. It
                // carries eight decimals, so rounding to n divides by 10^(8-n), and the last loop
                // scales back to ten-thousandths. For 1.2345 squared, 12345 * 12345 = 152399025;
                // at n = 2, adding 500000 and dividing by 1000000 gives 152, and times 100 gives
                // 15200, which is 1.52.
                const __int128 exact = static_cast<__int128>(a) * b;
                __int128 unit = 1;
                for (int i = 0; i < 2 * Money::kDecimals - n; ++i) unit *= 10;
                // Rounding the magnitude and restoring the sign afterwards sends halves away from
                // zero on both sides; integer division alone cuts toward zero.
                const __int128 magnitude = exact < 0 ? -exact : exact;
                __int128 rounded = (magnitude + unit / 2) / unit;
                for (int i = 0; i < Money::kDecimals - n; ++i) rounded *= 10;
                const Money x = Money::FromScaled(a), y = Money::FromScaled(b);
                // The limit applies to the rounded result, not to the raw product: a product past
                // 64 bits can still be a valid amount.
                if (rounded > std::numeric_limits<std::int64_t>::max()) {
                    EXPECT_THROW(x.Times(y, n), ERangeError) << a << " " << b;
                    continue;
                }
                const auto scaled = static_cast<std::int64_t>(exact < 0 ? -rounded : rounded);
                EXPECT_EQ(x.Times(y, n).Scaled(), scaled) << a << " x " << b << " to " << n;
            }
}
