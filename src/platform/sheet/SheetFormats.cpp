#include "platform/sheet/SheetFormats.h"

#include <algorithm>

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

}  // namespace sheet
