/*
 * Packs rows stepped from SQLite into tagged byte buffers and unpacks single cells on request.
 * AppendFrom picks a compact tag that still gives the value back exactly; Skip and ViewOf read the
 * same layout, so a change of tags must be made in all three. Cell finds a value by walking its
 * row from the left, or from the cursor the last lookup left, and Value also remembers the last
 * decoded cell. Const methods update both caches without a lock, so threads sharing a store must
 * take turns even to read.
 */
#include "RowStore.h"

#include <QByteArrayView>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace db {

namespace {

// Tags: 0 null; 1..8 an integer in that many bytes; 9 a real's 8 bytes;
// 10..15 a whole number of cents in 1..6 bytes; 16 a text, 17 a stored
// text and 18 a BLOB, each with its length before its bytes; from 32 on a
// text of (tag - 32) bytes.
enum : unsigned char {
    kNull = 0,
    kInt = 0,  // + width
    kReal = 9,
    // Shares 9 with kReal without a clash: IntWidth gives at least 1, so the first cents tag is
    // 10.
    kCents = 9,  // + width
    kMaxCentsWidth = 6,
    kText = 16,
    kStoredText = 17,
    kBlob = 18,
    kShortText = 32,
};
// 223 bytes: the tag is a single byte, and 32 + 223 = 255 is its largest value.
constexpr int kMaxShortText = 255 - kShortText;

using Bytes = std::vector<unsigned char>;

// Finds the fewest bytes that hold v with its sign: 127 and -128 take one, 128 takes two. The loop
// ends at 7 because the limit for 8 bytes would be 1 << 63, past a signed 64-bit value.
int IntWidth(qint64 v) {
    for (int n = 1; n < 8; ++n) {
        const qint64 limit = qint64(1) << (8 * n - 1);
        if (v >= -limit && v < limit) return n;
    }
    return 8;
}

void PutBytes(Bytes& b, const void* p, size_t n) {
    const size_t at = b.size();
    b.resize(at + n);
    // SQLite gives a null pointer for an empty BLOB, and memcpy must not get one even for no
    // bytes.
    if (n > 0) std::memcpy(b.data() + at, p, n);
}

// Low byte first: 300 with base kInt becomes tag 2, then 0x2C, 0x01.
void PutInt(Bytes& b, unsigned char base, qint64 v, int width) {
    b.push_back(static_cast<unsigned char>(base + width));
    const auto u = static_cast<quint64>(v);
    for (int i = 0; i < width; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

qint64 ReadInt(const unsigned char* p, int width) {
    quint64 u = 0;
    for (int i = 0; i < width; ++i) u |= quint64(p[i]) << (8 * i);
    // Moves the top stored byte to the top of the word, so the shift back copies its sign bit
    // down: the single byte 0xFF reads as -1, not 255. The width must be 1 to 8; 0 would shift by
    // 64.
    const int shift = 64 - 8 * width;
    return static_cast<qint64>(u << shift) >> shift;
}

// The length goes in groups of seven bits, lowest first, with the high bit set while more follow:
// 300 is written 0xAC, 0x02.
void PutSized(Bytes& b, unsigned char tag, const void* p, int size) {
    b.push_back(tag);
    auto n = static_cast<quint32>(size);
    while (n >= 0x80) {
        b.push_back(static_cast<unsigned char>(n | 0x80));
        n >>= 7;
    }
    b.push_back(static_cast<unsigned char>(n));
    PutBytes(b, p, static_cast<size_t>(size));
}

const unsigned char* ReadSize(const unsigned char* p, quint32& n) {
    n = 0;
    int shift = 0;
    while (*p & 0x80) {
        n |= quint32(*p++ & 0x7f) << shift;
        shift += 7;
    }
    n |= quint32(*p++) << shift;
    return p;
}

// An amount of whole cents comes back as n / 100.0 bit for bit (the
// division rounds correctly, and the value is the double nearest n / 100);
// the bits are compared, so -0.0 and every other real keep their 8 bytes.
bool WholeCents(double d, qint64& cents) {
    // Written as a negated "less than" so that NaN fails too. Below 1e12 the cents stay within
    // 1e14, which six signed bytes hold (up to about 1.4e14).
    if (!(std::fabs(d) < 1e12)) return false;
    cents = std::llround(d * 100.0);
    // 12.34 gives 1234 and comes back the same; 0.125 gives 13, comes back as 0.13 and is refused.
    const double back = static_cast<double>(cents) / 100.0;
    return std::memcmp(&back, &d, sizeof d) == 0;
}

// QString drops a leading byte-order mark and replaces bytes that are not
// UTF-8; such a text is kept as its bytes.
bool QStringKeeps(const char* p, int n) {
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) return false;
    return QByteArrayView(p, n).isValidUtf8();
}

void RegisterStoredText() {
    // The static makes the registration run once, however many stores and texts ask for it. Both
    // the constructor and TextValue ask, so the conversion exists before a StoredText is handed
    // out.
    static const bool registered = QMetaType::registerConverter<StoredText, QString>(
        [](const StoredText& t) { return QString::fromUtf8(t.bytes); });
    Q_UNUSED(registered);
}

// Steps over one value without decoding it. The order of the tests matters: each relies on the
// larger tags being gone, and null passes as an integer of no bytes.
const unsigned char* Skip(const unsigned char* p) {
    const unsigned t = *p++;
    if (t >= kShortText) return p + (t - kShortText);
    if (t < kReal) return p + t;
    if (t == kReal) return p + 8;
    if (t < kText) return p + (t - kCents);
    quint32 n = 0;
    p = ReadSize(p, n);
    return p + n;
}

// The value at p read in place; a stored text's or a BLOB's bytes as Other.
RowStore::CellView ViewOf(const unsigned char* p) {
    using V = RowStore::CellView;
    V out;
    const unsigned t = *p++;
    if (t >= kShortText) {
        out.kind = V::Text;
        out.text = reinterpret_cast<const char*>(p);
        out.size = static_cast<int>(t - kShortText);
    } else if (t == kNull) {
        // Must be tested before the integers: ReadInt cannot take a width of 0.
        out.kind = V::Null;
    } else if (t < kReal) {
        out.kind = V::Integer;
        out.integer = ReadInt(p, static_cast<int>(t));
    } else if (t == kReal) {
        out.kind = V::Real;
        // Copied rather than cast, because values follow each other without alignment.
        std::memcpy(&out.real, p, sizeof out.real);
    } else if (t < kText) {
        out.kind = V::Real;
        // The same division WholeCents tried when the value was stored, so the same bits come
        // back.
        out.real = static_cast<double>(ReadInt(p, static_cast<int>(t - kCents))) / 100.0;
    } else {
        quint32 n = 0;
        p = ReadSize(p, n);
        out.kind = t == kText ? V::Text : V::Other;
        out.text = reinterpret_cast<const char*>(p);
        out.size = static_cast<int>(n);
    }
    return out;
}

QVariant Decode(const unsigned char* p) {
    const RowStore::CellView v = ViewOf(p);
    switch (v.kind) {
    case RowStore::CellView::Null: return QVariant();
    case RowStore::CellView::Integer: return QVariant(static_cast<qlonglong>(v.integer));
    case RowStore::CellView::Real: return QVariant(v.real);
    case RowStore::CellView::Text: return QVariant(QString::fromUtf8(v.text, v.size));
    case RowStore::CellView::Other: break;
    }
    // ViewOf reports stored texts and BLOBs alike as Other, so the tag, where p still points,
    // tells them apart.
    if (*p == kStoredText) return QVariant::fromValue(StoredText{QByteArray(v.text, v.size)});
    return QVariant(QByteArray(v.text, v.size));
}

}  // namespace

QVariant TextValue(const char* bytes, int size) {
    if (QStringKeeps(bytes, size)) return QVariant(QString::fromUtf8(bytes, size));
    RegisterStoredText();
    return QVariant::fromValue(StoredText{QByteArray(bytes, size)});
}

RowStore::RowStore() { RegisterStoredText(); }

void RowStore::Reset(int columns) {
    m_columns = columns;
    m_blocks.clear();
    m_rowStart.clear();
    // Slot numbers start again at 0, so a cursor or remembered value left over would answer for a
    // new row.
    m_cursorSlot = -1;
    m_lastSlot = -1;
    m_lastValue = QVariant();
}

void RowStore::SealBlock() {
    // Gives back the spare room of a finished block. This may move the buffer, which the cursor
    // survives because it holds an offset, not a pointer.
    if (!m_blocks.empty()) m_blocks.back().shrink_to_fit();
}

int RowStore::AppendFrom(sqlite3_stmt* stmt) {
    const int slot = Count();
    // Slots 0, 128, 256 and so on each open a block, so slot / kBlockRows finds it later.
    if (slot % kBlockRows == 0) {
        SealBlock();
        // The next block is about as large as the last one.
        const size_t expected = m_blocks.empty() ? 0 : m_blocks.back().size() + m_blocks.back().size() / 8;
        m_blocks.emplace_back().reserve(expected);
    }
    Bytes& b = m_blocks.back();
    // A block holds a few MB in any real result; its offsets fit 32 bits.
    m_rowStart.push_back(static_cast<uint32_t>(b.size()));
    for (int i = 0; i < m_columns; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(stmt, i);
            PutInt(b, kInt, v, IntWidth(v));
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(stmt, i);
            qint64 cents = 0;
            // 1203.75 becomes 120375 in three bytes, four with its tag instead of nine.
            if (WholeCents(d, cents) && IntWidth(cents) <= kMaxCentsWidth) {
                PutInt(b, kCents, cents, IntWidth(cents));
            } else {
                b.push_back(kReal);
                PutBytes(b, &d, sizeof d);
            }
            break;
        }
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // Asked after sqlite3_column_text, so that it counts the bytes of the UTF-8 form just
            // fetched.
            const int n = sqlite3_column_bytes(stmt, i);
            if (!QStringKeeps(p, n)) {
                PutSized(b, kStoredText, p, n);
            } else if (n <= kMaxShortText) {
                b.push_back(static_cast<unsigned char>(kShortText + n));
                PutBytes(b, p, static_cast<size_t>(n));
            } else {
                PutSized(b, kText, p, n);
            }
            break;
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(stmt, i);
            PutSized(b, kBlob, p, sqlite3_column_bytes(stmt, i));
            break;
        }
        default:
            b.push_back(kNull);
            break;
        }
    }
    return slot;
}

// Callers check the range first; nothing is checked here. After column 4 of a row, column 5 costs
// one Skip, while column 2 starts again from the row's beginning.
const unsigned char* RowStore::Cell(int slot, int column) const {
    const unsigned char* base = m_blocks[static_cast<size_t>(slot / kBlockRows)].data();
    const unsigned char* p = base + m_rowStart[static_cast<size_t>(slot)];
    int c = 0;
    if (slot == m_cursorSlot && column >= m_cursorColumn) {
        p = base + m_cursorOffset;
        c = m_cursorColumn;
    }
    for (; c < column; ++c) p = Skip(p);
    m_cursorSlot = slot;
    m_cursorColumn = column;
    m_cursorOffset = static_cast<uint32_t>(p - base);
    return p;
}

QVariant RowStore::Value(int slot, int column) const {
    if (slot < 0 || slot >= Count() || column < 0 || column >= m_columns) return QVariant();
    // Rows never change once appended, so the remembered value holds until Reset.
    if (slot != m_lastSlot || column != m_lastColumn) {
        m_lastValue = Decode(Cell(slot, column));
        m_lastSlot = slot;
        m_lastColumn = column;
    }
    return m_lastValue;
}

bool RowStore::View(int slot, int column, CellView& out) const {
    if (slot < 0 || slot >= Count() || column < 0 || column >= m_columns) return false;
    out = ViewOf(Cell(slot, column));
    return true;
}

QVariantList RowStore::Values(int slot) const {
    QVariantList values;
    if (slot < 0 || slot >= Count()) return values;
    values.reserve(m_columns);
    const unsigned char* p = Cell(slot, 0);
    // One pass with its own pointer, leaving the remembered value alone. The last Skip may land at
    // the end of the block, where nothing is read.
    for (int c = 0; c < m_columns; ++c, p = Skip(p)) values.append(Decode(p));
    return values;
}

size_t RowStore::BytesHeld() const {
    // Counts capacity rather than size, so the room reserved in the block still being filled is
    // included.
    size_t n = m_rowStart.capacity() * sizeof(uint32_t) + m_blocks.capacity() * sizeof(Bytes);
    for (const Bytes& b : m_blocks) n += b.capacity();
    return n;
}

}  // namespace db
