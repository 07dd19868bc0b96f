#pragma once

#include "CompanyTreeUnit.h"
#include "EmployeeFieldsUnit.h"

#include "framework/QXDFormUnit.h"

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;

// The staff register ("员工资料录入编辑窗口"): the company and department tree
// on the left; on the right the condition label, the employees of the
// selected department and of every department below it, narrowed by the
// search and sorted by a chosen column, and the strip with the picture and
// document buttons. The columns, search fields, print list and sort choices
// come from the field configuration, which the window seeds when it is
// empty.
class TEmployeeForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* owner = nullptr);
    ~TEmployeeForm() override;

    QFrame* Panel_Tree = nullptr;
    TQXTreeView* QXTreeView = nullptr;
    QLabel* Label_Condition = nullptr;
    QStackedWidget* Panel_Grid = nullptr;
    TQXNDBGrid* DBGrid1 = nullptr;
    QLabel* Panel_Wait = nullptr;  // "正在处理数据......", in front while the configuration is applied
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;  // the two buttons, kept centred in Panel6
    QPushButton* SpeedButton3 = nullptr;  // 相关图片资料
    QPushButton* SpeedButton2 = nullptr;  // 相关电子文档资料
    db::DataSet* QyFieldName = nullptr;
    TFindFormDialog* FindFormDialog = nullptr;

    // ---- window state ----------------------------------------------------
    const QString& NodeId() const { return m_selected.Id; }
    const QString& SortText() const { return m_sortText; }
    const TSqlCondition& SearchCondition() const { return m_search; }
    const EmployeeFields::TColumns& Columns() const { return m_columns; }
    bool AutoNumbering() const { return m_autoNumber; }
    // What "打印F11" hands the template chooser.
    const EmployeeFields::TPrintRequest& PrintRequest() const { return m_printRequest; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void BuildQuery();
    void OrderQueryFields();
    void SetupFixedColumns();
    void SetupGridColumns();
    static QString FieldTypeLetter(const QString& type) { return EmployeeFields::FieldTypeLetter(type); }
    static void StoreFieldCaption(const QString& column, const QString& caption);
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void button_findClick() override;
    void button_printClick() override;
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName);
    void DBGrid1MouseDown(Qt::MouseButton button);
    void Panel6Resize();

private:
    void SeedFieldTable();
    QList<EmployeeFields::TFieldRow> FieldRows() const;
    void ShowConditionLabel();
    void DisableLaterCommands();

    QList<QObject*> m_hooks;
    QStringList m_tableColumns;
    EmployeeFields::TColumns m_columns;
    EmployeeFields::TPrintRequest m_printRequest;
    QString m_source;
    CompanyTree::TNodeChoice m_selected;
    QString m_lastBuiltNode;
    TSqlCondition m_search;
    QString m_conditionText;
    QString m_sortText;
    bool m_autoNumber = false;
};
