#pragma once

#include "framework/forms/FormUnit.h"

class QLabel;
class QPushButton;
class TQXEdit;

// The margin dialog of the report preview: the top and left margins are
// typed, the bottom and right ones follow from the two totals. The margins
// are millimetres.
class TSetPrintForm : public TForm {
    Q_OBJECT
public:
    explicit TSetPrintForm(QWidget* owner = nullptr);

    // In: the margins shown; out after OK: the entered whole numbers.
    double TopMargin = 0;
    double BottomMargin = 0;
    double LeftMargin = 0;
    double RightMargin = 0;
    int VerticalTotal = 20;
    int HorizontalTotal = 20;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TQXEdit* Edit_Top;
    TQXEdit* Edit_Bottom;
    TQXEdit* Edit_Left;
    TQXEdit* Edit_Right;
    QPushButton* Button_ok;
    QPushButton* Button_close;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Edit_TopChange();
    void Edit_LeftChange();
    void Button_okClick();
    void Button_closeClick();
};
