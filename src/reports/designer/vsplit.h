#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QSpinBox;

// "横向拆分单元格": into how many parts the selected cell splits side by
// side (2 to 50).
class TVSplitForm : public QDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QSpinBox* VSplitCount;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
