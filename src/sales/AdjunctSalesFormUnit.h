#pragma once

#include "AdjunctSalesUnit.h"
#include "SaleFormParts.h"

#include "framework/forms/QXAnalyzeFormUnit.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
struct TPrintTableRequest;
namespace db {
class DataSet;
}

// What the accessory sales statistics and the accessory sales query are
// alike: the accessory-type tree on the left, the search banner, the search
// dialog with its pickers, the client captions, the quiet flag, the state
// of the unit and the help context. Each window builds its own list.
class TAdjunctSalesForm : public TQXAnalyzeForm {
    Q_OBJECT
public:
    TAdjunctSalesForm(const QString& formName, const QString& caption, const QString& program,
                      QWidget* owner = nullptr);
    ~TAdjunctSalesForm() override;

    AdjunctSales::TSalesState State;
    // Runs the statements of the type sums; tests put a failing one in.
    AdjunctSales::TStatementRunner Runner;

    TQXTreeView* QXTreeView;
    QLabel* QX3DLabel1;
    TFindFormDialog* FindFormDialog;
    // Over the client field table, for the client view.
    db::DataSet* QyClientField;
    ClientCaptions::TFieldRows ClientFields;

    void FormCreate() override;
    void FormActivate() override;
    void QXTreeViewChange(QTreeWidgetItem* node);

    TEmployeePicker* EmployeePicker();

protected:
    // Adds the tree and, right of it, the banner over the grids, the strip
    // with the buttons and the radio buttons (AddStatisticsBody).
    TStatisticsBody BuildBody(const QList<QPair<QString, QString>>& buttons,
                              const QList<QPair<QString, TQXDataSource*>>& grids,
                              const QList<QPair<QString, QString>>& radios = {});
    // The first show: the tree's root selected quietly, then the search;
    // false when it was cancelled (the banner then says so).
    bool FirstSearch();
    // A later search; false when cancelled (nothing changed).
    bool Search();
    void ShowBanner();
    void ShowBanner(const QString& text);
    // Builds the lists of the selected node (tree selection).
    virtual void NodeChanged() = 0;
    // The order question over `options`, preset the first; 0 when cancelled.
    int AskOrder(const QStringList& options);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName);

private:
    bool TakeSearch();

    TEmployeePicker* m_employeePicker = nullptr;
    std::unique_ptr<TSaleSearchPickers> m_pickers;
    TForm* m_adjunctPicker = nullptr;
};

// The three record buttons under a list of accessory lines: what each opens
// for the current line and with what.
struct TLineRecordCall {
    QWidget* Owner = nullptr;
    TQXQuery* Lines = nullptr;
    TQXRights Rights;  // handed to the sale view
    TEmployeePicker* EmployeePicker = nullptr;
    bool DocumentsMayChange = false;
    db::DataSet* ClientFields = nullptr;
};
// Runs the button on the call's current line; an empty list prompts.
void RunLineRecordButton(AdjunctSales::TRecordButton button, QPushButton* caller, const TLineRecordCall& call);

// The template chooser's request over a list of accessory sums or lines:
// the key, the new-template caption, the columns (dataset "M", detail part),
// no set-data line, the worksheet export with the serial column, its title
// and the totals row.
TPrintTableRequest AdjunctPrintRequest(const QString& key, const QString& caption, db::DataSet* list,
                                       const QList<AdjunctSales::TPrintColumn>& columns, const QString& exportTitle,
                                       const QStringList& totals);
// The grid's footer total of the field as the totals row takes it, summed
// first when the grid has not summed what it shows yet.
QString FooterSum(TQXNDBGrid* grid, const QString& field);
// Shows the chooser with the list's controls held still.
void ShowAdjunctPrint(QWidget* caller, TQXQuery* list, const TPrintTableRequest& request);
