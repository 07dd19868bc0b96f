#pragma once

#include "core/QXFunRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The employee register's rules as data: the configured columns of
// SYS_EMPLOYEE_FIELD_TABLE turned into the column descriptions, the print
// list, the sort choices and the column order of the list, the seed of the
// configuration, and the list statement. The window only runs them.
namespace EmployeeFields {

inline constexpr const char* kTable = "QX_EMPLOYEE_TABLE";
inline constexpr const char* kFieldTable = "SYS_EMPLOYEE_FIELD_TABLE";
inline constexpr int kDescriptionCount = 38;
inline constexpr int kTextFieldCount = 12;

// One row of the field configuration, as read.
struct TFieldRow {
    QString FieldName;
    QString DisplayName;
    QString Type;          // "String", "Integer", "Float" or "Date"
    QString DisplayWidth;  // as stored: read through the money parser
    QString FindType;      // "T", "DT" or "D"
    QString OrderType;     // "是": a sort choice
    int Width = 0;
    int Order = 0;
};

// The 13 rows written into an empty configuration, in their order.
QList<TFieldRow> SeedRows();

// "C" by default and for "String", "N" for "Integer" and "Float", "D" for
// "Date".
QString FieldTypeLetter(const QString& type);

// One field the register offers to report templates.
struct TPrintField {
    QString FieldName;
    QString DisplayName;
    QString DataSetName = QStringLiteral("M");
    bool Master = true;
    bool Detail = true;
};

// Everything the configuration gives the register.
struct TColumns {
    TFieldsDataArray Descriptions{kDescriptionCount};
    QList<TPrintField> PrintFields;  // the entries in use, in order
    QStringList SortCaptions;
    QStringList SortTerms;
    // (column, caption) of the configured EMPLOYEE_ID, EMPLOYEE_NAME and
    // text columns, for the captions the other windows read.
    QList<QPair<QString, QString>> Captions;
    // The list's columns: the configured ones in slot order, then the
    // others in the order of the table.
    QStringList SelectColumns;
    // The configuration rows taken, in slot order.
    QList<TFieldRow> Taken;
};

// The query's own columns in table order: the table's with the department
// name behind EMPLOYEE_NAME.
QStringList QueryColumns(const QStringList& tableColumns);

// Builds the columns from the configuration rows (any order: they are
// taken by slot). A row whose FIELD_NAME is no column of the table, or
// names a column that an earlier row took, is passed over. Dates sort newest
// first when `dateDescending`, for every column whose name holds "_DATE".
TColumns BuildColumns(const QList<TFieldRow>& rows, const QStringList& tableColumns, bool dateDescending);

// The department filter of a node: none for the company's own node,
// "COMPANY_ID = ?" for a department without departments below it, and
// "(COMPANY_ID = ? OR COMPANY_ID IN (...))" for one with them. `ownOnly`
// keeps to the node's own employees (the company's too).
TSqlCondition DepartmentFilter(const QString& nodeId, bool ownOnly = false);

// The list statement's source: the employees with their department's name.
QString ListSource(const QStringList& selectColumns);

// source + " WHERE " + the search and the filter joined by " AND " (either
// alone, or no WHERE at all) + the order.
TSqlCondition ListStatement(const QString& source, const TSqlCondition& search, const TSqlCondition& filter,
                            const QString& orderText);

// The order when the sort question was closed without a choice.
inline constexpr const char* kDefaultOrder = " ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME";

// What the print button hands the template chooser.
struct TPrintRequest {
    QString PrintIndex = QStringLiteral("EmployeeFormMaster");
    QString NewTemplateCaption = QStringLiteral("设置员工资料报表(报表模版)");
    // The template that comes with the installation for this key.
    QString InstalledTemplate = QStringLiteral("200900000013");
    QList<TPrintField> PrintFieldsM;
    QStringList SetData{QStringLiteral("M,EmployeeForm.Query")};
    QString ExportName = QStringLiteral("员工资料");
    bool ExportSerial = true;
    TExcelFieldArray ExcelColumns;
};
TPrintRequest PrintRequest(const QList<TPrintField>& printFields);

}  // namespace EmployeeFields
