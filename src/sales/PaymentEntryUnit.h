#pragma once

#include <QObject>

#include <functional>

class QGridLayout;
class QWidget;
class TEmployeePicker;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXDataSource;
class TQXQuery;

// The boxes of a payment as every payment editor shows them: date, amount,
// method, account name, bill number, collector and note, in that tab
// order, with their pick lists and entry rules (a date by its button or by
// Enter after a wrong one, the method and account name from their lists
// by the button or by Enter in an empty box, the account name and the
// collector picked only, the collector from the employee picker). A pick
// writes into the current row of the query and moves the focus on.
class TPaymentEntry : public QObject {
    Q_OBJECT
public:
    // The boxes go into `grid` on `panel`, three pairs a row and the note
    // across, bound to `source`; handlers run guarded for `window`.
    TPaymentEntry(QWidget* window, QWidget* panel, QGridLayout* grid, TQXDataSource* source);

    TQXDBComboEdit* QXDBComboEdit1;  // PAY_MONEY_DATE
    TQXDBEdit* QXDBEdit1;            // PAY_MONEY_NUMBER
    TQXDBComboEdit* QXDBComboEdit2;  // PAY_MODEL
    TQXDBComboEdit* QXDBComboEdit3;  // PAY_MONEY_NAME
    TQXDBEdit* QXDBEdit2;            // PAY_MONEY_ID
    TQXDBComboEdit* QXDBComboEdit4;  // PAY_EMPLOYEE_NAME
    TQXDBEdit* QXDBEdit3;            // NOTE

    // What the boxes edit, whether a pick may write now, and the picker of
    // the collector (none: its button does nothing).
    std::function<TQXQuery*()> Query;
    std::function<bool()> Editing;
    std::function<TEmployeePicker*()> EmployeePicker;

    void DateButtonClick();
    void DateSelect(bool& keepFocus);
    void ModelButtonClick();
    void ModelSelect(bool& keepFocus);
    void NameButtonClick();
    void NameSelect(bool& keepFocus);
    void CollectorButtonClick();

private:
    bool CanWrite() const;
    bool PickDate();
    void PickVocabulary(const char* column, const char* caption, const char* table, QWidget* next);
};
