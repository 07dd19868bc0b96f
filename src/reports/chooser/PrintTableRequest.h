#pragma once

#include "core/QXFunRecords.h"
#include "core/RunContext.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
namespace db { class DataSet; }

// What a print button hands the template chooser ("打印报表选择窗口"): the
// window's template key and print fields, the set-data lines and the
// datasets they name, where its templates live, and what its worksheet
// export takes. A window fills one and calls ShowPrintTableChooser after its
// print-right check.
struct TPrintTableRequest {
    // The calling window's key (PRINT_INDEX of SYS_PRINT_NAME_TABLE).
    QString PrintIndex;
    TPrintFieldsArray PrintFieldsM;
    TPrintFieldsArray PrintFieldsMD;
    // 1: new templates get type "M"; 2: "MD".
    int NewTemplateType = 1;
    // Kept, not shown.
    QString NewTemplateCaption;
    // Arguments of the set-data lines, "M,ClientForm.Query" and
    // "D,SelectClientDemandForm.Query2"; empty: no line.
    QString MasterDataSet;
    QString DetailDataSet;
    // Folder mode wins when both are given.
    QString TemplateFolder = RunContext.DatabaseFolder;
    QString TemplateTable;
    // The run-time's default dataset, back on its record after printing.
    QPointer<db::DataSet> MasterQuery;
    // The datasets the set-data arguments name, by the name after the
    // comma ("ClientForm.Query").
    QList<QPair<QString, QPointer<db::DataSet>>> DataSets;

    // ---- the worksheet export ("导到Excel") -----------------------------------
    bool ExcelEnabled = false;
    QPointer<db::DataSet> ExcelDataSet;
    QString ExcelReportName;
    TExcelFieldArray ExcelColumns;
    TExcelFieldArray ExcelHeader;
    TExcelFieldArray ExcelFooter;
    bool ExcelSerial = true;

    // The dataset of that name in DataSets (any case); nullptr without one.
    db::DataSet* DataSetNamed(const QString& name) const;
};

// A window's print list as the request carries it.
TPrintFieldsArray PrintFieldsArray(const QList<TPrintFields>& fields);

// The request of a one-table list: new templates of type "M" over `query`,
// which the set-data line `masterDataSet` ("M,ClientForm.Query") names by the
// part after the comma, and the worksheet export of the same query.
TPrintTableRequest ListPrintRequest(const QString& printIndex, const QString& masterDataSet, db::DataSet* query);

// Shows the chooser modally over the calling window with the request.
void ShowPrintTableChooser(QWidget* caller, const TPrintTableRequest& request);

// Tests put a recorder in place of the chooser; an empty one puts the
// chooser back. Answers the one replaced.
using TPrintTableChooser = std::function<void(QWidget* caller, const TPrintTableRequest& request)>;
TPrintTableChooser SetPrintTableChooser(TPrintTableChooser chooser);
