/*
 * Builds zip archives and small spreadsheet packages in memory for tests. PackageMembers wraps
 * sheet markup into the parts a workbook needs, ZipOf packs each member and writes the archive
 * around them, and PackageOf does both in one call. A member's content is a prefix, a repeated
 * pattern and a suffix, so a huge one can be described briefly and packed piece by piece. A member
 * can also declare a size other than its real one.
 */
#include "SheetFixtures.h"

#include <zlib.h>

namespace {

// Writes the low 16 bits, low byte first as zip requires, and drops anything above them.
void PutU16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8 & 0xFF));
}
void PutU32(QByteArray& out, quint32 v) {
    // Low half first: 0x04034b50 becomes the bytes 50 4B 03 04.
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The checksum and size describe the content before packing; data is what goes into the archive.
struct Packed {
    QByteArray data;
    quint32 crc = 0;
    qint64 size = 0;
};

Packed Pack(const ZipMember& m) {
    Packed p;
    // Called with a null buffer, crc32 returns the starting value for a running checksum.
    p.crc = quint32(crc32(0, nullptr, 0));
    z_stream z{};
    // Negative window bits give a raw deflate stream without the zlib header and trailer, the form
    // zip members use. Level 1 favours speed over size.
    if (m.deflate) deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    auto feed = [&](const QByteArray& chunk, bool last) {
        p.crc = quint32(crc32(p.crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size())));
        p.size += chunk.size();
        if (!m.deflate) {
            p.data += chunk;
            return;
        }
        // The cast is there because zlib declares its input pointer without const; deflate only
        // reads from it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = uInt(chunk.size());
        char buffer[1 << 16];
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // avail_out is the unused end of the buffer, so the difference is what deflate wrote.
            p.data.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    };
    feed(m.prefix, false);
    // The pattern in blocks of about a mebibyte, so a gibibyte never sits in memory.
    if (m.repeat > 0 && !m.pattern.isEmpty()) {
        // Repeats per block, at least one even for a pattern longer than a mebibyte. A 10-byte
        // pattern gives 104857, so 250000 repeats are fed as two full blocks and a rest of 40286.
        const qint64 perBlock = std::max<qint64>(1, (1 << 20) / m.pattern.size());
        // With fewer repeats than a full block, the block is cut to that number; the loop is then
        // skipped and the rest covers everything.
        const QByteArray block = m.pattern.repeated(qsizetype(std::min(perBlock, m.repeat)));
        qint64 left = m.repeat;
        while (left >= perBlock) {
            feed(block, false);
            left -= perBlock;
        }
        if (left > 0) feed(m.pattern.repeated(qsizetype(left)), false);
    }
    // The suffix is fed even when empty, because this call carries the flag that finishes the
    // stream.
    feed(m.suffix, true);
    if (m.deflate) deflateEnd(&z);
    return p;
}

}  // namespace

QByteArray ZipOf(const QList<ZipMember>& members) {
    QByteArray out;
    QByteArray central;
    for (const ZipMember& m : members) {
        const Packed p = Pack(m);
        // A declared size of zero or more replaces the real one in both headers, while the
        // checksum and data stay true. This is how an archive that misstates its unpacked size is
        // made.
        const quint32 size = quint32(m.declaredSize >= 0 ? m.declaredSize : p.size);
        const QByteArray name = m.name.toUtf8();
        // Taken before the local header is written, since the central record has to point at the
        // start of that header.
        const quint32 offset = quint32(out.size());
        // The local and the central header share most fields in the same order, so one function
        // writes both and they cannot disagree. The central one has an extra version field in
        // front and its own fields before the name.
        auto header = [&](QByteArray& h, bool isCentral) {
            PutU32(h, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral) PutU16(h, 20);
            PutU16(h, 20);                      // version needed
            PutU16(h, 0x0800);                  // UTF-8 names
            // Method 8 is deflate, 0 is stored as it is.
            PutU16(h, m.deflate ? 8 : 0);
            PutU16(h, 0);                       // time
            PutU16(h, 0x21);                    // date 1980-01-01
            PutU32(h, p.crc);
            PutU32(h, quint32(p.data.size()));
            PutU32(h, size);
            PutU16(h, quint32(name.size()));
            PutU16(h, 0);                       // extra
            if (isCentral) {
                PutU16(h, 0);                   // comment
                PutU16(h, 0);                   // disk
                PutU16(h, 0);                   // internal attributes
                PutU32(h, 0);                   // external attributes
                PutU32(h, offset);
            }
            h += name;
        };
        header(out, false);
        out += p.data;
        header(central, true);
    }
    // Where the central directory starts, so it must be read before the directory is appended.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    PutU32(out, 0x06054b50);
    PutU16(out, 0);
    PutU16(out, 0);
    // The count is written twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    PutU16(out, quint32(members.size()));
    PutU16(out, quint32(members.size()));
    PutU32(out, quint32(central.size()));
    PutU32(out, centralOffset);
    PutU16(out, 0);
    return out;
}

// Puts the whole content into the prefix and leaves the other settings at their defaults.
ZipMember Member(const QString& name, const QByteArray& content) {
    ZipMember m;
    m.name = name;
    m.prefix = content;
    return m;
}

// The row markup goes in exactly as given, without escaping, so the caller decides whether it is
// well formed.
QByteArray SheetXml(const QByteArray& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

QList<ZipMember> PackageMembers(const QByteArray& sheetXml, const QByteArray& sharedStrings, const QByteArray& styles,
                                const QByteArray& workbookPr) {
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray workbookRels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // Empty strings or styles mean the part is left out. The same test guards the members below,
    // so a relationship never points at a part that was not added.
    if (!sharedStrings.isEmpty())
        workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    // This target is an absolute path while the others are relative to the workbook's folder, so a
    // reader has to resolve both forms.
    if (!styles.isEmpty()) workbookRels += "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"/xl/styles.xml\"/>";
    workbookRels += "</Relationships>";
    // The chain a reader follows: the root relationships name the workbook, the workbook names its
    // sheet by rId1, and the workbook's relationships turn that into a path. workbookPr is
    // inserted as attribute text within its tag.
    QList<ZipMember> members{
        Member(QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"),
        Member(QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"" + rel + "\"><workbookPr " + workbookPr + "/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>"),
        Member(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels),
        Member(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml),
    };
    if (!sharedStrings.isEmpty()) members.append(Member(QStringLiteral("xl/sharedStrings.xml"), sharedStrings));
    if (!styles.isEmpty()) members.append(Member(QStringLiteral("xl/styles.xml"), styles));
    return members;
}

QByteArray PackageOf(const QByteArray& sheetData, const QByteArray& sharedStrings, const QByteArray& styles,
                     const QByteArray& workbookPr) {
    // A test that needs to alter a member first can call PackageMembers, change the list and pass
    // it to ZipOf.
    return ZipOf(PackageMembers(SheetXml(sheetData), sharedStrings, styles, workbookPr));
}
