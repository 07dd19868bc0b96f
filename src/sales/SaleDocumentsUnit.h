#pragma once

#include "framework/attachments/AttachmentFormsUnit.h"

#include <QStringList>

// The documents of a sale: a member of the attachment family, owner the
// sale's SELL_RECORD_ID, prefix "E". The opening window hands the sale, the
// header texts and, as MayChange, the one of its own rights that its window
// names for changing them.

const TAttachmentProfile& SaleFileProfile();

// The header texts of a sale's documents: client number, client name and
// product name ("客户编号:..  客户名称:..  产品名称:..").
QStringList SaleFileHeader(const QString& clientId, const QString& clientName, const QString& productName);

class TSelectClientEndproductFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientEndproductFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditClientEndproductFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditClientEndproductFileForm(QWidget* owner = nullptr);
};

// Shows the sale's document list for the hand-over, modally, and frees it.
void OpenSaleFiles(QWidget* owner, const TAttachmentHandOver& handOver);
