#pragma once

#include <QDialog>

class QPushButton;
class TQXEdit;

// "删除年份输入窗口": asks for the four-digit year of the reminders the
// old-data deletion removes. Only a year of four digits closes it with OK.
class TYearForm : public QDialog {
    Q_OBJECT
public:
    explicit TYearForm(QWidget* parent = nullptr);

    TQXEdit* YearEdit;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The year typed; valid after OK.
    int Year() const;

    void FormCreate();
    void Button_okClick();
};
