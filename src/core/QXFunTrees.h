#pragma once

#include "QXFunRecords.h"

#include <QString>
#include <QStringList>

// The four trees of the program (client regions, the company with its
// departments, product types, accessory types): the condition that matches
// every node below a node, the picker condition of a node and its
// descendants, and the path text of a node. Node identifiers enter SQL as
// bound values only.
namespace QXFun {

enum class TTreeKind { Region, Company, EndProductType, AdjunctType };

struct TTreeTable {
    const char* Table;
    const char* NodeColumn;
    const char* NameColumn;
};
const TTreeTable& TreeTable(TTreeKind kind);

// The nodes below a node (not the node itself), each followed by its own
// descendants before its next sibling, siblings in the table's key order. A
// node met a second time (a PRIOR_ID cycle) is not walked again.
QStringList TreeDescendants(TTreeKind kind, const QString& node);

// "column IN (?, ...)" over the values: one list, split past `chunk` values
// into lists joined by " OR " in parentheses. Empty for no values. The
// default is SQLite's limit on the parameters of one statement.
inline constexpr int kInListChunk = 32766;
TSqlCondition ColumnInList(const QString& column, const QStringList& values, int chunk = kInListChunk);

// The condition so far extended by one term matching every descendant of the
// node (" OR " between them); a node without descendants gives the condition
// so far unchanged. Callers pass an empty condition so far.
TSqlCondition GetTreeSubIds(TTreeKind kind, const QString& node, const TSqlCondition& soFar, const QString& alias);
// The node and all its descendants: "(col = ? OR col IN (...))", or
// "col = ?" alone for a leaf.
TSqlCondition GetTreeNodeAndSubIds(TTreeKind kind, const QString& node, const QString& alias);
// The names from the top node down to the node, written together; empty for
// an unknown node.
QString GetTreePath(TTreeKind kind, const QString& node);

TSqlCondition GetRegionSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias);
TSqlCondition GetCompanySubIds(const QString& node, const TSqlCondition& soFar, const QString& alias);
TSqlCondition GetEndProductTypeSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias);
TSqlCondition GetAdjunctTypeSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias);

QString GetRegionPath(const QString& node);
QString GetCompanyPath(const QString& node);
QString GetEndProductTypePath(const QString& node);
QString GetAdjunctTypePath(const QString& node);

}  // namespace QXFun
