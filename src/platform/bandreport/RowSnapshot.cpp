/*
 * Copies chosen fields of a dataset as text, so that a report can be composed without touching the
 * dataset again. FromDataSet looks up the fields, walks the records and passes each to AddRow,
 * which appends its cells row after row to one flat list.
 */
#include "RowSnapshot.h"

#include "platform/db/DataSet.h"

namespace BandReport {

RowSnapshot::RowSnapshot(QStringList fields) : m_fields(std::move(fields)) {}

RowSnapshot RowSnapshot::FromDataSet(db::DataSet& dataSet, const QStringList& fields) {
    std::vector<const db::Field*> source;
    source.reserve(size_t(fields.size()));
    for (const QString& name : fields) source.push_back(dataSet.FieldByName(name));

    RowSnapshot snapshot(fields);
    if (dataSet.IsEmpty()) return snapshot;
    // The walk moves the dataset; the user's row comes back afterwards and
    // bound controls repaint once, also when a row cannot be read.
    struct Restore {
        db::DataSet& ds;
        db::DataSet::Bookmark position;
        ~Restore() {
            // An exception leaving a destructor during unwinding would end the program, so a
            // failed return to the row is swallowed and the controls are still enabled.
            try {
                if (ds.BookmarkValid(position)) ds.GotoBookmark(position);
            } catch (const std::exception&) {
            }
            ds.EnableControls();
        }
    } restore{dataSet, dataSet.GetBookmark()};
    dataSet.DisableControls();
    QStringList values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        values.clear();
        for (const db::Field* f : source) values << f->AsString();
        snapshot.AddRow(values);
    }
    return snapshot;
}

void RowSnapshot::AddRow(const QStringList& values) {
    // Without fields there are no cells to tell rows by, so they are counted.
    if (m_fields.isEmpty()) {
        ++m_rows;
        return;
    }
    // Each row adds exactly one cell per field: missing values become empty strings and surplus
    // ones are ignored.
    for (qsizetype i = 0; i < m_fields.size(); ++i) m_cells.push_back(values.value(i));
}

void RowSnapshot::Reserve(int rows) { m_cells.reserve(size_t(rows) * size_t(m_fields.size())); }

int RowSnapshot::FieldIndex(const QString& name) const {
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

}  // namespace BandReport
