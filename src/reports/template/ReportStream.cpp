/*
 * Turns template streams into lines and cells and back. Read moves a Cursor over the bytes,
 * creates the empty lines and cells from the counts, fills them record by record, and links the
 * merges last, when each cell a reference may name exists. Write sends the same record
 * descriptions through an Output, so the order of the field calls in ReportStreamAccess is the
 * stream layout for both directions. A bad value throws Malformed from wherever it is found; Read
 * catches it, reports the fault and leaves the caller's template alone.
 */
#include "ReportStream.h"

#include "platform/CodePage.h"

#include <QPainter>
#include <QtEndian>

#include <cstring>
#include <limits>

using namespace ReportStream;

namespace {

// A refusal, caught by Read.
struct Malformed {
    QString what;
    // Negative when the fault belongs to no single offset, as with the merge checks; Read then
    // leaves the offset out of its message.
    qsizetype at;
};

qint32 Int32At(const char* p) { return qFromLittleEndian<qint32>(p); }
quint32 UInt32At(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 UInt16At(const char* p) { return qFromLittleEndian<quint16>(p); }

[[noreturn]] void Refuse(const QString& what, qsizetype at) { throw Malformed{what, at}; }

// Held as 64-bit values so that they can serve as default bounds beside limits computed in 64
// bits.
constexpr qint64 kAny32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kAny32Max = std::numeric_limits<qint32>::max();

// Reads forward through the bytes, refuses any read past their end and any
// number outside the bounds the record gives it.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    qsizetype Left() const { return m_size - m_pos; }
    qsizetype Pos() const { return m_pos; }

    // Peek checks before the position moves, so a refused read leaves the cursor where it was and
    // the fault names the start of the missing bytes. The pointer goes into the caller's bytes and
    // is good only as long as they are.
    const char* Need(qint64 n, const char* what) {
        const char* p = Peek(n, what);
        m_pos += qsizetype(n);
        return p;
    }
    const char* Peek(qint64 n, const char* what) const {
        // Lengths arrive as 64-bit values, so a huge computed length fails here and is not
        // narrowed first into one that seems to fit.
        if (n < 0 || n > Left()) Refuse(QStringLiteral("%1 cut short").arg(QLatin1String(what)), m_pos);
        return m_data + m_pos;
    }

    // The fields of a record, as the record descriptions below name them.
    void Int32(qint32& field, qint64 lo = kAny32Min, qint64 hi = kAny32Max, const char* what = "number") {
        // Taken before the read, so that an out-of-range fault points at the number itself and not
        // at the byte after it.
        const qsizetype at = m_pos;
        field = Int32At(Need(4, what));
        if (field < lo || field > hi)
            Refuse(QStringLiteral("%1 %2 out of range").arg(QLatin1String(what)).arg(field), at);
    }
    void UInt32(quint32& field) { field = UInt32At(Need(4, "number")); }
    void Byte(quint8& field) { field = quint8(*Need(1, "byte")); }
    void Rect(TRect& r) {
        for (qint32* v : {&r.Left, &r.Top, &r.Right, &r.Bottom}) Int32(*v);
    }
    template <size_t N>
    void Bytes(std::array<char, N>& field) {
        std::memcpy(field.data(), Need(qint64(N), "bytes"), N);
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Little-endian appends to one growing buffer; the same field calls as the
// cursor, bounds ignored.
class Output {
public:
    explicit Output(qsizetype reserve) { m_bytes.reserve(reserve); }

    // The three unnamed parameters take the bounds and the name that the shared record
    // descriptions pass for the cursor's sake; nothing is checked on writing.
    void Int32(qint32 v, qint64 = 0, qint64 = 0, const char* = nullptr) {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void UInt32(quint32 v) { Int32(qint32(v)); }
    void UInt16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    void Byte(quint8 v) { m_bytes.append(char(v)); }
    void Rect(const TRect& r) {
        for (qint32 v : {r.Left, r.Top, r.Right, r.Bottom}) Int32(v);
    }
    template <size_t N>
    void Bytes(const std::array<char, N>& field) {
        m_bytes.append(field.data(), qsizetype(N));
    }
    void Bytes(const QByteArray& b) { m_bytes.append(b); }
    void Text(const QString& text) {
        if (text.isEmpty()) {
            Int32(0);
            return;
        }
        // Never a length the readers refuse, whatever the text became.
        const QByteArray gbk = CapGbkBytes(CodePage::ToGbk(text), ReportLimits::kMaxTextBytes);
        Int32(qint32(gbk.size()));
        m_bytes.append(gbk);
    }
    // Moves the buffer out, so this is the last call on an Output.
    QByteArray Take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Length of the BMP file image at the cursor, from its headers: file and
// info header, the colour masks of a bit-field image, the colour table and
// the pixel rows.
qint64 BmpLength(const Cursor& in) {
    // Only looked at, not consumed: ReadPicture takes the whole image, headers included, from this
    // same position.
    const char* h = in.Peek(54, "picture header");
    const qsizetype at = in.Pos();
    if (h[0] != 'B' || h[1] != 'M') Refuse(QStringLiteral("picture without BM"), at);
    if (UInt32At(h + 14) != 40) Refuse(QStringLiteral("picture header not 40 bytes"), at);
    const qint64 width = Int32At(h + 18);
    const qint64 height = Int32At(h + 22);
    const quint16 depth = UInt16At(h + 28);
    const quint32 compression = UInt32At(h + 30);
    const quint32 sizeImage = UInt32At(h + 34);
    const quint32 colorsUsed = UInt32At(h + 46);
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        Refuse(QStringLiteral("picture depth %1").arg(depth), at);
    if (width <= 0 || height == 0) Refuse(QStringLiteral("picture of %1 x %2").arg(width).arg(height), at);
    // A negative height is how a BMP marks rows stored top-down. The value was widened to 64 bits
    // first, so negating even the lowest 32-bit number cannot overflow, nor can the product below.
    const qint64 rows = height < 0 ? -height : height;
    if (width * rows > ReportLimits::kMaxPicturePixels) Refuse(QStringLiteral("picture too large"), at);
    const qint64 masks = compression == 3 ? 12 : 0;
    // A zero colour count means the full table for depths up to 8, so depth 8 gives 256 entries of
    // 4 bytes; deeper images then have none.
    const qint64 colors = colorsUsed != 0 ? qint64(colorsUsed) : depth <= 8 ? qint64(1) << depth : 0;
    // Rows are padded to whole 32-bit units. A 24-bit image 10 wide has 240 bits a row, which
    // gives 8 units or 32 bytes; with 5 rows and no stated image size the whole file is 54 + 160 =
    // 214 bytes.
    const qint64 stride = (width * depth + 31) / 32 * 4;
    const qint64 pixels = sizeImage != 0 ? qint64(sizeImage) : stride * rows;
    return 54 + masks + colors * 4 + pixels;
}

QImage ReadPicture(Cursor& in) {
    const qsizetype at = in.Pos();
    const qint64 length = BmpLength(in);
    if (length > in.Left()) Refuse(QStringLiteral("picture longer than the stream"), at);
    const char* bytes = in.Need(length, "picture");
    QImage picture;
    // Naming the format keeps Qt from probing the bytes for other image types.
    if (!picture.loadFromData(QByteArrayView(bytes, qsizetype(length)), "BMP") || picture.isNull())
        Refuse(QStringLiteral("picture does not decode"), at);
    return picture;
}

QString ReadText(Cursor& in, const char* what) {
    qint32 length = 0;
    // The bound is checked before the bytes are copied, so a negative or huge length never reaches
    // the allocation. An empty text is the length alone, as Output::Text writes it.
    in.Int32(length, 0, ReportLimits::kMaxTextBytes, what);
    if (length == 0) return {};
    return TextOfGbk(QByteArray(in.Need(length, what), length));
}

// The least bytes a cell record can take, with empty texts, no picture and no slaves: 104 + 60 +
// 12 = 176 for a plain cell, 180 with the format length, 181 with the picture flag as well. Read
// divides the stream among the cells by it, so it must not exceed the true minimum or good streams
// are refused.
int MinCellSize(quint16 mark) {
    const int common = kCellFixedSize + kFontSize + 12;  // font, owner pair, slave count
    if (mark == kMarkPlain) return common;
    if (mark == kMarkFormat) return common + 4;
    return common + 5;
}

// Where a reference names a cell: line and cell index.
struct Pair {
    qint32 line = -1, cell = -1;
};

}  // namespace

// The records of lines and cells, each described once for both directions:
// with a Cursor each field is read and held to its bounds, with an Output
// written.
class ReportStreamAccess {
public:
    template <typename Io, typename Line>
    static void LineRecord(Io& io, Line& line) {
        // Four numbers and a rectangle make the 32 bytes of kLineRecordSize; a field added here
        // must change that constant too, since Read reckons the line count with it.
        io.Int32(line.m_lineIndex);
        io.Int32(line.m_requiredHeight, 0, ReportLimits::kMaxHeight, "line height");
        io.Int32(line.m_fixedHeight, 0, ReportLimits::kMaxHeight, "fixed height");
        io.Int32(line.m_lineTop);
        io.Rect(line.m_lineRect);
    }

    // The cell record up to its text length.
    template <typename Io, typename Cell>
    static void CellGeometry(Io& io, Cell& c) {
        using namespace ReportLimits;
        // These fields take 100 bytes, and the text length that follows makes the 104 of
        // kCellFixedSize. Sizes and pen widths are bounded; positions, indices, colours and
        // alignments may hold any value. Reordering fields would still let new streams be read
        // back, but would misread those already stored.
        io.Int32(c.m_textMargin, 0, kMaxWidth, "text margin");
        io.Int32(c.m_cellIndex);
        io.Int32(c.m_cellLeft);
        io.Int32(c.m_cellWidth, 0, kMaxWidth, "cell width");
        io.Rect(c.m_cellRect);
        io.Rect(c.m_textRect);
        io.Int32(c.m_presetHeight, 0, kMaxHeight, "preset height");
        io.Int32(c.m_requiredHeight, 0, kMaxHeight, "required height");
        io.Int32(c.m_ownerTextHeight, 0, kMaxHeight, "owner text height");
        io.Byte(c.m_leftLine);
        io.Int32(c.m_leftLineWidth, 0, kMaxPen, "line width");
        io.Byte(c.m_topLine);
        io.Int32(c.m_topLineWidth, 0, kMaxPen, "line width");
        io.Byte(c.m_rightLine);
        io.Int32(c.m_rightLineWidth, 0, kMaxPen, "line width");
        io.Byte(c.m_bottomLine);
        io.Int32(c.m_bottomLineWidth, 0, kMaxPen, "line width");
        io.Int32(c.m_diagonal);
        io.UInt32(c.m_textColor);
        io.UInt32(c.m_backColor);
        io.Int32(c.m_horzAlign);
        io.Int32(c.m_vertAlign);
    }

    template <typename Io, typename Font>
    static void FontRecord(Io& io, Font& f) {
        io.Int32(f.lfHeight, -ReportLimits::kMaxFontHeight, ReportLimits::kMaxFontHeight, "font height");
        io.Int32(f.lfWidth);
        io.Int32(f.lfEscapement);
        io.Int32(f.lfOrientation);
        io.Int32(f.lfWeight);
        io.Byte(f.lfItalic);
        io.Byte(f.lfUnderline);
        io.Byte(f.lfStrikeOut);
        io.Byte(f.lfCharSet);
        io.Byte(f.lfOutPrecision);
        io.Byte(f.lfClipPrecision);
        io.Byte(f.lfQuality);
        io.Byte(f.lfPitchAndFamily);
        io.Bytes(f.lfFaceName);
    }

    static void ReadLine(Cursor& in, TReportLine& line) { LineRecord(in, line); }
    static void WriteLine(Output& out, const TReportLine& line) { LineRecord(out, line); }

    // Reads one cell record; the owner pair and the slave pairs are handed
    // back for the merge check that follows the whole stream.
    static void ReadCell(Cursor& in, quint16 mark, qint64 cellCount, TReportCell& c, Pair& owner,
                         std::vector<Pair>& slaves) {
        CellGeometry(in, c);
        c.m_cellText = ReadText(in, "text length");
        // Plain streams have no format length at all, so reading one here would swallow the start
        // of the font record.
        if (mark != kMarkPlain) c.m_dispFormat = ReadText(in, "format length");
        if (mark == kMarkPicture) {
            in.Byte(c.m_hasPicture);
            if (c.m_hasPicture) c.m_picture = ReadPicture(in);
        }
        FontRecord(in, c.m_cellFont);
        in.Int32(owner.line);
        in.Int32(owner.cell);
        // No cell is a slave twice, so no list is longer than the cells.
        qint32 count = 0;
        // The bytes left are taken before the count itself is read. A pair needs 8 bytes, so with
        // 80 left no count above 10 passes, and the resize below stays in proportion to the
        // stream.
        in.Int32(count, 0, std::min<qint64>(cellCount, in.Left() / 8), "slave count");
        slaves.resize(size_t(count));
        for (Pair& p : slaves) {
            in.Int32(p.line);
            in.Int32(p.cell);
        }
    }

    static void WriteCell(Output& out, const TReportCell& c) {
        CellGeometry(out, c);
        out.Text(c.m_cellText);
        out.Text(c.m_dispFormat);
        // A cell flagged as having a picture but holding a null image is written with flag 0,
        // because the reader expects a BMP after any other value.
        const bool picture = c.m_hasPicture && !c.m_picture.isNull();
        out.Byte(picture ? c.m_hasPicture : 0);
        if (picture) out.Bytes(BmpImage(c.m_picture));
        FontRecord(out, c.m_cellFont);
        WritePair(out, c.m_ownerCell);
        out.Int32(qint32(c.m_slaveCells.size()));
        for (const TReportCell* s : c.m_slaveCells) WritePair(out, s);
    }

    // Links the merges and refuses any that do not hold together.
    static void LinkMerges(const TReportLines& lines, const std::vector<qint64>& firstCell,
                           const std::vector<Pair>& owners, const std::vector<std::vector<Pair>>& slaves) {
        const auto flat = [&](const Pair& p) -> qint64 {
            if (p.line < 0 || size_t(p.line) >= lines.size() || p.cell < 0 || p.cell >= lines[size_t(p.line)]->CellCount())
                return -1;
            return firstCell[size_t(p.line)] + p.cell;
        };
        // In the same order in which Read filled the owner and slave lists, so one index serves
        // all three.
        std::vector<TReportCell*> cells;
        cells.reserve(owners.size());
        for (const auto& line : lines)
            for (const auto& c : line->m_cells) cells.push_back(c.get());
        const auto fail = [](const char* what, qint64 cell) {
            Refuse(QStringLiteral("cell %1: %2").arg(cell).arg(QLatin1String(what)), -1);
        };
        qint64 withOwner = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            // A negative half means the cell has no owner; WritePair writes -1 for both.
            if (owners[i].line < 0 || owners[i].cell < 0) continue;
            const qint64 o = flat(owners[i]);
            if (o < 0) fail("owner pair names no cell", qint64(i));
            cells[i]->m_ownerCell = cells[size_t(o)];
            ++withOwner;
        }
        std::vector<char> listed(cells.size(), 0);
        qint64 entries = 0;
        // A second pass, since the checks need each cell's owner to be set already, also for cells
        // further on. Together they keep merges one level deep: an owner has no owner itself, and
        // a slave has no slaves.
        for (size_t i = 0; i < cells.size(); ++i) {
            TReportCell* owner = cells[i];
            if (owner->m_ownerCell == owner) fail("its own owner", qint64(i));
            if (!slaves[i].empty() && owner->m_ownerCell) fail("a slave owns slaves", qint64(i));
            if (owner->m_ownerCell && owner->m_ownerCell->m_ownerCell) fail("its owner is a slave", qint64(i));
            for (const Pair& p : slaves[i]) {
                const qint64 s = flat(p);
                if (s < 0) fail("slave pair names no cell", qint64(i));
                if (cells[size_t(s)]->m_ownerCell != owner) fail("slave names another owner", qint64(i));
                if (listed[size_t(s)]) fail("slave listed twice", qint64(i));
                listed[size_t(s)] = 1;
                owner->m_slaveCells.append(cells[size_t(s)]);
                ++entries;
            }
        }
        // Every listed slave names its lister, none twice: equal counts mean
        // every cell naming an owner is listed by it.
        if (entries != withOwner) fail("a slave its owner does not list", -1);
    }

    // Undoes half-made merges so that the cells can go in any order.
    static void Unlink(const TReportLines& lines) {
        for (const auto& line : lines)
            for (const auto& c : line->m_cells) {
                c->m_ownerCell = nullptr;
                c->m_slaveCells.clear();
            }
    }

private:
    static void WritePair(Output& out, const TReportCell* cell) {
        // No cell, or a cell outside any line, becomes the pair -1, -1. For the rest the stored
        // indices must match the positions in the lines being written, or the reader links other
        // cells.
        const TReportLine* line = cell ? cell->m_ownerLine : nullptr;
        out.Int32(line ? line->m_lineIndex : -1);
        out.Int32(line ? cell->m_cellIndex : -1);
    }
};

namespace ReportStream {

TReadResult Read(QByteArrayView bytes, TReportTemplate& out) {
    using namespace ReportLimits;
    Cursor in(bytes);
    // Filled in place of the caller's template and moved over at the very end, so each refusal on
    // the way leaves that one as it was.
    TReportTemplate t;
    TReadResult result;
    try {
        const quint16 mark = UInt16At(in.Need(2, "mark"));
        if (mark != kMarkPlain && mark != kMarkFormat && mark != kMarkPicture)
            Refuse(QStringLiteral("unknown mark %1").arg(mark, 4, 16, QLatin1Char('0')), 0);
        TReportPage& page = t.Page;
        in.Int32(page.Zoom);
        in.Int32(page.PageWidth, 1, kMaxPage, "page width");
        in.Int32(page.PageHeight, 1, kMaxPage, "page height");
        for (qint32* m : {&page.LeftMarginPx, &page.TopMarginPx, &page.RightMarginPx, &page.BottomMarginPx,
                          &page.LeftMarginMM, &page.TopMarginMM, &page.RightMarginMM, &page.BottomMarginMM})
            in.Int32(*m, -kMaxMargin, kMaxMargin, "margin");
        in.Byte(page.HeaderFlag);
        in.Int32(page.HeaderValue1);
        in.Int32(page.HeaderValue2);

        // Each line needs its count and its record, the stream its trailer.
        qint32 lineCount = 0;
        // The bytes left still include the count's own 4, hence the subtraction. With 1000 left,
        // (1000 - 4 - 20) / 36 allows 27 lines.
        in.Int32(lineCount, 0, (in.Left() - 4 - kTrailerSize) / (4 + kLineRecordSize), "line count");
        std::vector<qint64> firstCell(static_cast<size_t>(lineCount));
        qint64 cellTotal = 0;
        // Points into the caller's bytes, so the counts can be read again below after the cursor
        // has moved on.
        const char* counts = in.Need(qint64(lineCount) * 4, "cell counts");
        const int minCell = MinCellSize(mark);
        const qint64 room = in.Left() - kTrailerSize - qint64(lineCount) * kLineRecordSize;
        for (qint32 i = 0; i < lineCount; ++i) {
            const qint32 n = Int32At(counts + 4 * i);
            // The running total is tested, not each count alone, so many modest counts cannot add
            // up to more cells than the remaining bytes could describe. This comes before any cell
            // is created.
            if (n < 0 || (cellTotal + n) * minCell > room)
                Refuse(QStringLiteral("cell count %1 out of range").arg(n), in.Pos() - 4 * (lineCount - i));
            firstCell[size_t(i)] = cellTotal;
            cellTotal += n;
        }
        // Every line and cell exists before the first record, so that the
        // references may point forward.
        t.Lines.reserve(size_t(lineCount));
        for (qint32 i = 0; i < lineCount; ++i) {
            auto line = std::make_unique<TReportLine>();
            const qint32 n = Int32At(counts + 4 * i);
            for (qint32 k = 0; k < n; ++k) line->AddCell(std::make_unique<TReportCell>());
            t.Lines.push_back(std::move(line));
        }
        std::vector<Pair> owners(static_cast<size_t>(cellTotal));
        std::vector<std::vector<Pair>> slaves(static_cast<size_t>(cellTotal));
        try {
            // Runs through the cells of all lines without restarting, which gives the same
            // numbering as firstCell.
            size_t k = 0;
            for (const auto& line : t.Lines) {
                ReportStreamAccess::ReadLine(in, *line);
                for (const auto& c : line->Cells()) {
                    ReportStreamAccess::ReadCell(in, mark, cellTotal, *c, owners[k], slaves[k]);
                    ++k;
                }
            }
            for (qint32* v : {&page.PaperSize, &page.Orientation, &page.PaperLength, &page.PaperWidth, &page.DetailEndLine})
                in.Int32(*v);
            ReportStreamAccess::LinkMerges(t.Lines, firstCell, owners, slaves);
        } catch (const Malformed&) {
            // Linking may have failed midway, so the links go before the template is destroyed;
            // the outer handler then turns the rethrown fault into the result.
            ReportStreamAccess::Unlink(t.Lines);
            throw;
        }
    } catch (const Malformed& m) {
        result.Fault = m.at >= 0 ? QStringLiteral("%1 at offset %2").arg(m.what).arg(m.at) : m.what;
        return result;
    }
    result.Ok = true;
    result.Used = in.Pos();
    out = std::move(t);
    return result;
}

QByteArray Write(const TReportPage& page, const TReportLines& lines) {
    // Only a reservation: the header takes 59 bytes, and long texts or pictures simply make the
    // buffer grow.
    qsizetype estimate = 64 + kTrailerSize;
    for (const auto& line : lines) estimate += 4 + kLineRecordSize + line->CellCount() * qsizetype(200);
    Output out(estimate);
    // This mark obliges every cell to carry a format length and a picture flag, which WriteCell
    // writes even when both are empty.
    out.UInt16(kMarkPicture);
    for (qint32 v : {page.Zoom, page.PageWidth, page.PageHeight, page.LeftMarginPx, page.TopMarginPx,
                     page.RightMarginPx, page.BottomMarginPx, page.LeftMarginMM, page.TopMarginMM, page.RightMarginMM,
                     page.BottomMarginMM})
        out.Int32(v);
    out.Byte(page.HeaderFlag);
    out.Int32(page.HeaderValue1);
    out.Int32(page.HeaderValue2);
    out.Int32(qint32(lines.size()));
    for (const auto& line : lines) out.Int32(line->CellCount());
    for (const auto& line : lines) {
        ReportStreamAccess::WriteLine(out, *line);
        for (const auto& c : line->Cells()) ReportStreamAccess::WriteCell(out, *c);
    }
    // The same order as in Read, which takes these five numbers directly after the last cell.
    for (qint32 v : {page.PaperSize, page.Orientation, page.PaperLength, page.PaperWidth, page.DetailEndLine})
        out.Int32(v);
    return out.Take();
}

QByteArray BmpImage(const QImage& picture) {
    QImage flat = picture;
    if (picture.hasAlphaChannel()) {
        flat = QImage(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The painter is a temporary and ends with this statement, so nothing is painting on the
        // image when it is converted below.
        QPainter(&flat).drawImage(0, 0, picture);
    }
    // Blue, green, red is the byte order of 24-bit BMP pixels, so whole rows can be copied as they
    // are.
    flat = flat.convertToFormat(QImage::Format_BGR888);
    const qint32 width = flat.width();
    const qint32 height = flat.height();
    // BMP rows end on a multiple of 4 bytes: a width of 5 needs 15 and gets 16.
    const qint32 stride = (width * 3 + 3) & ~3;
    const qint32 pixels = stride * height;
    Output out(54 + pixels);
    out.Byte('B');
    out.Byte('M');
    out.Int32(54 + pixels);  // file size
    out.Int32(0);            // two reserved words
    out.Int32(54);           // offset of the pixel rows
    for (qint32 v : {40, width, height}) out.Int32(v);
    out.UInt16(1);   // planes
    out.UInt16(24);  // bits per pixel
    for (qint32 v : {0, pixels, 3780, 3780, 0, 0}) out.Int32(v);  // BI_RGB, 96 dpi, no colour table
    QByteArray rows(pixels, '\0');
    // A positive height means the bottom row comes first, so row 0 goes last. Only the pixel bytes
    // are copied, as the image may pad its rows differently; the padding stays zero from the fill.
    for (qint32 y = 0; y < height; ++y)
        std::memcpy(rows.data() + qsizetype(height - 1 - y) * stride, flat.constScanLine(y), size_t(width) * 3);
    out.Bytes(rows);
    return out.Take();
}

}  // namespace ReportStream
