#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A record carries documents (any file) or pictures (bitmap and JPEG): a row
// of a member's table names the owner, the file's own name, an order and a
// note, and the bytes lie in the attachment store under the row's
// identifier. Every member is one profile over the same list and edit
// windows; a new member is a new profile, no new code.

enum class TAttachmentVariant { Document, Picture };

// The texts in which the two variants differ, kept here once.
struct TAttachmentTexts {
    QString TitleCaption;        // the title column and the edit window's name box
    QString OpenFilter;          // the store's file dialog; empty: all files
    QString ReplaceBefore;       // replace question: before the quoted old title
    QString ReplaceAfter;        // and after it
    QString NoFileName;          // no name chosen, or saved without one
    QString StoreFailed;         // copy into the store failed (error box)
    QString Missing;             // after the quoted title: the stored file is gone
    QString ExportChoice;        // the two choices of the operation window
    QString ViewChoice;
    bool ViewFirst = false;      // which of them stands first (and is preselected)
    QString ExportDone;          // followed by the chosen path
    QString ExportFailedEdit;    // the edit window's and the list's export failure
    QString ExportFailedList;
    QString ViewCopyFailed;
    QString NothingToView;       // a row without a file; empty: nothing happens
    QString ViewButton;          // the list's view button
};
const TAttachmentTexts& AttachmentTexts(TAttachmentVariant variant);
// "图片格式必须是: BMP 、JPG 或 JPEG 格式"
QString PictureFormatPrompt();

// One column description of the list grid.
struct TAttachmentColumn {
    QString FieldName;
    QString Caption;
    QString FieldKind;  // "C", "N", "D"
    QString FindKind;
    bool Visible = true;
    bool Required = false;
};

// A value the insert rules give a new row besides the standard ones: the
// owner identifier, or a fixed value.
struct TAttachmentInsertValue {
    QString Column;
    bool FromOwner = true;
    QString Value;
};

struct TAttachmentProfile {
    TAttachmentVariant Variant = TAttachmentVariant::Document;
    QString Table;
    QString IdColumn;      // FILE_RECORD_ID / PICTURE_RECORD_ID
    QString Prefix;        // the member's letter before the time stamp
    QString OwnerColumn;
    QString TitleColumn;   // FILE_TITLE_NAME / PICTURE_TITLE_NAME
    QString OrderColumn;   // FILE_ORDER / PICTURE_ORDER
    int OrderLength = 5;   // characters the order input takes
    // Captions and the empty-list message; with Title set, "%1" in them is
    // the run-context title current when the window is made.
    QString ListCaption;
    QString EditCaption;
    QString EmptyListMessage;
    std::function<QString()> Title;
    QString LayoutTable;
    QString FormKey;
    QList<TAttachmentColumn> Columns;
    // The header: label i before hand-over text i, joined by the separator.
    QStringList HeaderLabels;
    QString HeaderSeparator = QStringLiteral(" ");
    QList<TAttachmentInsertValue> ExtraInsertValues;

    const TAttachmentTexts& Texts() const { return AttachmentTexts(Variant); }
    // A text of the profile with the current title put in.
    QString Titled(const QString& text) const;
};

// The column descriptions every member starts from: order, title, note, the
// four audit columns, then the hidden owner and identifier. Without the
// order column when withOrder is off (the employee documents).
QList<TAttachmentColumn> StandardAttachmentColumns(const TAttachmentProfile& profile, bool withOrder = true);

// What the owner's window hands a list: the owner, the header texts and one
// flag for adding, editing and deleting (viewing and exporting are always
// allowed). Print and verify are taken as the openers hand them; the lists
// use neither.
struct TAttachmentHandOver {
    QString OwnerId;
    QStringList HeaderTexts;
    bool MayChange = false;
    bool MayPrint = false;
    bool MayVerify = false;
    // Above 0 the list keeps this height (minimum = maximum); 0 keeps the
    // list's own.
    int FixedHeight = 0;
};

// The header line of a list and its edit window.
QString AttachmentHeader(const TAttachmentProfile& profile, const QStringList& texts);

// A member of the usual shape: the variant's FILE_ or PICTURE_ columns and
// the standard column descriptions; the caller adds captions, layout and
// header.
TAttachmentProfile AttachmentMember(TAttachmentVariant variant, const QString& table, const QString& ownerColumn,
                                    const QString& prefix);
