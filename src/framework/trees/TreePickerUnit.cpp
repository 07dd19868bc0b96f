/*
 * Builds and runs a modal window in which one node of a tree table is chosen. FormCreate hooks the
 * handlers, prepares the tree and selects its top node; from then on expanding supplies the
 * statements for the level being opened, and selection changes copy the node into NodeId and
 * NodeName. OK and double click share one check that refuses the top node, while the close button
 * and Escape both cancel.
 */
#include "TreePickerUnit.h"

#include "QXTreeViewUnit.h"

#include "core/QXFun.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void AddTreePickerBody(TForm* form, TQXTreeView*& tree, QPushButton*& ok, QPushButton*& close) {
    auto* layout = new QVBoxLayout(form);
    tree = new TQXTreeView(form);
    tree->setObjectName(QStringLiteral("QXTreeView"));
    layout->addWidget(tree, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("确定"), form);
    ok->setObjectName(QStringLiteral("Button_ok"));
    close = new QPushButton(QStringLiteral("关闭"), form);
    close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
}

TTreePickerForm::TTreePickerForm(QWidget* owner, const TTreePickerProfile& profile)
    : TForm(owner), m_profile(profile) {
    setObjectName(profile.ObjectName);
    setWindowTitle(profile.Caption);
    setKeyPreview(true);
    // A fixed single border: the size does not change.
    setFixedSize(320, 420);
    // Fills the three pointers by reference, so it has to run before the connects below use them.
    AddTreePickerBody(this, QXTreeView, Button_ok, Button_Close);
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    connect(QXTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { QXTreeViewCollapsing(n); });
    connect(QXTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded(this, [this] { QXTreeViewDblClick(); }); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTreePickerForm::FormCreate() {
    // Stands until a selection replaces it, also when LoadRoot yields no top node and nothing can
    // be selected.
    NodeId = QString::fromLatin1(TreeWindow::kTopId);
    NodeName = m_profile.Table.TopCaption;
    // Assigned before LoadRoot and setCurrentItem, so that the first selection already finds its
    // handler.
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    TreeWindow::PrepareLevelTree(QXTreeView, m_profile.Table);
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
}

void TTreePickerForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Escape) return;
    key = 0;
    Button_CloseClick();
}

void TTreePickerForm::QXTreeViewExpanding(QTreeWidgetItem* node) {
    TreeWindow::SetLevelStatements(QXTreeView, node, m_profile.Table);
}

void TTreePickerForm::QXTreeViewChange(QTreeWidgetItem* node) {
    // A null node empties both fields, so a lost selection does not leave the previous node
    // behind.
    NodeId = node ? QXTreeView->GetNodeId(node) : QString();
    NodeName = node ? QXTreeView->GetNodeName(node) : QString();
}

void TTreePickerForm::QXTreeViewCollapsing(QTreeWidgetItem* node) {
    QXTreeView->SetImageIndex(node, TQXTreeView::ClosedFolder);
}

void TTreePickerForm::QXTreeViewDblClick() { Button_okClick(); }

void TTreePickerForm::Button_okClick() {
    QTreeWidgetItem* node = QXTreeView->currentItem();
    // Level is 0 for a top node and 1 for its children, so a choice needs level 1 or deeper; after
    // the prompt the window stays open.
    if (!node || TQXTreeView::Level(node) == 0) {
        QXFun::ShowPrompt(m_profile.Refusal);
        return;
    }
    setModalResult(mrOk);
}

void TTreePickerForm::Button_CloseClick() { setModalResult(mrCancel); }
