#include "platform/sheet/CellText.h"

#include <QDate>

#include <cmath>

namespace sheet {

QString NumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (value == 0) return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // Whole numbers, the most common by far (codes, phones, counts), need no rounding.
    if (magnitude < 1e15 && value == std::floor(value)) return QString::number(qint64(value));
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        // "1.23456789012346E+15" as the program writes it; tiny values too,
        // which would otherwise be a row of zeros.
        QString text = QString::number(value, 'E', 14);
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
        while (exponent.size() > 3 && exponent[1] == QLatin1Char('0')) exponent.remove(1, 1);
        return mantissa + QLatin1Char('E') + exponent;
    }
    // Digits after the point that keep 15 significant digits in all.
    const int leading = int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, 15 - leading);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QLatin1String("-0")) return QStringLiteral("0");
    return text;
}

DateKind KindOfFormat(int formatId, const QString& code) {
    if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) || formatId == 36 ||
        (formatId >= 50 && formatId <= 54) || formatId == 57 || formatId == 58)
        return DateKind::Date;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 35) || (formatId >= 45 && formatId <= 47) ||
        formatId == 55 || formatId == 56)
        return DateKind::Time;
    if (formatId == 22) return DateKind::DateTime;
    if (formatId < 164) return DateKind::None;
    bool date = false, time = false, month = false;
    bool quoted = false;
    int bracket = 0;
    // Only the first section speaks for positive numbers and dates.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == QLatin1Char('"')) quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) { quoted = true; continue; }
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) { ++i; continue; }
        if (c == QLatin1Char('[')) {
            // Elapsed hours, minutes, seconds: [h] [mm] [ss].
            const QChar next = i + 1 < code.size() ? code[i + 1].toLower() : QChar();
            if (next == QLatin1Char('h') || next == QLatin1Char('m') || next == QLatin1Char('s')) time = true;
            ++bracket;
            continue;
        }
        if (c == QLatin1Char(']')) { if (bracket > 0) --bracket; continue; }
        if (bracket > 0) continue;
        if (c == QLatin1Char(';')) break;
        switch (c.toLower().unicode()) {
        case 'y': case 'd': date = true; break;
        case 'h': case 's': time = true; break;
        case 'm': month = true; break;
        default: break;
        }
    }
    // "m" is a month beside days or years, a minute beside hours alone.
    if (month && !time) date = true;
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    if (time) return DateKind::Time;
    return DateKind::None;
}

QString SerialText(double serial, bool date1904, DateKind kind) {
    // 2958465 is 9999-12-31 in the 1900 system.
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return NumberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) { ++days; seconds -= 86400; }
    // Written digit by digit: this runs for every date cell of a sheet.
    char text[20];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char('0' + value % 10);
    };
    const int hour = int(seconds / 3600), minute = int(seconds % 3600 / 60), second = int(seconds % 60);
    // Seconds only where the value has them, so a time of whole minutes
    // reads as the program writes times.
    auto putClock = [&](int at) {
        put(at, hour, 2);
        text[at + 2] = ':';
        put(at + 3, minute, 2);
        if (second == 0) return at + 5;
        text[at + 5] = ':';
        put(at + 6, second, 2);
        return at + 8;
    };
    if (kind == DateKind::Time) return QString::fromLatin1(text, putClock(0));
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days == 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        date = QDate(1900, 2, 28);
    } else if (days < 1) {
        return NumberText(serial);
    } else {
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    }
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, days == 60 && !date1904 ? 29 : date.day(), 2);
    if (kind != DateKind::DateTime) return QString::fromLatin1(text, 10);
    text[10] = ' ';
    return QString::fromLatin1(text, putClock(11));
}

namespace {

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// The unit of an escape "_xHHHH_" starting at `at`, or -1.
int EscapedUnit(const QString& text, qsizetype at) {
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_') return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace

QString DecodeCharEscapes(const QString& text) {
    if (!text.contains(QLatin1StringView("_x"))) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const int unit = EscapedUnit(text, i);
        if (unit > 0 && QChar::isHighSurrogate(char32_t(unit))) {
            const int low = EscapedUnit(text, i + 7);
            if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                out += QChar(char16_t(unit));
                out += QChar(char16_t(low));
                i += 14;
                continue;
            }
        } else if (unit > 0 && !QChar::isSurrogate(char32_t(unit))) {
            out += QChar(char16_t(unit));
            i += 7;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace sheet
