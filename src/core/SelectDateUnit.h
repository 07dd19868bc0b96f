#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QShowEvent;
class QKeyEvent;
class QToolButton;

// The date-picker dialog behind every date field's button: a month calendar
// with year and month steps. QXFun::PickDate shows it; the search dialogs
// build it themselves and read the picked date from TitleLabel.
class TDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget* parent = nullptr);

    QDate Date() const;
    void SetDate(const QDate& date);

    QLabel* TitleLabel() const { return m_titleLabel; }
    QCalendarWidget* Calendar() const { return m_calendar; }
    QPushButton* button_ok() const { return m_buttonOk; }
    QPushButton* button_close() const { return m_buttonClose; }

    void FormShow();
    void CalendarChange();
    void CalendarDblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
    void button_okClick();
    void button_closeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_titleLabel;
    QToolButton* m_speedButton1;
    QToolButton* m_speedButton2;
    QToolButton* m_prevMonthBtn;
    QToolButton* m_nextMonthBtn;
    QCalendarWidget* m_calendar;
    QPushButton* m_buttonOk;
    QPushButton* m_buttonClose;
};

// The date the dialog opens on for a field's text: a trailing time of day is
// cut off; an empty text gives the default date; a text that is no date, or
// a default that is none, gives today (the run context's clock).
QDate PickDateStart(const QString& text, const QString& defaultDate);
