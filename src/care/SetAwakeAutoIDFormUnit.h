#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "事务提醒设置窗口": the user's switch "启动事务提醒", which decides whether
// the program offers the reminders at its next start. "确定" (Esc too)
// stores it and closes.
class TSetAwakeAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAwakeAutoIDForm(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;
    QPushButton* Button1;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};
