#pragma once

#include "core/QXFunRecords.h"
#include "framework/forms/QXDFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TEditRoomAwakeForm;
class TEmployeePicker;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
class TSetStatusForm;

// The reminder list ("事务提醒资料管理窗口"): the eleven date periods on the
// left; on the right the condition label, the reminders of the selected
// period narrowed by the search, and "相关客户资料". Reminders are added
// and changed in the editor the window opens on its own query; the list
// re-classifies, deletes and prints them. A user without the manage right
// changes only the reminders he created.
class TClientAwakeForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TClientAwakeForm(QWidget* owner = nullptr);
    ~TClientAwakeForm() override;

    TQXTreeView* TreeView1;
    QLabel* QX3DLabel1;
    TQXNDBGrid* DBGrid1;
    QFrame* Panel_Bottom;
    QPushButton* SpeedButton1;  // 相关客户资料
    TFindFormDialog* FindFormDialog;
    db::DataSet* QyClientFieldName;

    // ---- window state (the start-up offer sets it before showing) ----------
    TSqlCondition FindCondition;
    int StartNodeIndex = 0;
    bool ShowValidOnlyCaption = false;
    // The node whose list stands; -1 before the first.
    int CurrentNode() const { return m_node; }

    // ---- handlers ------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void OpenPeriod(int node);
    void TreeView1Change(QTreeWidgetItem* node);
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void Button_OtherClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void DBGrid1DblClick();
    void SpeedButton1Click();

    TEmployeePicker* EmployeePicker();
    // Runs just before the editor and the status dialog are shown, for tests.
    std::function<void(TEditRoomAwakeForm*)> OnEditor;
    std::function<void(TSetStatusForm*)> OnStatusDialog;

private:
    void OpenEditor(bool append);
    void ShowCondition(const QString& text);

    int m_node = -1;
    QObject* m_rightClick = nullptr;
    TEmployeePicker* m_employeePicker = nullptr;
};
