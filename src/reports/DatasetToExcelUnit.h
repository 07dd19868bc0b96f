#pragma once

#include "core/QXFunRecords.h"
#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QIODevice;

// Writes the records of a dataset as a worksheet of its own making: a bare
// BIFF stream of a beginning of file, text, number, RK and blank cells and
// an end of file (little-endian, unpadded), with header entries above the
// column titles, an optional serial-number column "序号" and footer entries
// below the data. Texts are GBK, at most 255 bytes a cell.
//
//   beginning of file  09 08 08 00  00 00 10 00 00 00 00 00
//   text               04 02 len row col 00 00 n bytes
//   number             03 02 0E 00 row col 00 00 double
//   RK                 7E 02 0A 00 row col 00 00 int32 (value x 4 + 2)
//   blank              01 02 06 00 row col 17 00
//   end of file        0A 00 00 00
class TDatasetToExcel : public QObject {
    Q_OBJECT
public:
    explicit TDatasetToExcel(QObject* owner = nullptr);

    db::DataSet* Dataset() const { return m_dataset; }
    void SetDataset(db::DataSet* dataset) { m_dataset = dataset; }
    // Write the serial-number column.
    bool ID() const { return m_id; }
    void SetID(bool on) { m_id = on; }

    // Columns name a field and its title; header and footer entries a value
    // text and an optional caption. Entries without a field or value are
    // skipped.
    void SetEntries(const TExcelFieldArray& columns, const TExcelFieldArray& footers, const TExcelFieldArray& headers);

    // Checks first, then writes the whole file through a save file and shows
    // "数据成功导出到：" with the name once it is in place. "没有数据源" (no or a
    // closed dataset), "没有数据" (no record) and "数据超过65535行,不能导出" answer
    // false and leave the file as it was; so does a column naming no field,
    // which raises the dataset's error. A file that cannot be written raises
    // EFCreateError.
    bool SaveToFile(const QString& fileName, const TExcelFieldArray& columns, const TExcelFieldArray& footers,
                    const TExcelFieldArray& headers);
    // The same checks, then the sheet into a stream with the entries set
    // last; a failing write raises EWriteError.
    bool WriteToStream(QIODevice& stream);

private:
    class Sheet;

    // The last row index the sheet needs, or -1 after a refusal prompt.
    int Check();
    void Write(QIODevice& stream);

    QPointer<db::DataSet> m_dataset;
    bool m_id = false;
    TExcelFieldArray m_columns;
    TExcelFieldArray m_footers;
    TExcelFieldArray m_headers;
};
