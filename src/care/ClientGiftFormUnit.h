#pragma once

#include "core/QXFunRecords.h"
#include "framework/forms/QXDFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
class TSelectClientGiftShowEditForm;
class TSetStatusForm;

// The gift register ("客户礼品赠送管理窗口"): the client region tree on the
// left; on the right the condition bar, the gift records of the clients of
// the selected region and the regions below it, narrowed by the search, and
// the record's client and its reminders. Records are added and changed in
// the editor the register opens on its own query.
class TClientGiftForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TClientGiftForm(QWidget* owner = nullptr);
    ~TClientGiftForm() override;

    TQXTreeView* TreeView1;
    QLabel* QX3DLabel1;
    TQXNDBGrid* DBGrid1;
    QFrame* Panel_Bottom;
    QPushButton* SpeedButton1;  // 相关客户资料
    QPushButton* SpeedButton2;  // 事务提醒资料
    TFindFormDialog* FindFormDialog;
    db::DataSet* QyClientFieldName;
    db::UpdateSql* UpStatus;

    // ---- window state ----------------------------------------------------------
    TSqlCondition FindCondition;
    QString ConditionText;
    QString SortOrder;
    QString SelectedRegion;
    QString BuiltRegion;
    bool AutoNumbering = false;

    // The caption of a client column: its display name in the client field
    // table; fixed captions when the table has no rows at all.
    static QString ClientFieldCaption(const QString& column);

    // ---- handlers --------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void BuildQuery();
    void TreeView1Change(QTreeWidgetItem* node);
    void button_addClick() override;
    void button_editClick() override;
    void button_findClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void DBGrid1DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    TEmployeePicker* EmployeePicker();
    // Run just before the editor and the status dialog show, for tests.
    std::function<void(TSelectClientGiftShowEditForm*)> OnEditor;
    std::function<void(TSetStatusForm*)> OnStatusDialog;

private:
    void OpenEditor(bool append);
    void TakeSearch();
    void ShowCondition();

    bool m_built = false;
    bool m_creating = true;
    QObject* m_rightClick = nullptr;
    TEmployeePicker* m_employeePicker = nullptr;
};
