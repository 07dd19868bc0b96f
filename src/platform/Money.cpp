#include "Money.h"

#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A decimal number as its significant digits: value = 0.d1d2d3... x 10^point.
// The digits carry no leading and no trailing zeros; zero has none at all.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;

    bool IsZero() const { return digits.empty(); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this only make zeros or overflow; saturating here keeps
// the arithmetic on `point` in range.
constexpr int kExponentLimit = 100000;

// Reads optional sign, digits with an optional point, and an optional
// exponent; at least one digit before the exponent. False for anything else.
bool ParseNumber(std::string_view s, Decimal& d) {
    d = Decimal();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        d.negative = s[i] == '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        ++mantissaDigits;
        if (c == '0' && d.digits.empty()) {
            if (seenPoint) --d.point;
            continue;
        }
        d.digits.push_back(c);
        if (!seenPoint) ++d.point;
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        if (i >= s.size() || !IsDigit(s[i])) return false;
        int exponent = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            exponent = std::min(kExponentLimit, exponent * 10 + (s[i] - '0'));
        d.point += negativeExponent ? -exponent : exponent;
    }
    if (i != s.size()) return false;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
    return true;
}

// Cuts the magnitude after `decimals` places; rounds the kept digits up by
// one unit when the first dropped digit is `threshold` or more.
void RoundAt(Decimal& d, int decimals, int threshold) {
    if (d.IsZero()) return;
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        // The first dropped digit is a leading zero: never reaches a threshold.
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits[keep] - '0' >= threshold;
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
}

char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string FixedText(const Decimal& d, int decimals) {
    std::string out;
    if (d.negative && !d.IsZero()) out.push_back('-');
    if (d.point <= 0) out.push_back('0');
    for (int i = 0; i < d.point; ++i) out.push_back(DigitAt(d, i));
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.point + i));
    }
    return out;
}

int Threshold(RoundRule rule) {
    switch (rule) {
    case RoundRule::FiveDownSixUp: return 6;
    case RoundRule::ThreeDownFourUp: return 4;
    case RoundRule::TwoDownThreeUp: return 3;
    case RoundRule::OneDownTwoUp: return 2;
    case RoundRule::Ordinary: break;
    }
    return 5;
}

// The rules decide on the digit after the last kept place as it stands once
// the value is rounded half away from zero to one place more.
void RoundByRule(Decimal& d, int n, RoundRule rule) {
    if (rule == RoundRule::Ordinary) {
        RoundAt(d, n, 5);
        return;
    }
    RoundAt(d, n + 1, 5);
    RoundAt(d, n, Threshold(rule));
}

bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

QStringView Trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsTrimmed(s[b])) ++b;
    while (e > b && IsTrimmed(s[e - 1])) --e;
    return s.sliced(b, e - b);
}

// Largest double is below 1e309: a number text of more integer places reads
// as an overflow, which the parser counts as no number.
constexpr int kMaxDoublePlaces = 309;

bool FitsDouble(const Decimal& d, std::string_view text) {
    if (d.point < kMaxDoublePlaces) return true;
    if (d.point > kMaxDoublePlaces) return false;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc();
}

Money FromDecimal(Decimal d) {
    RoundAt(d, Money::kDecimals, 5);
    if (d.IsZero()) return Money();
    const int places = d.point + Money::kDecimals;
    std::uint64_t magnitude = 0;
    bool overflow = places > std::numeric_limits<std::int64_t>::digits10 + 1;
    for (int i = 0; i < places && !overflow; ++i)
        overflow = __builtin_mul_overflow(magnitude, 10u, &magnitude) ||
                   __builtin_add_overflow(magnitude, static_cast<unsigned>(DigitAt(d, i) - '0'), &magnitude);
    if (overflow || magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw ERangeError(QStringLiteral("Amount out of range: %1").arg(QString::fromStdString(FixedText(d, 0))));
    const auto scaled = static_cast<std::int64_t>(magnitude);
    return Money::FromScaled(d.negative ? -scaled : scaled);
}

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Magnitude in units of `unit`, rounded when the first dropped digit is
// `threshold` or more.
std::uint64_t RoundUnits(std::uint64_t magnitude, std::uint64_t unit, int threshold) {
    std::uint64_t q = magnitude / unit;
    std::uint64_t firstDropped = (magnitude % unit) * 10 / unit;
    return firstDropped >= static_cast<std::uint64_t>(threshold) ? q + 1 : q;
}

}  // namespace

RoundRule RoundRuleFromName(const QString& name) {
    if (name == QStringLiteral("五舍六入")) return RoundRule::FiveDownSixUp;
    if (name == QStringLiteral("三舍四入")) return RoundRule::ThreeDownFourUp;
    if (name == QStringLiteral("二舍三入")) return RoundRule::TwoDownThreeUp;
    if (name == QStringLiteral("一舍二入")) return RoundRule::OneDownTwoUp;
    return RoundRule::Ordinary;
}

namespace MoneyDecimal {

bool ParseMoneyText(const QString& text, std::string& number) {
    number.clear();
    QStringView s = Trimmed(text);
    const qsizetype sign = s.indexOf(QChar(0xFFE5));
    if (sign >= 0) s = s.sliced(sign + 1);
    // Removing the separators one by one and trimming after each comes to
    // the same as dropping them all and trimming once.
    number.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char(',')) continue;
        if (c.unicode() > 0x7F) {
            number.clear();
            return false;
        }
        number.push_back(static_cast<char>(c.unicode()));
    }
    size_t b = 0;
    size_t e = number.size();
    while (b < e && static_cast<unsigned char>(number[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(number[e - 1]) <= 0x20) --e;
    number = number.substr(b, e - b);
    Decimal d;
    if (!ParseNumber(number, d) || !FitsDouble(d, number)) {
        number.clear();
        return false;
    }
    // The standard readers take no plus sign.
    if (number.front() == '+') number.erase(0, 1);
    return true;
}

std::string ShortestText(double value) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

QString Round(std::string_view number, int n, RoundRule rule) {
    if (n < 0 || n > 9) n = 0;
    return RoundToPlaces(number, n, rule);
}

QString RoundToPlaces(std::string_view number, int n, RoundRule rule) {
    n = std::max(n, 0);
    Decimal d;
    if (!ParseNumber(number, d)) d = Decimal();
    RoundByRule(d, n, rule);
    return QString::fromLatin1(FixedText(d, n));
}

}  // namespace MoneyDecimal

namespace {

// Places after the first "." of a number's text (0 without one).
int DecimalsOf(std::string_view text) {
    const size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Places an amount carries: 4 down to 0. Fixed divisors, which the
// compiler turns into multiplications: this runs for every summed value.
int CarriedDecimals(Money amount) {
    static_assert(Money::kDecimals == 4);
    const std::int64_t scaled = amount.Scaled();
    if (scaled % 10 != 0) return 4;
    if (scaled % 100 != 0) return 3;
    if (scaled % 1000 != 0) return 2;
    return scaled % 10000 != 0 ? 1 : 0;
}

// The whole number of ten-thousandths nearest a double, when the double
// lies within `tolerance` of it (in ten-thousandths) and below 10^15 of
// them; false for any other double. There the product by 10^4 is off the
// exact one by an eighth at most, and the double's shortest text off the
// double by less than another eighth: what either text reads follows from
// how near the whole number the product lies, without writing the text.
bool NearTenThousandths(double value, double tolerance, std::int64_t& scaled) {
    const double tenThousandths = value * 10000.0;
    if (!(std::fabs(tenThousandths) < 1e15)) return false;
    // Below 10^15 adding a half is exact, so the cut rounds half away from
    // zero.
    const auto whole = static_cast<std::int64_t>(tenThousandths + (tenThousandths < 0 ? -0.5 : 0.5));
    if (!(std::fabs(tenThousandths - static_cast<double>(whole)) <= tolerance)) return false;
    scaled = whole;
    return true;
}

}  // namespace

Money Money::FromDouble(double value) {
    if (!std::isfinite(value)) throw ERangeError(QStringLiteral("Amount out of range: %1").arg(value));
    // The shortest text lies within a quarter of the nearest whole number
    // of ten-thousandths, so it rounds to that number.
    if (std::int64_t scaled = 0; NearTenThousandths(value, 0.25, scaled)) return FromScaled(scaled);
    Decimal d;
    ParseNumber(MoneyDecimal::ShortestText(value), d);
    return FromDecimal(std::move(d));
}

Money Money::FromText(const QString& text) {
    std::string number;
    if (!MoneyDecimal::ParseMoneyText(text, number)) return Money();
    Decimal d;
    ParseNumber(number, d);
    return FromDecimal(std::move(d));
}

double Money::ToDouble() const {
    constexpr std::int64_t kExactInDouble = std::int64_t(1) << 53;
    if (m_scaled >= -kExactInDouble && m_scaled <= kExactInDouble) return static_cast<double>(m_scaled) / kScale;
    // Beyond 2^53 the division would round twice; read the decimal text.
    std::string text = ToText().toStdString();
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

Money Money::Round(int n, RoundRule rule) const {
    if (n < 0 || n > 9) n = 0;
    if (n >= kDecimals) return *this;
    const bool negative = m_scaled < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m_scaled) : static_cast<std::uint64_t>(m_scaled);
    const auto unit = static_cast<std::uint64_t>(Pow10(kDecimals - n));
    std::uint64_t units;
    if (rule == RoundRule::Ordinary) {
        units = RoundUnits(magnitude, unit, 5);
    } else {
        std::uint64_t tenths = RoundUnits(magnitude, unit / 10, 5);
        units = tenths / 10 + (tenths % 10 >= static_cast<std::uint64_t>(Threshold(rule)) ? 1 : 0);
    }
    std::uint64_t rounded = 0;
    if (__builtin_mul_overflow(units, unit, &rounded) ||
        rounded > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw ERangeError(QStringLiteral("Amount out of range"));
    const auto scaled = static_cast<std::int64_t>(rounded);
    return Money(negative ? -scaled : scaled);
}

Money Money::Times(Money other, int n) const {
    if (n < 0 || n > kDecimals) n = kDecimals;
    // Both carry four decimals: the product carries eight, exact in 128 bits.
    // The ordinary amounts of a ledger fit in 64 bits, where the division is
    // far cheaper.
    if (std::int64_t product = 0; !__builtin_mul_overflow(m_scaled, other.m_scaled, &product) &&
                                  product != std::numeric_limits<std::int64_t>::min()) {
        const bool negative = product < 0;
        const auto magnitude = static_cast<std::uint64_t>(negative ? -product : product);
        const auto unit = static_cast<std::uint64_t>(Pow10(2 * kDecimals - n));
        // Below 2^63 over at least 10^4 units, times at most 10^4: in range.
        // Four places, the exact products of a list, divide by a constant.
        const auto scaled =
            n == kDecimals ? static_cast<std::int64_t>((magnitude + kScale / 2) / kScale)
                           : static_cast<std::int64_t>((magnitude + unit / 2) / unit *
                                                       static_cast<std::uint64_t>(Pow10(kDecimals - n)));
        return Money(negative ? -scaled : scaled);
    }
    const __int128 product = static_cast<__int128>(m_scaled) * other.m_scaled;
    const bool negative = product < 0;
    const unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-product) : static_cast<unsigned __int128>(product);
    // Down to n decimals, half away from zero, then back to four.
    const auto unit = static_cast<unsigned __int128>(Pow10(2 * kDecimals - n));
    const unsigned __int128 units = (magnitude + unit / 2) / unit;
    const unsigned __int128 scaled = units * static_cast<unsigned __int128>(Pow10(kDecimals - n));
    if (scaled > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
        throw ERangeError(QStringLiteral("Amount out of range"));
    const auto value = static_cast<std::int64_t>(scaled);
    return Money(negative ? -value : value);
}

QString Money::ToText() const {
    QString fixed = ToFixed(kDecimals);
    if (fixed.contains(QLatin1Char('.'))) {
        while (fixed.endsWith(QLatin1Char('0'))) fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.'))) fixed.chop(1);
    }
    return fixed;
}

QString Money::ToFixed(int n) const {
    char text[kFixedLength];
    return QString::fromLatin1(text, WriteFixed(n, text));
}

int Money::WriteFixed(int n, char* out) const {
    n = std::clamp(n, 0, kDecimals);
    const std::int64_t scaled = Round(n).m_scaled;
    const bool negative = scaled < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    char* p = out;
    if (negative) *p++ = '-';
    p = std::to_chars(p, out + kFixedLength, magnitude / kScale).ptr;
    if (n > 0) {
        *p++ = '.';
        char digits[kDecimals];
        std::uint64_t fraction = magnitude % kScale;
        for (int i = kDecimals - 1; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
        p = std::copy_n(digits, n, p);
    }
    return static_cast<int>(p - out);
}

namespace {

// numerator / denominator (denominator > 0) rounded half away from zero to
// whole units of ten-thousandths after keeping n decimals.
Money RoundedQuotient(__int128 numerator, __int128 denominator, int n) {
    if (n < 0 || n > Money::kDecimals) n = 0;
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    __int128 units = magnitude / denominator;
    if ((magnitude % denominator) * 2 >= denominator) ++units;
    units *= Pow10(Money::kDecimals - n);
    if (units > std::numeric_limits<std::int64_t>::max()) throw ERangeError(QStringLiteral("Amount out of range"));
    const auto scaled = static_cast<std::int64_t>(units);
    return Money::FromScaled(negative ? -scaled : scaled);
}

}  // namespace

Money Money::DividedRounded(Money divisor, int n) const {
    if (divisor.m_scaled == 0) throw ERangeError(QStringLiteral("Division by zero"));
    if (n < 0 || n > kDecimals) n = 0;
    __int128 numerator = static_cast<__int128>(m_scaled) * Pow10(n);
    __int128 denominator = divisor.m_scaled;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return RoundedQuotient(numerator, denominator, n);
}

Money Money::operator-() const {
    if (m_scaled == std::numeric_limits<std::int64_t>::min()) throw ERangeError(QStringLiteral("Amount out of range"));
    return Money(-m_scaled);
}

Money& Money::operator+=(Money other) {
    if (__builtin_add_overflow(m_scaled, other.m_scaled, &m_scaled)) throw ERangeError(QStringLiteral("Amount out of range"));
    return *this;
}

Money& Money::operator-=(Money other) {
    if (__builtin_sub_overflow(m_scaled, other.m_scaled, &m_scaled)) throw ERangeError(QStringLiteral("Amount out of range"));
    return *this;
}

// ---- MoneyTotal -------------------------------------------------------------

void MoneyTotal::Add(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: AddNumber(value.toDouble()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: AddInteger(value.toLongLong()); break;
    default: AddText(value.toString()); break;
    }
}

void MoneyTotal::AddNumber(double value) {
    if (!std::isfinite(value)) throw ERangeError(QStringLiteral("Amount out of range: %1").arg(value));
    // Nearly every stored amount: the fifteen-digit text is the amount's
    // own digits (at most four decimals) when the double lies closer to it
    // than a quarter of that text's last digit, the product's error
    // included.
    if (std::int64_t scaled = 0; NearTenThousandths(value, std::fabs(value) * 2.5e-12, scaled)) {
        AddCarried(Money::FromScaled(scaled));
        return;
    }
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    AddNumberText(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

void MoneyTotal::AddInteger(qint64 value) {
    // What its digits read as, without writing them; one out of range goes
    // the long way to raise.
    if (std::int64_t scaled = 0; !__builtin_mul_overflow(value, Money::kScale, &scaled)) {
        AddTerm(Money::FromScaled(scaled), 0);
        return;
    }
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    AddNumberText(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

void MoneyTotal::AddText(const QString& text) {
    if (text.isEmpty()) return;
    std::string number;
    if (!MoneyDecimal::ParseMoneyText(text, number)) {
        AddTerm(Money(), 0);
        return;
    }
    AddNumberText(number);
}

namespace {

// "[sign]digits[.digits]" with at most four decimals and eighteen digits,
// read straight into ten-thousandths: what the general reading gives for
// such a text, without building its digits. False for any other text.
bool PlainScaled(std::string_view s, std::int64_t& scaled) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    int digits = 0, decimals = -1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (!IsDigit(c) || ++digits > 18) return false;
        value = value * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    if (digits == 0 || decimals > Money::kDecimals) return false;
    if (__builtin_mul_overflow(value, Pow10(Money::kDecimals - std::max(decimals, 0)), &value)) return false;
    scaled = negative ? -value : value;
    return true;
}

}  // namespace

void MoneyTotal::AddNumberText(std::string_view number) {
    // The sums of a long list read mostly plain amounts.
    if (std::int64_t scaled = 0; PlainScaled(number, scaled)) {
        const Money amount = Money::FromScaled(scaled);
        AddTerm(amount, std::max(DecimalsOf(number), CarriedDecimals(amount)));
        return;
    }
    Decimal d;
    ParseNumber(number, d);
    const Money amount = FromDecimal(std::move(d));
    AddTerm(amount, std::max(DecimalsOf(number), CarriedDecimals(amount)));
}

void MoneyTotal::AddCarried(Money amount) {
    m_sum += amount;
    // Once a value showed four places, no other can show more.
    if (m_decimals < Money::kDecimals) m_decimals = std::max(m_decimals, CarriedDecimals(amount));
    m_values = true;
}

void MoneyTotal::AddTerm(Money amount, int decimals) {
    m_sum += amount;
    m_decimals = std::max(m_decimals, std::min(decimals, Money::kDecimals));
    m_values = true;
}

MoneyTotal MoneyTotal::FromText(const QString& text) {
    MoneyTotal t;
    t.AddText(text);
    return t;
}
