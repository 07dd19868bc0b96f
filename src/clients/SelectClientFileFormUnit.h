#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// The client's documents: the attachment list over its profile.
class TSelectClientFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};
