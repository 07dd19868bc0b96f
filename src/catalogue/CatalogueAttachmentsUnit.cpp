/*
 * Describes four kinds of attachment, pictures and documents for products and for accessories, and
 * gives each a list window and an edit window. A profile holds the table, owner column, prefix and
 * texts; the windows add little more than an object name and pass their profile to the shared base
 * classes. An Open function shows the list window of its kind, and that window creates the
 * matching edit window through NewEditForm. List and editor of one kind must use the same profile
 * function, or they would work on different tables.
 */
#include "CatalogueAttachmentsUnit.h"

namespace {

// The profiles fill this by position, and all members but the first are plain strings, so two
// swapped entries would still compile. Keep the order of the initialisers in step with the
// members.
struct TMemberTexts {
    TAttachmentVariant variant;
    const char* table;
    const char* ownerColumn;
    const char* prefix;
    const char* listCaption;
    const char* editCaption;
    const char* emptyList;
    const char* layoutTable;
    const char* formKey;
    const char* headerLabel;
};

// Table, column, layout and form names are plain ASCII and go through fromLatin1. The captions,
// the empty-list message and the header label hold Chinese text and need fromUtf8, or they would
// show as garbage.
TAttachmentProfile Member(const TMemberTexts& m) {
    TAttachmentProfile p = AttachmentMember(m.variant, QString::fromLatin1(m.table), QString::fromLatin1(m.ownerColumn),
                                            QString::fromLatin1(m.prefix));
    p.ListCaption = QString::fromUtf8(m.listCaption);
    p.EditCaption = QString::fromUtf8(m.editCaption);
    p.EmptyListMessage = QString::fromUtf8(m.emptyList);
    p.LayoutTable = QString::fromLatin1(m.layoutTable);
    p.FormKey = QString::fromLatin1(m.formKey);
    // One label, to be paired with the one header text, the record's name, that the catalogue list
    // hands over.
    p.HeaderLabels = {QString::fromUtf8(m.headerLabel)};
    return p;
}

}  // namespace

// The profile is built on the first call and kept until the program ends, so the reference stays
// valid for each window that uses it. The other three profile functions work the same way.
const TAttachmentProfile& EndproductPictureProfile() {
    static const TAttachmentProfile p = Member(
        {TAttachmentVariant::Picture, "QX_ENDPRODUCT_MASTER_PICTURE_TABLE", "ENDPRODUCT_RECORD_ID", "H",
         "产品图片保存浏览窗口", "产品图片保存窗口", "没有产品图片资料", "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE",
         "SelectEndproductPictureForm", "产品名称:"});
    return p;
}

const TAttachmentProfile& EndproductFileProfile() {
    static const TAttachmentProfile p = Member(
        {TAttachmentVariant::Document, "QX_ENDPRODUCT_MASTER_FILE_TABLE", "ENDPRODUCT_RECORD_ID", "I",
         "产品电子文档保存浏览窗口", "产品电子文档保存窗口", "没有产品电子文档资料", "SYS_SELECT_ENDPRODUCT_FILE_TABLE",
         "SelectEndproductFileForm", "产品名称:"});
    return p;
}

const TAttachmentProfile& AdjunctPictureProfile() {
    static const TAttachmentProfile p = Member(
        {TAttachmentVariant::Picture, "QX_ADJUNCT_MASTER_PICTURE_TABLE", "ADJUNCT_RECORD_ID", "J",
         "配件图片保存浏览窗口", "配件图片保存窗口", "没有配件图片资料", "SYS_SELECT_ADJUNCT_PICTURE_TABLE",
         "SelectEndproductPictureForm", "配件名称:"});
    return p;
}

const TAttachmentProfile& AdjunctFileProfile() {
    static const TAttachmentProfile p = Member(
        {TAttachmentVariant::Document, "QX_ADJUNCT_MASTER_FILE_TABLE", "ADJUNCT_RECORD_ID", "K",
         "配件电子文档保存浏览窗口", "配件电子文档保存窗口", "没有配件电子文档资料", "SYS_SELECT_ADJUNCT_FILE_TABLE",
         "SelectEndproductFileForm", "配件名称:"});
    return p;
}

TSelectEndproductPictureForm::TSelectEndproductPictureForm(QWidget* owner)
    : TSelectAttachmentForm(EndproductPictureProfile(), owner) {
    setObjectName(QStringLiteral("SelectEndproductPictureForm"));
}
// The override is what ties this list to its own editor. The editor is created with the list as
// its owner and takes the same profile in its constructor.
TEditAttachmentForm* TSelectEndproductPictureForm::NewEditForm() {
    return TForm::Create<TEditEndproductPictureForm>(this);
}
TEditEndproductPictureForm::TEditEndproductPictureForm(QWidget* owner)
    : TEditAttachmentForm(EndproductPictureProfile(), owner) {
    setObjectName(QStringLiteral("EditEndproductPictureForm"));
}

TSelectEndproductFileForm::TSelectEndproductFileForm(QWidget* owner)
    : TSelectAttachmentForm(EndproductFileProfile(), owner) {
    setObjectName(QStringLiteral("SelectEndproductFileForm"));
}
TEditAttachmentForm* TSelectEndproductFileForm::NewEditForm() { return TForm::Create<TEditEndproductFileForm>(this); }
TEditEndproductFileForm::TEditEndproductFileForm(QWidget* owner) : TEditAttachmentForm(EndproductFileProfile(), owner) {
    setObjectName(QStringLiteral("EditEndproductFileForm"));
}

TSelectAdjunctPictureForm::TSelectAdjunctPictureForm(QWidget* owner)
    : TSelectAttachmentForm(AdjunctPictureProfile(), owner) {
    setObjectName(QStringLiteral("SelectAdjunctPictureForm"));
}
TEditAttachmentForm* TSelectAdjunctPictureForm::NewEditForm() { return TForm::Create<TEditAdjunctPictureForm>(this); }
TEditAdjunctPictureForm::TEditAdjunctPictureForm(QWidget* owner) : TEditAttachmentForm(AdjunctPictureProfile(), owner) {
    setObjectName(QStringLiteral("EditAdjunctPictureForm"));
}

TSelectAdjunctFileForm::TSelectAdjunctFileForm(QWidget* owner) : TSelectAttachmentForm(AdjunctFileProfile(), owner) {
    setObjectName(QStringLiteral("SelectAdjunctFileForm"));
}
TEditAttachmentForm* TSelectAdjunctFileForm::NewEditForm() { return TForm::Create<TEditAdjunctFileForm>(this); }
TEditAdjunctFileForm::TEditAdjunctFileForm(QWidget* owner) : TEditAttachmentForm(AdjunctFileProfile(), owner) {
    setObjectName(QStringLiteral("EditAdjunctFileForm"));
}

// The four Open functions share one signature, so a catalogue profile can hold them as plain
// function pointers and the list window can call them without knowing the kind.
void OpenEndproductPictures(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectEndproductPictureForm>(owner, handOver);
}
void OpenEndproductFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectEndproductFileForm>(owner, handOver);
}
void OpenAdjunctPictures(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectAdjunctPictureForm>(owner, handOver);
}
void OpenAdjunctFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectAdjunctFileForm>(owner, handOver);
}
