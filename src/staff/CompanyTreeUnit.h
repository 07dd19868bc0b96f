#pragma once

#include "framework/trees/TreeWindowUnit.h"

#include <QString>

class QBoxLayout;
class QFrame;
class QTreeWidgetItem;
class QWidget;
class TQXTreeView;

// The company and department tree as every staff window shows it: the
// company's own node "G001" at the top, departments below it at any depth,
// each level read when its node is first opened.
namespace CompanyTree {

inline constexpr const char* kTopId = "G001";
// The PRIOR_ID of the company's own row: a parent that no row has.
inline constexpr const char* kTopParentId = "G002";

// Gives the tree its database, its top node and the placeholder rule for
// the first nodes it adds, and puts its own handlers in front of the
// window's (which the window sets before).
void Prepare(TQXTreeView* tree, const QString& topId, const QString& topCaption);

// The loading statements of a node being opened: its children by PRIOR_ID
// in ORDER_ID order, and for each child the count that gives it an expander.
// The window's expanding handler calls it.
void SetLoadingStatements(TQXTreeView* tree);

// Clears the tree and loads the top node anew, open and selected.
void Reload(TQXTreeView* tree, const QString& topId, const QString& topCaption);

using TreeWindow::AddTreePanel;
using TreeWindow::TNodeChoice;

// The company's name as the trees and reports show it: the run context's,
// or "公司名称" while it has none.
QString CompanyCaption();

}  // namespace CompanyTree
