#pragma once

#include "core/QXFunRecords.h"
#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QIODevice;

// The records of a bare BIFF worksheet (little-endian, unpadded), gathered
// and handed to a stream every 64 KiB, so that nothing grows with the rows:
//
//   beginning of file  09 08 08 00  00 00 10 00 00 00 00 00
//   text               04 02 len row col 00 00 n, n GBK bytes (at most 255)
//   number             03 02 0E 00 row col 00 00 double
//   RK                 7E 02 0A 00 row col 00 00 int32 (value x 4 + 2)
//   blank              01 02 06 00 row col 17 00
//   end of file        0A 00 00 00
//
// A write the stream refuses raises EWriteError.
class TBiffSheet {
public:
    explicit TBiffSheet(QIODevice& out);

    void Begin();
    // Writes the end and everything still gathered.
    void End();
    // Cut to 255 GBK bytes between characters.
    void Text(int row, int column, const QString& text);
    void Number(int row, int column, double value);
    // Only for -536870912 .. 536870911, what the form holds.
    void Rk(int row, int column, qint64 value);
    void Blank(int row, int column);
    // As RK where the form holds it, else as a number while a double holds
    // it exactly (up to 2^53 either way), else as its text.
    void Integer(int row, int column, qint64 value);
    // A data cell by the field's kind: integers by Integer, floats as
    // numbers (an integer value past 2^53 as its text), blobs as empty texts, the rest as their text; a value whose
    // text is empty is a blank.
    void Field(int row, int column, const db::Field& field);
    // Header or footer entries from `row`, entry i in column first + i, a
    // caption above its value; entries without a value are skipped.
    void Entries(const TExcelFieldArray& entries, int row, int first);
    // Hands what is gathered to the stream once it is 64 KiB.
    void RowDone();

private:
    void Flush();
    void U16(quint16 v);
    void Head(quint16 type, quint16 length, int row, int column, quint16 format);

    QIODevice& m_out;
    QByteArray m_bytes;
};

// Writes the records of a dataset into a worksheet of its own making, with
// header entries above the column titles, an optional serial-number column
// "序号" and footer entries below the data.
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
    // The last row index the sheet needs, or -1 after a refusal prompt.
    int Check();
    void Write(QIODevice& stream);

    QPointer<db::DataSet> m_dataset;
    bool m_id = false;
    TExcelFieldArray m_columns;
    TExcelFieldArray m_footers;
    TExcelFieldArray m_headers;
};
