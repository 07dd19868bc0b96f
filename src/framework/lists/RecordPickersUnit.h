#pragma once

#include "core/QXFunRecords.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QLineEdit;
class TQXQuery;

// The pickers and checks the record edit windows share: date pickers on a
// date button edit, the shared pick-list editor on a text column, the
// blank-number and blank-name refusal, and the check list's focus control.
namespace RecordPickers {

// True while the query is adding or editing a row.
bool Editing(const TQXQuery* query);

// The date button: while editing, the picker preset from the control's text
// (today when empty); a chosen date goes into the row's column.
void PickDateByButton(TQXQuery* query, QLineEdit* edit, const QString& column, const QString& today);
// Enter in the date control: the picker only while editing and only on a
// blank control; cancelled keeps the focus there.
void PickDateBySelect(TQXQuery* query, QLineEdit* edit, const QString& column, const QString& today,
                      bool& keepFocus);

// The pick-list editor over `table` for a text column; false while
// browsing and after a choice (written into the row), true when it was
// closed without one.
bool PickListValue(TQXQuery* query, const QString& column, const QString& caption, const QString& table);

// Refuses a control whose text is blank: "必须输入" and its caption, the
// control focused; true when one was refused. What the user sees counts,
// not the row.
bool RefuseBlank(std::initializer_list<std::pair<QLineEdit*, QString>> required);

// Withdraws the control from the list's first check when it is still
// registered there: the opener's query keeps the list after the window has
// gone.
void WithdrawFocusControl(TCheckDataArray& checks, const QWidget* control);

}  // namespace RecordPickers
