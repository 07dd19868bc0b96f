// The .xls reader. FreeXL reads the cells, but it sizes its cell store from
// the sheet's declared dimensions and its string table from the declared
// count, it trusts the compound file's tables and names, and it leaves
// formula, boolean and error cells empty. So the workbook stream is taken
// out of the compound file here, with every table checked, and walked: the
// declared sizes are checked against the bounds, and the first sheet's
// formula results, booleans and errors are taken from their records.
// FreeXL then reads the stream in a container written here.
#include "platform/sheet/SheetFormats.h"

#include "platform/CodePage.h"
#include "platform/sheet/CellText.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <freexl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sheet::detail {

namespace {

quint16 U16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 U32(const char* p) { return quint32(U16(p)) | quint32(U16(p + 2)) << 16; }

// The compound file's streams, read through its sector tables with every
// index and chain checked against the file's size.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : m_bytes(bytes) {
        if (bytes.size() < 512) RefuseBroken(QStringLiteral("复合文件头不完整"));
        const char* h = bytes.constData();
        const int shift = U16(h + 0x1E);
        if ((shift != 9 && shift != 12) || U16(h + 0x20) != 6) RefuseBroken(QStringLiteral("复合文件扇区大小"));
        m_sectorSize = 1 << shift;
        m_major = U16(h + 0x1A);
        m_sectorCount = quint32((bytes.size() - m_sectorSize) / m_sectorSize);
        if (bytes.size() < m_sectorSize) m_sectorCount = 0;
        m_miniCutoff = U32(h + 0x38);
        ReadFat(h);
        ReadDirectory(U32(h + 0x30));
        m_firstMiniFat = U32(h + 0x3C);
    }

    bool Has(QStringView name) const { return Find(name) != nullptr; }


    // The stream's bytes; empty when there is none of that name.
    QByteArray Stream(QStringView name) const {
        const Entry* e = Find(name);
        if (!e) return QByteArray();
        if (e->size < m_miniCutoff) return ReadMini(e->start, e->size);
        return ReadChain(m_fat, e->start, e->size);
    }

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;

    const char* Sector(quint32 index) const {
        if (index >= m_sectorCount) RefuseBroken(QStringLiteral("复合文件扇区 %1 超出文件").arg(index));
        return m_bytes.constData() + qsizetype(index + 1) * m_sectorSize;
    }

    void ReadFat(const char* h) {
        const quint32 fatSectors = U32(h + 0x2C);
        if (fatSectors > m_sectorCount) RefuseBroken(QStringLiteral("复合文件分配表"));
        std::vector<quint32> fatIndex;
        for (int i = 0; i < 109 && fatIndex.size() < fatSectors; ++i) fatIndex.push_back(U32(h + 0x4C + 4 * i));
        // Further table sectors are listed in a chain of their own.
        quint32 difat = U32(h + 0x44);
        const int perSector = m_sectorSize / 4 - 1;
        for (quint32 steps = 0; fatIndex.size() < fatSectors; ++steps) {
            if (steps > m_sectorCount) RefuseBroken(QStringLiteral("复合文件分配表链"));
            const char* s = Sector(difat);
            for (int i = 0; i < perSector && fatIndex.size() < fatSectors; ++i) fatIndex.push_back(U32(s + 4 * i));
            difat = U32(s + 4 * perSector);
        }
        m_fat.reserve(fatIndex.size() * size_t(m_sectorSize / 4));
        for (quint32 index : fatIndex) {
            const char* s = Sector(index);
            for (int i = 0; i < m_sectorSize / 4; ++i) m_fat.push_back(U32(s + 4 * i));
        }
    }

    // Follows a chain of the table from `start`; a loop or an index off
    // the table is a broken file.
    static std::vector<quint32> Chain(const std::vector<quint32>& table, quint32 start, quint32 limit) {
        std::vector<quint32> chain;
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= table.size() || s >= limit || chain.size() > limit) RefuseBroken(QStringLiteral("复合文件扇区链"));
            chain.push_back(s);
            s = table[s];
        }
        return chain;
    }

    QByteArray ReadChain(const std::vector<quint32>& table, quint32 start, quint64 size) const {
        if (size > quint64(m_bytes.size())) RefuseBroken(QStringLiteral("复合文件流的长度"));
        QByteArray out;
        out.reserve(qsizetype(size));
        for (quint32 s : Chain(table, start, m_sectorCount)) {
            if (quint64(out.size()) >= size) break;
            out.append(Sector(s), m_sectorSize);
        }
        if (quint64(out.size()) < size) RefuseBroken(QStringLiteral("复合文件流不完整"));
        out.truncate(qsizetype(size));
        return out;
    }

    // Streams below the cutoff live in 64-byte sectors of the mini stream,
    // which the root entry holds.
    QByteArray ReadMini(quint32 start, quint64 size) const {
        std::vector<quint32> miniFat;
        for (quint32 s : Chain(m_fat, m_firstMiniFat, m_sectorCount)) {
            const char* p = Sector(s);
            for (int i = 0; i < m_sectorSize / 4; ++i) miniFat.push_back(U32(p + 4 * i));
        }
        const QByteArray mini = ReadChain(m_fat, m_rootStart, m_rootSize);
        const quint32 miniCount = quint32(mini.size() / 64);
        QByteArray out;
        for (quint32 s : Chain(miniFat, start, miniCount)) {
            if (quint64(out.size()) >= size) break;
            out.append(mini.constData() + qsizetype(s) * 64, 64);
        }
        if (quint64(out.size()) < size) RefuseBroken(QStringLiteral("复合文件流不完整"));
        out.truncate(qsizetype(size));
        return out;
    }

    void ReadDirectory(quint32 first) {
        const std::vector<quint32> chain = Chain(m_fat, first, m_sectorCount);
        for (quint32 s : chain) {
            const char* sector = Sector(s);
            for (int offset = 0; offset + 128 <= m_sectorSize; offset += 128) {
                const char* d = sector + offset;
                Entry e;
                // FreeXL converts every entry's name into a fixed buffer by
                // the length given here: a longer or odd one must not reach it.
                const int nameBytes = U16(d + 64);
                const int type = quint8(d[66]);
                if (nameBytes > 64 || nameBytes % 2 != 0 || (type != 0 && type != 1 && type != 2 && type != 5))
                    RefuseBroken(QStringLiteral("复合文件目录项"));
                for (int i = 0; i + 1 < nameBytes - 1; i += 2) e.name += QChar(U16(d + i));
                e.type = type;
                e.start = U32(d + 116);
                e.size = m_major == 3 ? U32(d + 120) : quint64(U32(d + 120)) | quint64(U32(d + 124)) << 32;
                if (e.type == 5) {
                    m_rootStart = e.start;
                    m_rootSize = e.size;
                }
                if (e.type != 0) m_entries.push_back(std::move(e));
            }
        }
    }

    const Entry* Find(QStringView name) const {
        for (const Entry& e : m_entries)
            if (e.type == 2 && QStringView(e.name).compare(name, Qt::CaseInsensitive) == 0) return &e;
        return nullptr;
    }

    const QByteArray& m_bytes;
    int m_sectorSize = 512;
    int m_major = 3;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    quint32 m_firstMiniFat = kEndOfChain;
    quint32 m_rootStart = kEndOfChain;
    quint64 m_rootSize = 0;
    std::vector<quint32> m_fat;
    std::vector<Entry> m_entries;
};

void PutU16(char* p, quint32 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8 & 0xFF);
}
void PutU32(char* p, quint32 v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

// A compound file of our own making around the one workbook stream: 4096-
// byte sectors, the stream, one directory sector, then the allocation
// table. FreeXL reads this container in place of the outside one, so no
// table, chain or directory entry of the outside file ever reaches it.
QByteArray ContainerOf(const QString& streamName, QByteArray stream) {
    constexpr int kSector = 4096;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    // A stream below the cutoff would belong in the mini stream.
    if (stream.size() < kSector) stream.append(QByteArray(kSector - stream.size(), '\0'));
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    quint32 fatSectors = 1;
    while ((streamSectors + 1 + fatSectors) > fatSectors * (kSector / 4)) ++fatSectors;
    // The header names at most 109 table sectors: 450 MB, far over the file bound.
    if (fatSectors > 109) Refuse(QStringLiteral("工作簿太大"));
    const quint32 total = streamSectors + 1 + fatSectors;
    QByteArray out(qsizetype(total + 1) * kSector, '\0');
    char* h = out.data();
    static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::memcpy(h, kMagic, 8);
    PutU16(h + 0x18, 0x3E);
    PutU16(h + 0x1A, 4);
    PutU16(h + 0x1C, 0xFFFE);
    PutU16(h + 0x1E, 12);
    PutU16(h + 0x20, 6);
    PutU32(h + 0x28, 1);
    PutU32(h + 0x2C, fatSectors);
    PutU32(h + 0x30, streamSectors);
    PutU32(h + 0x38, kSector);
    PutU32(h + 0x3C, kEnd);
    PutU32(h + 0x44, kEnd);
    for (int i = 0; i < 109; ++i) PutU32(h + 0x4C + 4 * i, quint32(i) < fatSectors ? streamSectors + 1 + quint32(i) : kFree);
    std::memcpy(h + kSector, stream.constData(), size_t(stream.size()));
    // The directory: the root, then the stream as its only child.
    char* dir = h + qsizetype(streamSectors + 1) * kSector;
    for (int e = 0; e < kSector / 128; ++e)
        for (int link = 68; link < 80; link += 4) PutU32(dir + e * 128 + link, kFree);
    auto entry = [&](int index, const QString& name, int type, quint32 start, quint32 size) {
        char* d = dir + index * 128;
        for (int i = 0; i < name.size(); ++i) PutU16(d + 2 * i, name[i].unicode());
        PutU16(d + 64, quint32(name.size() + 1) * 2);
        d[66] = char(type);
        d[67] = 1;  // black
        PutU32(d + 116, start);
        PutU32(d + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEnd, 0);
    PutU32(dir + 76, 1);  // the root's child
    entry(1, streamName, 2, 0, quint32(stream.size()));
    char* fat = h + qsizetype(streamSectors + 2) * kSector;
    for (quint32 i = 0; i < fatSectors * (kSector / 4); ++i) {
        quint32 next = kFree;
        if (i + 1 < streamSectors) next = i + 1;
        else if (i + 1 == streamSectors || i == streamSectors) next = kEnd;
        else if (i < total) next = kFatSector;
        PutU32(fat + 4 * i, next);
    }
    return out;
}

QString ErrorText(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

quint64 CellKey(quint32 row, quint32 column) { return quint64(row) << 16 | column; }

// Values by cell, collected in stream order and read back in sheet order
// (rows, then columns, ascending): sorted once, then walked with a cursor,
// as a hash look-up for each of a sheet's cells cost more than the cell.
// A cell given twice keeps its last value.
template <typename T>
class CellMap {
public:
    void Put(quint64 key, T value) { m_entries.push_back({key, std::move(value)}); }
    void Seal() {
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<quint64, T>> kept;
        kept.reserve(m_entries.size());
        for (auto& e : m_entries) {
            if (!kept.empty() && kept.back().first == e.first) kept.back().second = std::move(e.second);
            else kept.push_back(std::move(e));
        }
        m_entries = std::move(kept);
        m_next = 0;
    }
    // The value of the cell, or null; keys must come in ascending order.
    const T* Next(quint64 key) {
        while (m_next < m_entries.size() && m_entries[m_next].first < key) ++m_next;
        return m_next < m_entries.size() && m_entries[m_next].first == key ? &m_entries[m_next].second : nullptr;
    }

private:
    std::vector<std::pair<quint64, T>> m_entries;
    size_t m_next = 0;
};

// What the walk of the workbook stream found: the first sheet's cells that
// FreeXL leaves empty, its cells in date formats, and where the date
// formats' indexes stand in the stream.
struct StreamFacts {
    CellMap<QString> valueCells;
    CellMap<DateKind> dateCells;
    std::vector<qsizetype> dateFormatIndexes;
    bool date1904 = false;
};

enum Record : quint16 {
    kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFilePass = 0x002F, kXf = 0x00E0, kMulRk = 0x00BD,
    kSst = 0x00FC, kDimension = 0x0200, kNumber = 0x0203, kBoolErr = 0x0205, kString = 0x0207, kRk = 0x027E,
    kFormulaOld = 0x0406, kFormat = 0x041E, kBoundSheet = 0x0085, kLabel = 0x0204, kRString = 0x00D6,
};

// The text of a FORMAT record.
QString FormatCode(const char* d, int length, int biff) {
    if (biff == 8) {
        if (length < 5) return QString();
        const int count = U16(d + 2);
        const bool wide = d[4] & 1;
        QString code;
        for (int i = 0; i < count && 5 + (i + 1) * (wide ? 2 : 1) <= length; ++i)
            code += wide ? QChar(U16(d + 5 + 2 * i)) : QChar(quint8(d[5 + i]));
        return code;
    }
    if (length < 3) return QString();
    return CodePage::FromGbk(QByteArray(d + 3, std::min<int>(quint8(d[2]), length - 3)));
}

// The string table checked string by string, across the CONTINUE records
// that carry it on: FreeXL reads each string for as many characters as it
// says it has, past the end of the table if need be.
void CheckStringTable(const char* p, qsizetype size, qsizetype sstAt, quint16 sstLength) {
    struct Segment { const char* data; int length; };
    std::vector<Segment> segments{{p + sstAt + 4 + 8, sstLength - 8}};
    for (qsizetype pos = sstAt + 4 + sstLength; pos + 4 <= size && U16(p + pos) == 0x003C;) {
        const quint16 length = U16(p + pos + 2);
        if (pos + 4 + length > size) break;
        segments.push_back({p + pos + 4, length});
        pos += 4 + length;
    }
    size_t seg = 0;
    int off = 0;
    auto broken = [] { RefuseBroken(QStringLiteral("共享字符串表")); };
    // Moves to the next record when this one is used up; false at the end.
    auto more = [&] {
        while (seg < segments.size() && off >= segments[seg].length) {
            ++seg;
            off = 0;
        }
        return seg < segments.size();
    };
    auto skip = [&](qint64 n) {
        while (n > 0) {
            if (!more()) broken();
            const int step = int(std::min<qint64>(n, segments[seg].length - off));
            off += step;
            n -= step;
        }
    };
    auto byte = [&] {
        if (!more()) broken();
        return quint8(segments[seg].data[off++]);
    };
    auto u16 = [&] { return quint16(byte() | byte() << 8); };
    const quint32 count = U32(p + sstAt + 4 + 4);
    for (quint32 i = 0; i < count; ++i) {
        qint64 chars = u16();
        const quint8 flags = byte();
        bool wide = flags & 1;
        const quint32 runs = (flags & 8) ? u16() : 0;
        quint32 ext = 0;
        if (flags & 4) ext = quint32(u16()) | quint32(u16()) << 16;
        while (chars > 0) {
            if (!more()) broken();
            if (off == 0 && seg > 0 && (segments[seg].length > 0)) {
                // A string carried on restates its width at the record's start.
                wide = segments[seg].data[off++] & 1;
                if (!more()) broken();
            }
            const int room = (segments[seg].length - off) / (wide ? 2 : 1);
            if (room == 0) broken();
            const int take = int(std::min<qint64>(chars, room));
            off += take * (wide ? 2 : 1);
            chars -= take;
        }
        skip(qint64(runs) * 4);
        skip(ext);
    }
}

// A string of a record (a sheet name, a cell text, a format) that must lie
// inside the record: count width at `at`, then flags and characters.
void CheckRecordString(const char* d, int length, int at, int countBytes, int biff) {
    if (at + countBytes > length) RefuseBroken(QStringLiteral("记录里的字符串"));
    const int count = countBytes == 1 ? quint8(d[at]) : U16(d + at);
    int start = at + countBytes;
    int width = 1;
    if (biff == 8) {
        if (start >= length) {
            if (count == 0) return;
            RefuseBroken(QStringLiteral("记录里的字符串"));
        }
        const quint8 flags = quint8(d[start]);
        width = flags & 1 ? 2 : 1;
        ++start;
        if (flags & 8) start += 2;
        if (flags & 4) start += 4;
    }
    if (start + qint64(count) * width > length) RefuseBroken(QStringLiteral("记录里的字符串"));
}

StreamFacts WalkWorkbook(const QByteArray& stream, const Limits& limits) {
    StreamFacts facts;
    const char* p = stream.constData();
    const qsizetype size = stream.size();
    int biff = 8;
    int substream = 0;          // 1 globals, 2 a worksheet, 3 anything else
    int worksheets = 0;         // worksheets begun so far
    qint64 pendingString = -1;  // the formula cell whose text comes next
    int dimensions = 0;         // DIMENSION records of the substream
    int boundSheets = 0;
    QHash<int, QString> formats;
    std::vector<DateKind> xfKinds;
    auto dateCell = [&](quint16 row, quint16 column, quint16 xf) {
        if (xf < xfKinds.size() && xfKinds[xf] != DateKind::None) facts.dateCells.Put(CellKey(row, column), xfKinds[xf]);
    };
    for (qsizetype pos = 0; pos + 4 <= size;) {
        const quint16 type = U16(p + pos);
        const quint16 length = U16(p + pos + 2);
        const char* d = p + pos + 4;
        const qsizetype at = pos + 4;
        if (pos + 4 + length > size) break;
        pos += 4 + length;
        const bool bof = (type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009) && length >= 4;
        // The globals come first; FreeXL fails without them, and loses memory doing so.
        if (at == 4 && (!bof || U16(d + 2) != 0x0005)) RefuseBroken(QStringLiteral("工作簿的开始记录"));
        if (bof) {
            const quint16 version = U16(d);
            biff = type == 0x0809 ? (version == 0x0600 ? 8 : 5) : 4;
            const quint16 kind = U16(d + 2);
            substream = kind == 0x0005 ? 1 : kind == 0x0010 ? 2 : 3;
            if (substream == 2) ++worksheets;
            dimensions = 0;
            continue;
        }
        const bool firstSheet = substream == 2 && worksheets == 1;
        switch (type) {
        case kFilePass: RefuseEncrypted();
        case kDateMode:
            if (substream == 1 && length >= 2) facts.date1904 = U16(d) == 1;
            break;
        case kFormat:
            if (biff >= 5) CheckRecordString(d, length, 2, biff == 8 ? 2 : 1, biff);
            if (substream == 1 && length >= 2 && biff >= 5) formats.insert(U16(d), FormatCode(d, length, biff));
            break;
        case kXf:
            if (substream == 1 && length >= 4 && biff >= 5) {
                if (xfKinds.size() >= size_t(limits.cells)) RefuseCells(limits);
                const int id = U16(d + 2);
                const auto code = formats.constFind(id);
                // A format the file spells out speaks for itself, whatever its number.
                const DateKind kind = code != formats.constEnd() ? KindOfFormat(164, *code) : KindOfFormat(id, QString());
                xfKinds.push_back(kind);
                if (kind != DateKind::None) facts.dateFormatIndexes.push_back(at + 2);
            }
            break;
        case kSst:
            if (length < 8) RefuseBroken(QStringLiteral("共享字符串表"));
            if (U32(d + 4) > quint32(limits.sharedStrings)) RefuseSharedStrings(limits);
            if (biff == 8) CheckStringTable(p, size, at - 4, length);
            break;
        case kBoundSheet:
            CheckRecordString(d, length, 6, 1, biff);
            ++boundSheets;
            break;
        case kLabel:
        case kRString:
            CheckRecordString(d, length, 6, 2, biff);
            break;
        case kDimension: {
            // FreeXL sizes its cell store again for a second one, and loses the first.
            if (++dimensions > 1) RefuseBroken(QStringLiteral("工作表的尺寸记录重复"));
            if (substream != 2) RefuseBroken(QStringLiteral("工作表之外的尺寸记录"));
            const quint64 rows = biff == 8 && length >= 14 ? U32(d + 4) : length >= 10 ? U16(d + 2) : 0;
            const quint64 columns = biff == 8 && length >= 14 ? U16(d + 10) : length >= 10 ? U16(d + 6) : 0;
            if (rows > quint64(limits.rows)) RefuseRows(limits);
            if (columns > quint64(limits.columns)) RefuseColumns(limits);
            if (rows * columns > quint64(limits.cells)) RefuseCells(limits);
            break;
        }
        case kNumber:
        case kRk:
            if (firstSheet && biff >= 5 && length >= 6) dateCell(U16(d), U16(d + 2), U16(d + 4));
            break;
        case kMulRk:
            if (firstSheet && biff >= 5 && length >= 6)
                for (int i = 0; 4 + 6 * (i + 1) + 2 <= length; ++i) dateCell(U16(d), quint16(U16(d + 2) + i), U16(d + 4 + 6 * i));
            break;
        case kBoolErr:
            if (firstSheet && biff >= 5 && length >= 8)
                facts.valueCells.Put(CellKey(U16(d), U16(d + 2)),
                                        d[7] ? ErrorText(quint8(d[6])) : (d[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
            break;
        case kFormula:
        case kFormulaOld: {
            pendingString = -1;
            if (!firstSheet || biff < 5 || length < 14) break;
            const quint64 key = CellKey(U16(d), U16(d + 2));
            const quint16 xf = U16(d + 4);
            const char* result = d + 6;
            if (U16(result + 6) != 0xFFFF) {
                double number;
                std::memcpy(&number, result, sizeof number);
                const DateKind kind = xf < xfKinds.size() ? xfKinds[xf] : DateKind::None;
                facts.valueCells.Put(key, SerialText(number, facts.date1904, kind));
            } else if (result[0] == 0) {
                pendingString = qint64(key);
            } else if (result[0] == 1) {
                facts.valueCells.Put(key, result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (result[0] == 2) {
                facts.valueCells.Put(key, ErrorText(quint8(result[2])));
            }
            break;
        }
        case kString:
            if (pendingString >= 0 && length >= 2) {
                const quint16 count = U16(d);
                QString text;
                if (biff == 8 && length >= 3) {
                    const bool wide = d[2] & 1;
                    const qsizetype available = (length - 3) / (wide ? 2 : 1);
                    const qsizetype n = std::min<qsizetype>(count, available);
                    for (qsizetype i = 0; i < n; ++i) text += wide ? QChar(U16(d + 3 + 2 * i)) : QChar(quint8(d[3 + i]));
                } else {
                    text = CodePage::FromGbk(QByteArray(d + 2, std::min<qsizetype>(count, length - 2)));
                }
                if (text.size() > limits.textLength) RefuseText(limits);
                facts.valueCells.Put(quint64(pendingString), text);
            }
            pendingString = -1;
            break;
        case kEof: substream = 0; break;
        default: break;
        }
    }
    if (worksheets == 0 || boundSheets == 0) Refuse(QStringLiteral("工作簿里没有工作表"));
    facts.valueCells.Seal();
    facts.dateCells.Seal();
    return facts;
}

struct FreeXlCloser {
    const void* handle = nullptr;
    ~FreeXlCloser() { if (handle) freexl_close(handle); }
};

// A cell as FreeXL gives it; numbers in a date format (which FreeXL was
// not told of) as dates.
QString FreeXlText(const FreeXL_CellValue& v, DateKind kind, bool date1904) {
    switch (v.type) {
    case FREEXL_CELL_INT: return kind == DateKind::None ? QString::number(v.value.int_value) : SerialText(v.value.int_value, date1904, kind);
    case FREEXL_CELL_DOUBLE: return SerialText(v.value.double_value, date1904, kind);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE: return QString::fromUtf8(v.value.text_value);
    // "yyyy-mm-dd HH:MM:SS" and "HH:MM:SS" without the seconds.
    case FREEXL_CELL_DATETIME: return QString::fromUtf8(v.value.text_value).left(16);
    case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value).left(5);
    default: return QString();
    }
}

}  // namespace

QList<QStringList> ReadXlsGrid(const QByteArray& bytes, const Limits& limits) {
    const CompoundFile file(bytes);
    QString streamName = QStringLiteral("Workbook");
    QByteArray stream = file.Stream(streamName);
    if (stream.isEmpty()) stream = file.Stream(streamName = QStringLiteral("Book"));
    if (stream.isEmpty()) {
        // An encrypted .xlsx is a compound file holding the package.
        if (file.Has(u"EncryptedPackage")) RefuseEncrypted();
        RefuseNotWorkbook();
    }
    StreamFacts facts = WalkWorkbook(stream, limits);

    // FreeXL opens by path: it gets a container of our own around the
    // stream checked above. In that stream the date formats read as
    // General: FreeXL turns a date serial into text by a walk that grows
    // with the date (tens of microseconds a cell), and the serials are
    // turned into dates here instead.
    for (qsizetype at : facts.dateFormatIndexes) {
        stream[at] = 0;
        stream[at + 1] = 0;
    }
    const QByteArray container = ContainerOf(streamName, stream);
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/qx-sheet-XXXXXX.xls"));
    if (!copy.open() || copy.write(container) != container.size() || !copy.flush())
        Refuse(QStringLiteral("临时文件不能写: %1").arg(copy.errorString()));
    FreeXlCloser xls;
    const int opened = freexl_open(QFile::encodeName(copy.fileName()).constData(), &xls.handle);
    if (opened == FREEXL_BIFF_ILLEGAL_SST_INDEX) Refuse(QStringLiteral("共享字符串序号超出范围"));
    if (opened != FREEXL_OK || !xls.handle) RefuseBroken(QStringLiteral("工作簿不能读 (%1)").arg(opened));
    unsigned int password = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        RefuseEncrypted();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        Refuse(QStringLiteral("工作簿里没有工作表"));
    GridBuilder grid(limits);
    if (rows == 0 || columns == 0) return grid.Take();
    grid.CheckPlace(qint64(rows) - 1, qint64(columns) - 1);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            if (const QString* found = facts.valueCells.Next(CellKey(r, c))) {
                grid.Put(int(r), int(c), *found);
                continue;
            }
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, r, static_cast<unsigned short>(c), &value) != FREEXL_OK) continue;
            const DateKind* date = facts.dateCells.Next(CellKey(r, c));
            const DateKind kind = date ? *date : DateKind::None;
            grid.Put(int(r), int(c), FreeXlText(value, kind, facts.date1904));
        }
    }
    return grid.Take();
}

}  // namespace sheet::detail
