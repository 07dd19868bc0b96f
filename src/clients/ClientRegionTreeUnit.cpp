#include "ClientRegionTreeUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

namespace ClientRegionTree {

namespace {
const char* const kChildRows =
    "SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ";
const char* const kChildCount = "SELECT Count(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ";
}  // namespace

void Prepare(TQXTreeView* tree) {
    tree->DataBaseName = QString::fromLatin1(kDatabaseName);
    tree->RootId = QLatin1String(kTopId);
    tree->RootName = QString::fromUtf8(kTopCaption);
    // Every node inserted before the first opening (the top node) gets a
    // placeholder, so it opens when the tree loads.
    tree->SetLevelSql(0, QString(), 0, QString(), QString(), QString());
    tree->SetLevelSql(1, QString(), 0, QString(), QStringLiteral("A"), QString());
    tree->HookEvents();
}

void SetLoadingStatements(TQXTreeView* tree, QTreeWidgetItem* node) {
    const int level = TQXTreeView::Level(node);
    tree->SetLevelSql(0, QString(), 0, QString(), QString(), QString());
    tree->SetLevelSql(1, QString(), 0, QString(), QString(), QString());
    const QString order = QStringLiteral(" ORDER BY ORDER_ID");
    if (level == 0)
        tree->SetLevelSql(0, QString::fromLatin1(kChildRows) + QStringLiteral("'G001'"), 0, QString(), QString(), order);
    else
        tree->SetLevelSql(0, QString::fromLatin1(kChildRows), 0, QString(), QStringLiteral("C"), order);
    if (level < kDeepestLevel)
        tree->SetLevelSql(1, QString::fromLatin1(kChildCount), 0, QString(), QStringLiteral("C"), QString());
}

void SetWriteStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(update, QStringLiteral("QX_CLIENT_REGION_TABLE"),
                                    {QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("PRIOR_ID"),
                                     QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("ORDER_ID"),
                                     QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                                     QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")},
                                    QStringLiteral("where CLIENT_REGION_ID = :OLD_CLIENT_REGION_ID"));
}

QString StoredOrder(const QString& regionId) {
    return QXFun::GetString(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT ORDER_ID FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?"),
                            {regionId});
}

bool HasSubRegions(const QString& regionId) {
    return QXFun::GetNumber(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ?"),
                            {regionId}) > 0;
}

bool HasClients(const QString& regionId) {
    return QXFun::GetNumber(QString::fromLatin1(kDatabaseName),
                            QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = ?"),
                            {regionId}) > 0;
}

}  // namespace ClientRegionTree
