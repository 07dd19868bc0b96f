#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QTreeWidgetItem;
class QWidget;
class TQXDBEdit;
class TQXQuery;
class TQXTreeView;

// What the windows that keep a tree table (regions, departments) and the
// lists filed in one share: the tree's panel, the node a window works on,
// the tree brought up to date after a save, and the indented print rows of
// a node's subtree.
namespace db {
class DataSource;
}

namespace TreeWindow {

inline constexpr const char* kTopId = "G001";

// A tree table whose nodes lie at most `DeepestLevel` levels below the
// fixed top node "G001" (which has no row): regions, product and accessory
// types.
struct TLevelTable {
    QString Table;
    QString NodeColumn;
    QString NameColumn;
    QString TopCaption;
    int DeepestLevel = 4;
};

// Gives the tree its database, its top node and the placeholder of the top
// node, and puts its own handlers in front of the window's (set before).
void PrepareLevelTree(TQXTreeView* tree, const TLevelTable& table);

// The loading statements of `node` being opened: its children by PRIOR_ID
// in ORDER_ID order and, above the deepest level, the count that gives each
// child an expander. The windows' expanding handlers call it.
void SetLevelStatements(TQXTreeView* tree, QTreeWidgetItem* node, const TLevelTable& table);

// The tree's panel at the left of a window, 220 pixels wide, put into the
// window's row; the tree is made in it.
QFrame* AddTreePanel(QWidget* parent, QBoxLayout* row, TQXTreeView*& tree);

// An edit bound to `field` with its caption at its left, in cell (row,
// column) of a grid of caption and edit pairs.
TQXDBEdit* AddFieldEdit(QWidget* parent, QGridLayout* grid, int row, int column, const QString& name,
                        const QString& caption, const QString& field, db::DataSource* source);

// The read-only audit edits of a row, "修改人员" and "修改日期" in `row`,
// "建档人员" and "建档日期" in the next, in that order.
std::array<TQXDBEdit*, 4> AddAuditEdits(QWidget* parent, QGridLayout* grid, int row, db::DataSource* source);

// The node a window lists or shows: the tree's selection, its id and name.
struct TNodeChoice {
    QTreeWidgetItem* Node = nullptr;
    QString Id = QString::fromLatin1(kTopId);
    QString Name;
    // Takes the tree's new selection; without one the id goes back to the
    // top node and false is answered.
    bool Take(const TQXTreeView* tree, QTreeWidgetItem* node);
};

// After a save went through: an added row becomes a child node of the
// selected node (not while that node still waits to be opened: it shows
// then); an edited one gives its new name to every node with its id.
void ShowSavedNode(TQXTreeView* tree, TNodeChoice& selected, bool adding, const QString& id, const QString& name);

// Deletes the selected node's row (the query holds it) after the question
// (by default "请确认是否删除"). `refusal` (why it may not go, or empty) is asked before
// the question and again inside the delete's transaction, so that a child
// or a record added meanwhile from another seat is counted; without
// `rightDelete` the delete is refused. The node leaves the tree only after
// the delete went through, and true is answered.
bool DeleteNodeRow(TQXTreeView* tree, QTreeWidgetItem* node, TQXQuery* query, bool rightDelete,
                   const std::function<QString()>& refusal,
                   const QString& question = QStringLiteral("请确认是否删除"));

// The blanks after a sibling's number that line up the names of `digits`
// digit numbers: d 2 gives one blank below 10, d 3 two below 10 and one
// below 100; other counts none.
QString PadOrderNumber(int digits, int k);

// Where the print rows come from: the tree table, its node and name
// columns, the further columns each row carries, and the most GBK bytes a
// row's text keeps (0: no limit; a cut never splits a character).
struct TTreePrintTable {
    QString Table;
    QString NodeColumn;
    QString NameColumn;
    QStringList Columns;
    int TextBytes = 0;
};

// Appends a row per descendant of the node, depth first, siblings by
// ORDER_ID: the text (`indent`, when numbered the child's number among its
// siblings, a dot and PadOrderNumber, then its name), then the further
// columns; each child's own children follow it two blanks further in. A
// node met a second time (a PRIOR_ID cycle) is not walked again.
void AddTreePrintRows(std::vector<QStringList>& rows, const TTreePrintTable& table, const QString& indent,
                      bool numbered, const QString& parentId);

}  // namespace TreeWindow
