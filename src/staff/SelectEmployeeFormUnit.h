#pragma once

#include "CompanyTreeUnit.h"
#include "framework/forms/FormUnit.h"

#include <QString>

class QCheckBox;
class QPushButton;
class QTreeWidgetItem;
class TQXDataSource;
class TQXNDBGrid;
class TQXQuery;
class TQXTreeView;

// The employee picker ("人员选择窗口"): the company and department tree on the
// left, the employees of the selected department (and of those below it,
// unless "不显示下级部门人员记录" is checked) on the right. Its caller creates
// it once, keeps it and shows it modally again and again: tree, selection,
// check box and list stay between showings, and the list is read again only
// when the selection or the check box changed. After OK the current row of
// Query_Select is the chosen employee.
class TSelectEmployeeForm : public TForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget* owner = nullptr);
    ~TSelectEmployeeForm() override;

    TQXTreeView* QXTreeView = nullptr;
    TQXNDBGrid* DBGrid = nullptr;
    TQXQuery* Query_Select = nullptr;
    TQXDataSource* DS_Select = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;

    // Set by the caller before each showing: a selected department is enough
    // to confirm (the list may be empty); clear, an employee is required.
    bool DepartmentMode = false;

    const QString& NodeId() const { return m_selected.Id; }
    const QString& NodeName() const { return m_selected.Name; }

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void BuildList();
    void CheckBox1Click();
    void Button_OKClick();
    void Button_CancelClick();
    void DBGridDblClick();

private:
    CompanyTree::TNodeChoice m_selected;
    QString m_lastBuiltNode;
    bool m_treeLoaded = false;
    // Until the first activation a change of the selection builds nothing:
    // the first showing builds the list once.
    bool m_suspended = true;
};
