#pragma once

#include "TreeFilterUnit.h"
#include "TreeWindowUnit.h"

#include "framework/forms/FormUnit.h"

#include <QString>

class QPushButton;
class QTreeWidgetItem;
class TQXTreeView;

// The body of a tree picker: the tree filling the window above the buttons
// "确定" and "关闭" at the right below it.
void AddTreePickerBody(TForm* form, TQXTreeView*& tree, QPushButton*& ok, QPushButton*& close);

// What makes one tree picker differ from another: its window, the tree
// table below the top node and the refusal when no node below the top one
// is chosen.
struct TTreePickerProfile {
    QString ObjectName;
    QString Caption;
    TreeWindow::TLevelTable Table;
    QString Refusal;
};

// A modal window choosing one node below the top node of a tree table. The
// caller makes it once, keeps it and shows it again for every choice: the
// tree keeps its loaded branches and its selection between showings (a node
// added meanwhile below a loaded branch shows in a new picker only). After
// OK the chosen node's id and name are read; Cancel leaves them as the
// selection last set them.
class TTreePickerForm : public TForm, public TTreeNodePicker {
    Q_OBJECT
public:
    TTreePickerForm(QWidget* owner, const TTreePickerProfile& profile);

    TQXTreeView* QXTreeView = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // The selected node's, the top node's before any choice, empty without
    // a selection.
    QString NodeId;
    QString NodeName;

    void FormCreate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewCollapsing(QTreeWidgetItem* node);
    void QXTreeViewDblClick();
    void Button_okClick();
    void Button_CloseClick();

    // The filter routines' view of it.
    TForm* PickerWindow() override { return this; }
    QString ChosenNodeId() const override { return NodeId; }
    QString ChosenNodeName() const override { return NodeName; }

private:
    TTreePickerProfile m_profile;
};
