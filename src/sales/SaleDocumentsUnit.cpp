/*
 * Fits the shared attachment windows to the documents of a sale by giving the list and the edit
 * window one profile. Deleting a sale works from the same profile, so its table and owner column
 * also decide which document rows go with the sale.
 */
#include "SaleDocumentsUnit.h"

const TAttachmentProfile& SaleFileProfile() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for its holders.
    static const TAttachmentProfile p = [] {
        TAttachmentProfile m = AttachmentMember(TAttachmentVariant::Document,
                                                QStringLiteral("QX_CLIENT_BUY_MASTER_FILE_TABLE"),
                                                QStringLiteral("SELL_RECORD_ID"), QStringLiteral("E"));
        m.ListCaption = QStringLiteral("客户购买产品电子文档保存浏览窗口");
        m.EditCaption = QStringLiteral("客户购买产品电子文档保存窗口");
        m.EmptyListMessage = QStringLiteral("没有产品电子文档资料");
        // The layout table is the product documents'; the form key keeps
        // the two layouts apart.
        m.LayoutTable = QStringLiteral("SYS_SELECT_ENDPRODUCT_FILE_TABLE");
        m.FormKey = QStringLiteral("SelectClientEndproductFileForm");
        // Paired by position with the texts from SaleFileHeader; a label added or moved here needs
        // the same change there.
        m.HeaderLabels = {QStringLiteral("客户编号:"), QStringLiteral("客户名称:"), QStringLiteral("产品名称:")};
        m.HeaderSeparator = QStringLiteral("  ");
        m.ExtraInsertValues = {{QStringLiteral("SELL_RECORD_ID"), true, QString()}};
        return m;
    }();
    return p;
}

QStringList SaleFileHeader(const QString& clientId, const QString& clientName, const QString& productName) {
    return {clientId, clientName, productName};
}

TSelectClientEndproductFileForm::TSelectClientEndproductFileForm(QWidget* owner)
    : TSelectAttachmentForm(SaleFileProfile(), owner) {
    setObjectName(QStringLiteral("SelectClientEndproductFileForm"));
}

// Makes the list open the sale's own edit window, with the list as its owner.
TEditAttachmentForm* TSelectClientEndproductFileForm::NewEditForm() {
    return TForm::Create<TEditClientEndproductFileForm>(this);
}

TEditClientEndproductFileForm::TEditClientEndproductFileForm(QWidget* owner)
    : TEditAttachmentForm(SaleFileProfile(), owner) {
    setObjectName(QStringLiteral("EditClientEndproductFileForm"));
}

void OpenSaleFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectClientEndproductFileForm>(owner, handOver);
}
