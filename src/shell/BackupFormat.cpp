/*
 * Turns values into the bytes, names and numbers of the archive, and codes blocks with zlib. The
 * helpers for dates, volume marks and integers come in pairs, so a change to one side needs the
 * same change on the other. The deflater and the inflater each hold one zlib stream for their
 * lifetime and reset it per block, so an object serves one thread at a time. Bad blocks and names
 * are reported by the return value, such as 0, -1 or an empty string.
 */
#include "BackupFormat.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace BackupFormat {

namespace {

// zlib's allocation callbacks: count times size bytes from the heap.
voidpf Allocate(voidpf, uInt items, uInt size) {
    if (size != 0 && items > std::numeric_limits<size_t>::max() / size) return Z_NULL;
    return std::malloc(static_cast<size_t>(items) * size);
}

void Release(voidpf, voidpf address) { std::free(address); }

void PrepareStream(z_stream& z) {
    // zlib reads next_in and avail_in during inflateInit, so they must be zero, not leftover
    // bytes.
    std::memset(&z, 0, sizeof z);
    z.zalloc = Allocate;
    z.zfree = Release;
    z.opaque = Z_NULL;
}

}  // namespace

quint32 ToDosDateTime(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // An invalid time also becomes 1980-01-01 00:00, since month and day fields of 0 would not
    // read back as a date.
    if (!local.isValid() || d.year() < 1980) return (1u << 5 | 1u) << 16;
    if (d.year() > 2107) return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    // 2024-03-15 14:30:45 gives 44, 3 and 15 for the date, 0x586F, and 14, 30 and 22 for the
    // clock, 0x73D6. Halving drops the odd second, so it reads back as 14:30:44.
    const quint32 date = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    const quint32 clock = quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
    return date << 16 | clock;
}

QDateTime FromDosDateTime(quint32 dos) {
    const quint32 date = dos >> 16;
    const quint32 clock = dos & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int(date >> 5 & 15), int(date & 31));
    // The five-bit seconds field can hold 30 and 31, which become 60 and 62 and make the time
    // invalid.
    const QTime t(int(clock >> 11), int(clock >> 5 & 63), int(clock & 31) * 2);
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

QByteArray VolumeEndName(int volume) {
    return QByteArray(kVolumeEndPrefix) + QByteArray::number(volume).rightJustified(3, '0');
}

int ParseVolumeEnd(const QByteArray& name) {
    const QByteArray prefix(kVolumeEndPrefix);
    // Volume 7 is written NEXT:DISK007. The exact length shuts out longer names that merely start
    // with the prefix.
    if (name.size() != prefix.size() + 3 || !name.startsWith(prefix)) return 0;
    int n = 0;
    for (char c : name.mid(prefix.size())) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

QString VolumeName(const QString& archivePath, int volume) {
    const int slash = std::max(archivePath.lastIndexOf(QLatin1Char('/')), archivePath.lastIndexOf(QLatin1Char('\\')));
    const int dot = archivePath.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: D:/v1.2/data with volume 2 becomes
    // D:/v1.2/data.002, and so does D:/v1.2/data.bak.
    const QString stem = dot > slash ? archivePath.left(dot) : archivePath;
    return stem + QLatin1Char('.') + QString::number(volume).rightJustified(3, QLatin1Char('0'));
}

QChar FloppyDrive(const QString& archivePath) {
    if (archivePath.size() < 2 || archivePath[1] != QLatin1Char(':')) return {};
    const QChar drive = archivePath[0].toUpper();
    return drive == QLatin1Char('A') || drive == QLatin1Char('B') ? drive : QChar();
}

qint64 VolumeLimitFor(const QString& archivePath) {
    return FloppyDrive(archivePath).isNull() ? 0 : kFloppyVolumeSize;
}

QString SafeFileNamePart(const QString& storedName) {
    const int cut = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    const QString part = storedName.mid(cut + 1);
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
    if (part.contains(QLatin1Char(':')) || part.contains(QChar(0))) return {};
    return part;
}

QString FileListLine(const QString& path, quint32 dos, qint64 size) {
    return path + QLatin1Char('\t') + QString::number(dos) + QLatin1Char('=') + QString::number(size);
}

void AppendInt32(QByteArray& out, qint32 value) {
    const quint32 v = quint32(value);
    const char bytes[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.append(bytes, 4);
}

qint32 ReadInt32(const char* p) {
    // Plain char may be signed; without the unsigned view a byte such as 0xFE would spread ones
    // over the higher bytes.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

// ---- block codec -------------------------------------------------------------

struct BlockDeflater::State {
    z_stream z;
};

BlockDeflater::BlockDeflater(int level) : m_state(std::make_unique<State>()) {
    PrepareStream(m_state->z);
    // When this fails, Encode answers 0 and the destructor skips deflateEnd.
    m_ok = deflateInit2(&m_state->z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

BlockDeflater::~BlockDeflater() {
    if (m_ok) deflateEnd(&m_state->z);
}

int BlockDeflater::Encode(const char* data, int size, char* out) {
    if (!m_ok || size <= 0 || size > kBlockSize) return 0;
    z_stream& z = m_state->z;
    if (deflateReset(&z) != Z_OK) return 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out);
    // Room for no more than a full raw block: 16384 random bytes grow under deflate, run out of
    // room and give -16384, which tells the caller to keep the input.
    z.avail_out = uInt(kBlockSize);
    switch (deflate(&z, Z_FINISH)) {
    case Z_STREAM_END: return int(z.total_out);
    case Z_OK: return -size;  // did not fit: the block goes raw
    default: return 0;
    }
}

struct BlockInflater::State {
    z_stream z;
};

BlockInflater::BlockInflater() : m_state(std::make_unique<State>()) {
    PrepareStream(m_state->z);
    m_ok = inflateInit(&m_state->z) == Z_OK;
}

BlockInflater::~BlockInflater() {
    if (m_ok) inflateEnd(&m_state->z);
}

int BlockInflater::Decode(const char* data, int size, char* out) {
    // Failure is -1 because 0 can be a valid result: a good stream may hold no bytes.
    if (!m_ok || size <= 0 || size > kBlockSize) return -1;
    z_stream& z = m_state->z;
    if (inflateReset(&z) != Z_OK) return -1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = uInt(kBlockSize);
    // Z_STREAM_END is only returned once the Adler-32 trailer has matched.
    if (inflate(&z, Z_NO_FLUSH) != Z_STREAM_END || z.avail_in != 0) return -1;
    return int(z.total_out);
}

}  // namespace BackupFormat
