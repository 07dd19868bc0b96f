#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// The client's pictures: the attachment list over its profile.
class TSelectClientPictureForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientPictureForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};
