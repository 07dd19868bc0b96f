#pragma once

#include <QPoint>
#include <QScrollArea>

class TReportControl;

// The scroll box in which the designer and the preview show their page
// control: the control sits where the window puts it, and the scroll range
// reaches its right and bottom edges, as a scroll box with a child does.
class TReportScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TReportScrollBox(QWidget* parent = nullptr);

    // The control becomes the box's child.
    void SetControl(TReportControl* control);
    // Moves the control to `at` and sets the scroll range around it.
    void Place(QPoint at);

signals:
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_canvas;
    TReportControl* m_control = nullptr;
};
