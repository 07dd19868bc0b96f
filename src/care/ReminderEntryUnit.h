#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class TEmployeeChooser;
class QPainter;
class TQXDBComboEdit;
class TQXNDBGrid;
struct TQXRights;
namespace db {
class DataSet;
}
class TQXDBEdit;
class TQXDataSource;
class TQXQuery;
class TSetStatusForm;

// The five entry boxes of a reminder, as the reminder editor and the
// reminders of one client both lay them out: the date (typed or picked),
// the content and the outcome (from their pick lists only), the employee
// (typed or picked) and the note, in that tab order. The boxes act only
// while the reminder is added or edited; what a picker gives is written
// into the row and the focus moves on to the next box.
class TReminderEntryPanel : public QFrame {
    Q_OBJECT
public:
    // `outcomeTable` is the outcome pick list of the window.
    TReminderEntryPanel(QWidget* parent, const QString& outcomeTable);

    // The row the boxes write; the boxes are bound to `source`.
    void Bind(TQXQuery* query, TQXDataSource* source);
    void SetEmployeePicker(TEmployeeChooser* picker) { m_employeePicker = picker; }

    TQXDBComboEdit* QXDBComboEdit14;  // AWAKE_DATE
    TQXDBComboEdit* QXDBComboEdit15;  // AWAKE_NAME
    TQXDBComboEdit* QXDBComboEdit11;  // AWAKE_EMPLOYEE_NAME
    TQXDBComboEdit* QXDBComboEdit1;   // AWAKE_RESULT
    TQXDBEdit* QXDBEdit18;            // NOTE

    // The handlers of the boxes' buttons and of Enter in them (keepFocus:
    // the focus stays or was placed here).
    void DateButtonClick();
    void DateSelect(bool& keepFocus);
    void NameButtonClick();
    void NameSelect(bool& keepFocus);
    void EmployeeButtonClick();
    void ResultButtonClick();
    void ResultSelect(bool& keepFocus);

private:
    bool Editing() const;
    // The pick list of a column; true when a phrase was written.
    bool PickPhrase(const QString& column, const QString& caption, const QString& table);
    // The date picker; true when a date was written.
    bool PickDate();

    QString m_outcomeTable;
    QPointer<TQXQuery> m_query;
    TEmployeeChooser* m_employeePicker = nullptr;
};

// The status dialog of the reminder windows ("状态选择窗口") with "有效提醒"
// and "作废提醒", none preselected; the chosen status on OK, empty
// otherwise. `beforeShow` runs just before it shows (for tests).
QString ChooseReminderStatus(QWidget* owner, const std::function<void(TSetStatusForm*)>& beforeShow = {});

// The own-record rule on the current reminder of `reminders`, with its
// refusal `refusal` shown; true when the change may go on.
bool MayChangeReminder(const TQXRights& rights, const db::DataSet* reminders, const char* refusal);

// The row colour of the reminder a grid over `reminders` is painting.
void PaintReminderRow(const TQXNDBGrid* grid, const db::DataSet* reminders, QPainter* canvas, int state);

// The status command of the reminder windows: nothing on an empty list; the
// own-record rule; the status dialog; a status other than the reminder's
// is verified (VERIFY_NAME and VERIFY_DATE with it), the same one writes
// nothing.
void ChangeReminderStatus(QWidget* owner, const TQXRights& rights, TQXQuery* reminders,
                          const std::function<void(TSetStatusForm*)>& beforeShow = {});

// A label of a window's top bar that names the client, added to `row`.
QLabel* AddTopLabel(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& text = QString(),
                    int width = 0);

// The top bar of a pop-up editor of the care windows ("Panel_Top"), added
// to `column`: "客户编号:" and "客户名称:" with the labels that show them.
struct TClientBar {
    QLabel* ClientId;
    QLabel* ClientName;
};
TClientBar AddClientBar(QWidget* parent, QVBoxLayout* column);
