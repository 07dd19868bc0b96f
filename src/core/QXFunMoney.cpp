// TEMPORARY STUB — replaced by the money routines.
#include "QXFun.h"
namespace QXFun {
double MoneyTextToFloat(const QString& text) { return text.toDouble(); }
}  // namespace QXFun
