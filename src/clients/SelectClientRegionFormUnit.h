#pragma once

#include "ClientDialogUnit.h"

#include <QString>

class QTreeWidgetItem;
class TQXTreeView;

// "客户区域选择窗口": the client region tree below its fixed top node, from
// which a region is chosen. The calling window creates it once, keeps it and
// shows it modally each time; after OK, RegionId and RegionName name the
// chosen node. A window that changes the regions clears the tree
// (TQXTreeView::ClearAll), so that the next showing loads it anew.
class TSelectClientRegionForm : public TClientDialog {
    Q_OBJECT
public:
    explicit TSelectClientRegionForm(QWidget* parent = nullptr);

    // The last selection, also after Cancel.
    QString RegionId;
    QString RegionName;

    TQXTreeView* QXTreeView;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // Loads the tree when it is empty and selects its first node.
    void LoadRegionTree();
    void FormShow() override;
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void QXTreeViewChange(QTreeWidgetItem* node);
    void Button_okClick();
    void Button_CloseClick();
};
