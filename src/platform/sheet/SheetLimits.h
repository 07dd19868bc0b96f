#pragma once

#include "platform/Exceptions.h"

// The bounds the sheet readers hold a file from outside to, and the refusal
// of one that passes them; shared by the reader's entry and the two formats.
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

}  // namespace sheet
