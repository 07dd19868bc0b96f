/*
 * Supplies the shared attachment list with what is particular to employee documents: table, key
 * column, captions and the edit form to open. The profile is built once on first use, and
 * OpenEmployeeFiles() is the way in for other windows.
 */
#include "SelectEmployeeFileFormUnit.h"

#include "EditEmployeeFileFormUnit.h"
#include "StaffServices.h"

const TAttachmentProfile& EmployeeFileProfile() {
    static const TAttachmentProfile profile = [] {
        TAttachmentProfile p =
            AttachmentMember(TAttachmentVariant::Document, QStringLiteral("QX_EMPLOYEE_MASTER_FILE_TABLE"),
                             QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("F"));
        p.OrderLength = 4;
        p.ListCaption = QStringLiteral("员工电子文档保存浏览窗口");
        p.EditCaption = QStringLiteral("员工电子文档保存窗口");
        p.EmptyListMessage = QStringLiteral("没有员工电子文档资料");
        p.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        p.FormKey = QStringLiteral("SelectClientFileForm");
        // This member's list has no order column (its rows are still ordered by it).
        p.Columns = StandardAttachmentColumns(p, false);
        return p;
    }();
    return profile;
}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* owner) : TSelectAttachmentForm(EmployeeFileProfile(), owner) {
    setObjectName(QStringLiteral("SelectEmployeeFileForm"));
}

// The list form is passed as the owner of the edit form it creates.
TEditAttachmentForm* TSelectEmployeeFileForm::NewEditForm() { return TForm::Create<TEditEmployeeFileForm>(this); }

void OpenEmployeeFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectEmployeeFileForm>(owner, handOver);
}
