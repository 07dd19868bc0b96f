/*
 * Carries out the designer's commands on the selected cells and their lines, and works out what a
 * point or a drag on the page means. A structural command changes cells, lines and merges first
 * and ends with one Finish, which lays the lines out and then lets the editor follow. What is
 * about to be removed is repainted while its rectangle still exists. A merge is an owner cell with
 * slaves in other lines, so commands that remove, split or resize cells treat the owner and its
 * slaves together. The drag methods find their cells again from the anchor point, so they need the
 * layout the drag began with.
 */
#include "ReportEditing.h"

#include "core/QXFun.h"
#include "framework/controls/JpegLoader.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

// Null for a cell without a line and for the last cell of its line.
TReportCell* NextInLine(const TReportCell* c) {
    const TReportLine* line = c->OwnerLine();
    if (!line) return nullptr;
    const int i = line->IndexOf(c);
    return i >= 0 && i + 1 < line->CellCount() ? line->Cell(i + 1) : nullptr;
}

void AddOnce(std::vector<TReportCell*>& cells, TReportCell* c) {
    if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
}

// The band from the anchor to the point, at least one pixel wide and high.
TRect Band(QPoint a, QPoint b) {
    // A click without a drag at (40, 30) gives {40, 30, 41, 31}; with no width, Intersects would
    // miss a cell whose left edge is at 40.
    const int left = std::min(a.x(), b.x()), top = std::min(a.y(), b.y());
    return {left, top, std::max(std::max(a.x(), b.x()), left + 1), std::max(std::max(a.y(), b.y()), top + 1)};
}

// A picture as a cell holds it: opaque, what is transparent on white.
QImage Opaque(const QImage& picture) {
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    p.drawImage(0, 0, picture);
    return bitmap;
}

}  // namespace

// The low bound wins when the bounds cross, as they can for a drag between very narrow cells: 50
// held to 60 .. 40 gives 60. std::clamp is undefined there.
int HoldToRange(int v, int low, int high) { return std::max(std::min(v, high), low); }

// ---- selection ---------------------------------------------------------------

bool TReportEditModel::CanAddLine() const { return SelectedCells().size() <= 1; }

bool TReportEditModel::HasSelection() const { return !SelectedCells().isEmpty(); }

bool TReportEditModel::CanSplitCell() const {
    return SelectedCells().size() == 1 && !SelectedCells().first()->SlaveCells().isEmpty();
}

// ---- structure -----------------------------------------------------------------

void TReportEditModel::Repaint(const TRect& r) { InvalidatePage(r); }

void TReportEditModel::RepaintWidened(const TReportCell& c) { InvalidatePage(PenWidened(c.CellRect(), c.WidestPen())); }

void TReportEditModel::RepaintWidened(const TReportLine& l) { InvalidatePage(PenWidened(l.LineRect(), l.WidestPen())); }

// The order matters: the rectangles must be new before EditedLayout lets an open editor follow its
// cell.
void TReportEditModel::Finish() {
    UpdateLines();
    EditedLayout();
}

// Needs at least one line and leaves the layout to the caller. Slaves in the last line are copied
// into their merge, so a merge that reaches the bottom grows by the new line.
void TReportEditModel::AppendLineCopy() {
    auto line = std::make_unique<TReportLine>(this);
    line->CopyCells(*Line(LineCount() - 1), false);
    TReportModel::AddLine(std::move(line));
}

void TReportEditModel::NewTable(int columns, int rows) {
    if (LineCount() > 0) {
        QXFun::ShowWarning(QStringLiteral("警告"), QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
        return;
    }
    // No count of columns divides the width into nothing.
    if (columns < 1) return;
    // This line is built before the loop because AppendLineCopy copies the last one; a row count
    // below 2 therefore still gives one line.
    TReportLine* first = TReportModel::AddLine(std::make_unique<TReportLine>());
    first->SetTop(TopMarginPx());
    first->CreateCells(LeftMarginPx(), columns, PageWidth() - LeftMarginPx() - RightMarginPx());
    // Laid out once at the end: the lines are copies of the first.
    for (int i = 1; i < rows; ++i) AppendLineCopy();
    Finish();
}

void TReportEditModel::AddLine() {
    if (!CanAddLine() || LineCount() == 0) return;
    AppendLineCopy();
    Finish();
}

void TReportEditModel::InsertLine() {
    if (!HasSelection()) return;
    TReportLine* at = SelectedCells().first()->OwnerLine();
    const int index = IndexOf(at);
    if (index < 0) return;
    auto line = std::make_unique<TReportLine>(this);
    // The copy goes above the selected line, so a copied slave must stand just before its source
    // to keep the merge's slaves in line order.
    line->CopyCells(*at, true);
    TReportModel::InsertLine(index, std::move(line));
    Finish();
}

void TReportEditModel::DeleteLine() {
    if (!HasSelection()) return;
    // Marking the lines first lets the selection be cleared before its cells are destroyed, and
    // deletes a line once however many of its cells are selected.
    std::vector<bool> marked(size_t(LineCount()), false);
    for (const TReportCell* c : SelectedCells()) {
        const int i = IndexOf(c->OwnerLine());
        if (i >= 0) marked[size_t(i)] = true;
    }
    ClearSelection();
    // From the bottom up, so that taking a line leaves the indexes still to visit unchanged.
    for (int i = LineCount() - 1; i >= 0; --i) {
        if (!marked[size_t(i)]) continue;
        TReportLine* line = Line(i);
        RepaintWidened(*line);
        for (const auto& c : line->Cells()) {
            // Merges are undone cell by cell before the line goes. A slave here leaves an owner
            // that may stay on the page, while an owner here frees slaves in other lines, which
            // become plain cells.
            if (TReportCell* owner = c->OwnerCell()) {
                Repaint(owner->CellRect());
                owner->RemoveSlave(c.get());
                // An owner left without slaves is a plain cell again and
                // needs the room of its own text.
                if (owner->SlaveCells().isEmpty()) owner->CalcHeight();
            } else if (!c->SlaveCells().isEmpty()) {
                Repaint(c->CellRect());
                c->ReleaseSlaves();
            }
        }
        TakeLine(line).reset();
    }
    Finish();
}

void TReportEditModel::AddCell() {
    if (SelectedCells().size() != 1) return;
    TReportCell* selected = SelectedCells().first();
    TReportLine* line = selected->OwnerLine();
    auto cell = std::make_unique<TReportCell>();
    cell->CopyFrom(*line->Cell(line->CellCount() - 1), false);
    // A copy of a slave would join that merge as a second slave in one
    // line: hidden under the owner, which would reach a line too far down.
    if (TReportCell* owner = cell->OwnerCell()) owner->RemoveSlave(cell.get());
    cell->SetLeft(selected->CellRect().Right);
    // The height is computed only once the cell is in its line, since a cell without one has a
    // height of 0.
    line->AddCell(std::move(cell))->CalcHeight();
    Finish();
}

void TReportEditModel::InsertCell() {
    if (SelectedCells().size() != 1) return;
    TReportCell* selected = SelectedCells().first();
    TReportLine* line = selected->OwnerLine();
    auto cell = std::make_unique<TReportCell>();
    cell->CopyFrom(*selected, false);
    // The copy takes the selected cell's index, so it stands to the left of it.
    line->InsertCell(line->IndexOf(selected), std::move(cell));
    Finish();
}

void TReportEditModel::DeleteCell() {
    if (!HasSelection()) return;
    // A copy, because a destroyed cell leaves the selection and would change the list under the
    // loop.
    const QList<TReportCell*> cells = SelectedCells();
    for (qsizetype i = cells.size() - 1; i >= 0; --i) {
        TReportCell* c = cells[i];
        // Slaves go with their owner, each out of its own line. The list is copied because a slave
        // takes itself off it when destroyed.
        for (TReportCell* s : QList<TReportCell*>(c->SlaveCells())) s->OwnerLine()->TakeCell(s).reset();
        c->ReleaseSlaves();
        RepaintWidened(*c);
        c->OwnerLine()->TakeCell(c).reset();
    }
    ClearSelection();
    UpdateLines();
    // Lines that lost their last cell go as well, again from the bottom up to keep the remaining
    // indexes valid.
    for (int i = LineCount() - 1; i >= 0; --i) {
        if (Line(i)->CellCount() > 0) continue;
        RepaintWidened(*Line(i));
        TakeLine(Line(i)).reset();
    }
    Finish();
}

// All checks come before the first change, so a selection that cannot be merged leaves the
// template as it was. Cells are first folded into one per line, and those are then joined under
// the top one.
void TReportEditModel::CombineCells() {
    if (SelectedCells().size() < 2) return;
    // The selected cells and the slaves they own, line by line, left to right.
    std::map<int, std::vector<TReportCell*>> byLine;
    for (TReportCell* c : SelectedCells()) {
        // The map sorts by line index, so its first entry is the top line. A cell may be reached
        // both from the selection and from its owner, and must count once or its width would be
        // added twice.
        AddOnce(byLine[IndexOf(c->OwnerLine())], c);
        for (TReportCell* s : c->SlaveCells()) AddOnce(byLine[IndexOf(s->OwnerLine())], s);
    }
    // Every line must span the same columns. The lines must follow one
    // another, and the cells of a line one another, too: a merge leaves no
    // gap the owner would cover, and a fold no cell inside it.
    bool first = true;
    int left = 0, right = 0, previous = 0;
    for (auto& [index, cells] : byLine) {
        std::sort(cells.begin(), cells.end(),
                  [](const TReportCell* a, const TReportCell* b) { return a->CellLeft() < b->CellLeft(); });
        int l = cells.front()->CellLeft(), r = 0, at = -1;
        for (const TReportCell* c : cells) {
            // With the cells at 1 and 3 of a line chosen, 3 is not 1 + 1 and the merge is refused.
            const int i = c->OwnerLine()->IndexOf(c);
            if (at >= 0 && i != at + 1) return;
            at = i;
            l = std::min(l, c->CellLeft());
            r = std::max(r, c->CellRect().Right);
        }
        // A line with cells 0 .. 100 and 100 .. 200 fits above one with a single cell 0 .. 200,
        // since both span 0 .. 200. An index of -1, a line the model does not hold, is refused
        // here too.
        if (index < 0 || (!first && (l != left || r != right || index != previous + 1))) return;
        first = false;
        left = l;
        right = r;
        previous = index;
    }

    for (auto& [index, cells] : byLine) {
        // The leftmost cell takes the widths of the others, which are destroyed together with
        // their text. Only text of cells in different lines is joined, by AddSlave below.
        TReportCell* keep = cells.front();
        for (size_t k = 1; k < cells.size(); ++k) {
            keep->SetWidth(keep->CellWidth() + cells[k]->CellWidth());
            cells[k]->OwnerLine()->TakeCell(cells[k]).reset();
        }
    }
    TReportCell* top = byLine.begin()->second.front();
    for (auto it = std::next(byLine.begin()); it != byLine.end(); ++it) top->AddSlave(it->second.front());
    // Cells selected before may be slaves by now, so the owner alone becomes the selection.
    ClearSelection();
    AddToSelection(top);
    Finish();
}

void TReportEditModel::SplitCell() {
    if (!CanSplitCell()) return;
    TReportCell* c = SelectedCells().first();
    ClearSelection();
    AddToSelection(c);
    // The slaves' rectangles are repainted before the release, which empties the list.
    for (const TReportCell* s : c->SlaveCells()) Repaint(s->CellRect());
    Repaint(c->CellRect());
    c->ReleaseSlaves();
    // The joined text stays and now has only the owner's line.
    c->CalcHeight();
    Finish();
}

// Splits a cell side by side into parts of equal width, and a merge into merges over the same
// lines.
void TReportEditModel::VSplitCell(int count) {
    if (SelectedCells().size() != 1 || count < 1) return;
    TReportCell* c = SelectedCells().first();
    const int w = c->CellRect().Right - c->CellRect().Left;
    // At most one part per 12 pixels.
    const int n = std::min(count, RoundUp(w / 12.0));
    if (n < 2) return;
    // Width 100 in 3 parts gives part 33 and remainder 1; the cells then stand as 33, 34, 33. The
    // cell and its slaves are narrowed before copying, so that the copies start from that width.
    const int part = w / n, remainder = w % n;
    Repaint(c->CellRect());
    c->SetWidth(part);
    for (TReportCell* s : c->SlaveCells()) s->SetWidth(part);
    TReportLine* line = c->OwnerLine();
    // Each copy goes directly right of the cell, in front of the copies
    // made before it: the last one made, with the remainder, stands second.
    for (int k = 1; k < n; ++k) {
        auto copy = std::make_unique<TReportCell>();
        copy->CopyFrom(*c, false);
        if (k == n - 1) copy->SetWidth(part + remainder);
        TReportCell* made = line->InsertCell(line->IndexOf(c) + 1, std::move(copy));
        // Each slave line gets a slave of the new part. It is copied from the new owner, after its
        // width is final, and not from the old slave, whose copy would join the old merge.
        // AddSlave only links it; its line takes ownership.
        for (TReportCell* s : c->SlaveCells()) {
            auto slave = std::make_unique<TReportCell>();
            slave->CopyFrom(*made, false);
            made->AddSlave(slave.get());
            s->OwnerLine()->InsertCell(s->OwnerLine()->IndexOf(s) + 1, std::move(slave));
        }
    }
    Finish();
}

// ---- format ----------------------------------------------------------------------

void TReportEditModel::SetCellTextColor(TColor color) {
    for (TReportCell* c : SelectedCells()) {
        c->SetTextColor(color);
        Repaint(c->CellRect());
    }
    EditedLayout();
}

void TReportEditModel::SetCellColor(TColor textColor, TColor backColor) {
    // The repaint and the call to EditedLayout come from SetCellTextColor, so the background must
    // be set before it.
    for (TReportCell* c : SelectedCells()) c->SetBackColor(backColor);
    SetCellTextColor(textColor);
}

void TReportEditModel::SetCellAlign(int horz, int vert) {
    for (TReportCell* c : SelectedCells()) {
        c->SetHorzAlign(horz);
        c->SetVertAlign(vert);
        Repaint(c->CellRect());
    }
    Finish();
}

// SetDiagonal only stores the bits, so a repaint without a layout is enough.
void TReportEditModel::SetCellDiagonal(qint32 bits) {
    for (TReportCell* c : SelectedCells()) {
        c->SetDiagonal(bits);
        Repaint(c->CellRect());
    }
}

void TReportEditModel::SetCellFont(const TLogFont& font) {
    for (TReportCell* c : SelectedCells()) {
        c->SetFont(font);
        RepaintWidened(*c);
    }
    Finish();
}

void TReportEditModel::SetCellBorders(bool leftLine, bool topLine, bool rightLine, bool bottomLine, int leftWidth,
                                      int topWidth, int rightWidth, int bottomWidth) {
    for (TReportCell* c : SelectedCells()) {
        c->SetLeftLine(leftLine);
        c->SetTopLine(topLine);
        c->SetRightLine(rightLine);
        c->SetBottomLine(bottomLine);
        c->SetLeftLineWidth(leftWidth);
        c->SetTopLineWidth(topWidth);
        c->SetRightLineWidth(rightWidth);
        c->SetBottomLineWidth(bottomWidth);
        RepaintWidened(*c);
    }
    Finish();
}

void TReportEditModel::SetCellDispFormat(const QString& format) {
    for (TReportCell* c : SelectedCells()) c->SetDispFormat(format);
}

void TReportEditModel::SetSelectedCellsText(const QString& text) {
    for (TReportCell* c : SelectedCells()) {
        c->SetCellText(text);
        Repaint(c->CellRect());
    }
    EditedLayout();
}

bool TReportEditModel::LoadCellPicture(TReportCell* cell, const QString& fileName) {
    if (!cell) return false;
    // The suffix, not the content, picks the decoder, in either letter case. JpegLoader throws on
    // failure and QImage stays null; both end in false, with the cell's old picture untouched.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QImage picture;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        try {
            picture = JpegLoader::LoadJpegFile(fileName);
        } catch (const EJpegError&) {
            return false;
        }
    } else {
        picture.load(fileName);
    }
    if (picture.isNull()) return false;
    cell->SetPicture(Opaque(picture));
    InvalidateAll();
    return true;
}

void TReportEditModel::ClearCellPicture(TReportCell* cell) {
    if (!cell) return;
    cell->SetPicture(QImage());
    Repaint(cell->CellRect());
}

void TReportEditModel::EndCellEdit() {
    // The editor closes while the model still knows which cell it was editing.
    CloseEditor();
    SetEditingCell(nullptr);
}

// ---- the mouse --------------------------------------------------------------------

TCellZone TReportEditModel::CursorZoneAt(QPoint p) const {
    const TReportCell* c = CellAtPoint(p);
    if (!c) return TCellZone::None;
    if (c->CellRect().Right - p.x() <= 3) return TCellZone::RightEdge;
    if (c->CellRect().Bottom - p.y() <= 3) return TCellZone::BottomEdge;
    return TCellZone::Text;
}

// In a corner the bottom edge wins here: 2 pixels from both edges is BottomEdge, where
// CursorZoneAt answers RightEdge.
TCellZone TReportEditModel::DragZoneAt(QPoint p) const {
    const TReportCell* c = CellAtPoint(p);
    if (!c) return TCellZone::None;
    if (c->CellRect().Bottom - p.y() <= 3) return TCellZone::BottomEdge;
    if (c->CellRect().Right - p.x() <= 3) return TCellZone::RightEdge;
    return TCellZone::Text;
}

void TReportEditModel::SelectAt(QPoint p, bool shiftOnly) {
    if (!shiftOnly) ClearSelection();
    AddToSelection(CellAtPoint(p));
}

// Brings the selection in line with the band, so a band that shrinks also drops cells it no longer
// touches. With shiftOnly nothing is dropped and the band only adds.
void TReportEditModel::SelectBand(QPoint anchor, QPoint current, bool shiftOnly) {
    TReportCell* start = CellAtPoint(anchor);
    if (start && !IsCellSelected(start)) AddToSelection(start);
    const TRect band = Band(anchor, current);
    if (!shiftOnly)
        for (TReportCell* c : QList<TReportCell*>(SelectedCells()))
            if (!c->CellRect().Intersects(band)) RemoveFromSelection(c);
    for (const auto& line : Lines()) {
        if (!line->LineRect().Intersects(band)) continue;
        for (const auto& c : line->Cells()) {
            if (!c->CellRect().Intersects(band)) continue;
            // A slave stands for its owner, so touching any line of a merge selects the merge and
            // never a slave alone.
            TReportCell* target = c->OwnerCell() ? c->OwnerCell() : c.get();
            if (!IsCellSelected(target)) AddToSelection(target);
        }
    }
}

// A point inside the selection keeps it whole, so that a menu command acts on all its cells; a
// point outside selects the cell there instead.
void TReportEditModel::SelectForMenu(QPoint p) {
    TReportCell* c = CellAtPoint(p);
    if (IsCellSelected(c)) return;
    ClearSelection();
    AddToSelection(c);
}

// Finds the cells whose right edge moves with the one at the anchor, and the range the edge may
// take. An anchor on no cell gives an empty Start, which callers must check.
TColumnDrag TReportEditModel::ColumnDragAt(QPoint anchor, int clientRight) const {
    TColumnDrag drag;
    TReportCell* start = CellAtPoint(anchor);
    if (!start) return drag;
    drag.Start = start;
    const int edge = start->CellRect().Right;
    const TReportCell* next = NextInLine(start);
    // Both neighbours keep at least 10 pixels: a cell from 50 to 150 with the next ending at 250
    // may put the edge at 60 .. 240. The last cell of a line has only the client width to its
    // right.
    drag.Low = start->CellLeft() + 10;
    drag.High = next ? next->CellRect().Right - 10 : clientRight - 10;

    // Away from the selection the edge moves in every line that has it; next to the selection it
    // moves only in lines where a selected cell touches it.
    const bool touchesSelection = IsCellSelected(start) || (next && IsCellSelected(next)) ||
                                  (next && next->OwnerCell() && IsCellSelected(next->OwnerCell()));
    if (!HasSelection() || !touchesSelection) {
        for (const auto& line : Lines())
            for (const auto& c : line->Cells())
                if (c->CellRect().Right == edge) drag.Cells.push_back(c.get());
    } else {
        for (const auto& line : Lines())
            for (const auto& c : line->Cells()) {
                if (c->CellRect().Right != edge) continue;
                const TReportCell* right = NextInLine(c.get());
                if (IsCellSelected(c.get()) || (right && IsCellSelected(right))) drag.Cells.push_back(c.get());
                break;
            }
    }
    // The narrowest line decides: another cell with the same edge but its left at 100 raises Low
    // to 110.
    for (const TReportCell* c : drag.Cells) {
        drag.Low = std::max(drag.Low, c->CellLeft() + 10);
        if (const TReportCell* n = NextInLine(c)) drag.High = std::min(drag.High, n->CellRect().Right - 10);
    }
    return drag;
}

void TReportEditModel::EndColumnDrag(QPoint anchor, int x, int clientRight) {
    TColumnDrag drag = ColumnDragAt(anchor, clientRight);
    if (!drag.Start || drag.Cells.empty()) return;
    x = HoldToRange(x, drag.Low, drag.High);
    // Slaves are widened along with their owner, or the lines of a merge would no longer share its
    // columns.
    std::vector<TReportCell*> cells = drag.Cells;
    for (const TReportCell* c : drag.Cells)
        for (TReportCell* s : c->SlaveCells()) AddOnce(cells, s);
    // A merge right of the edge moves only as a whole.
    if (const TReportCell* n = NextInLine(cells.front()); n && n->IsSlave()) return;
    int lowest = 0;
    // A neighbour that reaches below the lowest dragged cell is a merge of which only some lines
    // would move. This, too, is checked before any width changes.
    for (const TReportCell* c : cells) lowest = std::max(lowest, c->CellRect().Bottom);
    for (const TReportCell* c : cells)
        if (const TReportCell* n = NextInLine(c); n && n->CellRect().Bottom > lowest) return;
    for (TReportCell* c : cells) {
        const int oldWidth = c->CellWidth();
        c->SetWidth(std::max(x - c->CellLeft(), 10));
        // The width is read back because SetWidth may limit it, and the neighbour takes the real
        // difference. Dragging the edge of a cell 50 .. 150 to 180 makes it 130 wide; a neighbour
        // 150 .. 250 becomes 180 .. 250, so the cells further right stay put.
        const int newWidth = c->CellWidth();
        if (TReportCell* n = NextInLine(c)) {
            n->SetLeft(n->CellLeft() + newWidth - oldWidth);
            n->SetWidth(n->CellWidth() + oldWidth - newWidth);
        }
    }
    Finish();
}

// The row keeps at least 5 pixels below the top of the cell at the anchor; without a cell the
// bound is 0.
int TReportEditModel::RowDragLow(QPoint anchor) const {
    const TReportCell* start = CellAtPoint(anchor);
    return start ? start->CellTop() + 5 : 0;
}

void TReportEditModel::EndRowDrag(QPoint anchor, int y, int controlHeight) {
    TReportCell* start = CellAtPoint(anchor);
    if (!start) return;
    y = HoldToRange(y, RowDragLow(anchor), RowDragHigh(controlHeight));
    // The bottom edge of a merge belongs to its lowest line, so that line takes the new height and
    // the ones above keep theirs.
    TReportCell* target = start;
    for (TReportCell* s : start->SlaveCells())
        if (IndexOf(s->OwnerLine()) > IndexOf(target->OwnerLine())) target = s;
    target->CalcHeight();
    // The fixed height is only a minimum: with the top at 200 and y at 230 it is 30, yet a line
    // whose content requires 40 stays 40 high.
    target->OwnerLine()->SetFixedHeight(y - target->CellTop());
    Finish();
}
