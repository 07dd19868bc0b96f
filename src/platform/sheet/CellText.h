#pragma once

#include <QString>

// Cell values as a spreadsheet program shows them in the General format,
// shared by both readers.
namespace sheet {

// 15 significant digits; no exponent below 10^15, so a phone number
// 13800138000 reads "13800138000", and 0.1 + 0.2 reads "0.3".
QString NumberText(double value);

enum class DateKind { None, Date, DateTime, Time };

// The kind of a number format: built-in formats by their number, the
// others by the letters of their code outside quotes and brackets.
DateKind KindOfFormat(int formatId, const QString& code);

// A date serial in the workbook's date system as "yyyy-mm-dd",
// "yyyy-mm-dd HH:MM" or "HH:MM", with ":SS" after the minutes where the
// value has seconds; a serial outside the years a spreadsheet can show
// reads as a number.
QString SerialText(double serial, bool date1904, DateKind kind);

// A string of an .xlsx part with its "_xHHHH_" escapes resolved: a writer
// puts a UTF-16 unit that XML cannot carry (a carriage return, a tab) as
// four hex digits of either case between "_x" and "_", and writes a literal
// "_x" that would read as one with its underscore escaped ("_x005F_").
// A NUL or half of a surrogate pair stays as written: no stored text can
// hold it.
QString DecodeCharEscapes(const QString& text);

}  // namespace sheet
