/*
 * Computes the layout of a report grid: the heights of cells and lines, the merges between cells,
 * and the pixel rectangles of cells and their text. A change to a cell's text, font, width or
 * borders measures it again and marks its line dirty; StackLines later turns the dirty marks into
 * line tops and rectangles, and reports the areas to repaint. In a merge the owner holds the
 * joined text and the slaves lend the heights of their lines, the lowest being stretched when the
 * text needs more. Heights must be settled before rectangles, because a rectangle is built from
 * the line's top and height.
 */
#include "ReportCells.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ReportItems;

namespace {

// Positions and heights are kept below this, so that the few values any
// formula adds up stay inside int32 whatever a template holds.
constexpr qint64 kCoordLimit = qint64(1) << 28;
// Rectangles within this are moved by adding to them: no sum of the move
// and a line's heights can reach kCoordLimit.
constexpr int kShiftable = int(kCoordLimit / 4);

int ClampCoord(qint64 v) { return int(std::clamp(v, -kCoordLimit, kCoordLimit)); }
int ClampHeight(qint64 v) { return int(std::clamp<qint64>(v, 0, ReportLimits::kMaxHeight)); }

int ToInt(double x) {
    // Converting a NaN or an out-of-range double to int is undefined, so NaN becomes 0 and the
    // rest is clamped while still a double.
    if (std::isnan(x)) return 0;
    return int(std::clamp(x, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}


int LineIndexOf(const TReportCell* c) { return c->OwnerLine() ? c->OwnerLine()->LineIndex() : -1; }

int Bounded(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

}  // namespace

// Adds a half and cuts the fraction off toward zero: 2.4 gives 2, 2.5 gives 3, and -2.5 gives -2.
int RoundUp(double x) { return ToInt(std::trunc(x + 0.5)); }

// The old rectangle of a line may still be a stream's, so no sum overflows.
TRect PenWidened(const TRect& r, int pen) {
    // A pen of width 0 still widens the area by one pixel.
    const qint64 w = std::max(pen, 1);
    return {ClampCoord(r.Left - w), ClampCoord(r.Top - w), ClampCoord(r.Right + w), ClampCoord(r.Bottom + w)};
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4,
// where RoundUp gives 3 and 4.
int RoundHalfEven(double x) { return ToInt(std::nearbyint(x)); }

QByteArray CapGbkBytes(const QByteArray& gbk, int maxBytes) {
    if (gbk.size() <= maxBytes) return gbk;
    qsizetype i = 0;
    while (i < gbk.size()) {
        // The walk starts at the first byte because a trail byte can look like a lead byte, so the
        // cut point alone does not tell where a character begins. Two double-byte characters
        // capped at 3 bytes leave 2 bytes. A lead byte at the very end counts as one.
        const qsizetype step = uchar(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return gbk.left(i);
}

QString TextOfGbk(const QByteArray& gbk) {
    // A byte that is no GBK would go back as "?": hold it as that already.
    QString text = CodePage::FromGbk(gbk);
    text.replace(QChar(0xFFFD), QLatin1Char('?'));
    return text;
}

QString CapGbkText(const QString& text, int maxBytes) {
    // ASCII and the unified ideographs U+4E00..U+9FA5 all have GBK bytes, one
    // and two: such a text short enough comes back as it is, unconverted.
    qint64 bytes = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0x4E00 || u > 0x9FA5)) {
            // Any other character pushes the count past the limit, which sends even a short text
            // through the conversion, where a character without GBK bytes is replaced.
            bytes = qint64(maxBytes) + 1;
            break;
        }
        bytes += u < 0x80 ? 1 : 2;
    }
    if (bytes <= maxBytes) return text;
    return TextOfGbk(CapGbkBytes(CodePage::ToGbk(text), maxBytes));
}

// ---- font ---------------------------------------------------------------

QString TLogFont::FaceName() const {
    // A name that fills the whole array has no NUL; the search then stops at the array's end.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return CodePage::FromGbk(QByteArray(lfFaceName.data(), qsizetype(end - lfFaceName.begin())));
}

void TLogFont::SetFaceName(const QString& name) {
    // One byte is held back for the closing NUL. The array is cleared before the copy, so nothing
    // of a longer old name is left behind a shorter one.
    const QByteArray gbk = CapGbkBytes(CodePage::ToGbk(name), int(lfFaceName.size()) - 1);
    lfFaceName.fill('\0');
    std::copy(gbk.begin(), gbk.end(), lfFaceName.begin());
}

int TLogFont::PixelHeight() const {
    // Widened before abs, since the smallest int has no positive counterpart. The sign is dropped,
    // and a height of 0 counts as 16.
    const qint64 h = std::min<qint64>(std::abs(qint64(lfHeight)), ReportLimits::kMaxFontHeight);
    return h == 0 ? 16 : int(h);
}

TLogFont NewCellFont() {
    // Made once: every new cell starts with it, also those a load fills.
    static const TLogFont font = [] {
        TLogFont f;
        // A negative lfHeight asks for a character height, a positive one for a cell height that
        // includes the internal leading.
        f.lfHeight = -RoundUp(kLogPixels * 120.0 / 720.0);
        f.lfCharSet = 1;
        f.SetFaceName(QStringLiteral("宋体"));
        return f;
    }();
    return font;
}

// ---- cell ---------------------------------------------------------------

TReportCell::TReportCell() = default;

TReportCell::~TReportCell() {
    // Merge links are plain pointers in both directions, so both ends are cut here. The lines on
    // the other end are marked because their heights may have depended on the merge.
    for (TReportCell* s : m_slaveCells)
        if (s->m_ownerCell == this) {
            s->m_ownerCell = nullptr;
            s->MarkLine();
        }
    if (m_ownerCell) {
        m_ownerCell->m_slaveCells.removeAll(this);
        m_ownerCell->MarkLine();
    }
    // Lets the control drop any pointer it holds to this cell. This needs the line to be alive
    // still, with its control set.
    if (m_ownerLine && m_ownerLine->m_ownerControl) m_ownerLine->m_ownerControl->ForgetCell(this);
}

void TReportCell::SetCellText(const QString& text) {
    QString capped = CapGbkText(text, ReportLimits::kMaxTextBytes);
    // Compared after the cap: an overlong text that is cut to what the cell already holds changes
    // nothing.
    if (capped == m_cellText) return;
    m_cellText = std::move(capped);
    CalcHeight();
}

void TReportCell::SetLeft(int x) {
    if (x == m_cellLeft) return;
    m_cellLeft = x;
    CalcRect();
}

void TReportCell::SetWidth(int w) {
    w = Bounded(w, 10, ReportLimits::kMaxWidth);
    if (w == m_cellWidth) return;
    m_cellWidth = w;
    // The height comes first: the new width may wrap the text differently, and CalcRect places the
    // text by the required height.
    CalcHeight();
    CalcRect();
}

// Setting the value already held does nothing. Otherwise the height is measured before the
// rectangle, because the top and bottom pens are part of it.
template <typename T>
void TReportCell::ChangeBorder(T& field, T value) {
    if (field == value) return;
    field = value;
    CalcHeight();
    CalcRect();
}

void TReportCell::SetLeftLine(bool on) { ChangeBorder(m_leftLine, quint8(on)); }
void TReportCell::SetTopLine(bool on) { ChangeBorder(m_topLine, quint8(on)); }
void TReportCell::SetRightLine(bool on) { ChangeBorder(m_rightLine, quint8(on)); }
void TReportCell::SetBottomLine(bool on) { ChangeBorder(m_bottomLine, quint8(on)); }
void TReportCell::SetLeftLineWidth(int w) { ChangeBorder(m_leftLineWidth, Bounded(w, 0, ReportLimits::kMaxPen)); }
void TReportCell::SetTopLineWidth(int w) { ChangeBorder(m_topLineWidth, Bounded(w, 0, ReportLimits::kMaxPen)); }
void TReportCell::SetRightLineWidth(int w) { ChangeBorder(m_rightLineWidth, Bounded(w, 0, ReportLimits::kMaxPen)); }
void TReportCell::SetBottomLineWidth(int w) { ChangeBorder(m_bottomLineWidth, Bounded(w, 0, ReportLimits::kMaxPen)); }

void TReportCell::SetFont(const TLogFont& font) {
    m_cellFont = font;
    // The sign is kept, as it tells the two meanings of a font height apart; only the size is
    // bounded.
    m_cellFont.lfHeight = Bounded(font.lfHeight, -ReportLimits::kMaxFontHeight, ReportLimits::kMaxFontHeight);
    CalcHeight();
}

void TReportCell::SetVertAlign(int align) {
    m_vertAlign = align;
    // Alignment changes no height, so the mark is enough: StackLines computes the text rectangle
    // of a dirty line anew.
    MarkLine();
}

// The dirty mark is how a cell asks for a new layout; StackLines reads and clears it. A cell
// outside a line has nothing to mark.
void TReportCell::MarkLine() {
    if (m_ownerLine) m_ownerLine->m_dirty = true;
}

void TReportCell::SetDispFormat(const QString& format) {
    m_dispFormat = CapGbkText(format, ReportLimits::kMaxTextBytes);
}

void TReportCell::SetPicture(const QImage& picture) {
    m_picture = picture;
    // Stretched into a cell, a picture never needs more than the stream
    // takes back.
    const qint64 pixels = qint64(picture.width()) * picture.height();
    if (pixels > ReportLimits::kMaxPicturePixels) {
        // The root spreads the reduction over both sides: at four times the limit f is 0.5 and
        // each side is halved. The lower bound of 1 keeps a very thin picture from losing a side.
        const double f = std::sqrt(double(ReportLimits::kMaxPicturePixels) / double(pixels));
        m_picture = picture.scaled(std::max(1, int(picture.width() * f)), std::max(1, int(picture.height() * f)),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_hasPicture = picture.isNull() ? 0 : 1;
}

int TReportCell::CellHeight() const {
    if (!m_ownerLine) return 0;
    // The preset height is a minimum; a taller text still wins.
    return std::max(m_presetHeight, m_requiredHeight);
}

int TReportCell::CellTop() const { return m_ownerLine ? m_ownerLine->m_lineTop : 0; }

int TReportCell::LineHeight() const { return m_ownerLine ? m_ownerLine->Height() : 0; }

int TReportCell::WidestPen() const {
    return std::max({m_leftLineWidth, m_topLineWidth, m_rightLineWidth, m_bottomLineWidth, 1});
}

// Takes over size, borders, colours, alignment and font, but not text, picture or display format.
// The rectangles are emptied until the next layout. A copy of a slave joins the same merge, a copy
// of an owner joins none.
void TReportCell::CopyFrom(const TReportCell& source, bool insertIntoMerge) {
    m_textMargin = source.m_textMargin;
    m_cellIndex = source.m_cellIndex;
    m_cellLeft = source.m_cellLeft;
    m_cellWidth = source.m_cellWidth;
    m_presetHeight = source.m_presetHeight;
    m_requiredHeight = source.m_requiredHeight;
    m_leftLine = source.m_leftLine;
    m_topLine = source.m_topLine;
    m_rightLine = source.m_rightLine;
    m_bottomLine = source.m_bottomLine;
    m_leftLineWidth = source.m_leftLineWidth;
    m_topLineWidth = source.m_topLineWidth;
    m_rightLineWidth = source.m_rightLineWidth;
    m_bottomLineWidth = source.m_bottomLineWidth;
    m_diagonal = source.m_diagonal;
    m_textColor = source.m_textColor;
    m_backColor = source.m_backColor;
    m_horzAlign = source.m_horzAlign;
    m_vertAlign = source.m_vertAlign;
    m_cellFont = source.m_cellFont;
    m_cellRect = {};
    m_textRect = {};
    MarkLine();
    TReportCell* owner = source.m_ownerCell;
    if (!owner || owner == this) return;
    if (insertIntoMerge) {
        // The copy goes directly before its source, or to the end if the source is not in the
        // list. Unlike AddSlave this moves no text. The copy should be in no merge yet, as its old
        // owner is not told.
        const qsizetype at = owner->m_slaveCells.indexOf(&source);
        owner->m_slaveCells.insert(at < 0 ? owner->m_slaveCells.size() : at, this);
        m_ownerCell = owner;
        owner->MarkLine();
    } else {
        owner->AddSlave(this);
    }
}

void TReportCell::AddSlave(TReportCell* cell) {
    if (!cell || cell == this || cell->m_ownerCell == this) return;
    // A cell joins one merge only; one that owned this cell gives it up.
    if (cell->m_ownerCell) cell->m_ownerCell->m_slaveCells.removeAll(cell);
    if (m_ownerCell == cell) {
        // Taken out before the loop below, which would otherwise make this cell a slave of itself.
        cell->m_slaveCells.removeAll(this);
        m_ownerCell = nullptr;
    }
    cell->m_ownerCell = this;
    // The owner shows the text of the whole merge, so the joined cell's text is appended, within
    // the cap, and cleared there.
    m_cellText = CapGbkText(m_cellText + cell->m_cellText, ReportLimits::kMaxTextBytes);
    cell->m_cellText.clear();
    m_slaveCells.append(cell);
    // The joined cell's own slaves move up to this cell, which leaves the joined cell with none.
    for (TReportCell* s : std::as_const(cell->m_slaveCells)) {
        s->m_ownerCell = this;
        m_slaveCells.append(s);
    }
    cell->m_slaveCells.clear();
    MarkLine();
    // Nothing is measured yet: StackLines finds the merge through the marked lines and measures
    // it.
    for (TReportCell* s : std::as_const(m_slaveCells)) s->MarkLine();
}

void TReportCell::ReleaseSlaves() {
    const QList<TReportCell*> slaves = std::exchange(m_slaveCells, {});
    for (TReportCell* s : slaves) {
        // Cleared before CalcHeight, which would otherwise lay out the merge instead of measuring
        // this cell's own text.
        s->m_ownerCell = nullptr;
        s->CalcHeight();
        s->MarkLine();
    }
    MarkLine();
}

void TReportCell::RemoveSlave(TReportCell* cell) {
    if (!cell || !m_slaveCells.removeAll(cell)) return;
    if (cell->m_ownerCell == this) cell->m_ownerCell = nullptr;
    cell->MarkLine();
    MarkLine();
}

// The pen widths count even when the line itself is switched off, so toggling a border leaves the
// text's room as it was.
int TReportCell::BorderHeight() const { return m_topLineWidth + m_bottomLineWidth; }

void TReportCell::MeasureText() {
    const TTextMeasurer& measurer = TextMeasurer();
    // CalcHeight has already turned away cells whose margins use up the width.
    const int width = int(m_cellWidth - 2 * qint64(m_textMargin));
    qint64 h = m_measured.height;
    // Measuring is the costly step, so the last result is reused while text, font, width and
    // measurer are all the same.
    if (m_measured.measurer != &measurer || m_measured.width != width || !(m_measured.font == m_cellFont) ||
        m_measured.text != m_cellText) {
        static const QString kOneGlyph = QStringLiteral("汉");
        // An empty cell is measured as one glyph, which gives it the height of one line of text.
        h = measurer.TextHeight(m_cellText.isEmpty() ? kOneGlyph : m_cellText, m_cellFont, width);
        // An edit control starts no line after a final line break, yet the
        // user typed one: it gets its line.
        if (m_cellText.endsWith(QLatin1String("\r\n"))) h += measurer.LineHeight(m_cellFont);
        if (h <= 0) h = 16;
        m_measured = {m_cellText, m_cellFont, width, &measurer, h};
    }
    // The 2 is the pixel CalcRect leaves free above and below the text. A text of 16 with pens of
    // 1 needs 16 + 2 + 2 = 20, and at top 0 its rectangle runs from 2 to 18, again 16.
    const qint64 withBorders = h + BorderHeight() + 2;
    // An owner's text may spread over several lines, so its need is kept apart and does not raise
    // the owner's own line.
    if (m_slaveCells.isEmpty())
        m_requiredHeight = ClampHeight(withBorders);
    else
        m_ownerTextHeight = ClampHeight(withBorders);
}

// A cell too narrow for its margins gets a fixed minimum. A slave has no text to measure and
// passes the request to its owner. A plain cell measures its text; an owner does so too and then
// spreads the need over the merge.
void TReportCell::CalcHeight() {
    MarkLine();
    if (2 * qint64(m_textMargin) >= m_cellWidth) {
        m_requiredHeight = BorderHeight() + 18;
        return;
    }
    if (m_ownerCell) {
        m_ownerCell->LayOutSlaves(this);
        return;
    }
    MeasureText();
    if (m_slaveCells.isEmpty()) return;
    m_requiredHeight = BorderHeight() + 18;
    // LayOutSlaves subtracts the height of the owner's line, so that has to be current first.
    if (m_ownerLine) m_ownerLine->CalcLine();
    LayOutSlaves(nullptr);
}

// Stretches the lowest slave until the lines of the merge hold the owner's text. For a text of 100
// over three lines of 20, sum is 40 and own is 20, so the lowest slave gets 20 + 100 - 40 - 20 =
// 60, and 20 + 20 + 60 is 100.
void TReportCell::LayOutSlaves(TReportCell* asking) {
    TReportCell* lowest = nullptr;
    for (TReportCell* s : std::as_const(m_slaveCells)) {
        // An earlier stretch is undone first, or it would be counted in the sum and the merge
        // could never shrink. The sum waits for a second loop, after all these lines are computed.
        s->m_requiredHeight = s->BorderHeight() + 18;
        if (s->m_ownerLine) s->m_ownerLine->CalcLine();
    }
    qint64 sum = 0;
    for (TReportCell* s : std::as_const(m_slaveCells)) {
        sum += s->LineHeight();
        if (!lowest || LineIndexOf(s) >= LineIndexOf(lowest)) lowest = s;
    }
    // A request from a slave other than the lowest ends here. CalcHeight has marked that slave's
    // line, so StackLines will measure the owner again with no asking cell.
    if (!lowest || (asking && asking != lowest)) return;
    const qint64 own = LineHeight();
    if (sum + own >= m_ownerTextHeight) return;
    lowest->m_requiredHeight = ClampHeight(lowest->LineHeight() + m_ownerTextHeight - sum - own);
    if (lowest->m_ownerLine) lowest->m_ownerLine->CalcLine();
}

void TReportCell::CalcRect() {
    MarkLine();
    const qint64 L = m_cellLeft;
    const qint64 T = CellTop();
    const qint64 H = LineHeight();
    const qint64 R = L + m_cellWidth;
    const qint64 M = m_textMargin;
    qint64 top = T + m_topLineWidth + 1;
    qint64 bottom, right, cellBottom;
    if (m_slaveCells.isEmpty()) {
        cellBottom = T + H;
        bottom = T + m_requiredHeight - m_bottomLineWidth - 1;
        qint64 shift = 0;
        // The text box keeps its height and moves within the line. With a line of 40 and a
        // required height of 20, centring shifts it by 10 and bottom alignment by 20.
        if (m_vertAlign == 1) shift = RoundUp((H - m_requiredHeight) / 2.0);
        else if (m_vertAlign == 2) shift = H - m_requiredHeight;
        top += shift;
        bottom += shift;
        right = R - M - 1;
    } else {
        qint64 slaves = 0;
        // An owner's rectangle covers the whole merge, so it is right only when the heights of the
        // slaves' lines are settled.
        for (const TReportCell* s : std::as_const(m_slaveCells)) slaves += s->LineHeight();
        cellBottom = T + H + slaves;
        const qint64 room = cellBottom - T - m_ownerTextHeight;
        bottom = T + m_ownerTextHeight - m_bottomLineWidth - 1;
        if (m_vertAlign == 1) {
            const qint64 shift = RoundUp(room / 2.0);
            top += shift;
            bottom += shift;
        } else if (m_vertAlign == 2) {
            top += room;
            bottom = cellBottom - m_bottomLineWidth - 1;
        }
        right = R - M;
    }
    m_cellRect = {ClampCoord(L), ClampCoord(T), ClampCoord(R), ClampCoord(cellBottom)};
    m_textRect = {ClampCoord(L + M + 1), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
}

// ---- line ---------------------------------------------------------------

TReportLine::TReportLine(TReportLineOwner* owner) : m_ownerControl(owner) {}

TReportLine::~TReportLine() {
    // Cells go while the line still knows its control.
    m_cells.clear();
}

int TReportLine::IndexOf(const TReportCell* cell) const { return IndexIn(m_cells, cell); }

TReportCell* TReportLine::InsertCell(int index, std::unique_ptr<TReportCell> cell) {
    // The cell's index is not set here; CalcLine numbers the cells when the line is laid out
    // again.
    cell->m_ownerLine = this;
    m_dirty = true;
    return InsertInto(m_cells, index, std::move(cell));
}

// Hands ownership to the caller, or returns null and changes nothing when the cell is not in this
// line. Merge links are left as they are.
std::unique_ptr<TReportCell> TReportLine::TakeCell(TReportCell* cell) {
    std::unique_ptr<TReportCell> taken = TakeFrom(m_cells, cell);
    if (!taken) return nullptr;
    if (m_ownerControl) m_ownerControl->ForgetCell(cell);
    cell->m_ownerLine = nullptr;
    m_dirty = true;
    return taken;
}

int TReportLine::Height() const { return std::max(m_fixedHeight, m_requiredHeight); }

int TReportLine::WidestPen() const {
    int pen = 1;
    for (const auto& c : m_cells) pen = std::max(pen, c->WidestPen());
    return pen;
}

// Numbers the cells, takes the tallest as the required height and sets the cells side by side: a
// margin of 10 with widths 50 and 30 gives lefts 10 and 60. Without a control the lefts stay.
// Rectangles are not touched.
void TReportLine::CalcLine() {
    int required = 0;
    qint64 x = m_ownerControl ? m_ownerControl->LeftMarginPx() : 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        TReportCell* c = m_cells[i].get();
        c->m_cellIndex = int(i);
        required = std::max(required, c->CellHeight());
        if (m_ownerControl) {
            c->m_cellLeft = ClampCoord(x);
            x += c->m_cellWidth;
        }
    }
    m_requiredHeight = required;
}

void TReportLine::CreateCells(int left, int count, int totalWidth) {
    if (count <= 0) return;
    // Each cell gets the same rounded width, so the sum can miss the total slightly: 200 over 3
    // cells gives 67 each, 201 in all.
    const int width = RoundUp(double(totalWidth) / count);
    for (int n = 0; n < count; ++n) {
        TReportCell* c = AddCell(std::make_unique<TReportCell>());
        c->SetLeft(ClampCoord(left + qint64(n) * width));
        c->SetWidth(width);
    }
}

void TReportLine::CopyCells(const TReportLine& source, bool insertIntoMerges) {
    m_fixedHeight = 0;
    m_requiredHeight = 20;
    m_ownerControl = source.m_ownerControl;
    // The source has to be another line, since m_cells grows while the source's cells are walked.
    // Each cell is added before it is filled, so that CopyFrom can mark this line.
    for (const auto& s : source.m_cells) AddCell(std::make_unique<TReportCell>())->CopyFrom(*s, insertIntoMerges);
}

void TReportLine::SetTop(int y) {
    if (y == m_lineTop) return;
    m_lineTop = y;
    for (const auto& c : m_cells) c->CalcRect();
}

void TReportLine::SetFixedHeight(int h) {
    // A lower bound only: Height() takes the larger of this and what the cells need, and 0 leaves
    // it to the cells.
    m_fixedHeight = Bounded(h, 0, ReportLimits::kMaxHeight);
    m_dirty = true;
}

void TReportLine::CalcLineRect() {
    qint64 widths = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        TReportCell* c = m_cells[i].get();
        c->m_cellIndex = int(i);
        c->CalcRect();
        widths += c->m_cellWidth;
    }
    // A line without cells keeps its former left edge and gets no width.
    const qint64 left = m_cells.empty() ? m_lineRect.Left : m_cells.front()->m_cellLeft;
    m_lineRect = {int(left), m_lineTop, ClampCoord(left + widths), ClampCoord(qint64(m_lineTop) + Height())};
}

// ---- layout of a list of lines ---------------------------------------------

void ReportLayout::MeasureAll(const TReportLines& lines) {
    // Slaves are set to their minimum directly, because CalcHeight on a slave would lay out its
    // whole merge. Plain cells are measured; owners are left to StackLines, which measures those
    // with a cell on a dirty line.
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->m_lineIndex = int(i);
    for (const auto& line : lines)
        for (const auto& c : line->Cells())
            if (c->IsSlave()) c->m_requiredHeight = c->BorderHeight() + 18;
    for (const auto& line : lines)
        for (const auto& c : line->Cells())
            if (!c->IsSlave() && c->SlaveCells().isEmpty()) c->CalcHeight();
}

namespace {

TRect United(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// Settles the heights of dirty lines and their merges first, then walks down from top giving each
// line its place. No line is dirty afterwards. An empty invalidate gives the same layout without
// repaint areas.
void ReportLayout::StackLines(const TReportLines& lines, int top,
                              const std::function<void(const TRect&)>& invalidate) {
    // Numbered first: the merges find their lowest slave by line index.
    // The merges over a changed line measure again, in the order they
    // stand; what one changes marks its lines, which may bring in others.
    std::vector<TReportLine*> changed;
    std::vector<TReportCell*> owners;
    const auto collect = [&owners](const TReportLine& line) {
        for (const auto& c : line.Cells()) {
            TReportCell* owner = c->SlaveCells().isEmpty() ? c->OwnerCell() : c.get();
            // Each owner is listed once however many of its cells are met, which is also what lets
            // the loop below come to an end.
            if (owner && std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
        }
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        TReportLine& line = *lines[i];
        line.m_lineIndex = int(i);
        if (!line.m_dirty) continue;
        changed.push_back(&line);
        collect(line);
    }
    const auto touch = [&](TReportLine* line) {
        if (!line) return;
        line->m_dirty = true;
        changed.push_back(line);
        collect(*line);
    };
    for (size_t done = 0; done < owners.size();) {
        std::sort(owners.begin() + qsizetype(done), owners.end(), [](const TReportCell* a, const TReportCell* b) {
            const int la = LineIndexOf(a), lb = LineIndexOf(b);
            return la != lb ? la < lb : a->CellIndex() < b->CellIndex();
        });
        // Measuring can append owners and move the vector's storage, so positions are indexes.
        // Owners found in this round stay beyond end and are sorted before the next one.
        const size_t end = owners.size();
        for (; done < end; ++done) {
            TReportCell* owner = owners[done];
            if (owner->SlaveCells().isEmpty()) continue;
            owner->CalcHeight();
            // A new height in a slave's line alters the owner's rectangle and may concern other
            // merges on that line, so all lines of the merge are marked and searched.
            for (TReportCell* s : owner->SlaveCells()) touch(s->m_ownerLine);
            touch(owner->m_ownerLine);
        }
    }
    // A line may be listed twice; computing it again gives the same result.
    for (TReportLine* line : changed) line->CalcLine();

    // The lines stack from the top. A changed line is computed again; one
    // that only moved is shifted, as computing it would place it, unless a
    // sum might come near the bounds CalcRect holds coordinates to. The
    // lines shifted in a row are repainted as one area, which also covers
    // the merges that moved with them.
    TRect shiftedArea;
    int shiftedPen = 1;
    bool shifting = false;
    const auto flush = [&] {
        if (shifting && invalidate) invalidate(PenWidened(shiftedArea, shiftedPen));
        shifting = false;
    };
    qint64 y = top;
    for (const auto& l : lines) {
        TReportLine& line = *l;
        const int newTop = ClampCoord(y);
        const qint64 moved = qint64(newTop) - line.m_lineTop;
        // Set before any rectangle is computed, because CalcRect reads the top from the line.
        line.m_lineTop = newTop;
        y += line.Height();
        if (!line.m_dirty && moved == 0) {
            // A line that stays put ends the run of shifted lines, so the area gathered so far is
            // reported now.
            flush();
            continue;
        }
        // Kept from before the move, since the place the line leaves has to be repainted as well.
        const TRect old = line.LineRect();
        bool computed = line.m_dirty || std::abs(moved) > kShiftable;
        if (!computed) {
            const int dy = int(moved);
            for (const auto& c : line.Cells())
                for (TRect* r : {&c->m_cellRect, &c->m_textRect}) {
                    // One rectangle this far out sends the whole line to CalcLineRect, which
                    // replaces what the loop has shifted.
                    if (std::abs(r->Top) > kShiftable || std::abs(r->Bottom) > kShiftable) computed = true;
                    r->Top += dy;
                    r->Bottom += dy;
                }
            line.m_lineRect.Top += dy;
            line.m_lineRect.Bottom += dy;
        }
        if (computed) line.CalcLineRect();
        line.m_dirty = false;
        if (!computed) {
            if (!invalidate) continue;
            const int pen = line.WidestPen();
            shiftedArea = shifting ? United(shiftedArea, United(old, line.LineRect())) : United(old, line.LineRect());
            shiftedPen = shifting ? std::max(shiftedPen, pen) : pen;
            shifting = true;
            continue;
        }
        flush();
        if (!invalidate || old == line.LineRect()) continue;
        const int pen = line.WidestPen();
        invalidate(PenWidened(old, pen));
        invalidate(PenWidened(line.LineRect(), pen));
        // A merge can reach beyond the line its slave stands in, so the owner's whole rectangle is
        // reported too.
        for (const auto& c : line.Cells())
            if (TReportCell* owner = c->OwnerCell()) invalidate(PenWidened(owner->CellRect(), owner->WidestPen()));
    }
    // The last lines may have been a shifted run that no later line closed.
    flush();
}
