/*
 * Turns amounts into digit strings and places the digits, right to left, in ledger boxes.
 * CellDigitText and FooterDigitText parse their input and share DigitText; Layout takes such a
 * text, sizes the row with BoxCount or a fixed count, and colours each line through LineColorOf.
 * No state is kept, so the caller carries the sign flag from the text step to Layout.
 */
#include "GridLedgerUnit.h"

#include "core/QXFun.h"

#include <cmath>

namespace GridLedger {

LineColor LineColorOf(int p) {
    if (p == 3) return LineColor::Red;
    // Boxes 1 and 2 hold the decimals, so the right edge of box 3 is the decimal point and those
    // of 6, 9, 12, 15 and 18 separate groups of three.
    if (p == 1 || (p >= 6 && p <= 18 && p % 3 == 0)) return LineColor::Green;
    return LineColor::Grey;
}

QString DigitText(double amount, bool* negative) {
    QString t = QXFun::RoundByRule(2, QString(), amount);
    qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0) t.remove(dot, 1);
    bool neg = t.startsWith(QLatin1Char('-'));
    if (neg) t = t.mid(1).trimmed();
    if (negative) *negative = neg;
    return t;
}

int BoxCount(int digitTextLength, int minDigits, int cellWidth, int boxWidth) {
    const int n = digitTextLength < minDigits ? minDigits : digitTextLength;
    if (boxWidth <= 0) return 0;
    // Integer division drops a partial box: a width of 100 with boxes of 12 leaves room for 8.
    const int room = cellWidth / boxWidth;
    return room < n ? room : n;
}

Cell Layout(const QString& digitText, bool negative, bool drawDigits, int minDigits, int right, int top,
            int height, int cellWidth, int zeroWidth, int zeroHeight, BoxCountRule rule) {
    Cell cell;
    cell.boxWidth = zeroWidth + 4;
    cell.negative = negative;
    // Centred by integer division, truncated towards zero when a digit is taller than the cell.
    cell.digitY = top + (height - zeroHeight) / 2;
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
        box.left = right - p * b;
        box.right = right - (p - 1) * b;
        box.digitX = box.left + 2;
        box.line = LineColorOf(p);
        // Counts from the end of the text: for "1250", box 1 gets 0 and box 4 gets 1, while boxes
        // further left stay null.
        if (drawDigits && p <= len) box.digit = digitText.at(len - p);
        cell.boxes.push_back(box);
    }
    return cell;
}

QString CellDigitText(const QVariant& value, bool* negative) {
    const double amount = value.typeId() == QMetaType::QString ? QXFun::MoneyTextToFloat(value.toString())
                                                               : value.toDouble();
    return DigitText(amount, negative);
}

bool FooterDigitText(const QString& footerText, QString* digitText, bool* negative) {
    QString rest = footerText;
    if (rest.startsWith(QStringLiteral("￥"))) rest = rest.mid(1);
    *negative = false;
    // A lone currency sign counts as empty too.
    if (rest.isEmpty()) {
        digitText->clear();
        return false;
    }
    *digitText = DigitText(QXFun::MoneyTextToFloat(rest), negative);
    return true;
}

QString RoundFooterText(const QString& footerText, const QString& roundDigits, const QString& rule) {
    if (roundDigits.isEmpty() || footerText.isEmpty()) return footerText;
    int r = static_cast<int>(std::lround(roundDigits.trimmed().toDouble()));
    double v = QXFun::MoneyTextToFloat(footerText);
    // General format drops trailing zeros, so a rounded 12.50 is written as 12.5.
    return QString::number(QXFun::MoneyTextToFloat(QXFun::RoundByRule(r, rule, v)), 'g', 15);
}

}  // namespace GridLedger
