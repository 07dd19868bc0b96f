#pragma once

#include "SaleStatisticsUnit.h"

#include "staff/StaffServices.h"

#include "framework/forms/QXAnalyzeFormUnit.h"

#include <QScopeGuard>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TFindFormDialog;
class TPrevForm;
class TQXNDBGrid;
class TQXTreeView;
class TSaleSearchPickers;

// The window the sales statistics and the payment statistics both are: a
// tree on the left narrowing the rows (product types or client regions),
// three groupings each with its own query and grid (one shown at a time),
// the search, the sort asked per grouping, printing the shown grouping and
// the rows behind its current group. What differs lies in the unit's data
// per subject and in the subclass's drill-down list.
class TSaleStatisticsForm : public TQXAnalyzeForm {
    Q_OBJECT
public:
    TSaleStatisticsForm(SaleStatistics::TSubject subject, QWidget* owner = nullptr);
    ~TSaleStatisticsForm() override;

    SaleStatistics::TGroupedSums Sums;

    TQXTreeView* QXTreeView;
    QLabel* QX3DLabel1;
    std::array<TQXQuery*, SaleStatistics::kGroupings> Queries;           // Query is the first
    std::array<TQXNDBGrid*, SaleStatistics::kGroupings> Grids;           // DBGrid1..3
    std::array<QRadioButton*, SaleStatistics::kGroupings> RadioButtons;  // RadioButton3..5
    QPushButton* SpeedButton4;                                           // the drill-down
    TFindFormDialog* FindFormDialog;

    QString ConditionText;
    ClientCaptions::TFieldRows ClientFields;

    SaleStatistics::TGrouping Grouping() const;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void button_findClick() override;
    void button_printClick() override;
    void RadioButtonClick(SaleStatistics::TGrouping grouping);
    void SpeedButton4Click();
    void QXTreeViewChange(QTreeWidgetItem* node);

    TEmployeePicker* EmployeePicker();
    // Run just before the report preview shows, for tests.
    std::function<void(TPrevForm*)> OnPreview;

protected:
    // Loads and shows the read-only list of the rows behind a group.
    virtual void ShowRows(const QString& heading, const TSqlCondition& statement) = 0;
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName);
    // Makes the list once (with this window's employee picker), hands it
    // the heading and the statement, loads it, lets `inspect` see it and
    // shows it modally.
    template <typename TList>
    void ShowList(TList*& list, void (TList::*load)(), const QString& heading, const TSqlCondition& statement,
                  const std::function<void(TList*)>& inspect) {
        if (!list) {
            list = TForm::Create<TList>(this);
            list->EmployeePicker = EmployeePicker();
        }
        list->Heading = heading;
        list->Select = statement;
        (list->*load)();
        if (inspect) inspect(list);
        ShowListModally(list);
    }

private:
    void ShowListModally(TForm* list);
    bool CurrencyRight() const { return Rights.Currency != 0; }
    // A search dialog or a sort question closing over the window would have
    // it painted again with the contents the answer replaces at once: from
    // here until the guard ends the window is not painted, then once.
    QScopeGuard<std::function<void()>> PaintOnceAfter();
    // The sort question of the grouping; a closed question keeps its order.
    void AskOrder(SaleStatistics::TGrouping grouping);
    bool TakeSearch();
    void ShowCondition();
    void ShowGrid(SaleStatistics::TGrouping grouping);
    void RunSums();

    SaleStatistics::TSubject m_subject;
    TEmployeePicker* m_employeePicker = nullptr;
    std::unique_ptr<TSaleSearchPickers> m_pickers;
    QList<QObject*> m_hooks;
};
