/*
 * Turns an amount text into capital numerals by splitting it and spelling each part on its own.
 * MoneyToCapital settles the sign, has QXFun round the text, cuts it at the point, and gives the
 * whole part to IntegerToCapital and the rest to CentsToCapital. IntegerToCapital walks the digits
 * in groups of four from the highest and has GroupToCapital spell each one. The functions share no
 * changing state, and text they cannot convert comes back empty.
 */
#include "OtherFunUnit.h"

#include "QXFun.h"

namespace OtherFunUnit {

namespace {

constexpr qsizetype kMaxIntegerDigits = 12;

const QString kZero = QStringLiteral("零");

bool AllDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Unlike AllDigits, true for empty text.
bool AllZeros(QStringView s) {
    for (QChar c : s)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// Counts characters, not value, so leading zeros have to be stripped before the call.
bool InRange(QStringView digits) {
    if (digits.size() <= kMaxIntegerDigits) return true;
    QXFun::ShowPrompt(QStringLiteral("所处理数据超出范围!"));
    return false;
}

int DigitValue(QStringView s, qsizetype i) {
    if (i >= s.size() || s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return 0;
    return s[i].unicode() - '0';
}

}  // namespace

QString DigitToCapital(int digit) {
    static const char* const kDigits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    if (digit < 0 || digit > 9) return QString();
    return QString::fromUtf8(kDigits[digit]);
}

// A zero is only remembered and is written when a later digit follows: "1005" gives 壹仟零伍, and the
// zeros of "1200" leave no trace. IntegerToCapital skips groups of zeros before calling, so the
// all-zero case matters to direct callers only.
QString GroupToCapital(const QString& digits) {
    static const char* const kPlaces[] = {"", "拾", "佰", "仟"};
    const qsizetype n = digits.size();
    if (n < 1 || n > 4 || !AllDigits(digits)) return QString();
    if (AllZeros(digits)) return n == 2 || n == 3 ? kZero : QString();
    QString out;
    bool zeroBefore = false;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[i].unicode() - '0';
        if (d == 0) {
            zeroBefore = true;
            continue;
        }
        if (zeroBefore) out += kZero;
        zeroBefore = false;
        out += DigitToCapital(d);
        out += QString::fromUtf8(kPlaces[n - 1 - i]);
    }
    return out;
}

QString IntegerToCapital(const QString& digits) {
    if (!AllDigits(digits)) return QString();
    QStringView s(digits);
    while (s.size() > 1 && s.front() == QLatin1Char('0')) s = s.sliced(1);
    if (!InRange(s)) return QString();

    static const char* const kGroupUnits[] = {"", "万", "亿"};
    const qsizetype groups = (s.size() + 3) / 4;
    qsizetype start = 0;
    // The first group takes the one to four digits left over: "1234567" makes two groups, "123"
    // and "4567".
    qsizetype length = s.size() - 4 * (groups - 1);
    QString out;
    // Zeros seen since the last digit written: the next digit needs a "零",
    // unless its own group text starts with one.
    bool zerosPending = false;
    for (qsizetype g = groups - 1; g >= 0; --g) {
        const QStringView group = s.sliced(start, length);
        start += length;
        length = 4;
        if (AllZeros(group)) {
            // Zeros before any written digit need no "零", so they are not remembered.
            zerosPending = zerosPending || !out.isEmpty();
            continue;
        }
        QString text = GroupToCapital(group.toString());
        // "101000" splits into "10" and "1000": the first group ends in 0 and the second starts
        // with a digit, so this gives 壹拾万零壹仟.
        if (zerosPending && !text.startsWith(kZero)) out += kZero;
        out += text;
        out += QString::fromUtf8(kGroupUnits[g]);
        zerosPending = group.back() == QLatin1Char('0');
    }
    return out;
}

QString CentsToCapital(const QString& decimalPart) {
    if (decimalPart.size() > 3) QXFun::ShowPrompt(QStringLiteral("数据出错"));
    QStringView s(decimalPart);
    if (s.startsWith(QLatin1Char('.'))) s = s.sliced(1);
    const int jiao = DigitValue(s, 0);
    const int fen = DigitValue(s, 1);
    if (jiao == 0 && fen == 0) return QString();
    if (jiao == 0) return kZero + DigitToCapital(fen) + QStringLiteral("分");
    if (fen == 0) return DigitToCapital(jiao) + QStringLiteral("角");
    return DigitToCapital(jiao) + QStringLiteral("角") + DigitToCapital(fen) + QStringLiteral("分");
}

QString MoneyToCapital(const QString& amountText) {
    // A leading "-" negates what follows, which may carry its own sign
    // ("￥-5").
    QString text = amountText.isEmpty() ? QStringLiteral("0") : amountText;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    }
    // The comparisons with "0" and ".00" below rely on this text having exactly two decimals and a
    // digit before the point.
    QString fixed = QXFun::RoundTextByRule(2, QString(), text);
    if (fixed.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        fixed.remove(0, 1);
    }
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(point);
    const QString cents = fixed.mid(point);
    if (!InRange(whole)) return QString();
    const bool noYuan = whole == QLatin1String("0");
    const bool noCents = cents == QLatin1String(".00");
    // Leaves before the sign is written, so a zero amount never yields a lone "负".
    if (noYuan && noCents) return QString();

    QString out = negative ? QStringLiteral("负") : QString();
    if (!noYuan) out += IntegerToCapital(whole) + QStringLiteral("元");
    if (!noCents) out += CentsToCapital(cents);
    // "整" closes an amount that has no "分": 12.50 ends in 伍角整, 12.05 in 零伍分.
    if (!out.contains(QStringLiteral("分"))) out += QStringLiteral("整");
    return out;
}

}  // namespace OtherFunUnit
