#pragma once

#include "ReportModel.h"

#include <QPoint>
#include <QString>

#include <vector>

// The operations that change a template: the selection, the structure of the
// table (lines, cells, merges, splits), the format of the selected cells and
// what the mouse does to them. No widget here: every operation works on the
// model and hands the rectangles it changed to the view's repaint hook, so
// the designer's commands and the tests reach them alike. There is no undo.
//
// A condition an operation needs (a selection, exactly one cell) that does
// not hold makes it do nothing, silently.

// What lies under a point of the page.
enum class TCellZone {
    None,        // no cell
    Text,        // inside a cell, away from its right and bottom edges
    RightEdge,   // within 3 pixels left of its right edge: a column edge
    BottomEdge,  // within 3 pixels above its bottom edge: a row edge
};

// A column edge being dragged: the cell the drag started on, the range the
// edge may go to, and the cells whose right edge moves with it.
struct TColumnDrag {
    TReportCell* Start = nullptr;
    int Low = 0, High = 0;
    std::vector<TReportCell*> Cells;
};

class TReportEditModel : public TReportModel {
public:
    // The line lists of the model stay reachable beside the commands of the
    // same names.
    using TReportModel::AddLine;
    using TReportModel::InsertLine;

    // ---- selection ---------------------------------------------------------
    // At most one cell selected.
    bool CanAddLine() const;
    bool HasSelection() const;
    // Exactly one cell selected, and it owns slaves.
    bool CanSplitCell() const;

    // ---- structure ---------------------------------------------------------
    // On an empty control only (else a warning); fewer than one column makes
    // nothing, fewer than one line still one line.
    void NewTable(int columns, int rows);
    void AddLine();
    void InsertLine();
    void DeleteLine();
    void AddCell();
    void InsertCell();
    void DeleteCell();
    void CombineCells();
    void SplitCell();
    void VSplitCell(int count);

    // ---- format of every selected cell -------------------------------------
    void SetCellTextColor(TColor color);
    void SetCellColor(TColor textColor, TColor backColor);
    void SetCellAlign(int horz, int vert);
    void SetCellDiagonal(qint32 bits);
    void SetCellFont(const TLogFont& font);
    void SetCellBorders(bool leftLine, bool topLine, bool rightLine, bool bottomLine, int leftWidth, int topWidth,
                        int rightWidth, int bottomWidth);
    void SetCellDispFormat(const QString& format);
    void SetSelectedCellsText(const QString& text);
    // Bitmaps and icons through the toolkit, JPEG through the program's own
    // loader. False, and nothing changed, for a file that is gone or holds
    // no picture.
    bool LoadCellPicture(TReportCell* cell, const QString& fileName);
    void ClearCellPicture(TReportCell* cell);

    // ---- in-place editor ---------------------------------------------------
    // Closes the editor without reading it: every change is in the cell.
    void EndCellEdit();

    // ---- the mouse, in page pixels -------------------------------------------
    // What the cursor shows: a right edge before a bottom edge.
    TCellZone CursorZoneAt(QPoint p) const;
    // What a button press starts: a bottom edge before a right edge.
    TCellZone DragZoneAt(QPoint p) const;
    // A press: unless Shift alone is held the selection is cleared first;
    // then the cell under the point is added.
    void SelectAt(QPoint p, bool shiftOnly);
    // A move while selecting: the cell under the anchor again, then every
    // cell the band from the anchor to the point meets (the merge owner for
    // a slave); without Shift alone the cells it no longer meets leave.
    void SelectBand(QPoint anchor, QPoint current, bool shiftOnly);
    // The right button: an unselected cell under the point becomes the
    // selection.
    void SelectForMenu(QPoint p);

    // The column drag a press at `anchor` starts; `clientRight` bounds the
    // edge of the last cell of a line.
    TColumnDrag ColumnDragAt(QPoint anchor, int clientRight) const;
    // Moves the edge to x, held to the drag's range; nothing when a merge to
    // the right of it would be cut.
    void EndColumnDrag(QPoint anchor, int x, int clientRight);
    // The range a row edge grabbed at `anchor` may go to: from 5 below its
    // line's top to 10 above the control's bottom.
    int RowDragLow(QPoint anchor) const;
    static int RowDragHigh(int controlHeight) { return controlHeight - 10; }
    // Fixes the height of the line the edge belongs to (the lowest slave's
    // for a merge) so that its bottom lies at y, held to that range. The
    // line never gets lower than its text needs.
    void EndRowDrag(QPoint anchor, int y, int controlHeight);

protected:
    // Runs after every command, so that the view can move its in-place
    // editor onto the cell's new text rectangle, or close it when the cell
    // is gone.
    virtual void EditedLayout() {}

private:
    void Repaint(const TRect& r);
    // The cell or line with the borders drawn on its edges.
    void RepaintWidened(const TReportCell& c);
    void RepaintWidened(const TReportLine& l);
    // Lays out, then lets the view follow.
    void Finish();
    // A copy of the last line appended, not yet laid out.
    void AppendLineCopy();
};

// Holds a value to [low, high]; when the range is empty the low end wins.
int HoldToRange(int v, int low, int high);
