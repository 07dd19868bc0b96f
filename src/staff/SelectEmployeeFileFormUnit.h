#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// The employee's documents: the attachment list over its profile.
class TSelectEmployeeFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};
