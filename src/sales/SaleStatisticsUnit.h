#pragma once

#include "clients/ClientCaptionsUnit.h"
#include "core/QXFunRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

class TQXQuery;

// What the sales statistics and the payment statistics share, without a
// window: per grouping its statement (base select, grouping, order), its
// keys, the rows behind a group (condition, FROM, heading), its report
// name and title and its export columns; the tree filter of each window;
// the node each grouping's result was opened for and the flag that keeps
// the tree inert. Every node id, descendant and search value is bound.
namespace SaleStatistics {

enum class TSubject { Sales, Payments };

// In the order of the radio buttons: sales by product name, client,
// salesperson; payments by date, client, collector.
enum class TGrouping { First = 0, Client = 1, Person = 2 };
inline constexpr int kGroupings = 3;
inline constexpr const char* kTopNode = "G001";

// The rights pair and the window captions.
struct TWindowTexts {
    const char* FormName;
    const char* Caption;
    const char* Program;  // in the group "数据统计报表"
    const char* SearchCaption;
    const char* TreeCaption;
    const char* DrillButton;
};
const TWindowTexts& Texts(TSubject subject);

// One grouping as data.
struct TGroupingData {
    QString Base;  // select list, FROM and, for the joined ones, the join
    bool BaseHasWhere = false;
    QString GroupBy;     // " GROUP BY ... "
    QStringList Keys;    // the key output columns, as the grid names them
    QString KeyTerm;     // the key in an ORDER BY ("A.ENDPRODUCT_NAME", "B.CLIENT_ID,B.CLIENT_NAME")
    QString ReportName;  // "RepSumMoney", "RepSumClient", "RepSumEmployee"
    QString ReportTitle;
};
TGroupingData Data(TSubject subject, TGrouping grouping);

// ---- sort -------------------------------------------------------------------------------

// The options of the sort question ("排序选择窗口"): sales five, or six with
// CURRENCY_RIGHT (the profit sort); payments two.
QStringList SortCaptions(TSubject subject, TGrouping grouping, bool currencyRight);
// The option preselected: none (0) for sales with the right, else the first.
int SortPreselect(TSubject subject, bool currencyRight);
// The ORDER BY of a chosen option (1-based); `previous` when the question
// was closed (0 or out of range). Payment dates run descending unless
// `datesAscending` (the switch "日期升序排序" is "是").
QString ChosenOrder(TSubject subject, TGrouping grouping, int chosen, bool currencyRight, bool datesAscending,
                    const QString& previous);
// Whether a search in the grouping asks its sort again: sales product and
// salesperson always; payments date always, collector only with
// CURRENCY_RIGHT; a client grouping only while it has no order.
bool SearchAsksSort(TSubject subject, TGrouping grouping, const QString& currentOrder, bool currencyRight);

// ---- statements -------------------------------------------------------------------------

// The window's tree filter of a node: none for the top node; sales the
// product type and every type below it on A.ENDPRODUCT_TYPE_ID, payments
// the region and every region below it on B.CLIENT_REGION_ID; a blank on
// either side as the statement joins it.
TSqlCondition NodeFilter(TSubject subject, const QString& node);
// The filter and the search joined by " AND ", either alone when the other
// is empty.
TSqlCondition Restriction(const TSqlCondition& filter, const TSqlCondition& search);
// The grouping's statement: base, "  WHERE  " (or "  AND  " behind a join)
// and the restriction, the grouping and the order. Every sum is the one
// MoneyTotal makes (QX_MONEY_SUM), so grid footers, report summaries and
// export totals agree with the database.
TSqlCondition SumsStatement(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                            const TSqlCondition& search, const QString& order);
// The first grouping after a cancelled first search: a condition no
// generated record identifier meets.
TSqlCondition NoRowsStatement(TSubject subject, const QString& order);

// The condition of the rows behind a group: the restriction, then the
// row's keys compared null-safely (IS ?), so a group with an empty key
// lists its rows too. Dates are bound as "yyyy-mm-dd".
TSqlCondition DrillCondition(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                             const TSqlCondition& search, const QVariantList& keys);
// The complete statement of the read-only list behind a group: sales every
// sale column (the calculated ones too) of the FROM part of the grouping,
// by date and identifier; payments the payments list's own statement.
TSqlCondition DrillStatement(TSubject subject, TGrouping grouping, const TSqlCondition& filter,
                             const TSqlCondition& search, const QVariantList& keys);
// "产品名称:" / "收款日期:" and the key; "客户编号:" number, two blanks,
// "客户名称:" name; "销售人员:" / "收款人员:" and the name.
QString DrillHeader(TSubject subject, TGrouping grouping, const QVariantList& keys);
// A key value as the drill-down binds it: a date as "yyyy-mm-dd", NULL
// kept.
QVariant KeyValue(const QVariant& value);

// ---- columns ----------------------------------------------------------------------------

// The grid of a grouping; the client columns under the client captions;
// the sales cost and profit only with CURRENCY_RIGHT.
TFieldsDataArray GridColumns(TSubject subject, TGrouping grouping, const ClientCaptions::TFieldRows& clientFields,
                             bool currencyRight);
// The search dialog's fields; the contact, phone and address only where
// the client field configuration names them.
TFieldsDataArray SearchFields(TSubject subject, const ClientCaptions::TFieldRows& clientFields);

// The sale table's alias in the sales statements and search fields.
inline constexpr const char* kSaleAlias = "A";
// The sales search's region and phone fields (the pop-up handler tells
// them by these): the sale's client among those the pop-up's condition
// meets, the phone one naming the client table inside itself.
QString RegionInSelect();
QString PhoneInSelect();

// One export column: the field and its title, and the totals row's cell
// under it ("合计：", "{plain:ID}" or empty).
struct TExportColumn {
    QString Field;
    QString Title;
    QString Footer;
};
QList<TExportColumn> ExportColumns(TSubject subject, TGrouping grouping, const ClientCaptions::TFieldRows& clientFields,
                                   bool currencyRight);

// ---- the window's results ---------------------------------------------------------------

// The three results of a window and what decides when one runs again: the
// node each was opened for, one order per grouping, the search and the
// flag that keeps a tree selection from running anything.
class TGroupedSums {
public:
    explicit TGroupedSums(TSubject subject) : Subject(subject) {}

    TSubject Subject;
    std::array<TQXQuery*, kGroupings> Queries{};  // borrowed
    std::array<QString, kGroupings> Orders;
    QString Node = QString::fromLatin1(kTopNode);
    TSqlCondition Search;
    bool Suppress = true;

    TQXQuery* QueryOf(TGrouping grouping) const { return Queries[static_cast<int>(grouping)]; }
    QString& OrderOf(TGrouping grouping) { return Orders[static_cast<int>(grouping)]; }
    QString BuiltFor(TGrouping grouping) const { return m_builtFor[static_cast<int>(grouping)]; }

    // Clears the flag; when the grouping's result is open for the node it
    // stays (false); otherwise it is opened again for the node (true).
    bool RunSums(TGrouping grouping);
    // The filter of the current node, built again only when the node changed.
    const TSqlCondition& Filter();
    // A search: only the grouping's result closes.
    void Close(TGrouping grouping);
    // The first grouping opened on no rows (after a cancelled first search).
    void OpenNoRows();
    // Drill-down and print act on the shown grouping only when its result
    // is open, not being edited and not empty (a date group: its date not
    // empty either).
    bool MayDrill(TGrouping shown) const;
    bool MayPrint(TGrouping shown) const;
    // The keys of the shown grouping's current row.
    QVariantList CurrentKeys(TGrouping shown) const;

    // The statement each result was last opened with (for tests).
    TSqlCondition LastStatement;

private:
    void Open(TGrouping grouping, const TSqlCondition& statement);

    std::array<QString, kGroupings> m_builtFor;
    TSqlCondition m_filter;
    QString m_filterFor;
    bool m_filterBuilt = false;
};

}  // namespace SaleStatistics
