#pragma once

#include "platform/bandreport/Report.h"

#include <QString>

// The stored margins of the fixed-layout reports: one row of
// SYS_PRINT_TABLE per report name, in millimetres. Reports of different
// windows that carry the same name share the row.
namespace ReportMargins {

// The design margins with each stored value in their place that reads (as
// money text) greater than 0 and less than 20; 0, negative, 20 or more,
// text and null leave the design margin.
BandReport::Margins Stored(const QString& printName, const BandReport::Margins& design);

// Writes the report's row in one statement, inserting or replacing it;
// false when the statement failed.
bool Save(const QString& printName, const BandReport::Margins& margins);

// What the margin dialog shows for the margin that keeps `total` with the
// typed one: total - typed, rounded half away from zero ("-5" for 20 - 25).
QString Dependent(int total, const QString& typed);

}  // namespace ReportMargins
