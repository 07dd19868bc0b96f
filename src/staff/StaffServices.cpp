/*
 * Wraps the employee and department selection forms in small objects that keep them between
 * showings, and stores twelve column captions. A picker creates its form in the constructor,
 * Execute shows that same form modally, and the getters then read the answer straight from it. The
 * answers therefore follow the form's present state and are not a saved copy of the last OK.
 */
#include "StaffServices.h"

#include "CompanyTreeUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectEmployeeFormUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include <array>

namespace {

QString Text(const TQXQuery* q, const char* field) {
    if (!q->Active() || q->IsEmpty()) return QString();
    return q->FieldByName(QString::fromLatin1(field))->AsString();
}

}  // namespace

// ---- employee picker --------------------------------------------------------------

TEmployeePicker::TEmployeePicker(QWidget* owner) : QObject(owner) {
    // The unique_ptr frees the form if DoCreate throws; after release the QPointer merely watches
    // it and the destructor deletes it.
    std::unique_ptr<TSelectEmployeeForm> form(new TSelectEmployeeForm(owner));
    form->DoCreate();
    m_form = form.release();
}

// If the form was destroyed earlier, the QPointer is null and the delete does nothing.
TEmployeePicker::~TEmployeePicker() { delete m_form.data(); }

TEmployeePicker* TEmployeePicker::Of(QWidget* owner) {
    // Direct children only, so a picker kept by a nested window is not taken for this owner's. A
    // null owner skips the search and gets a new picker without a parent.
    if (auto* kept = owner ? owner->findChild<TEmployeePicker*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        return kept;
    return new TEmployeePicker(owner);
}

bool TEmployeePicker::Execute(bool departmentMode) {
    // Set at each showing, because one form serves both modes and would otherwise keep the
    // previous one.
    m_form->DepartmentMode = departmentMode;
    QXFun::ForceFocus(m_form);
    return m_form->ShowModal() == mrOk;
}

QString TEmployeePicker::EmployeeName() const { return Text(m_form->Query_Select, "EMPLOYEE_NAME"); }
QString TEmployeePicker::EmployeeId() const { return Text(m_form->Query_Select, "EMPLOYEE_ID"); }
QString TEmployeePicker::CompanyId() const { return Text(m_form->Query_Select, "COMPANY_ID"); }
QString TEmployeePicker::DepartmentId() const { return m_form->NodeId(); }
QString TEmployeePicker::DepartmentName() const { return m_form->NodeName(); }
TForm* TEmployeePicker::Window() const { return m_form; }

bool TEmployeePicker::ChooseEmployee(QString& name) {
    if (!Execute(false)) return false;
    name = EmployeeName();
    return true;
}

bool PickEmployeeName(QWidget* owner, QString& name) { return TEmployeePicker::Of(owner)->ChooseEmployee(name); }

// ---- department picker ------------------------------------------------------------

TDeptPicker::TDeptPicker(QWidget* owner) : QObject(owner) {
    std::unique_ptr<TSelectDeptForm> form(new TSelectDeptForm(owner));
    form->TopId = QString::fromLatin1(CompanyTree::kTopId);
    form->TopCaption = CompanyTree::CompanyCaption();
    form->DoCreate();
    m_form = form.release();
}

TDeptPicker::~TDeptPicker() { delete m_form.data(); }

bool TDeptPicker::Execute() {
    // Repeated from the constructor, so a kept form shows the company caption as it is now.
    m_form->TopId = QString::fromLatin1(CompanyTree::kTopId);
    m_form->TopCaption = CompanyTree::CompanyCaption();
    QXFun::ForceFocus(m_form);
    return m_form->ShowModal() == mrOk;
}

QString TDeptPicker::ChosenId() const { return m_form->ChosenId; }
QString TDeptPicker::ChosenName() const { return m_form->ChosenName; }
TForm* TDeptPicker::Window() const { return m_form; }

// ---- captions -----------------------------------------------------------------------

namespace StaffCaptions {

namespace {
// Built at the first call, so its use does not depend on the order in which static objects are
// initialised.
std::array<QString, 12>& Captions() {
    static std::array<QString, 12> captions;
    return captions;
}
}  // namespace

// Numbers count from 1: 12 reads element 11, while 0 or 13 gives an empty string.
QString TextCaption(int n) { return n >= 1 && n <= 12 ? Captions()[size_t(n - 1)] : QString(); }

void SetTextCaption(int n, const QString& caption) {
    if (n >= 1 && n <= 12) Captions()[size_t(n - 1)] = caption;
}

}  // namespace StaffCaptions
