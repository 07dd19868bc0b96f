#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// One of the employee's documents, edited over the list's query.
class TEditEmployeeFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEmployeeFileForm(QWidget* owner = nullptr);
};
