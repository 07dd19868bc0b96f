#pragma once

#include "CompanyTreeUnit.h"
#include "EmployeeFieldsUnit.h"

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidgetItem;
class TDeptPicker;
class TEditEmployeeForm;

// The staff register ("员工资料录入编辑窗口"): the company and department tree
// on the left; on the right the condition label, the employees of the
// selected department and of every department below it, narrowed by the
// search and sorted by a chosen column, and the strip with the picture and
// document buttons. The columns, search fields, print list and sort choices
// come from the field configuration, which the window seeds when it is
// empty.
class TEmployeeForm : public TConfiguredListForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* owner = nullptr);
    ~TEmployeeForm() override;

    QPushButton* SpeedButton3 = nullptr;  // 相关图片资料
    QPushButton* SpeedButton2 = nullptr;  // 相关电子文档资料

    // ---- window state ----------------------------------------------------
    const EmployeeFields::TColumns& Columns() const { return m_columns; }
    bool AutoNumbering() const { return m_autoNumber; }
    // What "打印F11" hands the template chooser.
    const EmployeeFields::TPrintRequest& PrintRequest() const { return m_printRequest; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void OrderQueryFields();
    void SetupFixedColumns();
    void SetupGridColumns();
    static QString FieldTypeLetter(const QString& type) { return EmployeeFields::FieldTypeLetter(type); }
    static void StoreFieldCaption(const QString& column, const QString& caption);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;

    void button_printClick() override;
    // Add, edit and browse open the edit window on the register's query;
    // "移动" gives the current employee another department; the delete's
    // clean-up takes the employee's documents and pictures with its row.
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_checkClick() override;
    void Button_OtherClick() override;
    // Inside the query's delete transaction: the employee's document and
    // picture rows go with its row, or nothing goes; their files, and those
    // of rows whose employee is gone, once the transaction has committed.
    static void QueryBeforeDelete(db::DataSet& employees);

    void SpeedButton2Click();
    void SpeedButton3Click();

    // The picker of "移动" and the edit window, made by the first of them.
    TDeptPicker* DeptPicker() const { return m_deptPicker.get(); }
    // Runs just before the edit window is shown, for tests and demos.
    std::function<void(TEditEmployeeForm*)> OnEditWindow;

protected:
    TSqlCondition NodeFilter(const QString& nodeId) const override {
        return EmployeeFields::DepartmentFilter(nodeId);
    }
    QString ListSource() const override { return m_source; }
    const QStringList& SortCaptions() const override { return m_columns.SortCaptions; }
    const QStringList& SortTerms() const override { return m_columns.SortTerms; }
    QString DefaultOrder() const override { return QString::fromLatin1(EmployeeFields::kDefaultOrder); }
    int ConditionLabelWidth() const override { return 782; }

private:
    void SeedFieldTable();
    QList<EmployeeFields::TFieldRow> FieldRows() const;
    // Creates the edit window for one opening and shows it modally.
    void OpenEditWindow(bool add, bool edit);
    bool NodeSelected() const;
    void EnsureDeptPicker();
    // Opens the current employee's documents or pictures with the
    // register's rights; the button stays disabled while the list is open.
    void OpenAttachments(QPushButton* button, const QString& emptyPrompt,
                         void (*open)(QWidget*, const TAttachmentHandOver&));

    QStringList m_tableColumns;
    EmployeeFields::TColumns m_columns;
    EmployeeFields::TPrintRequest m_printRequest;
    QString m_source;
    bool m_autoNumber = false;
    std::unique_ptr<TDeptPicker> m_deptPicker;
};
