#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "斜线设置": the diagonal lines of the selected cells. The boxes start clear
// whatever the cells hold, so OK replaces all six.
class TDiagonalForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget* owner = nullptr);

    // 0x001, 0x002, 0x004 for the left diagonals 1 to 3, 0x100, 0x200, 0x400
    // for the right ones.
    qint32 Bits() const;

    QGroupBox* GroupBox1;
    QCheckBox* LeftDiagonal1;
    QCheckBox* LeftDiagonal2;
    QCheckBox* LeftDiagonal3;
    QCheckBox* RightDiagonal1;
    QCheckBox* RightDiagonal2;
    QCheckBox* RightDiagonal3;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
