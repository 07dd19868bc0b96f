#pragma once

#include "framework/forms/QXDFormUnit.h"
#include "TreeWindowUnit.h"

#include <functional>

class QHBoxLayout;
class QTreeWidgetItem;
class TQXTreeView;

// The windows that keep a tree table (regions, departments): the tree on
// the left, the selected node's row on the right. Rows are added below the
// selected node (numbered among its siblings), edited, deleted when the
// window's refusal finds nothing against it, and the subtree is printed as
// an indented list. The tree cannot change while a row is added or edited.
class TTreeRecordForm : public TQXDForm {
    Q_OBJECT
public:
    TTreeRecordForm(QWidget* owner, const QString& table, const QString& keyColumn);

    QFrame* Panel_Tree = nullptr;
    TQXTreeView* QXTreeView = nullptr;

    QTreeWidgetItem* SelectedNode() const { return m_selected.Node; }
    const QString& NodeId() const { return m_selected.Id; }

    // Loads the selected node's row (only while browsing, and only when the
    // row held is another's); the top node of a table without its row
    // gives an empty result.
    void LoadNodeRecord();
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewCollapsing(QTreeWidgetItem* node);
    // The top node is never deleted; a row deleted in another seat only
    // loses its node; otherwise DeleteRefusal decides.
    void button_deleteClick() override;

protected:
    bool TopSelected() const;
    // Prompts "必须选择一个节点" and ends the command without a node.
    void RequireNode();
    // Loads the top node, open and selected, and its row.
    void LoadTreeTop();
    // The counter of ORDER_ID numbers among the selected node's children.
    void NumberWithinSelected();
    // Edits the selected row; one deleted in another seat is refused.
    void EditNodeRow();
    // Saves the row being added or edited; true when it went through: the
    // selected node's row is loaded again and the tree shows the saved row
    // (an added one as a child of the selected node when `addsNode`, an
    // edited one under its new name).
    bool SaveNodeRow(const QString& name, bool addsNode);
    // Why the row cannot be deleted now; empty when it can.
    virtual QString DeleteRefusal(const QString& id) const = 0;
    // "打印选择窗口": "不打印序号" numbers the names and previews even an
    // empty list; "打印序号" adds the serial column and refuses an empty one.
    // `fill` makes the rows (numbered or not) and says whether there are
    // any; `preview` shows them.
    void PrintTreeList(const std::function<bool(bool numbered)>& fill,
                       const std::function<void(bool withSerial)>& preview);

    QHBoxLayout* Body = nullptr;  // Panel1's row, the tree's panel first
    TreeWindow::TNodeChoice m_selected;
    QString m_orderText = QStringLiteral(" ORDER BY ORDER_ID");

private:
    QString m_table;
    QString m_key;
};
