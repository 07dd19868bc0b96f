/*
 * Reads money text into doubles, rounds amounts under a named rule and writes them with separators
 * and an optional sign. Rounding works on decimal text: RoundByRule turns the double into text
 * first, and FormatMoney calls it with an empty rule name, which means ordinary rounding, then
 * rebuilds the result piece by piece. No state is kept between calls.
 */
#include "QXFun.h"

#include "platform/Money.h"

#include <charconv>
#include <cmath>

namespace QXFun {

namespace {

const QChar kYuanSign(0xFFE5);

// Thousands separated by ",": "1234567" -> "1,234,567".
void AppendGrouped(QString& out, QStringView digits) {
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // n - i digits are still to come: in "1234567" a comma goes before the digits at 1 and 4,
        // with 6 and 3 left. A sign must be taken off beforehand.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
}

}  // namespace

double MoneyTextToFloat(const QString& text) {
    std::string number;
    if (!MoneyDecimal::ParseMoneyText(text, number)) return 0;
    double value = 0;
    // An underflow reads as 0 as well; overflows were refused by the parser.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) return 0;
    return value;
}

QString RoundByRule(int n, const QString& rule, double value) {
    // No digits to round: an amount that is no number counts as 0.
    if (!std::isfinite(value)) value = 0;
    // The binary double for 1.005 lies slightly below that amount, so rounding the decimal text
    // keeps a final 5 that rounding the binary value would lose.
    return MoneyDecimal::Round(MoneyDecimal::ShortestText(value), n, RoundRuleFromName(rule));
}

QString RoundTextByRule(int n, const QString& rule, const QString& decimalText) {
    std::string number;
    MoneyDecimal::ParseMoneyText(decimalText, number);
    return MoneyDecimal::Round(number, n, RoundRuleFromName(rule));
}

QString FormatMoney(int decimals, bool withSign, double value) {
    constexpr int kTrimmedTwo = 10;
    if (decimals != kTrimmedTwo && decimals > 4) decimals = 4;
    if (decimals < 0) decimals = 0;
    const QString rounded = RoundByRule(decimals == kTrimmedTwo ? 2 : decimals, QString(), value);

    QStringView s(rounded);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) s = s.sliced(1);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? s : s.first(point);
    QStringView fraction = point < 0 ? QStringView() : s.sliced(point + 1);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);

    // Zero is written as nothing and filled in below; every other amount
    // keeps its leading "0" ("0.5", "-0.5").
    QString text;
    // A minus in front of a zero amount is dropped along with the zero.
    if (whole != QLatin1String("0") || !fraction.isEmpty()) {
        if (negative) text += QLatin1Char('-');
        AppendGrouped(text, whole);
        if (!fraction.isEmpty()) {
            text += QLatin1Char('.');
            text += fraction;
        }
    }

    if (decimals >= 1 && decimals <= 4) {
        if (text.isEmpty()) text = QStringLiteral("0");
        qsizetype p = text.indexOf(QLatin1Char('.'));
        if (p < 0) {
            p = text.size();
            text += QLatin1Char('.');
        }
        text += QLatin1String("0000");
        // With decimals = 2, "1,234.5" has become "1,234.50000" and is cut to "1,234.50"; four
        // zeros suffice because decimals is at most 4 here.
        text.truncate(p + 1 + decimals);
    } else if (text.isEmpty()) {
        // Reached for a zero amount when decimals is 0 or 10; the signed form shows two decimals
        // in both cases.
        return withSign ? kYuanSign + QStringLiteral("0.00") : QStringLiteral("0");
    }
    return withSign ? kYuanSign + text : text;
}

int MaxOf(int a, int b) { return a > b ? a : b; }

int MinOf(int a, int b) { return a < b ? a : b; }

}  // namespace QXFun
