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
    // The query's descriptions and checks of a tree table with the usual
    // columns: ORDER_ID ("记录编号") and the name under `nameLabel`, both
    // required, the key, NOTE and the audit columns; (PRIOR_ID, ORDER_ID)
    // unique ("序号重复", the focus on `orderEdit`), a sibling's number
    // renumbered by the counter or, with `keepOrder`, refused; the key
    // unique ("纪录编号重复").
    void DescribeNodeRows(const QString& nameColumn, const QString& nameLabel, QWidget* orderEdit, bool keepOrder);
    // The values of an added row (the key by the clock's stamp, the audit
    // columns, ORDER_ID by the counter) and of an edited one (the audit
    // columns).
    void SetNodeRowValues();
    // The counter of ORDER_ID numbers among the selected node's children.
    void NumberWithinSelected();
    // Edits the selected row; one deleted in another seat is refused. A
    // sibling's number typed meanwhile is renumbered within the row's own
    // parent.
    void EditNodeRow();
    // Saves the row being added or edited; true when it went through: the
    // selected node's row is loaded again and the tree shows the saved row
    // (an added one as a child of the selected node when `addsNode`, an
    // edited one under its new name).
    bool SaveNodeRow(const QString& name, bool addsNode);
    // The print rows of the selected node: from the top node its
    // descendants; from another its own row first (its stored name and the
    // further columns, unnumbered), then its descendants two blanks in.
    void AddSelectedPrintRows(std::vector<QStringList>& rows, const TreeWindow::TTreePrintTable& table,
                              bool numbered) const;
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
    // The counter of ORDER_ID numbers among the children of `parentId`.
    void NumberWithin(const QString& parentId);

    QString m_table;
    QString m_key;
};
