/*
 * Composes the SQL of the sale lists and runs none of it. SaleSource gives a statement that ends
 * inside its WHERE clause, BuildQuery adds the search and region conditions with their values,
 * then the order that SaleOrder words. Nothing is remembered here: the caller keeps the built node
 * and the sort text and hands them back in the next TListState.
 */
#include "SalesListUnit.h"

#include "SaleRecord.h"

#include "clients/ClientRegionTreeUnit.h"
#include "framework/search/ChoiceUnit.h"

namespace SalesList {

// The region name comes from a subquery, not a third join, so a sale whose client has no matching
// region still appears, with a null name.
QString SaleSource() {
    return QStringLiteral(
               "SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
               "B.CLIENT_ADD,(SELECT R.CLIENT_REGION_NAME FROM QX_CLIENT_REGION_TABLE R WHERE R.CLIENT_REGION_ID = "
               "B.CLIENT_REGION_ID) AS CLIENT_REGION_NAME,A.* FROM ") +
           SaleRecord::Rows(QStringLiteral("A")) +
           QStringLiteral(",QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
}

TSqlCondition RegionPart(const QString& node, const QString& lastBuiltNode) {
    if (lastBuiltNode.isEmpty() || node == lastBuiltNode) return {};
    return ClientRegionTree::RegionFilter(node, QStringLiteral("B"));
}

TListBuild BuildQuery(const QString& source, const TListState& state, const std::function<QString()>& chooseOrder) {
    TListBuild b;
    if (state.Open && !state.LastBuiltNode.isEmpty() && state.Node == state.LastBuiltNode) return b;
    b.Build = true;
    b.Region = RegionPart(state.Node, state.LastBuiltNode);
    b.Statement.text = source;
    // Text and values grow in the same order, which keeps each value in line with its condition.
    // The cast gives both entries one type, as the loop's list needs.
    for (const TSqlCondition* part : {&state.Search, static_cast<const TSqlCondition*>(&b.Region)}) {
        if (part->empty()) continue;
        b.Statement.text += QStringLiteral(" AND ") + part->text;
        b.Statement.params += part->params;
    }
    b.SortText = state.SortText.isEmpty() ? chooseOrder() : state.SortText;
    b.Statement.text += b.SortText;
    return b;
}

QStringList SaleSortCaptions() {
    return {QStringLiteral("按销售日期排序"), QStringLiteral("按单据编号排序"), QStringLiteral("按优惠金额排序"),
            QStringLiteral("按实售金额排序"), QStringLiteral("按未付金额排序"), QStringLiteral("按已付金额排序")};
}

// The flag changes choices 1 and 2; choices 3 to 6 sort ascending either way. The leading blank
// matters, since BuildQuery appends the text directly.
QString SaleOrder(int choice, bool dateDescending) {
    switch (choice) {
    case 1:
        return dateDescending ? QStringLiteral(" ORDER BY A.SELL_DATE DESC,A.SELL_ID DESC,A.ENDPRODUCT_REAL_MONEY")
                              : QStringLiteral(" ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    case 2:
        return dateDescending ? QStringLiteral(" ORDER BY A.SELL_ID DESC,A.SELL_DATE DESC,A.ENDPRODUCT_REAL_MONEY")
                              : QStringLiteral(" ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    case 3:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE");
    case 4:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE");
    case 5:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE");
    case 6:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE");
    default:
        return QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID");
    }
}

// Captions and cases are tied by position: c[0] is choice 1 and c[5] is choice 6.
QString ChooseSaleOrder(bool dateDescending) {
    const QStringList c = SaleSortCaptions();
    return SaleOrder(ChooseOneOf6(c[0], c[1], c[2], c[3], c[4], c[5], QStringLiteral("排序方式选择")), dateDescending);
}

TSqlCondition SaleNoRows() { return {QStringLiteral("SELL_RECORD_ID ='SELL_RECORD_ID'"), {}}; }

}  // namespace SalesList
