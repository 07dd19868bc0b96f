/*
 * Describes the client's picture list as an attachment profile and runs the shared attachment
 * forms over it, with its own tables, captions and edit form.
 */
#include "SelectClientPictureFormUnit.h"

#include "EditClientPictureFormUnit.h"
#include "ClientServices.h"

const TAttachmentProfile& ClientPictureProfile() {
    // Filled by the first call and then shared by later ones; the profile is const, so a new
    // setting belongs inside this initialiser.
    static const TAttachmentProfile profile = [] {
        TAttachmentProfile p =
            AttachmentMember(TAttachmentVariant::Picture, QStringLiteral("QX_CLIENT_MASTER_PICTURE_TABLE"),
                             QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("B"));
        p.OrderLength = 4;
        p.ListCaption = QStringLiteral("客户图片保存浏览窗口");
        p.EditCaption = QStringLiteral("客户图片保存窗口");
        p.EmptyListMessage = QStringLiteral("没有图片资料");
        p.LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE");
        p.FormKey = QStringLiteral("SelectClientFileForm");
        return p;
    }();
    return profile;
}

TSelectClientPictureForm::TSelectClientPictureForm(QWidget* owner)
    : TSelectAttachmentForm(ClientPictureProfile(), owner) {
    setObjectName(QStringLiteral("SelectClientPictureForm"));
}

// Lets the shared list open the picture edit window; the list passes itself as the owner.
TEditAttachmentForm* TSelectClientPictureForm::NewEditForm() { return TForm::Create<TEditClientPictureForm>(this); }

void OpenClientPictures(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectClientPictureForm>(owner, handOver);
}
