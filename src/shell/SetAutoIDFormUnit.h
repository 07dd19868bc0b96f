#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The numbering and switches window: automatic numbering of five record
// kinds, automatic backup and the date order of the lists, read from and
// written to SYS_ID_TABLE. "确定" is also the cancel button, so Esc stores
// the switches too.
class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox10;
    QPushButton* Button_ok;

    void FormShow();
    void Button_okClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
