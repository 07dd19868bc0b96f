/*
 * Supplies what distinguishes one kind of attachment from another: the texts of the document and
 * picture variants, the standard column set and the naming of a member's columns. AttachmentMember
 * builds a profile from variant, table, owner column and prefix, and fills its columns through
 * StandardAttachmentColumns, which in turn takes the title caption from the variant's texts. The
 * remaining functions put texts together when a window needs them.
 */
#include "AttachmentProfileUnit.h"

// Both sets are built on the first call and live until the program ends, so callers may hold the
// reference.
const TAttachmentTexts& AttachmentTexts(TAttachmentVariant variant) {
    static const TAttachmentTexts document{
        .TitleCaption = QStringLiteral("文件名称"),
        .OpenFilter = QString(),
        .ReplaceBefore = QStringLiteral("以前保存的电子文档"),
        .ReplaceAfter = QStringLiteral("将被新选的电子文档替换，是否继续"),
        .NoFileName = QStringLiteral("必须选择要保存的电子文档"),
        .StoreFailed = QStringLiteral("电子文档保存过程发生错误"),
        .Missing = QStringLiteral("电子文档不存在"),
        .ExportChoice = QStringLiteral("导出电子文档"),
        .ViewChoice = QStringLiteral("浏览电子文档"),
        .ViewFirst = false,
        .ExportDone = QStringLiteral("电子文档成功导出到："),
        .ExportFailedEdit = QStringLiteral("电子文档导出错误"),
        .ExportFailedList = QStringLiteral("电子文档复制错误"),
        .ViewCopyFailed = QStringLiteral("电子文档复制错误"),
        .NothingToView = QString(),
        .ViewButton = QStringLiteral("浏览电子文档"),
    };
    // The dialogs match patterns by letter case; the classes take any case,
    // as the extension check after the choice does.
    static const TAttachmentTexts picture{
        .TitleCaption = QStringLiteral("图片名称"),
        .OpenFilter = QStringLiteral("BMP JPG JPEG (*.[Bb][Mm][Pp] *.[Jj][Pp][Gg] *.[Jj][Pp][Ee][Gg])"),
        .ReplaceBefore = QStringLiteral("以前保存的图片文件"),
        .ReplaceAfter = QStringLiteral("将被新选的图片文件替换，是否继续"),
        .NoFileName = QStringLiteral("必须选择要保存的图片文件"),
        .StoreFailed = QStringLiteral("图片文件保存过程发生错误"),
        .Missing = QStringLiteral("图片文件不存在"),
        .ExportChoice = QStringLiteral("导出图片"),
        .ViewChoice = QStringLiteral("浏览图片"),
        .ViewFirst = true,
        .ExportDone = QStringLiteral("图片文件成功导出到："),
        .ExportFailedEdit = QStringLiteral("图片文件复制错误"),
        .ExportFailedList = QStringLiteral("图片文件复制错误"),
        .ViewCopyFailed = QStringLiteral("图片文件复制错误"),
        .NothingToView = QStringLiteral("没有保存的图片"),
        .ViewButton = QStringLiteral("浏览图片"),
    };
    return variant == TAttachmentVariant::Picture ? picture : document;
}

QString PictureFormatPrompt() { return QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"); }

QString TAttachmentProfile::Titled(const QString& text) const {
    // Without a title function the text comes back unchanged, even if it contains "%1". The marker
    // test also keeps arg from being called on a text with nothing to replace, which Qt would warn
    // about.
    if (!Title || !text.contains(QLatin1String("%1"))) return text;
    // The title is fetched on each call, so a changed title shows the next time a text is put
    // together.
    return text.arg(Title());
}

QList<TAttachmentColumn> StandardAttachmentColumns(const TAttachmentProfile& p, bool withOrder) {
    QList<TAttachmentColumn> columns;
    // The last two values of each entry are Visible and Required.
    if (withOrder) columns << TAttachmentColumn{p.OrderColumn, QStringLiteral("序号"), QStringLiteral("N"), {}, true, true};
    // The position matters: the list gives text columns among the first three a wide display, so a
    // column inserted ahead shifts which ones qualify.
    columns << TAttachmentColumn{p.TitleColumn, p.Texts().TitleCaption, QStringLiteral("C"), {}, true, true}
            << TAttachmentColumn{QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), QStringLiteral("T"), true, false}
            << TAttachmentColumn{QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), QStringLiteral("T"), true, false}
            << TAttachmentColumn{QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), QStringLiteral("D"), true, false}
            << TAttachmentColumn{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), QStringLiteral("T"), true, false}
            << TAttachmentColumn{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), QStringLiteral("D"), true, false}
            << TAttachmentColumn{p.OwnerColumn, QString(), QStringLiteral("C"), {}, false, true}
            << TAttachmentColumn{p.IdColumn, QString(), QStringLiteral("C"), {}, false, true};
    return columns;
}

QString AttachmentHeader(const TAttachmentProfile& profile, const QStringList& texts) {
    QStringList parts;
    // value(i) yields an empty string past the end, so there may be fewer labels than texts.
    // Labels {"A:"} with texts {"1", "2"} and a blank as separator give "A:1 2"; surplus labels
    // are ignored.
    for (int i = 0; i < texts.size(); ++i) parts << profile.HeaderLabels.value(i) + texts[i];
    return parts.join(profile.HeaderSeparator);
}

TAttachmentProfile AttachmentMember(TAttachmentVariant variant, const QString& table, const QString& ownerColumn,
                                    const QString& prefix) {
    // The word starts three column names: a picture member gets PICTURE_RECORD_ID,
    // PICTURE_TITLE_NAME and PICTURE_ORDER.
    const QString word = variant == TAttachmentVariant::Picture ? QStringLiteral("PICTURE") : QStringLiteral("FILE");
    TAttachmentProfile p;
    p.Variant = variant;
    p.Table = table;
    p.IdColumn = word + QStringLiteral("_RECORD_ID");
    p.Prefix = prefix;
    p.OwnerColumn = ownerColumn;
    p.TitleColumn = word + QStringLiteral("_TITLE_NAME");
    p.OrderColumn = word + QStringLiteral("_ORDER");
    // Comes last because it copies the variant's caption and the column names set above. A caller
    // that renames a column afterwards must build Columns again.
    p.Columns = StandardAttachmentColumns(p);
    return p;
}
