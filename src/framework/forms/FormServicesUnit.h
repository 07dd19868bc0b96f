#pragma once

#include <QString>

class QWidget;
class TQXNDBGrid;

// Gives the text controls of a window the input method and leaves figure
// fields (numbers, dates, times, phone numbers) and grids without one;
// controls tagged 100 are left alone.
void SetFormImeNameExcept(QWidget* window, const QString& imeName);

// The footer total of the grid column bound to the field, as plain number
// text (no separators); empty when the column has no total.
QString GetGridFooterValue(TQXNDBGrid* grid, const QString& fieldName);
