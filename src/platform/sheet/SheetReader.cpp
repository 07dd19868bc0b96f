#include "platform/sheet/SheetReader.h"

#include "platform/sheet/SheetFormats.h"

#include <QFile>

namespace sheet {

SheetTable SheetTable::FromGrid(QList<QStringList> grid, const Limits& limits) {
    SheetTable table;
    if (grid.isEmpty()) return table;
    qsizetype width = 0;
    for (const QStringList& row : grid) width = std::max(width, row.size());
    table.m_captions = std::move(grid.first());
    table.m_captions.resize(width);
    for (qsizetype c = 0; c < width; ++c) {
        if (table.m_captions[c].size() > limits.captionLength)
            detail::Refuse(QStringLiteral("列标题超过 %1 个字符的上限").arg(limits.captionLength));
        if (table.m_captions[c].trimmed().isEmpty()) table.m_captions[c] = QStringLiteral("F%1").arg(c + 1);
    }
    grid.removeFirst();
    table.m_rows = std::move(grid);
    return table;
}

SheetTable ReadFirstSheetOf(const QByteArray& bytes, const Limits& limits) {
    if (bytes.size() > limits.fileBytes) detail::RefuseFileSize(limits);
    if (bytes.isEmpty()) detail::Refuse(QStringLiteral("文件是空的"));
    static const char kCompoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArray::fromRawData(kCompoundMagic, 8)))
        return SheetTable::FromGrid(detail::ReadXlsGrid(bytes, limits), limits);
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return SheetTable::FromGrid(detail::ReadXlsxGrid(bytes, limits), limits);
    detail::RefuseNotWorkbook();
}

SheetTable ReadFirstSheet(const QString& path, const Limits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) detail::Refuse(QStringLiteral("文件不能读: %1").arg(file.errorString()));
    // The size is checked before the file is read into memory.
    if (file.size() > limits.fileBytes) detail::RefuseFileSize(limits);
    const QByteArray bytes = file.read(limits.fileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        detail::Refuse(QStringLiteral("文件不能读: %1").arg(file.errorString()));
    return ReadFirstSheetOf(bytes, limits);
}

QString OpenErrorPrompt(const QString& path, const QString& reason) {
    QString prompt = QStringLiteral("Excel文件:") + path + QStringLiteral("\r\n") + QStringLiteral("该文件打开过程发生错误,数据不能导入");
    if (!reason.isEmpty()) prompt += QStringLiteral("\r\n") + reason;
    return prompt;
}

}  // namespace sheet
