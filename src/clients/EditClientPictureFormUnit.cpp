/*
 * Sets up the generic attachment editor for client pictures through the client picture profile.
 */
#include "EditClientPictureFormUnit.h"

#include "ClientServices.h"

TEditClientPictureForm::TEditClientPictureForm(QWidget* owner) : TEditAttachmentForm(ClientPictureProfile(), owner) {
    setObjectName(QStringLiteral("EditClientPictureForm"));
}
