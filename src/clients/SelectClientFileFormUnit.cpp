/*
 * Describes the client's document list as an attachment profile and runs the shared attachment
 * forms over it: the opener shows the list window, and that window makes its own edit form through
 * NewEditForm.
 */
#include "SelectClientFileFormUnit.h"

#include "EditClientFileFormUnit.h"
#include "ClientServices.h"

#include "core/QXFunTrees.h"

const TAttachmentProfile& ClientFileProfile() {
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid for the forms.
    static const TAttachmentProfile profile = [] {
        TAttachmentProfile p =
            AttachmentMember(TAttachmentVariant::Document, QStringLiteral("QX_CLIENT_MASTER_FILE_TABLE"),
                             QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("A"));
        p.OrderLength = 5;
        p.ListCaption = QStringLiteral("客户电子文档保存浏览窗口");
        p.EditCaption = QStringLiteral("客户电子文档保存窗口");
        p.EmptyListMessage = QStringLiteral("没有客户电子文档资料");
        p.LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_FILE_TABLE");
        p.FormKey = QStringLiteral("SelectClientFileForm");
        return p;
    }();
    return profile;
}

TSelectClientFileForm::TSelectClientFileForm(QWidget* owner) : TSelectAttachmentForm(ClientFileProfile(), owner) {
    setObjectName(QStringLiteral("SelectClientFileForm"));
}

TEditAttachmentForm* TSelectClientFileForm::NewEditForm() { return TForm::Create<TEditClientFileForm>(this); }

void OpenClientFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectClientFileForm>(owner, handOver);
}

// The region identifier is turned into its path; the client's name follows as given.
QStringList ClientAttachmentHeader(const QString& regionId, const QString& clientName) {
    return {QXFun::GetRegionPath(regionId), clientName};
}
