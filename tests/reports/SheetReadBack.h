#pragma once

#include <QString>
#include <QStringList>

// The cells of a written worksheet as an outside reader (xlrd, told the
// texts are GBK) reads them back: "row col kind value".
QStringList ReadBack(const QString& path);
