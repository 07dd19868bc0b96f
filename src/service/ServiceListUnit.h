#pragma once

#include "RecordKindProfileUnit.h"

#include "core/QXFunRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

// The record lists of a kind as data, without widgets: the field-table
// rows turned into the column descriptions (grid, query and search share
// them), the print entries, the sort choices, the list statement's source
// and its region filter. The list window runs them; the per-client and
// statistics windows are made of the same pieces.
namespace ServiceList {

inline constexpr int kDescriptionCount = 38;

// One row of the kind's field table, as read.
struct TFieldRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString OrderType;  // "是": offered as a sort key
    int DisplayWidth = 0;
    double Order = 0;  // FIELD_ORDER through the money parser
};
// The rows of an open field-table dataset, in its order.
QList<TFieldRow> ReadFieldRows(db::DataSet* fields);

// The client columns the records show, with their captions.
struct TClientCaption {
    QString Column;
    QString Caption;
};
// CLIENT_ID, CLIENT_NAME, CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD
// captioned by the client field table's rows (`rows`: FIELD_NAME, display
// name); the fixed captions when it holds none, an empty caption for a
// column a non-empty table lacks.
QList<TClientCaption> ClientCaptions(const QList<QPair<QString, QString>>& rows);
QList<TClientCaption> ClientCaptions(db::DataSet* clientFields);

struct TColumns {
    TFieldsDataArray Descriptions{kDescriptionCount};
    QList<TPrintFields> PrintFields;
    QStringList SortCaptions;
    QStringList SortTerms;  // column names behind the alias, " DESC" for dates when dates list descending
    // The field-table rows taken, in slot order (catalogue columns, each
    // once).
    QList<TFieldRow> Taken;
};

// The date column a calculated moment sorts and searches by; any other
// column is its own.
QString SortColumn(const TRecordKindProfile& profile, const QString& column);

// Builds the columns from the field-table rows (any order: taken by
// slot). A row naming no column of the kind's catalogue, or one an
// earlier row took, is passed over, so no stored name reaches the SQL.
TColumns BuildColumns(const TRecordKindProfile& profile, const QList<TFieldRow>& rows,
                      const QList<TClientCaption>& clients, bool dateDescending);

// The list statement's source: the kind's records (A) with their client
// (B), its region's name and the two calculated moments ("yyyy-mm-dd",
// a blank, the time).
// The columns come in the order of `leading` (the descriptions' names),
// then every other stored column of the record and the client's region.
QString ListSource(const TRecordKindProfile& profile, const QStringList& leading = {});
// The names of the descriptions, in their order.
QStringList DescribedColumns(const TFieldsDataArray& descriptions);

// The region filter of a tree node: none for the top node "G001", else the
// region and the regions below it on B.CLIENT_REGION_ID, bound.
TSqlCondition RegionFilter(const QString& regionId);

// The condition no row meets, kept after the first search was cancelled.
TSqlCondition NoRows(const TRecordKindProfile& profile);

// The template chooser's request of a list window (key, single table,
// the print entries, export title + "报表").
struct TPrintRequest {
    QString PrintIndex;
    QString NewTemplateCaption;
    QList<TPrintFields> PrintFields;
    QString ExportName;
};
TPrintRequest PrintRequest(const TRecordKindProfile& profile, const QList<TPrintFields>& printFields);

}  // namespace ServiceList
