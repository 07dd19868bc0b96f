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
// "yyyy-mm-dd HH:MM" or "HH:MM"; a serial outside the years a spreadsheet
// can show reads as a number.
QString SerialText(double serial, bool date1904, DateKind kind);

}  // namespace sheet
