#pragma once

#include "framework/forms/FormUnit.h"

#include <QString>

class QPushButton;
class QTreeWidgetItem;
class TQXTreeView;

// The department picker ("部门选择窗口"): the company and department tree
// alone. The caller sets the top node before showing it and reads the chosen
// department after OK. The tree stays as it was while the top node is the
// chosen one, and comes back collapsed on the top node otherwise.
class TSelectDeptForm : public TForm {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget* owner = nullptr);

    TQXTreeView* QXTreeView = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    QString TopId;
    QString TopCaption;
    // The selected node's, updated on every change; the top node's when no
    // node is selected.
    QString ChosenId;
    QString ChosenName;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void QXTreeViewCollapsing(QTreeWidgetItem* node);
    void QXTreeViewDblClick();
    void Button_okClick();
    void Button_CloseClick();
};
