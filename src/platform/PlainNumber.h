#pragma once

#include <QByteArrayView>
#include <QStringView>

// A number text of plain ASCII ("-12.5", "1e3", "13800138000") read whole
// without the general number reader, which cost more than all else of
// taking a cell or setting a field. False for anything else (white space,
// a sign of "+", letters, a text it cannot read to its end): the caller
// then reads it the general way, so what a text reads as never differs.
bool ReadPlainNumber(QByteArrayView ascii, double& value);
bool ReadPlainNumber(QStringView text, double& value);
