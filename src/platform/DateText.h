#pragma once

#include <QStringView>

// The date pattern "^\s*(\d{min,max})SEP(\d{1,2})SEP(\d{1,2})\s*$" (ASCII
// digits and white space, as the pattern reads them) read by hand: a save
// reads every date of every row, and the pattern engine cost more than the
// rest of setting the field. Gives the year with its count of digits, the
// month and the day. Only for a separator without digits, where reading
// each number to its last digit is what the pattern does.
bool ReadDateParts(QStringView text, QStringView separator, int yearDigitsMin, int yearDigitsMax, int& year,
                   int& yearDigits, int& month, int& day);
