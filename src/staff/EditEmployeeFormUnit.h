#pragma once

#include "framework/slots/FieldPlacersUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include "core/QXFunRecords.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TCustomExtLabel;
class TQXDBEdit;
class TQXPanel;
class TSlotPanel;

namespace db {
class DataSet;
}

// "员工资料录入编辑窗口": the modal editor of one employee on the register's
// employee query. The field panel shows the configured employee columns in
// the layout slots of SYS_EMPLOYEE_FIELD_TABLE (LayoutFields places each
// row, TidyLayout hides empty captions, widens text controls and moves the
// note row up); the button panel carries the order number. Its commands
// add an employee to the handed department, edit, refuse a blank number or
// name, move through the register's list with the department band
// following, pick dates and pick-list values.
class TEditEmployeeForm : public TQXBasePopEditShowForm, public TFieldPlacers {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* owner = nullptr);
    ~TEditEmployeeForm() override;

    // ---- set by the opener ---------------------------------------------------
    // Its open dataset over SYS_EMPLOYEE_FIELD_TABLE, ordered by FIELD_ORDER.
    QPointer<db::DataSet> FieldsQuery;
    // The register's selected node: the department of rows added here, and
    // its path, shown for them and for rows whose department has none.
    QString DeptId;
    QString DeptPath;
    bool AddOnShow = false;
    bool EditOnShow = false;
    // The employee query's own check list (shared, not a copy); its first
    // entry is the employee-number uniqueness check.
    TCheckDataArray CheckData;

    // ---- the form ---------------------------------------------------------------
    TQXPanel* Panel_Top;
    TCustomExtLabel* Label_Dept;
    TQXDBEdit* QXDBEdit_EMPLOYEE_ID;
    TQXDBEdit* QXDBEdit_EMPLOYEE_NAME;
    TQXDBEdit* QXDBEdit_EMPLOYEE_TEXT_NOTE;
    TQXDBEdit* QXDBEdit_EMPLOYEE_ORDER_ID;
    QLabel* Label_Order;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;

    // The button and the Enter key of the date control of
    // EMPLOYEE_DATE_FIELDn.
    void DateFieldButtonClick(int n);
    void DateFieldSelect(int n, bool& keepFocus);
    // True when the focus is to stay on the control (the list was closed
    // without a choice), false when it may move on.
    bool PickTextFieldValue(int n);

    void LayoutFields();
    void TidyLayout();

    QWidget* SlotControl(int slot) const;
    QWidget* FieldControl(const QString& name) const;
    QLabel* SlotLabel(int slot) const;  // 1 .. 20, 21 the note
    const SlotLayout::TLayoutResult& Layout() const;

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;

private:
    // The band shows the row's department path; `fallBack` puts the handed
    // path in for a row whose department gives none.
    void ShowRowDept(bool fallBack);
    void WithdrawFocusControl();

    std::unique_ptr<TSlotPanel> m_panel;
};
