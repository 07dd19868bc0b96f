#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// One of the employee's pictures, edited over the list's query.
class TEditEmployeePictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEmployeePictureForm(QWidget* owner = nullptr);
};
