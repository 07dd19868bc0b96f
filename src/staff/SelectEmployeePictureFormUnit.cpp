/*
 * Sets up the shared attachment list for employee pictures, through a profile built once and a
 * factory for the matching edit form. OpenEmployeePictures() passes the caller's hand-over
 * straight to that list.
 */
#include "SelectEmployeePictureFormUnit.h"

#include "EditEmployeePictureFormUnit.h"
#include "StaffServices.h"

const TAttachmentProfile& EmployeePictureProfile() {
    static const TAttachmentProfile profile = [] {
        // AttachmentMember() fills in the common part; the assignments below replace only what
        // differs for this list, and Columns stays as it was returned.
        TAttachmentProfile p =
            AttachmentMember(TAttachmentVariant::Picture, QStringLiteral("QX_EMPLOYEE_MASTER_PICTURE_TABLE"),
                             QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("G"));
        p.OrderLength = 4;
        p.ListCaption = QStringLiteral("员工图片资料保存浏览窗口");
        p.EditCaption = QStringLiteral("员工图片保存窗口");
        p.EmptyListMessage = QStringLiteral("没有员工图片资料");
        p.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
        p.FormKey = QStringLiteral("SelectEmployeePictureForm");
        return p;
    }();
    return profile;
}

// The profile is a static object, so it outlives each form constructed over it.
TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* owner)
    : TSelectAttachmentForm(EmployeePictureProfile(), owner) {
    setObjectName(QStringLiteral("SelectEmployeePictureForm"));
}

TEditAttachmentForm* TSelectEmployeePictureForm::NewEditForm() { return TForm::Create<TEditEmployeePictureForm>(this); }

void OpenEmployeePictures(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectEmployeePictureForm>(owner, handOver);
}
