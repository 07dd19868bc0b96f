/*
 * Keeps one report template in memory: its lines, its page settings and the selection, which holds
 * plain pointers into cells that the lines own. Because of those pointers, taking a line out, or
 * replacing or clearing the lines, first drops the cells from the selection. Changes to geometry
 * end in hooks that a view overrides to resize and repaint itself. Loading parses into a separate
 * template and swaps it in only after success, while saving writes the page settings with the zoom
 * set to 100.
 */
#include "ReportModel.h"

#include "ReportPrinter.h"
#include "ReportStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace ReportItems;

namespace {

int Bounded(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

}  // namespace

TReportModel::TReportModel() {
    // Default margins: 96 pixels per 25 millimetres, across, for all four.
    m_page.LeftMarginPx = RoundUp(kLogPixels * m_page.LeftMarginMM / 25.0);
    m_page.TopMarginPx = RoundUp(kLogPixels * m_page.TopMarginMM / 25.0);
    m_page.RightMarginPx = RoundUp(kLogPixels * m_page.RightMarginMM / 25.0);
    m_page.BottomMarginPx = RoundUp(kLogPixels * m_page.BottomMarginMM / 25.0);
    // With no fixed size yet, this takes the printer's page or the default one. A virtual call in
    // a constructor stays in this class, so a derived view's PageResized does not run here.
    CalcPageSize();
}

// Members are destroyed in reverse order of declaration, so without this clear the selection list
// would be gone before the lines.
TReportModel::~TReportModel() {
    // The cells forget themselves in the selection while it still exists.
    m_lines.clear();
}

int TReportModel::IndexOf(const TReportLine* line) const { return IndexIn(m_lines, line); }

// The line must not be null. Nothing is laid out here; positions are set by a later UpdateLines.
TReportLine* TReportModel::InsertLine(int index, std::unique_ptr<TReportLine> line) {
    line->m_ownerControl = this;
    return InsertInto(m_lines, index, std::move(line));
}

std::unique_ptr<TReportLine> TReportModel::TakeLine(TReportLine* line) {
    std::unique_ptr<TReportLine> taken = TakeFrom(m_lines, line);
    if (!taken) return nullptr;
    // The cells live on with the caller, so the selection and the editing pointer must let go of
    // them here.
    for (const auto& c : taken->Cells()) ForgetCell(c.get());
    taken->m_ownerControl = nullptr;
    return taken;
}

bool TReportModel::IsCellSelected(const TReportCell* cell) const {
    return cell && m_selectedCells.contains(const_cast<TReportCell*>(cell));
}

// Null and already selected cells are refused, so the list holds no duplicates. The font of the
// newest cell is copied and outlasts its selection.
bool TReportModel::AddToSelection(TReportCell* cell) {
    if (!cell || IsCellSelected(cell)) return false;
    m_selectedCells.append(cell);
    m_lastSelectedCell = cell;
    m_selectedFont = cell->CellFont();
    Invalidate(cell->CellRect());
    return true;
}

// The last selected cell stays remembered after this and after ClearSelection; only ForgetCell
// resets it.
void TReportModel::RemoveFromSelection(TReportCell* cell) {
    if (!m_selectedCells.removeAll(cell)) return;
    Invalidate(cell->CellRect());
}

void TReportModel::ClearSelection() {
    for (const TReportCell* c : std::as_const(m_selectedCells)) Invalidate(c->CellRect());
    m_selectedCells.clear();
}

// Only compares the pointer and never reads through it, so it also works for a cell that is being
// destroyed. It asks for no repaint.
void TReportModel::ForgetCell(const TReportCell* cell) {
    m_selectedCells.removeAll(const_cast<TReportCell*>(cell));
    if (m_lastSelectedCell == cell) m_lastSelectedCell = nullptr;
    if (m_editingCell == cell) m_editingCell = nullptr;
}

void TReportModel::Invalidate(const TRect& r) { InvalidatePage(r); }

void TReportModel::SetZoom(int percent) {
    m_page.Zoom = std::max(percent, 1);
    CalcPageSize();
    InvalidateAll();
}

QSize TReportModel::ViewSize() const {
    // The product is formed and capped as a double, before the conversion to int could overflow. A
    // width of 758 at zoom 150 gives 1137.
    constexpr double kMax = 16777215;  // the largest widget side
    return {RoundUp(std::min(kMax, m_page.PageWidth * double(m_page.Zoom) / 100)),
            RoundUp(std::min(kMax, m_page.PageHeight * double(m_page.Zoom) / 100))};
}

// A nonzero fixed width means the size is already settled: without a printer the fixed size is
// copied back, with one the current size stays. Only a fixed width of 0 derives the size anew.
void TReportModel::CalcPageSize() {
    const bool printer = PrinterAvailable();
    if (!printer && m_fixedPageWidth != 0) {
        m_page.PageWidth = m_fixedPageWidth;
        m_page.PageHeight = m_fixedPageHeight;
    } else if (m_fixedPageWidth == 0) {
        m_page.PageWidth = 758;
        m_page.PageHeight = 1037;
        if (printer) {
            const QSize page = CurrentPrinter().PagePixels();
            const QSize dpi = CurrentPrinter().Resolution();
            // A resolution of zero would divide by zero, so the default size stays then. Otherwise
            // 2400 printer pixels at 300 dpi become 8 times kLogPixels.
            if (dpi.width() > 0 && dpi.height() > 0) {
                m_page.PageWidth = RoundUp(double(page.width()) / dpi.width() * kLogPixels);
                m_page.PageHeight = RoundUp(double(page.height()) / dpi.height() * kLogPixels);
            }
        }
    }
    m_page.PageWidth = Bounded(m_page.PageWidth, 1, ReportLimits::kMaxPage);
    m_page.PageHeight = Bounded(m_page.PageHeight, 1, ReportLimits::kMaxPage);
    // Storing the result settles the size, so later calls, such as those from SetZoom, no longer
    // ask the printer for it.
    m_fixedPageWidth = m_page.PageWidth;
    m_fixedPageHeight = m_page.PageHeight;
    PageResized();
}

void TReportModel::SetPageSize(int width, int height) {
    m_page.PageWidth = m_fixedPageWidth = Bounded(width, 1, ReportLimits::kMaxPage);
    m_page.PageHeight = m_fixedPageHeight = Bounded(height, 1, ReportLimits::kMaxPage);
    PageResized();
}

// Unlike SetPageSize this accepts 0 and leaves the current page alone. A width of 0 makes the next
// CalcPageSize derive the size again.
void TReportModel::SetFixedPageSize(int width, int height) {
    m_fixedPageWidth = Bounded(width, 0, ReportLimits::kMaxPage);
    m_fixedPageHeight = Bounded(height, 0, ReportLimits::kMaxPage);
}

TMargins TReportModel::GetMargins() const {
    return {m_page.LeftMarginMM, m_page.TopMarginMM, m_page.RightMarginMM, m_page.BottomMarginMM};
}

void TReportModel::SetMargins(int left, int top, int right, int bottom) {
    using ReportLimits::kMaxMargin;
    const TMargins mm{Bounded(left, -kMaxMargin, kMaxMargin), Bounded(top, -kMaxMargin, kMaxMargin),
                      Bounded(right, -kMaxMargin, kMaxMargin), Bounded(bottom, -kMaxMargin, kMaxMargin)};
    // Bounded a second time because the conversion can carry a millimetre value past the limit.
    // Negative margins are allowed.
    const auto px = [](int v, double factor) { return Bounded(RoundHalfEven(v * factor), -kMaxMargin, kMaxMargin); };
    const TMargins pixels{px(mm.Left, kPxPerMmX), px(mm.Top, kPxPerMmY), px(mm.Right, kPxPerMmX),
                          px(mm.Bottom, kPxPerMmY)};
    // The default pixels come from another rule, so equal millimetres alone
    // do not mean that nothing changes.
    if (mm == GetMargins() && pixels == TMargins{LeftMarginPx(), TopMarginPx(), RightMarginPx(), BottomMarginPx()})
        return;
    m_page.LeftMarginMM = mm.Left;
    m_page.TopMarginMM = mm.Top;
    m_page.RightMarginMM = mm.Right;
    m_page.BottomMarginMM = mm.Bottom;
    m_page.LeftMarginPx = pixels.Left;
    m_page.TopMarginPx = pixels.Top;
    m_page.RightMarginPx = pixels.Right;
    m_page.BottomMarginPx = pixels.Bottom;
    // Every cell's left follows the left margin.
    for (const auto& line : m_lines) line->Invalidate();
    UpdateLines();
    InvalidateAll();
}

// Only stores the values; the page size in pixels does not follow them.
void TReportModel::SetPaper(int paperSize, int orientation, int paperLength, int paperWidth) {
    m_page.PaperSize = paperSize;
    m_page.Orientation = orientation;
    m_page.PaperLength = paperLength;
    m_page.PaperWidth = paperWidth;
}

void TReportModel::SetPreviewDraw(bool on) {
    m_previewDraw = on;
    InvalidateAll();
}

void TReportModel::UpdateLines() {
    ReportLayout::StackLines(m_lines, m_page.TopMarginPx, [this](const TRect& r) { Invalidate(r); });
}

TReportCell* TReportModel::CellAtPoint(QPoint p) const {
    TReportCell* found = nullptr;
    for (const auto& line : m_lines) {
        // 64 bits keep top plus height from overflowing.
        const qint64 top = line->LineTop();
        // Both ends count as inside, and the outer loop goes on after a hit. With lines at 20 to
        // 50 and 50 to 80, y = 50 passes for both and the later line's cell replaces the earlier
        // one.
        if (p.y() < top || p.y() > top + line->Height()) continue;
        for (const auto& c : line->Cells()) {
            if (!c->CellRect().Contains(p.x(), p.y())) continue;
            found = c->OwnerCell() ? c->OwnerCell() : c.get();
            break;
        }
    }
    return found;
}

void TReportModel::ClearTable() {
    // Must come before the lines go, since it reads the rectangle of each selected cell.
    ClearSelection();
    m_lines.clear();
    InvalidateAll();
}

void TReportModel::SaveToStream(QIODevice& stream, qint64 position) const {
    TReportPage page = m_page;
    page.Zoom = 100;
    const QByteArray bytes = ReportStream::Write(page, m_lines);
    // A sequential stream cannot seek, so the position is ignored there and the bytes go out where
    // the stream stands.
    if (!stream.isSequential() && !stream.seek(position)) throw EWriteError(QStringLiteral("Stream write error"));
    if (stream.write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

bool TReportModel::LoadFromStream(QIODevice& stream, qint64 position) {
    TReportTemplate content;
    ReportStream::TReadResult result;
    // The range check is what sliced requires; a position outside it takes the general branch
    // below.
    if (auto* buffer = qobject_cast<QBuffer*>(&stream); buffer && position >= 0 && position <= buffer->data().size()) {
        // A memory stream is read where it lies.
        result = ReportStream::Read(QByteArrayView(buffer->data()).sliced(position), content);
    } else if (stream.isSequential() || stream.seek(position)) {
        result = ReportStream::Read(stream.readAll(), content);
    }
    if (!result.Ok) {
        FormatError();
        return false;
    }
    // Leaves the stream just behind the template, so that a caller can read what follows: from
    // position 100 with 40 bytes used it stands at 140.
    if (!stream.isSequential()) stream.seek(position + result.Used);
    TakeTemplate(std::move(content));
    return true;
}

void TReportModel::SaveToFile(const QString& fileName) const {
    QSaveFile file(fileName);
    // Builds the exception when called, so the text carries the error of the step that failed.
    const auto fail = [&] {
        return EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    TReportPage page = m_page;
    page.Zoom = 100;
    // The result needs no check here, because QSaveFile remembers a write error and commit then
    // fails, leaving the old file in place.
    file.write(ReportStream::Write(page, m_lines));
    if (!file.commit()) throw fail();
}

// Failure has two forms: an exception when the file cannot be opened, false when its content is
// malformed.
bool TReportModel::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return LoadFromStream(file, 0);
}

// The selection and the editor are released while the old cells still exist, since assigning the
// lines destroys them. Owner and page must be in place before the layout, which starts at the new
// top margin.
void TReportModel::TakeTemplate(TReportTemplate&& content) {
    ClearSelection();
    CloseEditor();
    m_editingCell = nullptr;
    m_lines = std::move(content.Lines);
    for (const auto& line : m_lines) line->m_ownerControl = this;
    m_page = content.Page;
    m_page.Zoom = 100;
    // Fixes the loaded size, so a later CalcPageSize does not replace a nonzero width with the
    // printer's page.
    m_fixedPageWidth = m_page.PageWidth;
    m_fixedPageHeight = m_page.PageHeight;
    ReportLayout::MeasureAll(m_lines);
    UpdateLines();
    PageResized();
    InvalidateAll();
}
