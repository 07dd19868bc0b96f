/*
 * Feeds a TQXTreeView from SYS_COMPANY_TABLE one level at a time. Prepare sets the tree up,
 * SetLoadingStatements supplies the queries when a node opens, and Reload starts over from a given
 * top node. Level 0 reads the children of the opened node, level 1 counts the children of each
 * child.
 */
#include "CompanyTreeUnit.h"

#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"

namespace CompanyTree {

void Prepare(TQXTreeView* tree, const QString& topId, const QString& topCaption) {
    tree->DataBaseName = QString::fromLatin1(kDatabaseName);
    tree->RootId = topId;
    tree->RootName = topCaption;
    // The top node always gets an expander; its opening sets the statements.
    tree->SetLevelSql(0, QString(), 0, QString(), QString(), QString());
    tree->SetLevelSql(1, QString(), 0, QString(), QStringLiteral("A"), QString());
    tree->HookEvents();
}

void SetLoadingStatements(TQXTreeView* tree) {
    tree->SetLevelSql(0,
                      QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                      0, QString(), QStringLiteral("C"), QStringLiteral(" ORDER BY ORDER_ID"));
    tree->SetLevelSql(1, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "), 0,
                      QString(), QStringLiteral("C"), QString());
}

void Reload(TQXTreeView* tree, const QString& topId, const QString& topCaption) {
    tree->ClearAll();
    tree->RootId = topId;
    tree->RootName = topCaption;
    // Opening a node replaces the level 1 rule with the count, so the placeholder rule is put back
    // before LoadRoot adds the top node.
    tree->SetLevelSql(1, QString(), 0, QString(), QStringLiteral("A"), QString());
    tree->LoadRoot();
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

QString CompanyCaption() {
    return RunContext.Company.isEmpty() ? QStringLiteral("公司名称") : RunContext.Company;
}

}  // namespace CompanyTree
