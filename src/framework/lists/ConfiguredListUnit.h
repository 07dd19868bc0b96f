#pragma once

#include "core/QXFunRecords.h"
#include "core/QXThreadUnit.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TQXQuery;

// What the lists over a configured field table (clients, employees) share:
// the type letter of a configured type, the sort term of a column, the list
// statement, the export columns of the print list, opening the list with
// its grid held still, and the small window chores around it.
namespace ConfiguredList {

// "C" by default and for "String", "N" for "Integer" and "Float", "D" for
// "Date".
QString FieldTypeLetter(const QString& type);

// The ORDER BY term of a sort choice: newest first (" DESC") when the
// column's name holds "_DATE" and dates are listed descending.
QString SortTerm(const QString& column, bool dateDescending);

// source + " WHERE " + the search and the filter joined by " AND " (either
// alone, or no WHERE at all) + the order.
TSqlCondition ListStatement(const QString& source, const TSqlCondition& search, const TSqlCondition& filter,
                            const QString& orderText);

// The export columns of a print list: each field under its caption.
template <class PrintField>
TExcelFieldArray ExcelColumns(const QList<PrintField>& printFields) {
    TExcelFieldArray columns(static_cast<int>(printFields.size()));
    for (int i = 0; i < printFields.size(); ++i) {
        columns[i].FieldName = printFields[i].FieldName;
        columns[i].Title = printFields[i].DisplayName;
    }
    return columns;
}

// The sort text a list keeps: asked once the captions offer a choice
// (ChooseSortOrder, "排序方式选择"), `fallback` when still empty after.
// The chosen term stands behind `alias` when one is given.
void ChooseOrder(QString& sortText, const QStringList& captions, const QStringList& terms, const QString& fallback,
                 const QString& alias = QString());

// Puts the statement into the query and opens it, its grid's controls held
// still meanwhile; a failure is reported by the query and goes on to the
// caller.
void OpenList(TQXQuery* query, const TSqlCondition& statement);

// The condition label of a list: its text, centred, `width` wide.
void ShowConditionLabel(QLabel* label, const QString& text, int width);

// Keeps `inner` centred in its parent strip.
void CentreInStrip(QWidget* strip, QWidget* inner);

// What the right column of a list window is made of: the condition label
// over the grid and a strip of buttons below it, kept centred.
struct TRightColumnParts {
    QString LabelName;  // "Label_Condition", "QX3DLabel1"
    QString LabelText;
    QString StripName;    // "Panel6", "Panel_Bottom"
    QString ButtonsName;  // the buttons' frame inside the strip, if named
    int StripHeight = 22;
    int ButtonTop = 0;  // within the strip
    int ButtonHeight = 22;
    int ButtonWidth = 137;
    int ButtonGap = 0;
    // An odd pixel left over goes to the right, as a box layout centres;
    // otherwise the half is rounded.
    bool OddPixelRight = false;
    QList<QPair<QString, QString>> Buttons;  // object name, caption
};
struct TRightColumn {
    QFrame* Panel = nullptr;  // "Panel_Right"
    QLabel* Label = nullptr;
    QFrame* Strip = nullptr;
    QFrame* ButtonFrame = nullptr;
    QList<QPushButton*> Buttons;
};
// Builds the column into `body` with the stretch; `grid` makes the widget
// between label and strip on the column it is handed. The strip centres
// its buttons whenever it is resized.
TRightColumn AddRightColumn(QWidget* parent, QBoxLayout* body, const TRightColumnParts& parts,
                            const std::function<QWidget*(QWidget* column)>& grid);

// The opening of a list's batch: the backup question (No ends it), the
// right (without it `refusal`), then the choice of "批量移动" (1), "批量删除"
// (2) or "批量导入" (3); 0 for none.
int ChooseBatch(bool right, const QString& refusal);

// A batch loop over the listed rows: its progress window (the tall one,
// with the stop button) and the grid's controls disabled from the first
// row on. Every ending, an error's included, cancels a pending edit,
// enables the controls again and closes the window.
class TBatchRun {
public:
    TBatchRun(TQXQuery* rows, const QString& caption, TOptionKind kind, int count);
    ~TBatchRun();
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;
    // The bar at row `i` (from 1); true when the stop button was pressed,
    // before that row is touched.
    bool StopAt(int i);

private:
    TQXQuery* m_rows;
    TQXThread m_progress;
};

// Runs `loop` under a batch run; what it and the query show (a save's
// error prompt, say) waits until the stay-on-top progress window has
// closed. True when the loop went through to its end.
bool RunBatch(TQXQuery* rows, const QString& caption, TOptionKind kind, int count,
              const std::function<bool(TBatchRun&)>& loop);

}  // namespace ConfiguredList

// Hands a widget's events to a function before the widget has them; it
// belongs to the widget.
class TEventHook : public QObject {
public:
    TEventHook(QObject* watched, std::function<void(QEvent*)> handler);

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    std::function<void(QEvent*)> m_handler;
};
