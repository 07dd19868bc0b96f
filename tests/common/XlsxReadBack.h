#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reading back the workbooks the exports write, and writing the ones the
// imports read.

// Writes a workbook of text cells with the spreadsheet writer; true when
// it was written.
bool WriteWorkbook(const QString& path, const QList<QStringList>& rows);

// One member of a zip archive, read through its central directory (stored
// or deflated); empty when missing. QuaZip cannot be used here: it exports
// minizip's function names, which the workbook writer would then call.
QByteArray ZipEntry(const QString& path, const QString& name);

struct XlsxCell {
    QString type;  // the "t" attribute: "inlineStr", "s", "n" or empty (a number)
    QString value;
    int style = 0;
};

// The cells of the first sheet by reference ("B4"), shared strings resolved.
QMap<QString, XlsxCell> SheetCells(const QString& path);
QString SheetName(const QString& path);
// numFmtId of each cell style, by style index.
QList<int> StyleFormats(const QString& path);
