#pragma once

#include <QString>
#include <QStringList>

// One-call choices among two to six options in a small radio window. Each
// returns the 1-based number of the chosen option, or 0 when the window
// closed without OK. A preset is a 1-based option number; 0 checks nothing
// and the window then checks the first option itself.

int ChooseOneOf2(int preset, const QString& option1, const QString& option2, const QString& caption);
int ChooseOneOf3(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& caption);
// The preset is taken but not applied: the first option is checked.
int ChooseOneOf4(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& caption);
int ChooseOneOf5(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& option5, const QString& caption);
int ChooseOneOf6(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                 const QString& option5, const QString& option6, const QString& caption);

// The same with a "关闭" button; the first option is checked.
int ChooseQueryOf2(const QString& option1, const QString& option2, const QString& caption);
int ChooseQueryOf3(const QString& option1, const QString& option2, const QString& option3, const QString& caption);
int ChooseQueryOf4(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                   const QString& caption);

// Asks by which column a list is sorted: options "按" + caption + "排序"
// for at most the first 12 captions. Returns " ORDER BY " with the chosen
// term (behind "alias." when an alias is given), or empty text when the
// window closed without a choice. An offered term that is not a list of
// plain column names (each with an optional " DESC"), or an alias that is no name, is
// refused before the window shows: an error box names it and EAbort is
// thrown.
QString ChooseSortOrder(const QStringList& captions, const QStringList& terms, const QString& alias,
                        const QString& caption);

// The sort choices of a configurable list: the captions and column names
// of the field-table rows offered for sorting, in table order; a date
// column sorts newest first when dates are listed descending.
void SortChoicesFromFieldTable(const QString& fieldTable, QStringList& captions, QStringList& terms);
