#pragma once

#include <QString>

namespace db {

// Formats a number by a display mask of the kind data fields carry:
// "0" a digit always written, "#" a digit written when significant, "," a
// thousands separator anywhere in the integer part, "." the decimal point.
// Up to three sections separated by ";" (positive; negative; zero). Texts in
// quotes are copied. An empty mask gives the shortest exact text.
QString FormatFloat(const QString& mask, double value);

}  // namespace db
