/*
 * Shows the department tree in a modal dialog and keeps ChosenId and ChosenName in step with the
 * selected node. FormCreate() hooks the tree's callbacks, FormShow() decides whether the tree has
 * to be read again, and the buttons only set the modal result. The choice therefore changes with
 * the selection even when the dialog is cancelled.
 */
#include "SelectDeptFormUnit.h"

#include "CompanyTreeUnit.h"

#include "core/QXFun.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreePickerUnit.h"

#include <QPushButton>

TSelectDeptForm::TSelectDeptForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SelectDeptForm"));
    setWindowTitle(QStringLiteral("部门选择窗口"));
    setKeyPreview(true);
    CentreOnOwner = true;
    resize(320, 420);
    AddTreePickerBody(this, QXTreeView, Button_ok, Button_Close);
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    connect(QXTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { QXTreeViewCollapsing(n); });
    connect(QXTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded(this, [this] { QXTreeViewDblClick(); }); });
}

void TSelectDeptForm::FormCreate() {
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    CompanyTree::Prepare(QXTreeView, TopId, TopCaption);
}

void TSelectDeptForm::FormShow() {
    // On the first showing ChosenId is still empty, so the tree is loaded. Later it is kept only
    // if the top node was the last choice; after choosing a lower department, the next showing
    // starts again from the top.
    if (!ChosenId.isEmpty() && ChosenId == TopId && QXTreeView->topLevelItemCount() > 0) return;
    ChosenId = TopId;
    ChosenName = TopCaption;
    CompanyTree::Reload(QXTreeView, TopId, TopCaption);
}

void TSelectDeptForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Escape) return;
    // The key is passed by reference; zero tells the caller that it has been used up.
    key = 0;
    Button_CloseClick();
}

void TSelectDeptForm::QXTreeViewChange(QTreeWidgetItem* node) {
    ChosenId = node ? QXTreeView->GetNodeId(node) : TopId;
    ChosenName = node ? QXTreeView->GetNodeName(node) : TopCaption;
}

void TSelectDeptForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

void TSelectDeptForm::QXTreeViewCollapsing(QTreeWidgetItem* node) {
    QXTreeView->SetImageIndex(node, TQXTreeView::ClosedFolder);
}

void TSelectDeptForm::QXTreeViewDblClick() { Button_okClick(); }

void TSelectDeptForm::Button_okClick() {
    // Returning without a modal result leaves the dialog open for another try.
    if (!QXTreeView->currentItem()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个部门节点"));
        return;
    }
    setModalResult(mrOk);
}

void TSelectDeptForm::Button_CloseClick() { setModalResult(mrCancel); }
