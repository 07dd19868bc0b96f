#pragma once

#include "platform/Exceptions.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The template's content: a page of lines laid out top to bottom, each a
// list of cells laid out left to right, with the page values a stream
// carries. Everything is in page pixels (screen pixels of the page at
// 100 %). The stream reads and writes these; TReportModel holds them.

class TReportCell;
class TReportLine;

QX_EXCEPTION_CLASS(EFOpenError, Exception)
QX_EXCEPTION_CLASS(EFCreateError, Exception)
QX_EXCEPTION_CLASS(EWriteError, Exception)

// A colour as the templates keep it: 0x00BBGGRR, or a toolkit system-colour
// number with the top bit set.
using TColor = quint32;

// The screen resolution the layout assumes, across and down, so that a
// template lays out alike on every machine.
inline constexpr int kLogPixels = 96;

// Bounds that the stream reader holds and the setters keep, so that nothing
// written here is refused when it is read back and no layout sum overflows.
namespace ReportLimits {
inline constexpr int kMaxTextBytes = 3000;   // cell text and display format, in GBK bytes
inline constexpr int kMaxPage = 100000;      // page width and height: 1 .. this
inline constexpr int kMaxMargin = 100000;    // margins in pixels and millimetres: -this .. this
inline constexpr int kMaxWidth = 100000;     // cell width and text margin: 0 .. this
inline constexpr int kMaxPen = 1000;         // border widths: 0 .. this
inline constexpr int kMaxHeight = 10000000;  // preset, fixed and owner text heights: 0 .. this
inline constexpr int kMaxFontHeight = 1000;  // |lfHeight|
inline constexpr qint64 kMaxPicturePixels = 16LL * 1024 * 1024;
}  // namespace ReportLimits

// A rectangle of four int32, right and bottom exclusive.
struct TRect {
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Intersects(const TRect& r) const { return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom; }
    bool operator==(const TRect&) const = default;
};

// What drawing the rectangle with borders `pen` pixels wide may touch: a
// border is centred on its edge, and a scaled page spreads it over more
// pixels than its width, so a repaint of the bare rectangle cuts the top
// and left ones. Every side moves by the whole width.
TRect PenWidened(const TRect& r, int pen);

// A Windows LOGFONTA, kept field by field so that the 60 bytes go back into
// a stream exactly as they came.
struct TLogFont {
    qint32 lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
    quint8 lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
    quint8 lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};

    // The face name up to its NUL (all 32 bytes when there is none).
    QString FaceName() const;
    // At most 31 GBK bytes, cut on a character boundary, NUL-padded.
    void SetFaceName(const QString& name);
    // Pixel height of the font: |lfHeight|, 16 when it is 0.
    int PixelHeight() const;
    bool operator==(const TLogFont&) const = default;
};

// The font of a new cell: "宋体", 12 points at kLogPixels, DEFAULT_CHARSET.
TLogFont NewCellFont();

// Measures cell text for the layout. The real one lays text out with the
// toolkit; tests use one with fixed metrics.
class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;
    // Height of the text laid out `width` pixels wide as an edit control
    // wraps it: at CR LF, at word boundaries, a longer word anywhere. A final
    // CR LF starts no line of its own.
    virtual int TextHeight(const QString& text, const TLogFont& font, int width) const = 0;
    // Height of one line of the font.
    virtual int LineHeight(const TLogFont& font) const = 0;
};

// The measurer every cell uses (the real one unless replaced).
const TTextMeasurer& TextMeasurer();
// Replaces it; nullptr puts the real one back. Answers the one replaced.
const TTextMeasurer* SetTextMeasurer(const TTextMeasurer* measurer);

// The text that GBK bytes hold, a byte that is no GBK read as "?", so that
// the text goes back to the same bytes.
QString TextOfGbk(const QByteArray& gbk);
// The longest start of the text that takes at most `maxBytes` GBK bytes,
// cut on a character boundary, as it comes back from the stream: a
// character GBK lacks becomes "?". The same on GBK bytes.
QString CapGbkText(const QString& text, int maxBytes);
QByteArray CapGbkBytes(const QByteArray& gbk, int maxBytes);

// round(x) of the report subsystem: x + 0.5 truncated toward zero.
int RoundUp(double x);
// Nearest integer, halves to even (millimetre and pixel conversions).
int RoundHalfEven(double x);

inline constexpr double kPxPerMmX = 3.6095238;       // 758 / 210
inline constexpr double kPxPerMmY = 3.49158249158;   // 1037 / 297

// What a line asks of the model it belongs to (TReportModel): where the
// page's left margin puts its first cell, and to forget a cell that goes,
// which the selection or the editor may point at.
class TReportLineOwner {
public:
    virtual ~TReportLineOwner() = default;
    virtual int LeftMarginPx() const = 0;
    virtual void ForgetCell(const TReportCell* cell) = 0;
};

// Lines hold their cells and the model its lines the same way.
namespace ReportItems {

template <typename T>
int IndexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return -1;
}

template <typename T>
T* InsertInto(std::vector<std::unique_ptr<T>>& list, int index, std::unique_ptr<T> item) {
    T* raw = item.get();
    if (index < 0 || index > int(list.size())) index = int(list.size());
    list.insert(list.begin() + index, std::move(item));
    return raw;
}

template <typename T>
std::unique_ptr<T> TakeFrom(std::vector<std::unique_ptr<T>>& list, const T* item) {
    const int i = IndexIn(list, item);
    if (i < 0) return nullptr;
    std::unique_ptr<T> taken = std::move(list[size_t(i)]);
    list.erase(list.begin() + i);
    return taken;
}

}  // namespace ReportItems

// ---- cell ---------------------------------------------------------------

class TReportCell {
public:
    TReportCell();
    // Leaves no cell pointing at this one: its slaves are released, it leaves
    // its owner's slave list and the control's selection.
    ~TReportCell();
    TReportCell(const TReportCell&) = delete;
    TReportCell& operator=(const TReportCell&) = delete;

    int TextMargin() const { return m_textMargin; }
    TReportLine* OwnerLine() const { return m_ownerLine; }
    TReportCell* OwnerCell() const { return m_ownerCell; }
    const QList<TReportCell*>& SlaveCells() const { return m_slaveCells; }
    bool IsSlave() const { return m_ownerCell != nullptr; }
    int CellIndex() const { return m_cellIndex; }
    int CellLeft() const { return m_cellLeft; }
    int CellWidth() const { return m_cellWidth; }
    const TRect& CellRect() const { return m_cellRect; }
    const TRect& TextRect() const { return m_textRect; }
    int PresetHeight() const { return m_presetHeight; }
    int RequiredHeight() const { return m_requiredHeight; }
    int OwnerTextHeight() const { return m_ownerTextHeight; }
    quint8 LeftLine() const { return m_leftLine; }
    quint8 TopLine() const { return m_topLine; }
    quint8 RightLine() const { return m_rightLine; }
    quint8 BottomLine() const { return m_bottomLine; }
    int LeftLineWidth() const { return m_leftLineWidth; }
    int TopLineWidth() const { return m_topLineWidth; }
    int RightLineWidth() const { return m_rightLineWidth; }
    int BottomLineWidth() const { return m_bottomLineWidth; }
    qint32 Diagonal() const { return m_diagonal; }
    TColor TextColor() const { return m_textColor; }
    TColor BackColor() const { return m_backColor; }
    int HorzAlign() const { return m_horzAlign; }
    int VertAlign() const { return m_vertAlign; }
    const QString& CellText() const { return m_cellText; }
    const QString& DispFormat() const { return m_dispFormat; }
    const QImage& Picture() const { return m_picture; }
    quint8 HasPicture() const { return m_hasPicture; }
    const TLogFont& CellFont() const { return m_cellFont; }

    // Keeps at most 3000 GBK bytes, cut on a character boundary, a character
    // GBK lacks as "?"; a changed text recomputes the height.
    void SetCellText(const QString& text);
    void SetLeft(int x);
    // At least 10.
    void SetWidth(int w);
    void SetLeftLine(bool on);
    void SetTopLine(bool on);
    void SetRightLine(bool on);
    void SetBottomLine(bool on);
    void SetLeftLineWidth(int w);
    void SetTopLineWidth(int w);
    void SetRightLineWidth(int w);
    void SetBottomLineWidth(int w);
    void SetFont(const TLogFont& font);
    void SetTextColor(TColor color) { m_textColor = color; }
    void SetBackColor(TColor color) { m_backColor = color; }
    void SetDispFormat(const QString& format);
    void SetDiagonal(qint32 bits) { m_diagonal = bits; }
    void SetHorzAlign(int align) { m_horzAlign = align; }
    // Moves the text rectangle at the next layout.
    void SetVertAlign(int align);
    // A null picture clears it; HasPicture follows. One of more than
    // kMaxPicturePixels is scaled down to that.
    void SetPicture(const QImage& picture);

    // max(PresetHeight, RequiredHeight); 0 without a line.
    int CellHeight() const;
    int CellTop() const;
    int LineHeight() const;
    // The widest of the four border pens, drawn or not (a guide takes the
    // place of one that is not).
    int WidestPen() const;

    // Copies the format (not text, display format or picture) and clears the
    // rectangles; a copy of a slave joins the same merge, just before the
    // source with insertIntoMerge, else at the merge's end.
    void CopyFrom(const TReportCell& source, bool insertIntoMerge);
    // Makes the cell a slave of this one: its text is appended to this
    // cell's (at most 3000 GBK bytes kept) and cleared, and the slaves it
    // owned move here. Nothing when it already is one of ours.
    void AddSlave(TReportCell* cell);
    void ReleaseSlaves();
    void RemoveSlave(TReportCell* cell);

    void CalcHeight();
    void CalcRect();

private:
    friend class TReportLine;
    friend class TReportModel;
    friend class ReportLayout;
    friend class ReportStreamAccess;

    template <typename T>
    void ChangeBorder(T& field, T value);
    int BorderHeight() const;
    // Step 2 of the height rule, run by the owner: every slave back to its
    // base height, then `asking` (the lowest slave when nullptr) takes the
    // room the owner's text still lacks, when it is the lowest.
    void LayOutSlaves(TReportCell* asking);
    void MeasureText();
    // The cell's line is to be laid out again.
    void MarkLine();

    qint32 m_textMargin = 5;
    TReportLine* m_ownerLine = nullptr;
    TReportCell* m_ownerCell = nullptr;
    QList<TReportCell*> m_slaveCells;
    qint32 m_cellIndex = -1;
    qint32 m_cellLeft = 0;
    qint32 m_cellWidth = 0;
    TRect m_cellRect;
    TRect m_textRect;
    qint32 m_presetHeight = 0;
    qint32 m_requiredHeight = 0;
    qint32 m_ownerTextHeight = 0;
    quint8 m_leftLine = 1, m_topLine = 1, m_rightLine = 1, m_bottomLine = 1;
    qint32 m_leftLineWidth = 1, m_topLineWidth = 1, m_rightLineWidth = 1, m_bottomLineWidth = 1;
    qint32 m_diagonal = 0;
    TColor m_textColor = 0;
    TColor m_backColor = 0xFFFFFF;
    qint32 m_horzAlign = 0;
    qint32 m_vertAlign = 1;
    QString m_cellText;
    QString m_dispFormat;
    QImage m_picture;
    quint8 m_hasPicture = 0;
    TLogFont m_cellFont = NewCellFont();

    // What the text was last measured with: every layout asks the merge
    // owners again, and an owner whose text, font and width stayed is not
    // measured a second time.
    struct Measured {
        QString text;
        TLogFont font;
        int width = -1;
        const TTextMeasurer* measurer = nullptr;
        qint64 height = 0;
    };
    Measured m_measured;
};

// ---- line ---------------------------------------------------------------

using TReportCells = std::vector<std::unique_ptr<TReportCell>>;

class TReportLine {
public:
    explicit TReportLine(TReportLineOwner* owner = nullptr);
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    TReportLineOwner* OwnerControl() const { return m_ownerControl; }
    const TReportCells& Cells() const { return m_cells; }
    int CellCount() const { return int(m_cells.size()); }
    TReportCell* Cell(int i) const { return m_cells[size_t(i)].get(); }
    int IndexOf(const TReportCell* cell) const;
    // The line takes the cell; index -1 appends.
    TReportCell* InsertCell(int index, std::unique_ptr<TReportCell> cell);
    TReportCell* AddCell(std::unique_ptr<TReportCell> cell) { return InsertCell(-1, std::move(cell)); }
    // Gives the cell back to the caller, out of the line.
    std::unique_ptr<TReportCell> TakeCell(TReportCell* cell);

    int LineIndex() const { return m_lineIndex; }
    int RequiredHeight() const { return m_requiredHeight; }
    int FixedHeight() const { return m_fixedHeight; }
    int LineTop() const { return m_lineTop; }
    const TRect& LineRect() const { return m_lineRect; }
    // max(FixedHeight, RequiredHeight).
    int Height() const;
    // The widest border pen of its cells; 1 for an empty line.
    int WidestPen() const;

    void CalcLine();
    void CreateCells(int left, int count, int totalWidth);
    void CopyCells(const TReportLine& source, bool insertIntoMerges);
    void SetTop(int y);
    void SetFixedHeight(int h);
    void CalcLineRect();
    // The next layout computes the whole line again.
    void Invalidate() { m_dirty = true; }

private:
    friend class TReportCell;
    friend class TReportModel;
    friend class ReportLayout;
    friend class ReportStreamAccess;

    TReportLineOwner* m_ownerControl = nullptr;
    TReportCells m_cells;
    qint32 m_lineIndex = 0;
    qint32 m_requiredHeight = 0;
    qint32 m_fixedHeight = 0;
    qint32 m_lineTop = 0;
    TRect m_lineRect;
    // Something in the line changed since the last layout: its height and
    // rectangles are computed again; a line that only moved is shifted.
    bool m_dirty = true;
};

using TReportLines = std::vector<std::unique_ptr<TReportLine>>;

// The header and trailer values of a template stream.
struct TReportPage {
    qint32 Zoom = 100;
    qint32 PageWidth = 758, PageHeight = 1037;
    qint32 LeftMarginPx = 0, TopMarginPx = 0, RightMarginPx = 0, BottomMarginPx = 0;
    qint32 LeftMarginMM = 20, TopMarginMM = 20, RightMarginMM = 10, BottomMarginMM = 15;
    quint8 HeaderFlag = 1;
    qint32 HeaderValue1 = 2000, HeaderValue2 = 1;
    qint32 PaperSize = 0, Orientation = 0, PaperLength = 0, PaperWidth = 0;
    qint32 DetailEndLine = 0;
};

// A template read from a stream and not yet anybody's.
struct TReportTemplate {
    TReportPage Page;
    TReportLines Lines;
};

// Layout of lines that may belong to no control (the run-time's).
class ReportLayout {
public:
    // Every plain cell measures its text once, every slave takes its base
    // height, as after a load; merge owners are left to StackLines.
    static void MeasureAll(const TReportLines& lines);
    // Every merge owner recomputes its height, every line its height; the
    // lines stack from `top` and their rectangles are recomputed. Each line
    // rectangle that changed is handed to `invalidate`, old and new, with
    // the merge owners of its slaves. Only what changed since the last
    // layout is computed again: the lines a change touched and the merges
    // over them; a line that only moved has its rectangles shifted.
    static void StackLines(const TReportLines& lines, int top,
                           const std::function<void(const TRect&)>& invalidate = {});
};

struct TMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TMargins&) const = default;
};
