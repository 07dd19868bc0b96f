#pragma once

#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QString>

class QContextMenuEvent;
class QMouseEvent;
class QPainter;
class TReportCell;
class TReportEditModel;
class QWidget;

// What the mouse works on and whom it tells: the widget it shows in, the
// edit model under it, and the two notices, which the control (the one
// host) turns into its signals.
class TReportMouseHost {
public:
    virtual ~TReportMouseHost() = default;
    virtual QWidget& MouseView() = 0;
    virtual TReportEditModel& MouseModel() = 0;
    // A click on a page shown at another zoom set it back to 100 %.
    virtual void MouseResetZoom() = 0;
    // The user changed the template with the mouse.
    virtual void MouseEdited() = 0;
};

// What the mouse does on a report control, and the in-place editor.
//
// A press at a cell's bottom or right edge (within 3 pixels inside the cell)
// starts an edge drag: until the button goes up a dotted guide line shows
// where the edge will go, held to the drag's range, and the release moves
// the edge. A press anywhere else selects, and moving with the button down
// draws the band. Cells and limits are found anew from the press point on
// every move, so nothing the drag holds can point at a cell that is gone.
//
// A double-click opens a plain-text editor on the cell's text rectangle in
// the cell's font, colours and alignment; every change goes into the cell at
// once and the cell grows while the user types. A click on the control
// closes it.
class TReportMouse {
public:
    explicit TReportMouse(TReportMouseHost& host);
    ~TReportMouse();
    TReportMouse(const TReportMouse&) = delete;
    TReportMouse& operator=(const TReportMouse&) = delete;

    void Press(QMouseEvent* event);
    void Move(QMouseEvent* event);
    void Release(QMouseEvent* event);
    void DoubleClick(QMouseEvent* event);
    void ContextMenu(QContextMenuEvent* event);
    // The guide line of an edge drag, on a painter in window pixels.
    void PaintOverlay(QPainter& painter) const;

    QPlainTextEdit* Editor() const { return m_editor; }
    // Closes the editor without reading it.
    void CloseEditor();
    // After a command: the editor moves onto its cell's text rectangle, or
    // closes when the cell is gone.
    void FollowLayout();

private:
    enum class Mode { None, Select, RowEdge, ColumnEdge };

    QPoint PagePoint(QPoint window) const;
    // The guide's position held to the range of the drag from the anchor.
    int HeldGuide(QPoint page) const;
    void UpdateGuide(int at);
    void SetCursorFor(QPoint page);
    void OpenEditor(TReportCell* cell);
    void EditorChanged();
    void PlaceEditor();

    TReportMouseHost& m_host;
    QWidget& m_view;
    TReportEditModel& m_model;
    Mode m_mode = Mode::None;
    QPoint m_anchor;
    // x of a column edge or y of a row edge being dragged, in page pixels.
    int m_guide = 0;
    QPointer<QPlainTextEdit> m_editor;
    // The editor's text as last taken, to hold it to the byte cap.
    QString m_editorText;
    bool m_settingText = false;
};
