/*
 * Computes the digit boxes of a ledger-style cell and adds up footer totals in exact decimal
 * arithmetic. For a cell, DigitText turns an amount into digits without a point and Layout spreads
 * them over boxes from the right edge leftwards. For footers, FooterSums keeps each total as a
 * 128-bit integer of small units, which ParseUnits reads from text and UnitsText writes back. All
 * totals of one FooterSums share a number of decimals that grows with the values added and never
 * shrinks.
 */
#include "GridLedgerUnit.h"

#include "core/Money.h"
#include "core/QXFun.h"

#include "platform/Exceptions.h"

#include <cmath>
#include <string>

namespace GridLedger {

namespace {

constexpr __int128 Pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Beyond this the units no longer fit; no amount of the program comes near.
constexpr __int128 kUnitLimit = Pow10(36);

// Units of 1e-9 of a money text, or false when it is no number (reads as 0).
bool ParseUnits(const QString& text, __int128* units) {
    std::string number;
    *units = 0;
    if (!MoneyDecimal::ParseMoneyText(text, number)) return false;
    // The loop below skips the point, so the digits form a count of units only because the text is
    // rounded to kUnitDecimals places first: 12.500000000 becomes 12500000000.
    QString fixed = MoneyDecimal::Round(number, FooterSums::kUnitDecimals, RoundRule::Ordinary);
    // The sign is taken from the parsed number, since the loop passes over a minus like any other
    // non-digit.
    bool negative = !number.empty() && number[0] == '-';
    __int128 v = 0;
    for (QChar c : fixed) {
        if (!c.isDigit()) continue;
        v = v * 10 + (c.unicode() - '0');
        // Tested after each digit, so v is at most 10^36 before the next multiplication and cannot
        // overflow the 128-bit integer.
        if (v > kUnitLimit) throw ERangeError(QStringLiteral("'%1' is not a valid amount").arg(text));
    }
    *units = negative ? -v : v;
    return true;
}

}  // namespace

// p counts boxes from the right, starting at 1. Green falls on 1, 6, 9, 12, 15 and 18; from 19 on
// every line is grey.
LineColor LineColorOf(int p) {
    if (p == 3) return LineColor::Red;
    if (p == 1 || (p >= 6 && p <= 18 && p % 3 == 0)) return LineColor::Green;
    return LineColor::Grey;
}

// A rounded text of "-12.30" gives "1230" with the sign reported apart. The last two digits are
// then the decimals, which the box positions rely on. negative may be null.
QString DigitText(double amount, bool* negative) {
    QString t = QXFun::RoundByRule(2, QString(), amount);
    qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0) t.remove(dot, 1);
    bool neg = t.startsWith(QLatin1Char('-'));
    if (neg) t = t.mid(1).trimmed();
    if (negative) *negative = neg;
    return t;
}

// Short texts are padded to minDigits, then the cell width sets the limit: 6 digits with a minimum
// of 8 and boxes of 12 give 8 boxes in a cell 100 wide, but 7 in one 90 wide.
int BoxCount(int digitTextLength, int minDigits, int cellWidth, int boxWidth) {
    const int n = digitTextLength < minDigits ? minDigits : digitTextLength;
    if (boxWidth <= 0) return 0;
    const int room = cellWidth / boxWidth;
    return room < n ? room : n;
}

Cell Layout(const QString& digitText, bool negative, bool drawDigits, int minDigits, int right, int top,
            int height, int cellWidth, int zeroWidth, int zeroHeight, BoxCountRule rule) {
    Cell cell;
    cell.boxWidth = zeroWidth + 4;
    cell.negative = negative;
    // Truncated towards zero, as the integer division of the original layout.
    cell.digitY = top + (height - zeroHeight) / 2;
    // ExactlyMinDigits ignores both the text length and the cell width, so leading digits beyond n
    // get no box.
    const int n = rule == BoxCountRule::ExactlyMinDigits
                      ? minDigits
                      : BoxCount(static_cast<int>(digitText.size()), minDigits, cellWidth, cell.boxWidth);
    if (n <= 0) return cell;
    const int b = cell.boxWidth;
    const qsizetype len = digitText.size();
    cell.boxes.reserve(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) {
        Box box;
        box.p = p;
        // Neighbours share an edge: with right at 200 and a width of 12, box 1 spans 188 to 200
        // and box 2 spans 176 to 188.
        box.left = right - p * b;
        box.right = right - (p - 1) * b;
        box.digitX = box.left + 2;
        box.line = LineColorOf(p);
        // Box 1 takes the last digit. Boxes past the start of the text stay without a digit but
        // keep their lines.
        if (drawDigits && p <= len) box.digit = digitText.at(len - p);
        cell.boxes.push_back(box);
    }
    return cell;
}

bool FooterDigitText(const QString& footerText, QString* digitText, bool* negative) {
    QString rest = footerText;
    if (rest.startsWith(QStringLiteral("￥"))) rest = rest.mid(1);
    *negative = false;
    if (rest.isEmpty()) {
        digitText->clear();
        return false;
    }
    *digitText = DigitText(QXFun::MoneyTextToFloat(rest), negative);
    return true;
}

QString RoundFooterText(const QString& footerText, const QString& roundDigits, const QString& rule) {
    if (roundDigits.isEmpty() || footerText.isEmpty()) return footerText;
    // Text that is no number reads as 0, so the amount is then rounded to whole units.
    int r = static_cast<int>(std::lround(roundDigits.trimmed().toDouble()));
    double v = QXFun::MoneyTextToFloat(footerText);
    return QString::number(QXFun::MoneyTextToFloat(QXFun::RoundByRule(r, rule, v)), 'g', 15);
}

QString SumText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    // Fifteen significant digits hide binary noise: a double holding 0.1 + 0.2 reads "0.3".
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt: return value.toString();
    default: return value.toString();
    }
}

// Trailing zeros count: "12.50" has 2 decimals, "12" has none.
int DecimalsOf(const QString& text) {
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
}

__int128 RoundUnits(__int128 units, int n) {
    if (n >= FooterSums::kUnitDecimals) return units;
    const __int128 step = Pow10(FooterSums::kUnitDecimals - (n < 0 ? 0 : n));
    bool negative = units < 0;
    __int128 a = negative ? -units : units;
    __int128 q = a / step;
    // Halves go away from zero, as the sign is set aside first: 1.25 to one decimal gives 1.3, and
    // -1.25 gives -1.3.
    if ((a % step) * 2 >= step) ++q;
    a = q * step;
    return negative ? -a : a;
}

QString UnitsText(__int128 units) {
    bool negative = units < 0;
    __int128 a = negative ? -units : units;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(a % 10)));
        a /= 10;
    } while (a > 0);
    while (digits.size() <= static_cast<size_t>(FooterSums::kUnitDecimals)) digits.insert(digits.begin(), '0');
    std::string whole = digits.substr(0, digits.size() - FooterSums::kUnitDecimals);
    std::string frac = digits.substr(digits.size() - FooterSums::kUnitDecimals);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = whole;
    // Trailing zeros are already gone, so 1.500000000 comes out as "1.5" and a whole amount has no
    // point.
    if (!frac.empty()) out += '.' + frac;
    if (negative && out != "0") out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

FooterSums::FooterSums(int items) : m_totals(static_cast<size_t>(items < 0 ? 0 : items), 0) {}

// The decimals are raised before the sum is rounded, so a finer value keeps its digits: 1.5 plus
// "0.25" gives 1.75. Text that is no number adds 0. An item out of range throws from at().
void FooterSums::Add(int item, const QString& text) {
    __int128& total = m_totals.at(static_cast<size_t>(item));
    int d = DecimalsOf(text);
    int e = DecimalsOf(UnitsText(total));
    if (d > m_decimals) m_decimals = d;
    if (e > m_decimals) m_decimals = e;
    if (m_decimals > kMaxDecimals) m_decimals = kMaxDecimals;
    __int128 v = 0;
    ParseUnits(text, &v);
    total = RoundUnits(total + v, m_decimals);
}

// Replaces the total instead of adding to it. A raised number of decimals also applies to later
// additions to the other items.
void FooterSums::SetTotal(int item, __int128 units, int decimals) {
    if (decimals > m_decimals) m_decimals = decimals < kMaxDecimals ? decimals : kMaxDecimals;
    m_totals.at(static_cast<size_t>(item)) = RoundUnits(units, m_decimals);
}

QString FooterSums::Text(int item) const { return UnitsText(m_totals.at(static_cast<size_t>(item))); }

}  // namespace GridLedger
