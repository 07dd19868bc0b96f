#include "DatasetToExcelUnit.h"

#include "reports/template/ReportModel.h"

#include "core/QXFun.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// The RK form keeps 30 bits of an integer.
constexpr qint64 kRkMin = -536870912;
constexpr qint64 kRkMax = 536870911;
// Row numbers are 16 bits.
constexpr qint64 kLastRow = 65535;
// A text record holds a 16-bit length, but readers of this sheet take 255.
constexpr int kMaxTextBytes = 255;
// The sheet goes to its stream 64 KiB at a time.
constexpr qsizetype kFlushBytes = 64 * 1024;

// Doubles hold integers exactly only up to 2^53; a number record would
// change a larger one, so it goes as its text.
bool ExactAsDouble(qint64 value) {
    constexpr qint64 kLimit = qint64(1) << 53;
    return value >= -kLimit && value <= kLimit;
}

// Rows a header or footer block takes: two when an entry has a caption
// (caption above value), one when entries have none, none without entries.
// Any caption counts, not only the last one, so no title cell lands on a
// header value.
int BlockHeight(const TExcelFieldArray& entries) {
    int h = 0;
    for (const TExcelFieldName& e : entries)
        if (!e.FieldName.isEmpty()) h = std::max(h, e.Title.isEmpty() ? 1 : 2);
    return h;
}

// The dataset's controls off and its record remembered while the sheet
// walks it; both come back however the walk ends.
class WalkGuard {
public:
    explicit WalkGuard(db::DataSet& ds) : m_ds(ds), m_mark(ds.GetBookmark()) { ds.DisableControls(); }
    ~WalkGuard() {
        if (m_ds.BookmarkValid(m_mark)) m_ds.GotoBookmark(m_mark);
        m_ds.EnableControls();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    db::DataSet& m_ds;
    db::DataSet::Bookmark m_mark;
};

}  // namespace

TBiffSheet::TBiffSheet(QIODevice& out) : m_out(out) { m_bytes.reserve(kFlushBytes + 512); }

void TBiffSheet::Begin() {
    static const char bof[] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
    m_bytes.append(bof, sizeof bof);
}

void TBiffSheet::End() {
    static const char eof[] = {0x0A, 0x00, 0x00, 0x00};
    m_bytes.append(eof, sizeof eof);
    Flush();
}

void TBiffSheet::Text(int row, int column, const QString& text) {
    const QByteArray gbk = CapGbkBytes(CodePage::ToGbk(text), kMaxTextBytes);
    Head(0x0204, quint16(gbk.size() + 8), row, column, 0);
    U16(quint16(gbk.size()));
    m_bytes.append(gbk);
}

void TBiffSheet::Number(int row, int column, double value) {
    Head(0x0203, 14, row, column, 0);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_bytes.append(b, 8);
}

void TBiffSheet::Rk(int row, int column, qint64 value) {
    Head(0x027E, 10, row, column, 0);
    const quint32 rk = quint32(value) * 4u + 2u;
    char b[4];
    qToLittleEndian(rk, b);
    m_bytes.append(b, 4);
}

void TBiffSheet::Blank(int row, int column) { Head(0x0201, 6, row, column, 0x0017); }

void TBiffSheet::Integer(int row, int column, qint64 value) {
    if (value >= kRkMin && value <= kRkMax) Rk(row, column, value);
    else if (ExactAsDouble(value)) Number(row, column, double(value));
    else Text(row, column, QString::number(value));
}

void TBiffSheet::Field(int row, int column, const db::Field& f) {
    const QVariant v = f.Value();
    if (v.isNull() || !v.isValid()) {
        Blank(row, column);
        return;
    }
    const int type = v.typeId();
    const bool integer = type == QMetaType::LongLong || type == QMetaType::Int;
    if (f.DataType() == db::FieldType::Integer && integer) {
        Integer(row, column, v.toLongLong());
    } else if (f.IsNumeric() && integer && !ExactAsDouble(v.toLongLong())) {
        Text(row, column, QString::number(v.toLongLong()));
    } else if (f.IsNumeric() && (integer || type == QMetaType::Double)) {
        Number(row, column, v.toDouble());
    } else {
        // A blob (a memo, a picture) is an empty text; a value the column's
        // kind could not take stays the text it is.
        const QString text = f.AsString();
        if (text.isEmpty()) Blank(row, column);
        else Text(row, column, f.DataType() == db::FieldType::Blob ? QString() : text);
    }
}

void TBiffSheet::Entries(const TExcelFieldArray& entries, int row, int first) {
    for (int i = 0; i < entries.size(); ++i) {
        const TExcelFieldName& e = entries[i];
        if (e.FieldName.isEmpty()) continue;
        if (e.Title.isEmpty()) {
            Text(row, first + i, e.FieldName);
        } else {
            Text(row, first + i, e.Title);
            Text(row + 1, first + i, e.FieldName);
        }
    }
}

void TBiffSheet::Flush() {
    if (m_out.write(m_bytes) != m_bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
    m_bytes.clear();
}

void TBiffSheet::RowDone() {
    if (m_bytes.size() >= kFlushBytes) Flush();
}

void TBiffSheet::U16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    m_bytes.append(b, 2);
}

void TBiffSheet::Head(quint16 type, quint16 length, int row, int column, quint16 format) {
    U16(type);
    U16(length);
    U16(quint16(row));
    U16(quint16(column));
    U16(format);
}

// ---- the writer ------------------------------------------------------------------

TDatasetToExcel::TDatasetToExcel(QObject* owner) : QObject(owner) {}

void TDatasetToExcel::SetEntries(const TExcelFieldArray& columns, const TExcelFieldArray& footers,
                                 const TExcelFieldArray& headers) {
    m_columns = columns;
    m_footers = footers;
    m_headers = headers;
}

int TDatasetToExcel::Check() {
    if (!m_dataset || !m_dataset->Active()) {
        QXFun::ShowPrompt(QStringLiteral("没有数据源"));
        return -1;
    }
    if (m_dataset->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有数据"));
        return -1;
    }
    for (const TExcelFieldName& c : m_columns)
        if (!c.FieldName.isEmpty()) m_dataset->FieldByName(c.FieldName);
    const qint64 last = BlockHeight(m_headers) + qint64(m_dataset->RecordCount()) + BlockHeight(m_footers);
    if (last > kLastRow) {
        QXFun::ShowPrompt(QStringLiteral("数据超过65535行,不能导出"));
        return -1;
    }
    return int(last);
}

bool TDatasetToExcel::WriteToStream(QIODevice& stream) {
    if (Check() < 0) return false;
    Write(stream);
    return true;
}

bool TDatasetToExcel::SaveToFile(const QString& fileName, const TExcelFieldArray& columns,
                                 const TExcelFieldArray& footers, const TExcelFieldArray& headers) {
    SetEntries(columns, footers, headers);
    if (Check() < 0) return false;
    QSaveFile file(fileName);
    const auto fail = [&] {
        return EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    try {
        Write(file);
    } catch (const EWriteError&) {
        throw fail();
    }
    if (!file.commit()) throw fail();
    QXFun::ShowPrompt(QStringLiteral("数据成功导出到：") + fileName);
    return true;
}

void TDatasetToExcel::Write(QIODevice& stream) {
    db::DataSet& ds = *m_dataset;
    const int c = m_id ? 1 : 0;
    std::vector<const db::Field*> fields;
    QStringList titles;
    for (const TExcelFieldName& column : m_columns)
        if (!column.FieldName.isEmpty()) {
            fields.push_back(ds.FieldByName(column.FieldName));
            titles << column.Title;
        }

    TBiffSheet sheet(stream);
    sheet.Begin();
    sheet.Entries(m_headers, 0, 0);
    const int h = BlockHeight(m_headers);
    if (m_id) sheet.Text(h, 0, QStringLiteral("序号"));
    for (int i = 0; i < titles.size(); ++i) sheet.Text(h, c + i, titles[i]);

    int row = h + 1;
    {
        WalkGuard guard(ds);
        int serial = 1;
        for (ds.First(); !ds.Eof(); ds.Next(), ++row, ++serial) {
            if (m_id) sheet.Rk(row, 0, serial);
            for (size_t i = 0; i < fields.size(); ++i) sheet.Field(row, c + int(i), *fields[i]);
            sheet.RowDone();
        }
    }
    // The footer under the data columns, after the serial column.
    sheet.Entries(m_footers, row, c);
    sheet.End();
}
