#pragma once

#include "ReportModel.h"

#include <QColor>
#include <QSize>

class QPainter;

// Drawing of a template page on any painter: the control's window, an
// image, a printer sheet. The painter works in page pixels; MapPage sets
// that up for a device area.
namespace ReportPaint {

// The drawing colour of a stored colour: 0x00BBGGRR as it is, a system-colour
// number (top bit set) as the palette colour of that role.
QColor ColorOf(TColor color);

// Maps the page isotropically onto a device area of `device` pixels.
void MapPage(QPainter& painter, int pageWidth, int pageHeight, const QSize& device);

// The page outline, the margin marks, every cell that meets `update` (page
// pixels) and, unless the model draws as printed, the selection inverted.
void DrawPage(QPainter& painter, const TReportModel& model, const TRect& update);

// One cell in its rectangle (the merge extent for an owner): background,
// borders (grey guides for the unprinted ones unless `asPrinted`),
// diagonals, text.
void DrawCell(QPainter& painter, const TReportCell& cell, bool asPrinted);

// The cell's picture stretched into its rectangle shrunk by 3 pixels.
void DrawCellPicture(QPainter& painter, const TReportCell& cell);

}  // namespace ReportPaint
