#pragma once

#include "framework/lists/ConfiguredListUnit.h"

class QWidget;
class TQXDataSource;
class TQXNDBGrid;
class TQXQuery;

// What the care windows share of their right column: the condition label
// "QX3DLabel1", the strip "Panel_Bottom" of 26 with its buttons (object
// name, caption) centred, and the row-selecting grid of the window's query.
namespace CareList {

ConfiguredList::TRightColumnParts RightColumn(const QList<QPair<QString, QString>>& buttons,
                                              const QString& labelText = QString());
// The grid "DBGrid1" on `at`, showing `query` through `source`.
TQXNDBGrid* AddGrid(QWidget* at, TQXDataSource* source, TQXQuery* query);

}  // namespace CareList
