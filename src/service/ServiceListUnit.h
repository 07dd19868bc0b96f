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

// The windows the builders serve. The list window: aliases, the client
// number and name shown. One client's records (editable or read-only): no
// alias, the client columns hidden after the number, the number counted;
// the template entries without the client, the export entries with it.
enum class TRecordsWindow { List, OneClient, ReadOnlyClient };

struct TColumns {
    TFieldsDataArray Descriptions{kDescriptionCount};
    // The list window: everything printable, master and detail. One
    // client's records: the template entries (status, configured columns,
    // audit; master and detail) and the export entries (the client columns
    // too; detail only, the read-only list's status both).
    QList<TPrintFields> PrintFields;
    QList<TPrintFields> ExportFields;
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
                      const QList<TClientCaption>& clients, bool dateDescending,
                      TRecordsWindow window = TRecordsWindow::List);

// The list statement's source: the kind's records (A) with their client
// (B), its region's name and the two calculated moments ("yyyy-mm-dd",
// a blank, the time).
// The columns come in the order of `leading` (the descriptions' names),
// then every other stored column of the record and the client's region.
// `momentGap` stands between a moment's date and time.
QString ListSource(const TRecordKindProfile& profile, const QStringList& leading = {},
                   const QString& momentGap = QStringLiteral(" "));
// Keeps the calculated moments of the row being added or edited in step
// with its dates and times, written as `momentGap` in ListSource writes
// them, so a saved row shows what the statement would read.
void FollowMoments(db::DataSet& records, const TRecordKindProfile& profile,
                   const QString& momentGap = QStringLiteral(" "));
// The names of the descriptions, in their order.
QStringList DescribedColumns(const TFieldsDataArray& descriptions);

// The region filter of a tree node: none for the top node "G001", else the
// region and the regions below it on B.CLIENT_REGION_ID, bound.
TSqlCondition RegionFilter(const QString& regionId);

// The condition no row meets, kept after the first search was cancelled.
TSqlCondition NoRows(const TRecordKindProfile& profile);

// ---- one client's records ----------------------------------------------------------

// The records of the client with CLIENT_RECORD_ID `clientRecordId` (bound),
// date and time `momentGap` apart, in `order`.
TSqlCondition ClientRecordsStatement(const TRecordKindProfile& profile, const QStringList& leading,
                                     const QString& clientRecordId, const QString& order, const QString& momentGap);

// The sort clause of one client's records: asked (ChooseSortOrder, caption
// "排序方式选择", behind `alias` when given) only with more than one key;
// `fallback` when not asked or nothing was chosen.
QString ClientRecordsOrder(const TColumns& columns, const QString& alias, const QString& fallback);

// The size of the caller's print array.
inline constexpr int kCallerPrintCount = 76;
// The caller's print array with `entries` written from entry `first` on
// (the kind's CallerPrintFirst; at most 38 of them): the caller's entries
// before it kept (blank ones where it has fewer), the entries after them
// blank, 76 in all.
QList<TPrintFields> CallerPrintArray(const QList<TPrintFields>& caller, const QList<TPrintFields>& entries,
                                     int first);

// ---- the statistics ---------------------------------------------------------------------

struct TStatistics {
    TFieldsDataArray Descriptions{kDescriptionCount};
    // "SUM(" + column + ") AS " + column of each number column, joined by ",".
    QString SumList;
    QStringList Summed;
    QList<TPrintFields> PrintFields;
};
// The statistics over a kind: per client its number, name, key, the count
// of its records (title + "数量") and the sum of every configured number
// column; the descriptions also carry the record columns the search dialog
// offers. Only columns of the kind's catalogue are taken, and only its
// number columns summed.
TStatistics BuildStatistics(const TRecordKindProfile& profile, const QList<TFieldRow>& rows,
                            const QList<TClientCaption>& clients);
// The select over records A and clients B up to the conditions.
QString StatisticsSource(const TRecordKindProfile& profile, const QString& sumList);
// What follows the conditions, before the order.
QString StatisticsGrouping();
// The two orders the statistics offer: 1 by client number, 2 by count
// (fewest first); empty for anything else.
QString StatisticsOrder(const TRecordKindProfile& profile, int choice);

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
