#pragma once

#include "ReportCells.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one reader and writer of the template stream, which files, blobs,
// the designer, the run-time and the preview's pages share. All numbers are
// little-endian and unpadded; texts are GBK behind an int32 length.
//
//   header    mark (int16), zoom, page width and height, four pixel margins,
//             four millimetre margins (int32 each), header flag (byte), two
//             header values, line count n, then n cell counts (int32 each)
//   per line  a 32-byte line record, then the records of its cells
//   trailer   paper size, orientation, paper length and width, detail end
//             line (int32 each)
//
// The reader takes streams from outside (files users pick, the command
// line), so it trusts nothing: every read is bounded by the bytes left,
// counts are held against the least bytes their records need before
// anything is allocated, the numbers that enter the layout are held to
// ReportLimits, pictures to sane headers and size, merges to cells that
// exist and agree. It reads into a template of its own that the caller
// takes only when the whole stream was good.
namespace ReportStream {

inline constexpr quint16 kMarkPlain = 0xAA55;    // cells without display format and picture
inline constexpr quint16 kMarkFormat = 0xAA56;   // cells without picture
inline constexpr quint16 kMarkPicture = 0xAA57;  // the only version written

inline constexpr int kLineRecordSize = 32;
inline constexpr int kCellFixedSize = 104;
inline constexpr int kFontSize = 60;
inline constexpr int kTrailerSize = 20;

struct TReadResult {
    bool Ok = false;
    // Bytes the template took, header to trailer.
    qsizetype Used = 0;
    // Why a stream was refused, with the offset, for logs and tests.
    QString Fault;
};

// Reads one template from the start of `bytes`; bytes after the trailer are
// not looked at. `out` is replaced only when the stream is good.
TReadResult Read(QByteArrayView bytes, TReportTemplate& out);

// Writes the page values and lines as version 0xAA57. Owner and slave
// references are the (LineIndex, CellIndex) pairs the last layout numbered.
QByteArray Write(const TReportPage& page, const TReportLines& lines);

// A picture as the stream carries it: a 24-bit bottom-up BMP file image
// (transparent parts on white).
QByteArray BmpImage(const QImage& picture);

}  // namespace ReportStream
