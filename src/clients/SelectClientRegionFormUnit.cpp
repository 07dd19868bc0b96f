/*
 * Shows the client regions as a tree in a modal dialog and keeps the current node in RegionId and
 * RegionName for the caller to read after OK. The statements for a node's children are set as it
 * expands, through ClientRegionTree. Showing the form makes the first top node current, and OK or
 * a double click accepts a node below the top level.
 */
#include "SelectClientRegionFormUnit.h"

#include "ClientRegionTreeUnit.h"

#include "core/DMUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
const char* const kRoot = ClientRegionTree::kTopId;
}  // namespace

TSelectClientRegionForm::TSelectClientRegionForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SelectClientRegionForm"), QStringLiteral("客户区域选择窗口"), 474, 418,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint),
      RegionId(QLatin1String(kRoot)),
      RegionName(QStringLiteral("客户区域")) {
    QXTreeView = new TQXTreeView(this);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    QXTreeView->setGeometry(0, 0, 474, 378);
    QXTreeView->setCursor(Qt::PointingHandCursor);
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(160, 386, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(240, 386, 75, 25));
    SetEscButton(Button_ok);

    // Both callbacks are set before Prepare and the first load, so the root's loading and
    // selection can already pass through them.
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    // The selection the first load makes is no choice of the user's.
    QXTreeView->SetColor = true;
    ClientRegionTree::Prepare(QXTreeView);

    ConnectHandlers<TSelectClientRegionForm, QPushButton>(this, &QPushButton::clicked,
                                          {{Button_ok, &TSelectClientRegionForm::Button_okClick}, {Button_Close, &TSelectClientRegionForm::Button_CloseClick}});
    connect(QXTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { QXTreeView->SetImageIndex(node, TQXTreeView::ClosedFolder); });
    // A double click takes the same checks as OK, so it cannot accept a top node.
    connect(QXTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded(this, [this] { Button_okClick(); }); });
}

// The root is loaded while the tree is empty, and later showings reuse it. The current item goes
// back to the top each time, so an earlier choice does not carry over.
void TSelectClientRegionForm::LoadRegionTree() {
    if (QXTreeView->topLevelItemCount() == 0) QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
}

void TSelectClientRegionForm::FormShow() {
    LoadRegionTree();
    QXFun::ForceFocus(this);
}

void TSelectClientRegionForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    ClientRegionTree::SetLoadingStatements(QXTreeView, node);
}

// With no current node both texts are emptied together, so they never describe different nodes.
void TSelectClientRegionForm::QXTreeViewChange(QTreeWidgetItem* node) {
    RegionId = node ? QXTreeView->GetNodeId(node) : QString();
    RegionName = node ? QXTreeView->GetNodeName(node) : QString();
}

void TSelectClientRegionForm::Button_okClick() {
    QTreeWidgetItem* node = QXTreeView->currentItem();
    // A top node has no parent and is refused, so the item LoadRegionTree makes current does not
    // count as a choice. A node that is current but not selected is refused too.
    if (!node || !node->isSelected() || !node->parent()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户区域节点"));
        return;
    }
    done(QDialog::Accepted);
}

void TSelectClientRegionForm::Button_CloseClick() { done(QDialog::Rejected); }
