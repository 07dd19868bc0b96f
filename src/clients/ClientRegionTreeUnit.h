#pragma once

#include "core/QXFunRecords.h"

#include <QString>

class QTreeWidgetItem;
class TQXTreeView;
namespace db {
class UpdateSql;
}

// The client region tree as every client window shows it: the fixed top
// node "G001" ("客户区域"), which has no row, and the regions below it,
// each level read when its node is first opened.
namespace ClientRegionTree {

inline constexpr const char* kTopId = "G001";
inline constexpr const char* kTopCaption = "客户区域";
// Regions lie at most four levels below the top node.
inline constexpr int kDeepestLevel = 4;

// The clients of a region and of every region below it, on
// `alias`.CLIENT_REGION_ID (the bare column without an alias), bound:
// "(col = ? OR col IN (...))", or "col = ?" for a region with none below
// it; no condition for the top node or no node. A PRIOR_ID cycle ends at
// the region met again.
TSqlCondition RegionFilter(const QString& regionId, const QString& alias = QString());

// Gives the tree its database, its top node and the placeholder of the top
// node, and puts its own handlers in front of the window's (set before).
void Prepare(TQXTreeView* tree);

// The loading statements of `node` being opened: its children by PRIOR_ID
// in ORDER_ID order and, above the fourth level, the count that gives each
// child an expander. The windows' expanding handlers call it.
void SetLoadingStatements(TQXTreeView* tree, QTreeWidgetItem* node);

// The statements that write a region row, found by its old identifier.
void SetWriteStatements(db::UpdateSql* update);

// What the table holds of a region, read afresh: its ORDER_ID (empty when
// the row is gone), whether regions lie below it (a tree may not have
// loaded them, or another seat added them) and whether clients are filed
// under it.
QString StoredOrder(const QString& regionId);
bool HasSubRegions(const QString& regionId);
bool HasClients(const QString& regionId);

}  // namespace ClientRegionTree
