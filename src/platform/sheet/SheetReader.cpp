#include "platform/sheet/SheetReader.h"

#include "platform/sheet/SheetFormats.h"

#include <QFile>

namespace sheet {

namespace detail {

void Refuse(const QString& line) { throw ESheetRefused(line); }
void RefuseBroken(const QString& what) { Refuse(QStringLiteral("文件已损坏: %1").arg(what)); }
void RefuseRows(const Limits& limits) { Refuse(QStringLiteral("工作表超过 %1 行的上限").arg(limits.rows)); }
void RefuseColumns(const Limits& limits) { Refuse(QStringLiteral("工作表超过 %1 列的上限").arg(limits.columns)); }
void RefuseCells(const Limits& limits) { Refuse(QStringLiteral("工作表超过 %1 个单元格的上限").arg(limits.cells)); }
void RefuseSharedStrings(const Limits& limits) {
    Refuse(QStringLiteral("共享字符串超过 %1 个的上限").arg(limits.sharedStrings));
}
void RefuseText(const Limits& limits) {
    Refuse(QStringLiteral("单元格文字超过 %1 个字符的上限").arg(limits.textLength));
}
void RefuseFileSize(const Limits& limits) {
    Refuse(QStringLiteral("文件超过 %1 字节的上限").arg(limits.fileBytes));
}
void RefuseEncrypted() { Refuse(QStringLiteral("文件已加密")); }
void RefuseNotWorkbook() { Refuse(QStringLiteral("文件不是Excel工作簿")); }

void GridBuilder::CheckPlace(qint64 row, qint64 column) const {
    if (row < 0 || row >= m_limits.rows) RefuseRows(m_limits);
    if (column < 0 || column >= m_limits.columns) RefuseColumns(m_limits);
}

void GridBuilder::Put(int row, int column, QString text) {
    CheckPlace(row, column);
    if (text.size() > m_limits.textLength) RefuseText(m_limits);
    if (text.isEmpty()) return;
    if (row >= m_grid.size()) {
        if (row >= m_grid.capacity()) m_grid.reserve(std::max<qsizetype>(2 * m_grid.capacity(), row + 1));
        m_grid.resize(row + 1);
    }
    QStringList& cells = m_grid[row];
    if (column >= cells.size()) {
        // Rows tend to be as wide as the one before.
        if (cells.isEmpty()) cells.reserve(std::max<qsizetype>(m_width, column + 1));
        m_width = std::max<qsizetype>(m_width, column + 1);
        m_cells += column + 1 - cells.size();
        if (m_cells > m_limits.cells) RefuseCells(m_limits);
        cells.resize(column + 1);
    }
    cells[column] = std::move(text);
}

}  // namespace detail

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
