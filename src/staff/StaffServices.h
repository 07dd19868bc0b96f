#pragma once

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/lists/EmployeeChooserUnit.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TForm;
class TSelectDeptForm;
class TSelectEmployeeForm;

// What the staff module offers the other modules: the two pickers, the
// captions of the configured employee columns and the registration of its
// windows with the main window. Callers see no window class.

// The employee picker as the record windows keep it: made once by the
// window that needs it, shown again and again (it keeps its tree, selection
// and list between showings) and handed on to the pop-ups it opens. It
// belongs to its owner window and goes with it, or earlier when deleted.
class TEmployeePicker : public QObject, public TEmployeeChooser {
    Q_OBJECT
public:
    explicit TEmployeePicker(QWidget* owner = nullptr);
    ~TEmployeePicker() override;

    // The picker kept with a window, made at the first call.
    static TEmployeePicker* Of(QWidget* owner);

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

    // Execute in employee mode; the chosen name on OK.
    bool ChooseEmployee(QString& name) override;

private:
    QPointer<TSelectEmployeeForm> m_form;
};

// What an employee-name button of a record window does: shows the picker
// kept with `owner` and, on OK, puts the chosen employee's name into `name`
// (other modules keep a copy of the name, no key). False, and `name` as it
// was, otherwise.
bool PickEmployeeName(QWidget* owner, QString& name);

// The department picker, made once and kept the same way.
class TDeptPicker : public QObject {
    Q_OBJECT
public:
    explicit TDeptPicker(QWidget* owner = nullptr);
    ~TDeptPicker() override;

    // Shows the tree below the company's node; true on OK.
    bool Execute();
    QString ChosenId() const;
    QString ChosenName() const;
    TForm* Window() const;

private:
    QPointer<TSelectDeptForm> m_form;
};

// The captions of the configured text columns EMPLOYEE_TEXT_FIELD1 to 12,
// as the employee register last read them (empty until then); they title
// the pick lists of the employee windows.
namespace StaffCaptions {
QString TextCaption(int n);
void SetTextCaption(int n, const QString& caption);
}  // namespace StaffCaptions

// The employee's documents and pictures: the register hands the
// EMPLOYEE_RECORD_ID, the header texts (the text ahead of the name, then
// EMPLOYEE_NAME) and its own add right as the one flag for adding, editing
// and deleting; the list is shown modally and freed.
void OpenEmployeeFiles(QWidget* owner, const TAttachmentHandOver& handOver);
void OpenEmployeePictures(QWidget* owner, const TAttachmentHandOver& handOver);
// Their profiles, for the employee delete cascade (DeleteOwnerAttachments).
const TAttachmentProfile& EmployeeFileProfile();
const TAttachmentProfile& EmployeePictureProfile();
