#pragma once

#include "ClientFieldsUnit.h"

#include "core/QXFunRecords.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The client list's rules as data: the configured client columns turned
// into the column descriptions, the two print lists, the sort choices and
// the captions; the region filter and the list statement; what the print
// button hands the template chooser. The window only runs them.
namespace ClientList {

inline constexpr const char* kTable = "QX_CLIENT_TABLE";
inline constexpr int kDescriptionCount = 38;
inline constexpr int kServiceFieldCount = 76;
// The order when the sort question was closed without a choice.
inline constexpr const char* kDefaultOrder = " ORDER BY CLIENT_ID ";
// The looked-up column: the region's name, not stored with the client.
inline constexpr const char* kRegionName = "CLIENT_REGION_NAME";

// The columns whose caption the other windows read (run context).
bool IsCaptionColumn(const QString& column);

// Everything the configuration gives the list.
struct TColumns {
    TFieldsDataArray Descriptions{kDescriptionCount};
    // The list print fields (master and detail) and the client fields the
    // service-record windows offer (master only), in order.
    QList<TPrintFields> PrintFields;
    QList<TPrintFields> ServiceFields;
    QStringList SortCaptions;
    QStringList SortTerms;
    // (column, caption) of the configured caption columns.
    QList<QPair<QString, QString>> Captions;
    // The configuration rows taken, in slot order.
    QList<ClientFields::TFieldRow> Taken;
    // The list's columns: the configured ones in slot order, then the
    // others of the table in its order.
    QStringList SelectColumns;
};

// Builds the columns from the configuration rows (taken in FIELD_ORDER
// order). A row whose FIELD_NAME is no column of the client table (nor the
// region's name), or names a column an earlier row took, is passed over.
// A column whose name holds "_DATE" sorts newest first when
// `dateDescending`.
TColumns BuildColumns(const QList<ClientFields::TFieldRow>& rows, const QStringList& tableColumns, bool dateDescending);

// The region filter of a node: none for the top node, "CLIENT_REGION_ID =
// ?" for a region without regions below it, "(CLIENT_REGION_ID = ? OR
// CLIENT_REGION_ID IN (...))" for one with them.
TSqlCondition RegionFilter(const QString& nodeId);

// The list's source: the columns (checked names) of every client with its
// region's name, under the table's own name so that search conditions
// name columns plainly.
QString ListSource(const QStringList& selectColumns);

// What the print button hands the template chooser.
struct TPrintRequest {
    QString Caption = QStringLiteral("设置客户资料报表(单表报表模版)");
    QString PrintIndex = QStringLiteral("ClientFormMaster");
    QList<TPrintFields> PrintFieldsM;
    QStringList SetData{QStringLiteral("M,ClientForm.Query")};
    QString ExportName = QStringLiteral("客户资料");
    bool ExportSerial = true;
    TExcelFieldArray ExcelColumns;
};
TPrintRequest PrintRequest(const QList<TPrintFields>& printFields);

}  // namespace ClientList
