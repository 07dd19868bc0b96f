#pragma once

#include <QByteArray>
#include <QString>

enum class SheetFormat { Xls, Xlsx };

// Reads the bytes with one of the sheet readers and says which promise it
// broke, or nothing: only the refusal escapes, with its line, and a table
// read stays inside the bounds with a named caption on every column.
// Shared by the fuzz targets and the test that replays their corpora.
QString CheckSheetOf(const QByteArray& bytes, SheetFormat format);
