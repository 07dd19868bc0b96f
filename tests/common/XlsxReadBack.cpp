/*
 * Takes workbooks apart without a spreadsheet library: ZipEntry finds a member through the
 * archive's directory and unpacks it, and the sheet, name and style readers run an XML pull parser
 * over the bytes. A missing member gives empty bytes, which end the parser at once, so those
 * readers return empty results and no error. WriteWorkbook goes the other way and uses the
 * spreadsheet writer.
 */
#include "XlsxReadBack.h"

#include <QFile>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zlib.h>

QByteArray ZipEntry(const QString& path, const QString& name) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray zip = f.readAll();
    // Reads little-endian numbers. An offset past the end gives 0, so a truncated archive fails
    // the signature test and is not read beyond its buffer.
    auto u16 = [&](qsizetype at) { return at + 2 <= zip.size() ? quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8) : 0; };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // The end record sits behind all members, hence the search from the back. It holds the entry
    // count at 10 and the directory's offset at 16.
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) return {};
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0 && u32(at) == 0x02014b50; --n) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const quint32 local = u32(at + 42);
        if (zip.mid(at + 46, nameLen) == name.toUtf8()) {
            // The local header repeats the name and has an extra field whose length may differ
            // from the directory's, so both lengths are read here. A 24-byte name without extra
            // field at offset 0 puts the data at 54.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            const QByteArray raw = zip.mid(data, packed);
            if (method == 0) return raw;
            QByteArray outBuf(qsizetype(size), Qt::Uninitialized);
            z_stream z{};
            // Negative window bits mean raw deflate data, since zip members have no zlib header.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
            z.avail_in = uInt(raw.size());
            z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.avail_out = uInt(outBuf.size());
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            // The buffer has exactly the size the directory states; a stream that does not end
            // within it counts as unreadable.
            return rc == Z_STREAM_END ? outBuf : QByteArray();
        }
        at += 46 + nameLen + extraLen + commentLen;
    }
    return {};
}

QMap<QString, XlsxCell> SheetCells(const QString& path) {
    QStringList shared;
    QXmlStreamReader sst(ZipEntry(path, "xl/sharedStrings.xml"));
    while (!sst.atEnd())
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == u"t") shared << sst.readElementText();

    QMap<QString, XlsxCell> cells;
    QXmlStreamReader x(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            cells[ref].type = x.attributes().value("t").toString();
            cells[ref].style = x.attributes().value("s").toInt();
        } else if (x.name() == u"v" || x.name() == u"t") {
            // Inline strings keep their text in "t", numbers and shared string indexes in "v";
            // either belongs to the cell opened last.
            cells[ref].value = x.readElementText();
        }
    }
    // A shared cell holds an index so far: "2" becomes the third string, and an index beyond the
    // list an empty text.
    for (XlsxCell& c : cells)
        if (c.type == "s") c.value = shared.value(c.value.toInt());
    return cells;
}

QString SheetName(const QString& path) {
    QXmlStreamReader x(ZipEntry(path, "xl/workbook.xml"));
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            return x.attributes().value("name").toString();
    return {};
}

QList<int> StyleFormats(const QString& path) {
    QList<int> formats;
    QXmlStreamReader x(ZipEntry(path, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // Other lists in the style sheet also hold "xf" elements; counting those would shift the
        // style indexes.
        if (token == QXmlStreamReader::StartElement && x.name() == u"cellXfs") inCellXfs = true;
        if (token == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
        if (token == QXmlStreamReader::StartElement && inCellXfs && x.name() == u"xf")
            formats << x.attributes().value("numFmtId").toInt();
    }
    return formats;
}

bool WriteWorkbook(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // Closing is what writes the file, so a bad path shows up here. It also frees the workbook.
    return workbook_close(book) == LXW_NO_ERROR;
}
