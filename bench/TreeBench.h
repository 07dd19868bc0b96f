#pragma once

// The two sides of the tree benchmarks: a tree view opened node by node
// through its window's expanding handler, and the same tree read by one
// recursive query into plain QTreeWidget items.

#include "framework/trees/QXTreeViewUnit.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

namespace bench {

// Loads the top node and opens every node not opened yet, each through the
// tree's expanding handler; the number of nodes.
inline int OpenEveryNode(TQXTreeView& tree) {
    tree.LoadRoot();
    QList<QTreeWidgetItem*> open{tree.topLevelItem(0)};
    int nodes = 0;
    while (!open.isEmpty()) {
        QTreeWidgetItem* n = open.takeLast();
        if (TQXTreeView::NotLoaded(n)) n->setExpanded(true);
        for (int i = 0; i < n->childCount(); ++i) open << n->child(i);
        ++nodes;
    }
    return nodes;
}

// The tree of `table` below "G001" read by one WITH RECURSIVE into items of
// a new QTreeWidget under a top item `caption`; the number of nodes.
inline int ReadTreeAtOnce(QSqlDatabase connection, const QString& table, const QString& idColumn,
                          const QString& nameColumn, const QString& caption) {
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(&tree);
    root->setText(0, caption);
    QHash<QString, QTreeWidgetItem*> items{{QStringLiteral("G001"), root}};
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("WITH RECURSIVE SUB(ID, PRIOR, NAME, ORDERID, DEPTH) AS (SELECT %2, PRIOR_ID, %3, "
                          "ORDER_ID, 1 FROM %1 WHERE PRIOR_ID = 'G001' UNION ALL SELECT R.%2, R.PRIOR_ID, R.%3, "
                          "R.ORDER_ID, SUB.DEPTH + 1 FROM %1 R JOIN SUB ON R.PRIOR_ID = SUB.ID) "
                          "SELECT ID, PRIOR, NAME FROM SUB ORDER BY DEPTH, PRIOR, ORDERID")
               .arg(table, idColumn, nameColumn));
    while (q.next()) {
        auto* item = new QTreeWidgetItem(items.value(q.value(1).toString()));
        item->setText(0, q.value(2).toString());
        item->setData(0, Qt::UserRole, q.value(0).toString());
        items.insert(q.value(0).toString(), item);
    }
    root->setExpanded(true);
    return int(items.size());
}

}  // namespace bench
