/*
 * Holds what is specific to client regions for the shared tree, filter and record helpers: table,
 * key, caption column, top node and depth. Prepare and SetLoadingStatements work from the same
 * level table, so a tree is set up and loaded by one description. The remaining functions query
 * the database on each call and cache nothing.
 */
#include "ClientRegionTreeUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"

namespace ClientRegionTree {

namespace {
const TreeWindow::TLevelTable& RegionTable() {
    static const TreeWindow::TLevelTable table{QStringLiteral("QX_CLIENT_REGION_TABLE"), QStringLiteral("CLIENT_REGION_ID"),
                                               QStringLiteral("CLIENT_REGION_NAME"), QString::fromUtf8(kTopCaption),
                                               kDeepestLevel};
    return table;
}
}  // namespace

TSqlCondition RegionFilter(const QString& regionId, const QString& alias) {
    // The top node has no row to match. Leaving the condition out also keeps clients without a
    // region in the result.
    if (regionId.isEmpty() || regionId == QLatin1String(kTopId)) return {};
    return QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::Region, regionId, alias);
}

void Prepare(TQXTreeView* tree) { TreeWindow::PrepareLevelTree(tree, RegionTable()); }

void SetLoadingStatements(TQXTreeView* tree, QTreeWidgetItem* node) {
    TreeWindow::SetLevelStatements(tree, node, RegionTable());
}

void SetWriteStatements(db::UpdateSql* update) {
    // PRIOR_ID is listed because the region form sets it on insert. The row is found by the key's
    // old value, so the match does not depend on edits to the key field.
    RecordRules::SetWriteStatements(update, QStringLiteral("QX_CLIENT_REGION_TABLE"),
                                    {QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("PRIOR_ID"),
                                     QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("ORDER_ID"),
                                     QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                                     QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")},
                                    QStringLiteral("where CLIENT_REGION_ID = :OLD_CLIENT_REGION_ID"));
}

// A row stored with an empty ORDER_ID answers the same as a missing row.
QString StoredOrder(const QString& regionId) {
    return QXFun::GetString(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT ORDER_ID FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?"),
                            {regionId});
}

// Counts direct children only; kTopId asks whether there are any first-level regions.
bool HasSubRegions(const QString& regionId) {
    return QXFun::GetNumber(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ?"),
                            {regionId}) > 0;
}

// Clients of regions further down are not counted; RegionFilter covers a whole subtree.
bool HasClients(const QString& regionId) {
    return QXFun::GetNumber(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = ?"),
                            {regionId}) > 0;
}

}  // namespace ClientRegionTree
