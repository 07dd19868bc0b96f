#pragma once

#include "framework/forms/FormUnit.h"

class QFrame;
class QPushButton;
class QRadioButton;

// A modal choice between two options. The caller sets the caption and the
// captions of RadioButton1 and RadioButton2, shows it and, after OK, reads
// which of them is checked. "确定" also answers Esc, so Esc confirms the
// option checked (the first, unless the user chose).
class TSelectReportForm : public TForm {
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget* owner = nullptr);

    QFrame* Panel1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;  // never shown
    QPushButton* Button_ok;

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Button_okClick();
};
