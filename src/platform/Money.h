#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// The rounding rules a money column may carry. Each rounds up when the digit
// after the last kept place reaches its threshold (6, 4, 3, 2; ordinary: 5).
enum class RoundRule { Ordinary, FiveDownSixUp, ThreeDownFourUp, TwoDownThreeUp, OneDownTwoUp };

// "五舍六入", "三舍四入", "二舍三入", "一舍二入", compared byte for byte; any other
// text, the empty one included, is ordinary rounding.
RoundRule RoundRuleFromName(const QString& name);

// The exact decimal arithmetic behind the money routines: amounts are
// rounded on their decimal digits, never on their binary value, so "2.36"
// rounds like 2.36 and not like 2.35999999999999987.
namespace MoneyDecimal {

// The number the money parser reads from a text: blanks and control
// characters trimmed, everything up to a first "￥" dropped, the "," removed.
// Gives the plain number text (optional "-", digits, ".", exponent) or false
// when the text reads as 0 because it is no number.
bool ParseMoneyText(const QString& text, std::string& number);

// The shortest decimal text that reads back as the same double.
std::string ShortestText(double value);

// Rounds a number text (as ParseMoneyText gives it) on its magnitude to n
// decimals (0..9, anything else 0) under the rule; fixed-point text with
// exactly n decimals, no separators, no minus sign on a zero result.
QString Round(std::string_view number, int n, RoundRule rule);
// The same rounding to any n >= 0 decimals (less than 0 counts as 0), for
// display masks that show more places than an amount carries.
QString RoundToPlaces(std::string_view number, int n, RoundRule rule);

}  // namespace MoneyDecimal

// An exact amount: a signed count of ten-thousandths. Made from a stored
// double through its shortest decimal text, so 0.1 + 0.2 + 0.3 is 0.6.
// Out-of-range amounts (beyond about 9.2e14) raise ERangeError.
class Money {
public:
    static constexpr int kDecimals = 4;
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;

    // Rounded half away from zero to four decimals; NaN and infinities raise
    // ERangeError.
    static Money FromDouble(double value);
    // Read by the money text parser (ParseMoneyText; no number: 0), exactly.
    static Money FromText(const QString& text);
    static constexpr Money FromScaled(std::int64_t tenThousandths) { return Money(tenThousandths); }

    constexpr std::int64_t Scaled() const { return m_scaled; }
    constexpr bool IsZero() const { return m_scaled == 0; }
    double ToDouble() const;

    // Rounded to n decimals (0..4; 5..9 keep the amount, anything else is 0)
    // under a rule, on the magnitude, as MoneyDecimal::Round rounds.
    Money Round(int n, RoundRule rule = RoundRule::Ordinary) const;
    Money Round(int n, const QString& ruleName) const { return Round(n, RoundRuleFromName(ruleName)); }

    // "1234.5", "-0.6", "3": no separators, no trailing zeros.
    QString ToText() const;
    // Rounded ordinarily to n decimals (0..4) and written with exactly n.
    QString ToFixed(int n) const;
    // The same text into `out`, which holds kFixedLength characters; answers
    // its length. For totals made by the thousand, without an allocation.
    static constexpr int kFixedLength = 32;
    int WriteFixed(int n, char* out) const;

    // The exact product of two amounts, rounded once, ordinarily, to n
    // decimals (0..4; anything else is 4): 1.005 x 1 is 1.01, 0.1 x 3 is
    // 0.3. A product out of range raises ERangeError.
    Money Times(Money other, int n) const;
    // The exact quotient, rounded half away from zero to n decimals (0..4,
    // anything else 0). A zero divisor or a result out of range raises
    // ERangeError.
    Money DividedRounded(Money divisor, int n) const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(std::int64_t scaled) : m_scaled(scaled) {}

    std::int64_t m_scaled = 0;
};

// A column's total as every footer and SQL total makes it, so the figure is
// the same whichever path computed it: the grid over the rows it holds, or
// the database (the QX_MONEY_SUM aggregate) over rows not fetched yet.
// A text counts as the money text parser reads it, a number through its
// general form (15 significant digits, which drops a stored double's binary
// noise: 0.1 + 0.2 reads as 0.3); NULL and the empty text are passed over. Each value counts with four decimals at most,
// and the decimals of the total are the most any value showed after its
// point (no fewer than it carries), so the exact sum needs no rounding.
class MoneyTotal {
public:
    // Out-of-range amounts raise ERangeError.
    void Add(const QVariant& value);
    void AddNumber(double value);
    void AddInteger(qint64 value);
    void AddText(const QString& text);
    // An exact amount, showing the places it carries.
    void AddCarried(Money amount);

    bool HasValue() const { return m_values; }
    Money Sum() const { return m_sum; }
    int Decimals() const { return m_decimals; }
    // The sum with exactly Decimals() decimals ("1203.75", "0.60"), and back.
    QString Text() const { return m_sum.ToFixed(m_decimals); }
    int WriteText(char* out) const { return m_sum.WriteFixed(m_decimals, out); }
    static MoneyTotal FromText(const QString& text);

private:
    void AddNumberText(std::string_view number);
    void AddTerm(Money amount, int decimals);

    Money m_sum;
    int m_decimals = 0;
    bool m_values = false;
};
