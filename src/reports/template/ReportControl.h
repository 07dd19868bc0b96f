#pragma once

#include "ReportEditing.h"
#include "ReportMouse.h"
#include "ReportPrinter.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

// The window control that shows one template or one filled page at its
// zoom: the model's data and layout, a view sized to the page and painted
// with ReportPaint, and the mouse and in-place editor of the designer
// (ReportMouse). The designer and the preview each hold one.
class TReportControl : public QWidget, public TReportEditModel, private TReportMouseHost {
    Q_OBJECT
    // Kept with the forms that hold a control; no behaviour.
    Q_PROPERTY(bool CreportEdit READ CreportEdit WRITE SetCreportEdit)

public:
    explicit TReportControl(QWidget* parent = nullptr);
    ~TReportControl() override;

    bool CreportEdit() const { return m_creportEdit; }
    void SetCreportEdit(bool on) { m_creportEdit = on; }

    // The in-place editor while it is open.
    QPlainTextEdit* CellEditor() const;

signals:
    // A click on a page shown at another zoom set it back to 100 %.
    void ZoomReset();
    // The user changed the template with the mouse: an edge dragged, a text
    // typed into the in-place editor.
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void PageResized() override;
    void InvalidatePage(const TRect& r) override;
    void InvalidateAll() override;
    void CloseEditor() override;
    void FormatError() override;
    void EditedLayout() override;

private:
    QWidget& MouseView() override { return *this; }
    TReportEditModel& MouseModel() override { return *this; }
    void MouseResetZoom() override { emit ZoomReset(); }
    void MouseEdited() override { emit Edited(); }

    bool m_creportEdit = false;
    std::unique_ptr<TReportMouse> m_mouse;
};
