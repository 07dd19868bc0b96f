#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db { class DataSet; }

namespace BandReport {

// The report's own copy of the rows it prints: field names and, row by row,
// the text of each value. A report composed from it stays valid whatever
// the caller's dataset does afterwards.
class RowSnapshot {
public:
    explicit RowSnapshot(QStringList fields = {});

    // The named fields of every row of the dataset, from its first row; the
    // user's row and bound controls are left as they were. Throws
    // EDatabaseError for a field the dataset lacks, before copying a row.
    static RowSnapshot FromDataSet(db::DataSet& dataSet, const QStringList& fields);

    // Appends a row; missing values are empty, extra ones are dropped.
    void AddRow(const QStringList& values);
    void Reserve(int rows);

    const QStringList& Fields() const { return m_fields; }
    // -1 when there is no such field (names compared without regard to case).
    int FieldIndex(const QString& name) const;
    int RowCount() const { return m_fields.isEmpty() ? m_rows : int(m_cells.size() / size_t(m_fields.size())); }
    const QString& Text(int row, int field) const { return m_cells[size_t(row) * size_t(m_fields.size()) + size_t(field)]; }

private:
    QStringList m_fields;
    std::vector<QString> m_cells;  // row-major
    int m_rows = 0;                // rows of a snapshot without fields
};

}  // namespace BandReport
