#pragma once

#include "framework/lists/ConfiguredListUnit.h"

class QWidget;
class TQXDataSource;
class TQXNDBGrid;
class TQXQuery;

// What the reminder list and the gift register share of their right
// column: the condition label "QX3DLabel1", the strip "Panel_Bottom" of
// 26 with its buttons ("SpeedButton1", and "SpeedButton2" when `second`
// is given) centred, and the row-selecting grid of the window's query.
namespace CareList {

ConfiguredList::TRightColumnParts RightColumn(const QString& first, const QString& second, const QString& labelText);
// The grid "DBGrid1" on `at`, showing `query` through `source`.
TQXNDBGrid* AddGrid(QWidget* at, TQXDataSource* source, TQXQuery* query);

}  // namespace CareList
