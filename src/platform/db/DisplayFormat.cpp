#include "DisplayFormat.h"

#include "../Money.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace db {

namespace {

QString Shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    if (!s.contains(QLatin1Char('e'))) return s;
    // Exponent forms become plain digits: users read amounts, not 1e+20.
    std::snprintf(buf, sizeof buf, "%.15f", v);
    s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// The magnitude rounded half away from zero to `decimals` places on its
// decimal text, by the money routines' own rounding: 1.005 under "0.00" is
// "1.01", not the "1.00" its binary value 1.00499999... would give. A mask
// may show any number of places, more than an amount's four. The text is the
// double's shortest fixed form rather than Money's shortest text: the two
// carry the same digits below 2^53, where every amount lies, and above it
// the fixed form writes the value's exact digits, as the unmasked display
// does.
QString RoundedFixed(double magnitude, int decimals) {
    if (!std::isfinite(magnitude)) return QString::number(magnitude);
    char buf[400];  // the longest double, 309 integer digits, in fixed form
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    return MoneyDecimal::RoundToPlaces(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), decimals,
                                       RoundRule::Ordinary);
}

QStringList SplitSections(const QString& mask) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString FormatSection(const QString& section, double magnitude, bool withMinus) {
    // Read the layout of the mask.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool thousands = false, seenPoint = false, seenDigit = false;
    QString prefix, suffix;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else (seenDigit ? suffix : prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { quote = c; continue; }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            if (seenPoint) {
                if (c == QLatin1Char('0')) decZeros = decZeros + decHashes + 1, decHashes = 0;
                else ++decHashes;
            } else if (c == QLatin1Char('0')) {
                ++intZeros;
            }
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
            seenDigit = true;
        } else if (c == QLatin1Char(',')) {
            thousands = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    const QString text = RoundedFixed(magnitude, decZeros + decHashes);
    QString intPart = text, decPart;
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = text.left(dot);
        decPart = text.mid(dot + 1);
    }
    while (decPart.size() > decZeros && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    // Leading zeros of the integer part only as the mask asks.
    while (intPart.size() > intZeros && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    while (intPart.size() < intZeros) intPart.prepend(QLatin1Char('0'));
    if (thousands && intPart.size() > 3) {
        QString grouped;
        int n = 0;
        for (qsizetype i = intPart.size() - 1; i >= 0; --i) {
            grouped.prepend(intPart[i]);
            if (++n % 3 == 0 && i > 0) grouped.prepend(QLatin1Char(','));
        }
        intPart = grouped;
    }
    QString out = intPart;
    if (!decPart.isEmpty()) out += QLatin1Char('.') + decPart;
    bool isZero = true;
    for (QChar c : out)
        if (c.isDigit() && c != QLatin1Char('0')) isZero = false;
    if (withMinus && !isZero) out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

}  // namespace

QString FormatFloat(const QString& mask, double value) {
    if (mask.isEmpty()) return Shortest(value);
    QStringList sections = SplitSections(mask);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(sections[1], -value, false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) return FormatSection(sections[2], 0, false);
    return FormatSection(sections[0], std::fabs(value), value < 0);
}

}  // namespace db
