#pragma once

#include "platform/sheet/SheetLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Inside the sheet readers: the two formats and what they share.
namespace sheet::detail {

// Refusals with the line that names the bound or the fault.
[[noreturn]] void Refuse(const QString& line);
[[noreturn]] void RefuseBroken(const QString& what);
[[noreturn]] void RefuseRows(const Limits& limits);
[[noreturn]] void RefuseColumns(const Limits& limits);
[[noreturn]] void RefuseCells(const Limits& limits);
[[noreturn]] void RefuseSharedStrings(const Limits& limits);
[[noreturn]] void RefuseText(const Limits& limits);
[[noreturn]] void RefuseFileSize(const Limits& limits);
[[noreturn]] void RefuseEncrypted();
[[noreturn]] void RefuseNotWorkbook();

// The grid of texts as the readers fill it, bounded as it grows: a row is
// widened only to its last cell with text, and a sheet's rows only to its
// last row with text.
class GridBuilder {
public:
    explicit GridBuilder(const Limits& limits) : m_limits(limits) {}
    // Row and column from 0, checked before anything is sized by them.
    void CheckPlace(qint64 row, qint64 column) const;
    void Put(int row, int column, QString text);
    QList<QStringList> Take() { return std::move(m_grid); }

private:
    const Limits& m_limits;
    QList<QStringList> m_grid;
    qint64 m_cells = 0;
    qsizetype m_width = 0;
};

QList<QStringList> ReadXlsxGrid(const QByteArray& bytes, const Limits& limits);
QList<QStringList> ReadXlsGrid(const QByteArray& bytes, const Limits& limits);

}  // namespace sheet::detail
