#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "请输入表格的行列的数目": the size of a new table. Both fields take digits
// only; OK refuses an empty field or no columns, so the designer always
// gets two numbers it can build a table of.
class TfrmNewTable : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget* owner = nullptr);

    // The numbers entered; valid after OK.
    int Rows() const;
    int Columns() const;

    void OKBtnClick();

    QLabel* Label1;
    QLineEdit* Edit1;  // rows
    QLabel* Label2;
    QLineEdit* Edit2;  // columns
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
