#pragma once

#include "ReportModel.h"
#include "ReportPrinter.h"

#include <QWidget>

// The window control that shows one template or one filled page at its
// zoom: the model's data and layout, a view sized to the page and painted
// with ReportPaint. The designer and the preview each hold one.
class TReportControl : public QWidget, public TReportModel {
    Q_OBJECT
    // Kept with the forms that hold a control; no behaviour.
    Q_PROPERTY(bool CreportEdit READ CreportEdit WRITE SetCreportEdit)

public:
    explicit TReportControl(QWidget* parent = nullptr);

    bool CreportEdit() const { return m_creportEdit; }
    void SetCreportEdit(bool on) { m_creportEdit = on; }

protected:
    void paintEvent(QPaintEvent* event) override;

    void PageResized() override;
    void InvalidatePage(const TRect& r) override;
    void InvalidateAll() override;
    void FormatError() override;

private:
    bool m_creportEdit = false;
};
