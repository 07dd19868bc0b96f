#pragma once

#include "ReportCells.h"

#include <QPoint>
#include <QSize>

// The report template model: the template's lines (ReportCells) with the
// page size, margins and the printer's paper settings. No widget here: the
// designer, the run-time and the preview share these objects, and
// TReportControl only shows them.

class QIODevice;

// What a report control holds: one template or one filled page, its page
// geometry and its selection. The view (TReportControl) overrides the hooks
// to resize and repaint itself.
class TReportModel : public TReportLineOwner {
public:
    TReportModel();
    virtual ~TReportModel();
    TReportModel(const TReportModel&) = delete;
    TReportModel& operator=(const TReportModel&) = delete;

    const TReportLines& Lines() const { return m_lines; }
    int LineCount() const { return int(m_lines.size()); }
    TReportLine* Line(int i) const { return m_lines[size_t(i)].get(); }
    int IndexOf(const TReportLine* line) const;
    // The control takes the line; index -1 appends.
    TReportLine* InsertLine(int index, std::unique_ptr<TReportLine> line);
    TReportLine* AddLine(std::unique_ptr<TReportLine> line) { return InsertLine(-1, std::move(line)); }
    std::unique_ptr<TReportLine> TakeLine(TReportLine* line);

    // Selection (never a slave).
    const QList<TReportCell*>& SelectedCells() const { return m_selectedCells; }
    bool IsCellSelected(const TReportCell* cell) const;
    bool AddToSelection(TReportCell* cell);
    void RemoveFromSelection(TReportCell* cell);
    void ClearSelection();
    TReportCell* LastSelectedCell() const { return m_lastSelectedCell; }
    const TLogFont& SelectedFont() const { return m_selectedFont; }
    TReportCell* EditingCell() const { return m_editingCell; }
    void SetEditingCell(TReportCell* cell) { m_editingCell = cell; }

    int Zoom() const { return m_page.Zoom; }
    // At least 1.
    void SetZoom(int percent);
    int PageWidth() const { return m_page.PageWidth; }
    int PageHeight() const { return m_page.PageHeight; }
    // round(page x Zoom / 100): the size of the window that shows the page.
    QSize ViewSize() const;
    void CalcPageSize();
    void SetPageSize(int width, int height);
    int FixedPageWidth() const { return m_fixedPageWidth; }
    int FixedPageHeight() const { return m_fixedPageHeight; }
    void SetFixedPageSize(int width, int height);

    int LeftMarginPx() const override { return m_page.LeftMarginPx; }
    int TopMarginPx() const { return m_page.TopMarginPx; }
    int RightMarginPx() const { return m_page.RightMarginPx; }
    int BottomMarginPx() const { return m_page.BottomMarginPx; }
    // In millimetres.
    TMargins GetMargins() const;
    void SetMargins(int left, int top, int right, int bottom);

    quint8 HeaderFlag() const { return m_page.HeaderFlag; }
    int HeaderValue1() const { return m_page.HeaderValue1; }
    int HeaderValue2() const { return m_page.HeaderValue2; }
    int PaperSize() const { return m_page.PaperSize; }
    int Orientation() const { return m_page.Orientation; }
    int PaperLength() const { return m_page.PaperLength; }
    int PaperWidth() const { return m_page.PaperWidth; }
    void SetPaper(int paperSize, int orientation, int paperLength, int paperWidth);
    int DetailEndLine() const { return m_page.DetailEndLine; }
    void SetDetailEndLine(int line) { m_page.DetailEndLine = line; }
    // The header and trailer values as a stream carries them.
    const TReportPage& Page() const { return m_page; }

    bool PreviewDraw() const { return m_previewDraw; }
    void SetPreviewDraw(bool on);
    QPoint MousePoint() const { return m_mousePoint; }
    void SetMousePoint(QPoint p) { m_mousePoint = p; }

    void UpdateLines();
    // The cell at a page point (the merge owner over a slave); on the edge
    // of two lines the lower one; nullptr when none.
    TReportCell* CellAtPoint(QPoint p) const;
    void ClearTable();

    // Writes the template (mark 0xAA57, zoom 100) at `position`; nothing
    // after it is truncated.
    void SaveToStream(QIODevice& stream, qint64 position) const;
    // Reads any version at `position`. A malformed stream changes nothing,
    // reports "格式不正确" through FormatError and answers false.
    bool LoadFromStream(QIODevice& stream, qint64 position);
    // The whole file through a save file: a failure keeps the old one and
    // raises EFCreateError.
    void SaveToFile(const QString& fileName) const;
    // A file that cannot be opened raises EFOpenError; otherwise as
    // LoadFromStream from position 0.
    bool LoadFromFile(const QString& fileName);

    // Takes a template read elsewhere in place of the current one and lays
    // it out (zoom 100, the page size fixed).
    void TakeTemplate(TReportTemplate&& content);

protected:
    // Hooks of the view; the model alone draws nothing.
    virtual void PageResized() {}
    virtual void InvalidatePage(const TRect&) {}
    virtual void InvalidateAll() {}
    virtual void CloseEditor() {}
    virtual void FormatError() {}

private:
    friend class TReportCell;
    friend class TReportLine;
    void ForgetCell(const TReportCell* cell) override;
    void Invalidate(const TRect& r);

    TReportLines m_lines;
    QList<TReportCell*> m_selectedCells;
    TReportCell* m_lastSelectedCell = nullptr;
    TReportCell* m_editingCell = nullptr;
    TLogFont m_selectedFont;
    TReportPage m_page;
    qint32 m_fixedPageWidth = 0;
    qint32 m_fixedPageHeight = 0;
    bool m_previewDraw = false;
    QPoint m_mousePoint;
};
