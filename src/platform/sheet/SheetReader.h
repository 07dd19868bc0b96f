#pragma once

#include "platform/Exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reading the first sheet of a spreadsheet file (.xls or .xlsx) that came
// from outside: the first row gives the column captions, the rows below it
// come as texts in sheet order. Every size taken from the file is checked
// against a bound before anything is sized by it; a file over a bound, or
// one that cannot be read, is refused with a line that says why.
namespace sheet {

// The bounds. A client or product sheet is far below each of them.
inline constexpr qint64 kMaxFileBytes = 64LL << 20;
// Bytes unpacked from an .xlsx archive, in all and per member: counted as
// they come out, whatever the archive's headers say.
inline constexpr qint64 kMaxUnpackedBytes = 256LL << 20;
inline constexpr qint64 kMaxMemberBytes = 128LL << 20;
inline constexpr int kMaxRows = 100000;
inline constexpr int kMaxColumns = 256;
// Cell slots a sheet may take (rows times columns for .xls, whose reader
// allocates them all; cells up to each row's last for .xlsx).
inline constexpr qint64 kMaxCells = 4000000;
inline constexpr int kMaxSharedStrings = 1000000;
// A cell's text in characters: the longest a spreadsheet program keeps.
inline constexpr int kMaxTextLength = 32767;
inline constexpr int kMaxXmlDepth = 64;
// A caption is a column's name where a mapping stores it.
inline constexpr int kMaxCaptionLength = 255;

struct Limits {
    qint64 fileBytes = kMaxFileBytes;
    qint64 unpackedBytes = kMaxUnpackedBytes;
    qint64 memberBytes = kMaxMemberBytes;
    int rows = kMaxRows;
    int columns = kMaxColumns;
    qint64 cells = kMaxCells;
    int sharedStrings = kMaxSharedStrings;
    int textLength = kMaxTextLength;
    int xmlDepth = kMaxXmlDepth;
    int captionLength = kMaxCaptionLength;
};

// A file that is not a readable workbook or passes a bound; the message is
// the one line that says which.
QX_EXCEPTION_CLASS(ESheetRefused, Exception)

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
