/*
 * Sets up the shared attachment editor with the employee file profile.
 */
#include "EditEmployeeFileFormUnit.h"

#include "StaffServices.h"

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* owner) : TEditAttachmentForm(EmployeeFileProfile(), owner) {
    setObjectName(QStringLiteral("EditEmployeeFileForm"));
}
