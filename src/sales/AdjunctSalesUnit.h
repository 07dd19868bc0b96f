#pragma once

#include "SaleSearchFields.h"

#include "clients/ClientCaptionsUnit.h"
#include "core/QXFunRecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace db {
class DataSet;
}

// What the accessory sales statistics, the accessory sales query and the
// drill-down list behind a sum share, without a window: the subtree filter
// of an accessory-type node, every statement (type sums, name sums, the
// lines, the lines behind a type row or a name row) with its values bound,
// the type sums over a statement runner, the search fields and the banner,
// the quiet flag and the node each list was built for, the sixteen line
// columns and the three record buttons with the right each is handed.
namespace AdjunctSales {

inline constexpr const char* kTopNode = "G001";
// Not a node identifier: a list marked built for it is built again.
inline constexpr const char* kForceRebuild = "GADJUNCT_TYPE_ID";

// ---- statements -------------------------------------------------------------------------

// The node and every type below it on A.ADJUNCT_TYPE_ID, a blank on either
// side; none for the top node (or no node).
TSqlCondition SubtreeFilter(const QString& node);
// The filter and the search joined by " AND ", either alone.
TSqlCondition Restriction(const TSqlCondition& filter, const TSqlCondition& search);

// The sums per type of the lines meeting `typeCondition` and the search,
// grouped by type, by type identifier: ADJUNCT_TYPE_ID, ADJUNCT_NUMBER,
// ADJUNCT_SELL_MONEY (summed exactly, as the grid footers sum).
TSqlCondition TypeSumStatement(const TSqlCondition& typeCondition, const TSqlCondition& search);
// The children of a node by ORDER_ID: ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME,
// ORDER_ID.
TSqlCondition ChildrenStatement(const QString& node);
// Every type's name.
TSqlCondition TypeNamesStatement();
// The sums per name inside the filter and the search, in `order` (none:
// the database's).
TSqlCondition NameSumStatement(const TSqlCondition& filter, const TSqlCondition& search, const QString& order);
// The lines with their sale's date, product and client inside the filter
// and the search, in `order`.
TSqlCondition LinesStatement(const TSqlCondition& filter, const TSqlCondition& search, const QString& order);
// The query window's list after a cancelled first search: no line.
TSqlCondition NoLinesStatement();
// The lines behind a type row (that type, the search) and a name row (the
// subtree, that name, the search), by sale date and sale.
TSqlCondition TypeRowLines(const QString& typeId, const TSqlCondition& search);
TSqlCondition NameRowLines(const TSqlCondition& filter, const QString& name, const TSqlCondition& search);
// "配件类别:" + the type's name, "配件名称:" + the name.
QString TypeRowHeading(const QString& typeName);
QString NameRowHeading(const QString& name);

// ---- orders -----------------------------------------------------------------------------

// The options of the name order and of the lines' order ("排序选择窗口").
QStringList NameOrderCaptions();
QStringList LinesOrderCaptions();
// The ORDER BY of a chosen option (1-based); empty when the question was
// cancelled (0 or out of range).
QString NameOrder(int chosen);
QString LinesOrder(int chosen);

// ---- type sums --------------------------------------------------------------------------

// One row of the type list: the columns of QX_SELL_ADJUNCT_SUM_TABLE and
// the type's name (empty for a type no longer in the tree).
struct TTypeSum {
    QString TypeId;
    QString TypeName;
    QVariant Number;
    QVariant Money;
};

// Runs a bound select and hands each row's values, in select order, to
// `row`; a database failure throws.
using TRowSink = std::function<void(const QVariantList& values)>;
using TStatementRunner = std::function<void(const TSqlCondition& statement, const TRowSink& row)>;
// A runner over a database of the program (OpenSql).
TStatementRunner DatabaseRunner(const QString& databaseName);

// The two bars of the progress window while the sums run.
struct TSumProgress {
    std::function<void(int maximum)> Bar1;  // shown with its maximum
    std::function<void()> Step1;
    std::function<void(int maximum)> Bar2;  // set to 0 with its maximum and shown
    std::function<void()> Step2;
};

// The type sums of a node under the search, each row handed to `append` as
// it comes: the node's own type first, then child by child in ORDER_ID the
// types of that child's subtree by type identifier, each with its own sums
// (nothing rolled up into an ancestor). A type met again through a PRIOR_ID
// cycle is not listed twice. A failure throws after the rows so far were
// handed on.
void SumByType(const QString& node, const TSqlCondition& search, const TStatementRunner& run,
               const std::function<void(const TTypeSum&)>& append, const TSumProgress& progress = {});

// The type list: `list` closed and set to a select of no row with the four
// columns, its rows then kept in its cache only (nothing is ever written);
// the caller opens it.
void PrepareTypeList(db::DataSet& list, const QString& databaseName);
void AppendTypeRow(db::DataSet& list, const TTypeSum& row);

// ---- search -----------------------------------------------------------------------------

// The search dialog's fields: the client entries carry their alias in their
// text; contact, phone and address only where the client field
// configuration captions them; the warranty phrase searched as a phrase
// from its list (DT).
TFieldsDataArray SearchFields(const ClientCaptions::TFieldRows& clientFields);
// The region and phone entries' texts (the pop-up handler tells them by
// these).
QString RegionInSelect();
QString PhoneInSelect();
// Which picker a pop-up of the search dialog runs for the column handed:
// those of every sale statistics window, the accessory names and the
// warranty phrases.
using TPicker = SaleSearch::TPicker;
TPicker PickerFor(const QString& fieldName);

// "查找条件：不显示资料" after a cancelled first search; "查找条件：" and
// the readable condition otherwise (nothing after it for all data).
QString CancelledBanner();
QString Banner(const QString& readable);

// ---- window state -----------------------------------------------------------------------

// What decides when a list is built: the selected node, the search, the
// node each list was built for and the quiet flag (set at creation, while
// tree selections build nothing).
class TSalesState {
public:
    enum TList { Types = 0, Names = 1, Lines = 2 };

    QString Node = QString::fromLatin1(kTopNode);
    QString NodeName;
    TSqlCondition Search;
    QString BannerText;
    bool Quiet = true;
    QString NameOrder;
    QString LinesOrder;

    // The subtree filter of the current node, built again only when the
    // node changed.
    const TSqlCondition& Filter();
    // Whether `list`, open or not, must be built for the current node.
    bool NeedsBuild(TList list, bool open) const;
    // Notes the node, filter, search and banner `list` now shows.
    void Built(TList list);
    // After a failure: the next selection builds the list again.
    void Forget(TList list) { m_built[list] = {}; }
    // A search: the list is built again whatever its node.
    void Force(TList list) { m_built[list].Node = QString::fromLatin1(kForceRebuild); }
    QString BuiltFor(TList list) const { return m_built[list].Node; }
    // What `list` was built with, so that a list kept from an older search
    // drills down and is captioned by that search; the current ones for a
    // list never built.
    TSqlCondition FilterOf(TList list);
    TSqlCondition SearchOf(TList list) const;
    QString BannerOf(TList list) const;

    // The dialog's answer: the condition ("(" fragments ")", none for all
    // data) and the banner.
    void TakeSearch(bool allData, const TSqlCondition& condition, const QString& readable);
    void CancelFirstSearch();

private:
    struct TBuilt {
        QString Node;
        bool Ever = false;
        TSqlCondition Filter;
        TSqlCondition Search;
        QString Banner;
    };
    TBuilt m_built[3];
    TSqlCondition m_filter;
    QString m_filterFor;
    bool m_filterBuilt = false;
};

// ---- the line columns and the record buttons --------------------------------------------

// The sixteen descriptions of the line grid of the query window and the
// drill-down list, in their order.
TFieldsDataArray LineColumns();

// The record buttons under the line grids, with the prompt each gives on
// an empty list.
enum class TRecordButton { Sale, Documents, Client };
struct TRecordButtonData {
    TRecordButton Button;
    const char* Name;  // the control's name
    const char* Caption;
    const char* EmptyPrompt;
};
const QList<TRecordButtonData>& RecordButtons();

// The right a window hands the sale documents as their add, edit and
// delete: none (the drill-down list) or one of its own.
enum class TDocumentsRight { None, Add, Edit };
struct TRights {
    int Add = 0;
    int Edit = 0;
};
bool DocumentsMayChange(TDocumentsRight right, const TRights& rights);

// ---- printing ---------------------------------------------------------------------------

// One printed and exported column.
struct TPrintColumn {
    const char* Field;
    const char* Caption;
};
// The type sums, the name sums and the lines.
QList<TPrintColumn> TypePrintColumns();
QList<TPrintColumn> NamePrintColumns();
QList<TPrintColumn> LinesPrintColumns();
// The template fields of the columns: dataset "M", the detail part only.
QList<TPrintFields> PrintFields(const QList<TPrintColumn>& columns);

}  // namespace AdjunctSales
