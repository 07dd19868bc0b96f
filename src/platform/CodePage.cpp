#include "CodePage.h"

#include <iconv.h>

#include <array>
#include <stdexcept>

namespace {

// Code page 936 as the platform keeps it, both ways, in two tables built
// once: the GBK cells as iconv reads them; the three user-defined areas in
// the private-use area from U+E000 (AAA1-AFFE, F8A1-FEFE, A140-A7A0, row
// by row); every other cell of the double-byte range in the private-use
// area from U+E766, in byte order. Cells whose characters have since been
// given code points of their own ("ǹ", "〾", "⺁", ...) read as those, and
// their private-use values still write back to them, so a text read and
// written keeps its bytes whichever form it came in.
struct Standardized {
    quint16 cell;
    char16_t unit;
};
constexpr Standardized kStandardized[] = {
    {0xA6D9, 0xFE10}, {0xA6DA, 0xFE12}, {0xA6DB, 0xFE11}, {0xA6DC, 0xFE13}, {0xA6DD, 0xFE14}, {0xA6DE, 0xFE15},
    {0xA6DF, 0xFE16}, {0xA6EC, 0xFE17}, {0xA6ED, 0xFE18}, {0xA6F3, 0xFE19}, {0xA8BC, 0x1E3F}, {0xA8BF, 0x01F9},
    {0xA989, 0x303E}, {0xA98A, 0x2FF0}, {0xA98B, 0x2FF1}, {0xA98C, 0x2FF2}, {0xA98D, 0x2FF3}, {0xA98E, 0x2FF4},
    {0xA98F, 0x2FF5}, {0xA990, 0x2FF6}, {0xA991, 0x2FF7}, {0xA992, 0x2FF8}, {0xA993, 0x2FF9}, {0xA994, 0x2FFA},
    {0xA995, 0x2FFB}, {0xFE50, 0x2E81}, {0xFE54, 0x2E84}, {0xFE55, 0x3473}, {0xFE56, 0x3447}, {0xFE57, 0x2E88},
    {0xFE58, 0x2E8B}, {0xFE59, 0x9FB4}, {0xFE5A, 0x359E}, {0xFE5B, 0x361A}, {0xFE5C, 0x360E}, {0xFE5D, 0x2E8C},
    {0xFE5E, 0x2E97}, {0xFE5F, 0x396E}, {0xFE60, 0x3918}, {0xFE61, 0x9FB5}, {0xFE62, 0x39CF}, {0xFE63, 0x39DF},
    {0xFE64, 0x3A73}, {0xFE65, 0x39D0}, {0xFE66, 0x9FB6}, {0xFE67, 0x9FB7}, {0xFE68, 0x3B4E}, {0xFE69, 0x3C6E},
    {0xFE6A, 0x3CE0}, {0xFE6B, 0x2EA7}, {0xFE6D, 0x9FB8}, {0xFE6E, 0x2EAA}, {0xFE6F, 0x4056}, {0xFE70, 0x415F},
    {0xFE71, 0x2EAE}, {0xFE72, 0x4337}, {0xFE73, 0x2EB3}, {0xFE74, 0x2EB6}, {0xFE75, 0x2EB7}, {0xFE77, 0x43B1},
    {0xFE78, 0x43AC}, {0xFE79, 0x2EBB}, {0xFE7A, 0x43DD}, {0xFE7B, 0x44D6}, {0xFE7C, 0x4661}, {0xFE7D, 0x464C},
    {0xFE7E, 0x9FB9}, {0xFE80, 0x4723}, {0xFE81, 0x4729}, {0xFE82, 0x477C}, {0xFE83, 0x478D}, {0xFE84, 0x2ECA},
    {0xFE85, 0x4947}, {0xFE86, 0x497A}, {0xFE87, 0x497D}, {0xFE88, 0x4982}, {0xFE89, 0x4983}, {0xFE8A, 0x4985},
    {0xFE8B, 0x4986}, {0xFE8C, 0x499F}, {0xFE8D, 0x499B}, {0xFE8E, 0x49B7}, {0xFE8F, 0x49B6}, {0xFE90, 0x9FBA},
    {0xFE92, 0x4CA3}, {0xFE93, 0x4C9F}, {0xFE94, 0x4CA0}, {0xFE95, 0x4CA1}, {0xFE96, 0x4C77}, {0xFE97, 0x4CA2},
    {0xFE98, 0x4D13}, {0xFE99, 0x4D14}, {0xFE9A, 0x4D15}, {0xFE9B, 0x4D16}, {0xFE9C, 0x4D17}, {0xFE9D, 0x4D18},
    {0xFE9E, 0x4D19}, {0xFE9F, 0x4DAE}, {0xFEA0, 0x9FBB},
};

constexpr int kFirstLead = 0x81;
constexpr int kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFE;
constexpr int kTrails = kLastTrail - kFirstTrail + 1;
constexpr char16_t kEuro = 0x20AC;   // the single byte 0x80
constexpr char16_t kByteFF = 0xF8F5;  // the single byte 0xFF

bool IsTrail(int t) { return t >= kFirstTrail && t <= kLastTrail && t != 0x7F; }

// The private-use value of a cell in a user-defined area; 0 outside them.
char16_t UserDefinedUnit(int lead, int trail) {
    if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) return char16_t(0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1));
    if (lead >= 0xF8 && trail >= 0xA1) return char16_t(0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1));
    if (lead >= 0xA1 && lead <= 0xA7 && trail <= 0xA0)
        return char16_t(0xE4C6 + (lead - 0xA1) * 96 + (trail - kFirstTrail) - (trail > 0x7F ? 1 : 0));
    return 0;
}

class Table {
public:
    static const Table& Get() {
        static const Table table;
        return table;
    }
    // The character of a lead and trail byte; 0 where the pair is none.
    char16_t Decode(int lead, int trail) const {
        return lead >= kFirstLead && lead <= kLastLead && IsTrail(trail)
                   ? m_decode[size_t((lead - kFirstLead) * kTrails + trail - kFirstTrail)]
                   : 0;
    }
    // The bytes of a character, a single byte below 0x100; 0 for none.
    quint16 Encode(char16_t unit) const { return unit < 0x80 ? unit : m_encode[unit]; }

private:
    Table() {
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot read GBK");
        char16_t nextSpare = 0xE766;
        for (int lead = kFirstLead; lead <= kLastLead; ++lead)
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                if (!IsTrail(trail)) continue;
                char in[2] = {char(lead), char(trail)};
                char out[8];
                char* src = in;
                char* dst = out;
                size_t srcLeft = 2, dstLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                const bool read = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0 &&
                                  dst - out == 2;
                char16_t unit = read ? char16_t(quint8(out[0]) | quint8(out[1]) << 8) : UserDefinedUnit(lead, trail);
                if (unit == 0) unit = nextSpare++;
                Put(quint16(lead << 8 | trail), unit);
            }
        iconv_close(cd);
        for (const Standardized& s : kStandardized) {
            // A character the code page already holds elsewhere keeps its cell.
            if (m_encode[s.unit] != 0) continue;
            m_decode[Index(s.cell)] = s.unit;
            m_encode[s.unit] = s.cell;
        }
        m_encode[kEuro] = 0x80;
        m_encode[kByteFF] = 0xFF;
    }
    static size_t Index(quint16 cell) {
        return size_t(((cell >> 8) - kFirstLead) * kTrails + (cell & 0xFF) - kFirstTrail);
    }
    void Put(quint16 cell, char16_t unit) {
        m_decode[Index(cell)] = unit;
        if (m_encode[unit] == 0) m_encode[unit] = cell;
    }

    std::array<char16_t, size_t(kLastLead - kFirstLead + 1) * kTrails> m_decode{};
    std::array<quint16, 0x10000> m_encode{};
};

// What a character takes: its bytes, or one '?' for a character the code
// page has not (a pair of surrogates is one character).
template <typename Sink>
void EachEncoded(const QString& text, Sink sink) {
    const Table& table = Table::Get();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            sink(quint16('?'));
            continue;
        }
        const quint16 bytes = table.Encode(c.unicode());
        sink(bytes != 0 || c.unicode() == 0 ? bytes : quint16('?'));
    }
}

int EncodedWidth(quint16 bytes) { return bytes > 0xFF ? 2 : 1; }

}  // namespace

namespace CodePage {

QByteArray ToGbk(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    EachEncoded(text, [&out](quint16 bytes) {
        if (bytes > 0xFF) out.append(char(bytes >> 8));
        out.append(char(bytes & 0xFF));
    });
    return out;
}

QString FromGbk(const QByteArray& bytes) {
    const Table& table = Table::Get();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int b = quint8(bytes[i]);
        if (b < 0x80) {
            out += QChar(char16_t(b));
        } else if (b == 0x80) {
            out += QChar(kEuro);
        } else if (b == 0xFF) {
            out += QChar(kByteFF);
        } else if (const char16_t unit = i + 1 < bytes.size() ? table.Decode(b, quint8(bytes[i + 1])) : 0) {
            out += QChar(unit);
            ++i;
        } else {
            // A lead byte without its trail: the byte after it is read anew.
            out += QChar(QChar::ReplacementCharacter);
        }
    }
    return out;
}

int GbkLength(const QString& text) {
    int bytes = 0;
    EachEncoded(text, [&bytes](quint16 b) { bytes += EncodedWidth(b); });
    return bytes;
}

QString LeftGbk(const QString& text, int maxBytes) {
    if (maxBytes <= 0) return QString();
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const int n = len == 2 ? 1 : EncodedWidth(Table::Get().Encode(text[i].unicode()));
        if (bytes + n > maxBytes) break;
        bytes += n;
        i += len;
    }
    return text.left(i);
}

}  // namespace CodePage
