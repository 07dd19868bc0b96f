#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TReportCell;
class TReportEditModel;

// "边框线": which border lines a cell prints and how wide (1 or 2 pixels).
class TBorderForm : public QDialog {
    Q_OBJECT
public:
    explicit TBorderForm(QWidget* owner = nullptr);

    // The boxes and widths of a cell, the widths held to 1 .. 2.
    void Preset(const TReportCell& cell);
    // The four flags and four widths to every selected cell.
    void Apply(TReportEditModel& model) const;

    void AddAllClick();
    void ClearAllClick();

    QGroupBox* GroupBox1;
    QCheckBox* LeftLine;
    QCheckBox* TopLine;
    QCheckBox* RightLine;
    QCheckBox* BottomLine;
    QSpinBox* SpinEdit1;  // left
    QSpinBox* SpinEdit2;  // top
    QSpinBox* SpinEdit3;  // right
    QSpinBox* SpinEdit4;  // bottom
    QPushButton* AddAllButton;
    QPushButton* ClearAllButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
