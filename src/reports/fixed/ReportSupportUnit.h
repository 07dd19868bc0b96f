#pragma once

#include "platform/bandreport/Report.h"

#include <QString>
#include <QStringList>

// What the fixed-layout reports take from the core: totals and money texts
// in exact decimal through the one money parser, the byte-wise wrap, the
// report fonts and the print date.
namespace ReportSupport {

// A total of printed money texts ("￥1,234.50" reads as 1234.5; a text that
// is no number adds 0), printed with `decimals` decimals and thousands
// separators, behind "￥" when `withSign`; its plain text never has the sign.
BandReport::AccumulatorFactory MoneyTotal(int decimals = 2, bool withSign = false);

// Prints a money value with `decimals` decimals and thousands separators;
// an empty value stays empty.
BandReport::Formatter MoneyText(int decimals = 2, bool withSign = false);

// A right-aligned money column printed with two decimals; with a total id
// its total (behind "￥" when `withSign`) stands under it in the summary.
BandReport::Column MoneyColumn(const QString& caption, const QString& field, double width,
                               const QString& totalId = QString(), bool withSign = false);

// Breaks a text into lines of at most `bytes` GBK bytes, never inside a
// two-byte character.
BandReport::Formatter Wrap(int bytes);

// The report fonts by the run context's language: "GB" gives 宋体, any other
// value 新細明體, each followed by the Chinese fonts that stand in for it
// where it is not installed.
QStringList FontFamilies(const QString& language);
// The report font size by language: 10 for "GB", 11 otherwise.
double FontSize(const QString& language);

// The page header of the lists: "{title}" centred in 16 points over the
// width, "{company}" below it at the left.
BandReport::Band TitleAndCompanyHeader(double width);

// Today by the program's clock, as the footers print it ("yyyy-mm-dd").
QString PrintDate();

}  // namespace ReportSupport
