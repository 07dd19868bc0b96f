/*
 * Specialises the shared attachment edit window for employee pictures through their profile.
 */
#include "EditEmployeePictureFormUnit.h"

#include "StaffServices.h"

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* owner)
    : TEditAttachmentForm(EmployeePictureProfile(), owner) {
    setObjectName(QStringLiteral("EditEmployeePictureForm"));
}
