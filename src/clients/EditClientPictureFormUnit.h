#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// One of the client's pictures, edited over the list's query.
class TEditClientPictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditClientPictureForm(QWidget* owner = nullptr);
};
