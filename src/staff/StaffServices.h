#pragma once

#include <QString>

#include <memory>

class QWidget;
class TForm;
class TLaunchTable;
class TSelectDeptForm;
class TSelectEmployeeForm;

// What the staff module offers the other modules: the two pickers, the
// captions of the configured employee columns and the registration of its
// windows with the main window. Callers see no window class.

// The employee picker as the record windows keep it: made once by the
// window that needs it, shown again and again (it keeps its tree, selection
// and list between showings) and handed on to the pop-ups it opens; freed
// with its owner object.
class TEmployeePicker {
public:
    explicit TEmployeePicker(QWidget* owner = nullptr);
    ~TEmployeePicker();
    TEmployeePicker(const TEmployeePicker&) = delete;
    TEmployeePicker& operator=(const TEmployeePicker&) = delete;

    // Brings the picker to the front and shows it modally; true on OK. In
    // department mode a selected department is enough (the name may then be
    // empty); otherwise an employee must be chosen.
    bool Execute(bool departmentMode = false);

    // The chosen employee (the current row of the list); empty when the
    // list is empty.
    QString EmployeeName() const;
    QString EmployeeId() const;
    // The chosen employee's department.
    QString CompanyId() const;
    // The department selected in the tree (department mode).
    QString DepartmentId() const;
    QString DepartmentName() const;

    // The window, for the search dialogs' name help (QXFun::SelectEmployeeNames).
    TForm* Window() const;

private:
    std::unique_ptr<TSelectEmployeeForm> m_form;
};

// The department picker, made once and kept the same way.
class TDeptPicker {
public:
    explicit TDeptPicker(QWidget* owner = nullptr);
    ~TDeptPicker();
    TDeptPicker(const TDeptPicker&) = delete;
    TDeptPicker& operator=(const TDeptPicker&) = delete;

    // Shows the tree below the company's node; true on OK.
    bool Execute();
    QString ChosenId() const;
    QString ChosenName() const;
    TForm* Window() const;

private:
    std::unique_ptr<TSelectDeptForm> m_form;
};

// The captions of the configured text columns EMPLOYEE_TEXT_FIELD1 to 12,
// as the employee register last read them (empty until then); they title
// the pick lists of the employee windows.
namespace StaffCaptions {
QString TextCaption(int n);
void SetTextCaption(int n, const QString& caption);
}  // namespace StaffCaptions

// Registers the department window ("DeptForm") and the employee register
// ("EmployeeForm") with the main window's launch table.
void RegisterStaffWindows(TLaunchTable& table);
