#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

// The pictures and documents of products and accessories: four members of
// the attachment family, each a profile and its two thin windows. The
// owner's window hands the owner's identifier, its name (the header) and
// its own right to change attachments.

const TAttachmentProfile& EndproductPictureProfile();
const TAttachmentProfile& EndproductFileProfile();
const TAttachmentProfile& AdjunctPictureProfile();
const TAttachmentProfile& AdjunctFileProfile();

class TSelectEndproductPictureForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEndproductPictureForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditEndproductPictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEndproductPictureForm(QWidget* owner = nullptr);
};

class TSelectEndproductFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEndproductFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditEndproductFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEndproductFileForm(QWidget* owner = nullptr);
};

class TSelectAdjunctPictureForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctPictureForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditAdjunctPictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditAdjunctPictureForm(QWidget* owner = nullptr);
};

class TSelectAdjunctFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditAdjunctFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditAdjunctFileForm(QWidget* owner = nullptr);
};

// Each shows its member's list for the hand-over modally and frees it.
void OpenEndproductPictures(QWidget* owner, const TAttachmentHandOver& handOver);
void OpenEndproductFiles(QWidget* owner, const TAttachmentHandOver& handOver);
void OpenAdjunctPictures(QWidget* owner, const TAttachmentHandOver& handOver);
void OpenAdjunctFiles(QWidget* owner, const TAttachmentHandOver& handOver);
