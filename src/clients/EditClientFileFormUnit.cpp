/*
 * Sets up the generic attachment editor for client documents through the client file profile.
 */
#include "EditClientFileFormUnit.h"

#include "ClientServices.h"

TEditClientFileForm::TEditClientFileForm(QWidget* owner) : TEditAttachmentForm(ClientFileProfile(), owner) {
    setObjectName(QStringLiteral("EditClientFileForm"));
}
