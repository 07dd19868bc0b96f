#pragma once

#include "platform/sheet/SheetLimits.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reading the first sheet of a spreadsheet file (.xls or .xlsx) that came
// from outside: the first row gives the column captions, the rows below it
// come as texts in sheet order. Every size taken from the file is checked
// against a bound before anything is sized by it; a file over a bound, or
// one that cannot be read, is refused with a line that says why.
namespace sheet {

// The first sheet as texts. Rows are numbered from 0 below the caption
// row; a row holds its texts up to its last cell, so Text() of a column
// beyond it is empty.
class SheetTable {
public:
    const QStringList& Captions() const { return m_captions; }
    int ColumnCount() const { return int(m_captions.size()); }
    int RowCount() const { return int(m_rows.size()); }
    const QStringList& Row(int row) const { return m_rows[row]; }
    QString Text(int row, int column) const {
        const QStringList& r = m_rows[row];
        return column < r.size() ? r[column] : QString();
    }
    // The first column whose caption is the text, or -1.
    int ColumnOf(const QString& caption) const { return int(m_captions.indexOf(caption)); }

    // Built by the readers: the grid of texts with the caption row first.
    // Blank captions are named by their column ("F3"), as the sheet's
    // columns must each have a name to be chosen by.
    static SheetTable FromGrid(QList<QStringList> grid, const Limits& limits);

private:
    QStringList m_captions;
    QList<QStringList> m_rows;
};

// The one entry: the format comes from the file's first bytes, not its
// name. Throws ESheetRefused.
SheetTable ReadFirstSheet(const QString& path, const Limits& limits = Limits());
// The same over the file's bytes (the fuzz targets feed it).
SheetTable ReadFirstSheetOf(const QByteArray& bytes, const Limits& limits = Limits());

// The prompt for a file that could not be opened, with the reason line.
QString OpenErrorPrompt(const QString& path, const QString& reason);

}  // namespace sheet
