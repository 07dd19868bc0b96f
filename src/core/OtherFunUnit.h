#pragma once

#include <QString>

// Amounts in the capital numerals of financial documents
// (1234.56 -> 壹仟贰佰叁拾肆元伍角陆分).
namespace OtherFunUnit {

// An amount text as the money parser reads it ("-", "￥" and "," accepted;
// no number is 0), rounded to two decimals. Empty for a zero amount; up to
// twelve integer digits, beyond that the prompt "所处理数据超出范围!" is shown
// and the text is empty.
QString MoneyToCapital(const QString& amountText);

// "零" ... "玖" for 0 ... 9; empty for any other value.
QString DigitToCapital(int digit);

// One group of one to four digits as it reads after the groups before it:
// a leading run of zeros reads "零" ("0120" -> 零壹佰贰拾), an inner one
// "零", trailing zeros nothing. Empty for text that is not one to four digits.
QString GroupToCapital(const QString& digits);

// Integer digits with "亿" and "万"; a group of zeros gets no "万", and one
// "零" stands for each inner run of zeros, across groups as well. Over
// twelve digits: shows "所处理数据超出范围!" and gives empty text.
QString IntegerToCapital(const QString& digits);

// The decimal part (point and two digits) as "角" and "分".
QString CentsToCapital(const QString& decimalPart);

}  // namespace OtherFunUnit
