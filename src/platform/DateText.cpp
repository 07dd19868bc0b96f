/*
 * Reads a date in one pass without backtracking, checking its shape but not its ranges:
 * "2024-13-45" with a four-digit year passes as month 13, day 45.
 */
#include "DateText.h"

namespace {

bool IsPatternSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

}  // namespace

bool ReadDateParts(QStringView text, QStringView separator, int yearDigitsMin, int yearDigitsMax, int& year,
                   int& yearDigits, int& month, int& day) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsPatternSpace(text[i])) ++i;
    auto number = [&](int least, int most, int& value, int& digits) {
        value = 0;
        digits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            // One digit too many fails here, which also bounds `value`.
            if (++digits > most) return false;
            value = value * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        return digits >= least;
    };
    auto separated = [&] {
        if (!text.sliced(i).startsWith(separator)) return false;
        i += separator.size();
        return true;
    };
    int digits = 0;
    // The tests run in reading order; on failure the outputs may already hold partial values, so
    // they count only when the answer is true.
    if (!number(yearDigitsMin, yearDigitsMax, year, yearDigits) || !separated() || !number(1, 2, month, digits) ||
        !separated() || !number(1, 2, day, digits))
        return false;
    while (i < n && IsPatternSpace(text[i])) ++i;
    return i == n;
}
