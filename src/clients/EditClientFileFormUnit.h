#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// One of the client's documents, edited over the list's query.
class TEditClientFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditClientFileForm(QWidget* owner = nullptr);
};
