#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// The employee's pictures: the attachment list over its profile.
class TSelectEmployeePictureForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};
