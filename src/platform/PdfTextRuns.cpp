/*
 * Rewrites a PDF so that glyphs placed one at a time become TJ arrays, one for each run on a
 * baseline. ReadLayout locates the objects, JoinGlyphRuns inflates the contents of each page,
 * JoinContents and JoinBlock merge the runs with widths from ReadFont, and the result is deflated
 * again. The file is then put together anew with the offsets in its xref table corrected. Parsing
 * matches exact byte patterns of one writer's output: an unexpected file layout returns the input
 * unchanged, and an unexpected page keeps its old contents.
 */
#include "PdfTextRuns.h"

#include <QHash>
#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

// Page contents that inflate beyond this are left as they are.
constexpr qsizetype kMaxContents = qsizetype(256) * 1024 * 1024;

// An object's extent in the file, from "N 0 obj" to the end of "endobj".
struct Object {
    int id = 0;
    // The end is exclusive. It stays 0 until ReadLayout has sorted the objects and can take it
    // from the next object's start.
    qsizetype begin = 0, end = 0;
};

// The file as the writer lays it out: objects one after another, then one
// xref table, the trailer and startxref.
struct Layout {
    QList<Object> objects;  // in file order
    // Object id to position in `objects`; it is filled after the sort, so the list must keep its
    // order from then on.
    QHash<int, qsizetype> index;
    qsizetype xref = 0;
    qsizetype tableEnd = 0;       // where "trailer" starts
    qsizetype startxrefEnd = 0;   // after the startxref line
};

// Reads base 10, so the zero-padded "0000000123" gives 123. Surrounding blanks are ignored and
// anything else gives no value.
std::optional<qsizetype> Number(QByteArrayView text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return qsizetype(n);
}

// Accepts a file whose last startxref leads to a table that begins at object 0 and whose objects
// fill the space up to that table. Every check must pass, since the offsets found here are later
// used for slicing without further tests.
std::optional<Layout> ReadLayout(const QByteArray& pdf) {
    static const QByteArray kStart("startxref\n");
    const qsizetype start = pdf.lastIndexOf(kStart);
    if (start < 0) return std::nullopt;
    const qsizetype line = pdf.indexOf('\n', start + kStart.size());
    if (line < 0) return std::nullopt;
    const auto xref = Number(QByteArrayView(pdf).sliced(start + kStart.size(), line - start - kStart.size()));
    if (!xref || *xref <= 0 || *xref >= start || !QByteArrayView(pdf).sliced(*xref).startsWith("xref\n0 "))
        return std::nullopt;
    // Seven is the length of "xref\n0 ", so p now stands on the entry count.
    qsizetype p = *xref + 7;
    const qsizetype countEnd = pdf.indexOf('\n', p);
    if (countEnd < 0) return std::nullopt;
    const auto count = Number(QByteArrayView(pdf).sliced(p, countEnd - p));
    p = countEnd + 1;
    // An entry takes 20 bytes, so a count larger than the space before startxref allows is
    // refused. This keeps the slices in the loop in range.
    if (!count || *count < 1 || *count > (start - p) / 20) return std::nullopt;

    Layout layout;
    layout.xref = *xref;
    for (qsizetype i = 0; i < *count; ++i, p += 20) {
        const QByteArrayView entry = QByteArrayView(pdf).sliced(p, 20);
        // An entry looks like "0000000017 00000 n \n": offset in 0 to 9, generation in 11 to 15,
        // type at 17. The fixed width is also what lets the offsets be overwritten in place later.
        if (entry[10] != ' ' || entry[16] != ' ' || entry[18] != ' ' || entry[19] != '\n') return std::nullopt;
        if (entry[17] == 'f') continue;
        // Only generation 0 passes, because the other searches look for " 0 obj" and " 0 R"
        // literally. Entry 0 has to be a free one.
        if (entry[17] != 'n' || i == 0 || entry.sliced(11, 5) != "00000") return std::nullopt;
        const auto offset = Number(entry.first(10));
        if (!offset || *offset <= 0 || *offset >= *xref) return std::nullopt;
        layout.objects.append({int(i), *offset, 0});
    }
    if (layout.objects.isEmpty() || !QByteArrayView(pdf).sliced(p).startsWith("trailer")) return std::nullopt;
    layout.tableEnd = p;
    layout.startxrefEnd = line;

    std::sort(layout.objects.begin(), layout.objects.end(),
              [](const Object& a, const Object& b) { return a.begin < b.begin; });
    for (qsizetype k = 0; k < layout.objects.size(); ++k) {
        Object& o = layout.objects[k];
        // An object runs to the start of the next one, the last to the table. The check below then
        // confirms both ends; two ids at the same offset leave an empty extent and fail it.
        o.end = k + 1 < layout.objects.size() ? layout.objects[k + 1].begin : *xref;
        const QByteArrayView extent = QByteArrayView(pdf).sliced(o.begin, o.end - o.begin);
        if (!extent.startsWith(QByteArray::number(o.id) + " 0 obj\n") || !extent.endsWith("endobj\n"))
            return std::nullopt;
        layout.index.insert(o.id, k);
    }
    return layout;
}

// The object's text between "N 0 obj\n" and its end.
QByteArrayView Body(const QByteArray& pdf, const Object& o) {
    // Seven is the length of " 0 obj\n": for id 12 the head takes 9 bytes. The view points into
    // `pdf`, which must outlive it.
    const qsizetype head = QByteArray::number(o.id).size() + 7;
    return QByteArrayView(pdf).sliced(o.begin + head, o.end - o.begin - head);
}

// The object id after `key` in "key N 0 R".
std::optional<int> Reference(QByteArrayView body, QByteArrayView key) {
    // Takes the first occurrence of the key. All text up to the next " 0 R" must be a number, so
    // an array such as "/Contents [5 0 R]" gives nothing.
    const qsizetype at = body.indexOf(key);
    if (at < 0) return std::nullopt;
    const QByteArrayView rest = body.sliced(at + key.size());
    const qsizetype r = rest.indexOf(" 0 R");
    if (r < 0) return std::nullopt;
    const auto id = Number(rest.first(r));
    if (!id || *id <= 0 || *id > 0x7FFFFFFF) return std::nullopt;
    return int(*id);
}

// Widths of a font's glyphs in thousandths of its size.
struct Font {
    QHash<int, double> widths;
    double defaultWidth = 1000;
    // A glyph missing from /W has the default width, which is 1000 unless the font gives /DW.
    double Width(int glyph) const { return widths.value(glyph, defaultWidth); }
};

// Tested before a double is cast to an integer, so that the cast stays in range.
bool IsGlyphId(double v) { return v >= 0 && v <= 0xFFFF; }

// The /W array: "c [w w ...]" and "cFirst cLast w" entries.
bool ReadWidths(QByteArrayView array, Font& font) {
    // Numbers outside inner brackets wait here until "[" or a third number tells which form the
    // entry has. "3 [500 600] 10 12 250]" gives 500 to glyph 3, 600 to glyph 4 and 250 to glyphs
    // 10 to 12. The text passed in ends with the outer "]".
    QList<double> pending;
    int depth = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i < array.size();) {
        const char c = array[i];
        if (c == ' ' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '[') {
            if (depth != 0 || pending.size() != 1 || !IsGlyphId(pending[0])) return false;
            next = qsizetype(pending[0]);
            pending.clear();
            depth = 1;
            ++i;
        } else if (c == ']') {
            // The outer bracket must be the last byte, with no entry left half read.
            if (depth == 0) return pending.isEmpty() && i == array.size() - 1;
            depth = 0;
            ++i;
        } else {
            qsizetype j = i;
            while (j < array.size() && (std::isdigit(uchar(array[j])) || array[j] == '.' || array[j] == '-')) ++j;
            if (j == i) return false;
            bool ok = false;
            const double v = array.sliced(i, j - i).toDouble(&ok);
            if (!ok || !std::isfinite(v)) return false;
            i = j;
            if (depth == 1) {
                // A long inner list can count past the last glyph id even though its first id was
                // valid.
                if (next < 0 || next > 0xFFFF) return false;
                font.widths.insert(int(next++), v);
                continue;
            }
            pending.append(v);
            if (pending.size() == 3) {
                if (!IsGlyphId(pending[0]) || !IsGlyphId(pending[1])) return false;
                const qsizetype first = qsizetype(pending[0]), last = qsizetype(pending[1]);
                if (last < first) return false;
                // Both ends are glyph ids, so the loop makes at most 65536 inserts.
                for (qsizetype g = first; g <= last; ++g) font.widths.insert(int(g), pending[2]);
                pending.clear();
            }
        }
    }
    // The text ran out before the outer "]".
    return false;
}

// Identity-H makes the two-byte code in a string the very number that /W is keyed by. With another
// encoding the widths would be looked up under wrong numbers, so such a font is refused.
std::optional<Font> ReadFont(const QByteArray& pdf, const Layout& layout, int id) {
    if (!layout.index.contains(id)) return std::nullopt;
    const QByteArrayView type0 = Body(pdf, layout.objects[layout.index[id]]);
    if (!type0.contains("/Subtype /Type0") || !type0.contains("/Encoding /Identity-H")) return std::nullopt;
    const auto descendant = Reference(type0, "/DescendantFonts [");
    if (!descendant || !layout.index.contains(*descendant)) return std::nullopt;
    const QByteArrayView cid = Body(pdf, layout.objects[layout.index[*descendant]]);
    if (!cid.contains("/Subtype /CIDFontType2")) return std::nullopt;
    Font font;
    if (const qsizetype dw = cid.indexOf("/DW "); dw >= 0) {
        qsizetype e = dw + 4;
        while (e < cid.size() && (std::isdigit(uchar(cid[e])) || cid[e] == '.')) ++e;
        bool ok = false;
        font.defaultWidth = cid.sliced(dw + 4, e - dw - 4).toDouble(&ok);
        if (!ok || !std::isfinite(font.defaultWidth)) return std::nullopt;
    }
    if (const qsizetype w = cid.indexOf("/W ["); w >= 0) {
        // The array ends at the first "]" outside its inner arrays.
        qsizetype e = w + 4;
        // The depth is tested before it is counted down: an inner "]" takes it from 1 to 0, while
        // the outer one meets 0 and stops the scan.
        for (int depth = 0; e < cid.size(); ++e) {
            if (cid[e] == '[') ++depth;
            else if (cid[e] == ']' && depth-- == 0) break;
        }
        // The length e - w - 3 includes the closing bracket at e, which ReadWidths needs as its
        // end mark.
        if (e >= cid.size() || !ReadWidths(cid.sliced(w + 4, e - w - 3), font)) return std::nullopt;
    }
    return font;
}

// "dx dy Td <gggg> Tj", as the writer shows one glyph.
struct Glyph {
    // The original text of the move is kept beside its value, so that Joined can repeat the first
    // move digit for digit.
    QByteArray dx, dy;
    double x = 0, y = 0;
    QByteArray code;  // the four hex digits
    int id = 0;
};

std::optional<Glyph> ReadGlyph(const QByteArray& line) {
    const QList<QByteArray> t = line.split(' ');
    // A line such as "12.5 0 Td <0041> Tj" splits into exactly five parts, and the fourth has six
    // characters: four hex digits and two brackets. A string of two glyphs is longer and does not
    // match.
    if (t.size() != 5 || t[2] != "Td" || t[4] != "Tj" || t[3].size() != 6 || !t[3].startsWith('<') ||
        !t[3].endsWith('>'))
        return std::nullopt;
    Glyph g;
    bool okX = false, okY = false, okId = false;
    g.x = t[0].toDouble(&okX);
    g.y = t[1].toDouble(&okY);
    g.code = t[3].mid(1, 4);
    g.id = g.code.toInt(&okId, 16);
    if (!okX || !okY || !okId || !std::isfinite(g.x) || !std::isfinite(g.y)) return std::nullopt;
    g.dx = t[0];
    g.dy = t[1];
    return g;
}

QByteArray Shortest(double v) {
    // Format 'f' avoids exponents, which PDF numbers do not allow. "12.5000" becomes "12.5" and
    // "100.0000" becomes "100", the point keeping the loop away from the zeros before it. A tiny
    // negative value ends as "-0" and is turned into "0".
    QByteArray s = QByteArray::number(v, 'f', 4);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return s == "-0" ? QByteArray("0") : s;
}

// One TJ array for glyphs on one baseline: after each glyph the reader
// moves on by its width, the number after it takes the rest of the step
// to the next glyph.
QByteArray Joined(const QList<Glyph>& run, const Font& font, double size) {
    // The run must not be empty. Its first move stays a Td, so the array starts where the first
    // glyph stood.
    QByteArray line = run[0].dx + ' ' + run[0].dy + " Td [";
    for (qsizetype i = 0; i < run.size(); ++i) {
        line += '<' + run[i].code + '>';
        if (i + 1 == run.size()) break;
        // Td counts from the start of the previous glyph, not from its end, so the next glyph's x
        // is the whole step. TJ subtracts its number in thousandths of the size: with width 600,
        // size 10 and a step of 5.5 it is 600 - 550 = 50, which shortens the advance of 6 to 5.5.
        const double adjust = font.Width(run[i].id) - run[i + 1].x * 1000 / size;
        const QByteArray a = Shortest(adjust);
        // Where the step equals the width no number is needed and the codes simply follow each
        // other.
        if (a != "0") line += ' ' + a + ' ';
    }
    return line + "] TJ";
}

using FontOf = std::function<const Font*(const QByteArray& name)>;

// Joins the runs of one BT .. ET block, lines `from` to `to` (the lines
// between BT and ET). A run is joined only where the text position it
// leaves is not used again: the next line that is not EMC sets the text
// matrix or ends the block.
bool JoinBlock(QList<QByteArray>& lines, qsizetype from, qsizetype to, const FontOf& fontOf) {
    // Spacing, scaling or rise would move the glyphs of a TJ array: only
    // blocks of the lines the writer makes are taken.
    for (qsizetype i = from; i < to; ++i) {
        const QByteArray& l = lines[i];
        const bool known = l.endsWith(" Tj") || l.endsWith(" Tm") || l.endsWith(" BDC") || l == "EMC";
        if (!known) return false;
    }
    const Font* font = nullptr;
    double size = 0;
    bool changed = false;
    for (qsizetype i = from; i < to; ++i) {
        // A line ending in Tf was refused above, so the font is read from a line that goes on,
        // such as "/F1 12 Tf 1 0 0 1 50 700 Tm".
        if (lines[i].startsWith('/') && lines[i].contains(" Tf")) {
            const QList<QByteArray> t = lines[i].split(' ');
            bool ok = false;
            size = t.size() > 2 && t[2] == "Tf" ? t[1].toDouble(&ok) : 0;
            font = ok && size > 0 && std::isfinite(size) ? fontOf(t[0].mid(1)) : nullptr;
            // Without a font the glyphs that follow cannot be measured. The block is left from
            // here on, but runs joined before this line stay joined.
            if (!font) return changed;
            continue;
        }
        std::optional<Glyph> first = ReadGlyph(lines[i]);
        if (!first) continue;
        QList<Glyph> run{*first};
        qsizetype end = i + 1;
        for (; end < to; ++end) {
            std::optional<Glyph> g = ReadGlyph(lines[end]);
            if (!g) break;
            run.append(*g);
        }
        // The glyphs end here, while `end` moves on over EMC lines to see what follows. Those
        // lines are not removed, so marked content stays balanced.
        const qsizetype runEnd = end;
        while (end < to && lines[end] == "EMC") ++end;
        // After joining, the line start stays at the first glyph instead of the last. A following
        // Td would count from the wrong place, whereas Tm sets the position afresh.
        const bool positionUnused = end == to || lines[end].endsWith(" Tm");
        // The first glyph may have a vertical step, since its own Td is kept; the others would
        // lose theirs in the array.
        const bool oneBaseline =
            std::all_of(run.begin() + 1, run.end(), [](const Glyph& g) { return g.y == 0; });
        if (font && run.size() > 1 && positionUnused && oneBaseline) {
            lines[i] = Joined(run, *font, size);
            lines.remove(i + 1, runEnd - i - 1);
            // The block has shrunk, so its end moves up with it. The index stays on the joined
            // line and the loop goes on with the line after it.
            to -= runEnd - i - 1;
            changed = true;
        } else {
            // Skips the whole run; otherwise its remainder would be tried again as a run of its
            // own, starting from the second glyph.
            i = runEnd - 1;
        }
    }
    return changed;
}

// Gives the data only when the stream is complete. The size limit also keeps the lengths within
// zlib's uInt.
std::optional<QByteArray> Inflate(QByteArrayView data) {
    if (data.size() > kMaxContents) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    QByteArray out;
    out.resize(std::clamp<qsizetype>(data.size() * 4, 4096, kMaxContents));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // The buffer doubles whenever it is full. At the limit the loop breaks with rc still Z_OK,
        // which counts as incomplete below.
        if (qsizetype(z.total_out) == out.size()) {
            if (out.size() >= kMaxContents) break;
            out.resize(std::min(out.size() * 2, kMaxContents));
        }
        // Set again on each round, because a resize may have moved the buffer.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        rc = inflate(&z, Z_NO_FLUSH);
    }
    // A truncated stream ends the loop with an error code, and bytes left after the stream's end
    // are refused as well.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

std::optional<QByteArray> Deflate(const QByteArray& data) {
    // compressBound gives the worst case, so one call is enough. `size` goes in as the capacity
    // and comes back as the length written.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(qsizetype(size));
    return out;
}

// The joined contents of one page, or nothing where nothing was joined.
std::optional<QByteArray> JoinContents(const QByteArray& contents, const FontOf& fontOf) {
    // Splitting and joining at the same character leaves the untouched lines byte for byte as they
    // were.
    QList<QByteArray> lines = contents.split('\n');
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] != "BT") continue;
        qsizetype end = i + 1;
        while (end < lines.size() && lines[end] != "ET" && lines[end] != "BT") ++end;
        // A block that is not closed, or a BT inside another, ends the work on this page; blocks
        // joined before it are kept.
        if (end == lines.size() || lines[end] != "ET") return changed ? std::optional(lines.join('\n')) : std::nullopt;
        const qsizetype before = lines.size();
        if (JoinBlock(lines, i + 1, end, fontOf)) changed = true;
        // ET has moved up by the number of lines removed: with ET at 20 and five lines gone, it is
        // now at 15. The loop then continues behind it.
        i = end - (before - lines.size());
    }
    if (!changed) return std::nullopt;
    return lines.join('\n');
}

// The font names of a page's resources and the objects they stand for.
QHash<QByteArray, int> PageFonts(QByteArrayView resources) {
    QHash<QByteArray, int> fonts;
    const qsizetype at = resources.indexOf("/Font <<");
    if (at < 0) return fonts;
    const qsizetype end = resources.indexOf(">>", at);
    if (end < 0) return fonts;
    // After the blanks are evened out, a font takes four parts, as in "/F1 7 0 R". If a group has
    // another form the whole map is dropped, so no font is found and the page stays as it is.
    const QList<QByteArray> t = resources.sliced(at + 8, end - at - 8).toByteArray().simplified().split(' ');
    for (qsizetype i = 0; i + 3 < t.size(); i += 4) {
        bool ok = false;
        const int id = t[i + 1].toInt(&ok);
        if (!t[i].startsWith('/') || !ok || t[i + 2] != "0" || t[i + 3] != "R") return {};
        fonts.insert(t[i].mid(1), id);
    }
    return fonts;
}

}  // namespace

namespace PdfTextRuns {

QByteArray JoinGlyphRuns(const QByteArray& pdf) {
    const std::optional<Layout> layout = ReadLayout(pdf);
    if (!layout) return pdf;
    const auto object = [&](int id) -> const Object* {
        const auto it = layout->index.constFind(id);
        return it == layout->index.cend() ? nullptr : &layout->objects[*it];
    };

    // A map, so that a font handed out stays where it is as others join.
    std::map<int, std::optional<Font>> fonts;
    // New text of whole objects by id, both contents and lengths. The input is not altered, so the
    // views into it remain valid throughout the loop.
    QHash<int, QByteArray> replaced;
    for (const Object& page : layout->objects) {
        const QByteArrayView body = Body(pdf, page);
        if (!body.startsWith("<<\n/Type /Page\n")) continue;
        const auto contentsId = Reference(body, "/Contents ");
        const auto resourcesId = Reference(body, "/Resources ");
        // Contents shared by several pages are rewritten once.
        if (!contentsId || !resourcesId || replaced.contains(*contentsId)) continue;
        const Object* contents = object(*contentsId);
        const Object* resources = object(*resourcesId);
        if (!contents || !resources) continue;

        const QByteArrayView stream = Body(pdf, *contents);
        static const QByteArray kData("stream\n"), kTail("\nendstream\nendobj\n");
        const qsizetype data = stream.indexOf(kData);
        // Start and tail must both be present without overlapping, or the length of the slice
        // below would be negative.
        if (data < 0 || data + kData.size() > stream.size() - kTail.size() || !stream.endsWith(kTail)) continue;
        const QByteArrayView dict = stream.first(data);
        const auto lengthId = Reference(dict, "/Length ");
        const Object* length = lengthId ? object(*lengthId) : nullptr;
        // The length must be an object of its own, since that object is replaced below. Decode
        // parameters could mean a predictor, which Inflate does not undo.
        if (!length || !dict.contains("/Filter /FlateDecode") || dict.contains("/DecodeParms")) continue;
        const QByteArrayView bytes = stream.sliced(data + kData.size(), stream.size() - data - kData.size() - kTail.size());
        const QByteArrayView lengthBody = Body(pdf, *length);
        // Eight is the length of "\nendobj\n". The stated length must equal the bytes found
        // between the markers; a missing number compares unequal too.
        if (!lengthBody.endsWith("\nendobj\n") || Number(lengthBody.chopped(8)) != bytes.size()) continue;

        const std::optional<QByteArray> inflated = Inflate(bytes);
        if (!inflated) continue;
        const QHash<QByteArray, int> names = PageFonts(Body(pdf, *resources));
        const FontOf fontOf = [&](const QByteArray& name) -> const Font* {
            const auto id = names.constFind(name);
            if (id == names.cend()) return nullptr;
            auto f = fonts.find(*id);
            // A font that could not be read is stored as empty, so it is tried once for the
            // document and not again on each page.
            if (f == fonts.end()) f = fonts.emplace(*id, ReadFont(pdf, *layout, *id)).first;
            return f->second ? &*f->second : nullptr;
        };
        const std::optional<QByteArray> joined = JoinContents(*inflated, fontOf);
        if (!joined) continue;
        const std::optional<QByteArray> deflated = Deflate(*joined);
        if (!deflated) continue;
        const QByteArray head = QByteArray::number(contents->id) + " 0 obj\n";
        // The dictionary can be copied unchanged because it names the length by reference; the new
        // size goes into the length object.
        replaced.insert(contents->id, head + dict.toByteArray() + kData + *deflated + kTail);
        replaced.insert(length->id,
                        QByteArray::number(length->id) + " 0 obj\n" + QByteArray::number(deflated->size()) + "\nendobj\n");
    }
    if (replaced.isEmpty()) return pdf;

    QByteArray out = pdf.left(layout->objects.first().begin);
    QHash<int, qsizetype> offsets;
    for (const Object& o : layout->objects) {
        // The offset is taken before the object is appended, so it is the object's first byte in
        // the new file.
        offsets.insert(o.id, out.size());
        const auto r = replaced.constFind(o.id);
        out += r != replaced.cend() ? *r : pdf.mid(o.begin, o.end - o.begin);
    }
    const qsizetype xref = out.size();
    // The table as it was, each entry in use pointing where its object now
    // starts.
    QByteArray table = pdf.mid(layout->xref, layout->tableEnd - layout->xref);
    // The search starts behind "xref\n" and finds the end of the "0 N" line. The entry of object 3
    // then begins 60 bytes after `entries`; free entries have no offset here and stay as they
    // were.
    const qsizetype entries = table.indexOf('\n', 5) + 1;
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        table.replace(entries + qsizetype(it.key()) * 20, 10, QByteArray::number(it.value()).rightJustified(10, '0'));
    out += table;
    // Ids and their count have not changed, so the trailer's references and size still hold.
    out += pdf.mid(layout->tableEnd, pdf.lastIndexOf("startxref\n") - layout->tableEnd);
    // startxrefEnd is the position of the newline after the old offset, so the copied rest
    // supplies the line's end.
    out += "startxref\n" + QByteArray::number(xref) + pdf.mid(layout->startxrefEnd);
    return out;
}

}  // namespace PdfTextRuns
