/*
 * Pulls tokens out of a UTF-8 XML document that arrives in chunks through a reader callback. Next
 * tries to scan one token at m_pos; when the buffer ends inside it, m_pos stays put, Refill brings
 * more bytes and the token is scanned again from its start. Text and attribute values are raw
 * views into that buffer, so a caller has to use them before the next call of Next, and resolves
 * them through AppendText or AppendAttribute. The open elements form a stack of names, which pairs
 * the end tags, bounds the depth and tells whether the document is complete.
 */
#include "platform/sheet/XmlScanner.h"

#include <algorithm>
#include <cstring>

namespace sheet::detail {

namespace {

constexpr qsizetype kChunk = 1 << 18;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a name ends: white space or a mark that cannot be in one.
bool EndsName(char c) { return IsSpace(c) || c == '>' || c == '/' || c == '=' || c == '<' || c == '"' || c == '\''; }

// Applied to character references: zero, most control characters and lone surrogates are refused,
// so &#0; and &#xD800; never reach a text.
bool IsXmlChar(char32_t u) {
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
           (u >= 0x10000 && u <= 0x10FFFF);
}

// The result counts from data, not from the start of the search, so it can be compared with m_pos
// directly. The early return also keeps a negative length from turning into a huge size_t.
qsizetype Find(const char* data, qsizetype from, qsizetype end, char c) {
    if (from >= end) return -1;
    const void* hit = std::memchr(data + from, c, size_t(end - from));
    return hit ? static_cast<const char*>(hit) - data : -1;
}

qsizetype Find(const char* data, qsizetype from, qsizetype end, QByteArrayView text) {
    const QByteArrayView all(data + from, from < end ? end - from : 0);
    const qsizetype at = all.indexOf(text);
    return at < 0 ? -1 : from + at;
}

}  // namespace

XmlScanner::XmlScanner(Reader read, QString part, const Limits& limits)
    : m_read(std::move(read)), m_part(std::move(part)), m_limits(limits) {}

// Callers rely on this not returning: ScanEndTag, for one, pops the stack right after the check
// that it is not empty.
void XmlScanner::Broken(const QString& what) const { RefuseBroken(QStringLiteral("%1: %2").arg(m_part, what)); }

// Prefixes are dropped, not resolved: "r:id" gives "id", whatever namespace r stands for.
QByteArrayView XmlScanner::LocalName(QByteArrayView qualified) {
    const qsizetype colon = qualified.lastIndexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// Moves the buffer's contents, so offsets and views taken before the call are stale after it. Once
// the reader has reported the end, it is not asked again.
bool XmlScanner::Refill() {
    if (m_ended) return false;
    // What the unfinished token has read so far moves to the front.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(m_end - m_pos));
        m_end -= m_pos;
        m_pos = 0;
    }
    // Doubling keeps a token that spans many chunks from being copied anew for each one. With full
    // chunks and a token still open, the size goes from 262144 to 524288 and then to 1048576.
    if (m_buffer.size() < m_end + kChunk) m_buffer.resize(std::max(m_end + kChunk, 2 * m_buffer.size()));
    const qsizetype n = m_read(m_buffer.data() + m_end, kChunk);
    if (n <= 0) {
        m_ended = true;
        return false;
    }
    m_end += n;
    return true;
}

XmlScanner::Token XmlScanner::Next() {
    // The second half of a self-closing tag: <c/> gives a StartElement and, on the next call, this
    // EndElement. Nothing is scanned in between, so m_name still holds the element's name.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token = Token::EndElement;
        m_openNames.truncate(m_openStarts.back());
        m_openStarts.pop_back();
        return m_token;
    }
    for (;;) {
        if (!m_started) {
            // The reader may hand out fewer than three bytes at a time, so the mark is judged once
            // three are there or the input has ended.
            while (m_end - m_pos < 3 && Refill()) {
            }
            const QByteArrayView head(m_buffer.constData() + m_pos, m_end - m_pos);
            if (head.startsWith("\xEF\xBB\xBF")) m_pos += 3;
            else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) Broken(QStringLiteral("不支持的编码 UTF-16"));
            m_started = true;
        }
        const Scan scan = ScanToken();
        if (scan == Scan::Done) return m_token;
        if (scan == Scan::Skipped) continue;
        // Once more after the last bytes came: a token may end there.
        const bool wasEnded = m_ended;
        // The first failed Refill sets m_ended and allows one more scan. A line feed after the
        // root shows why: without a following '<' it first asks for more, then passes as skipped
        // white space, and the next failure gets to the checks below.
        if (Refill() || !wasEnded) continue;
        // At the end: only between tokens, with the root element closed.
        if (m_pos < m_end || !m_rootSeen || !m_openStarts.empty()) Broken(QStringLiteral("文档不完整"));
        m_token = Token::EndOfDocument;
        return m_token;
    }
}

XmlScanner::Scan XmlScanner::ScanToken() {
    if (m_pos >= m_end) return Scan::NeedMore;
    const char* b = m_buffer.constData();
    if (b[m_pos] == '<') return ScanMarkup(m_pos);
    // Resumes where the last attempt stopped, so a long text is not searched again from its start
    // after each chunk. m_textSeen counts from m_pos and therefore survives the move in Refill.
    const qsizetype lt = Find(b, m_pos + m_textSeen, m_end, '<');
    if (lt < 0 && !m_ended) {
        m_textSeen = m_end - m_pos;
        return Scan::NeedMore;
    }
    m_textSeen = 0;
    // A text still open at the end of the input is handed out whole; inside an element, the next
    // call then finds the element unclosed and refuses.
    const qsizetype stop = lt < 0 ? m_end : lt;
    const QByteArrayView text(b + m_pos, stop - m_pos);
    m_pos = stop;
    if (m_openStarts.empty()) {
        // Outside the root element only white space may stand.
        for (char c : text)
            if (!IsSpace(c)) Broken(QStringLiteral("根元素之外有文字"));
        return Scan::Skipped;
    }
    m_text = text;
    m_cdata = false;
    m_token = Token::Text;
    return Scan::Done;
}

// Sets m_pos past the markup once its end is in the buffer, so NeedMore leaves nothing to undo.
XmlScanner::Scan XmlScanner::ScanMarkup(qsizetype at) {
    const char* b = m_buffer.constData();
    auto more = [this](const char* what) {
        if (m_ended) Broken(QString::fromUtf8(what));
        return Scan::NeedMore;
    };
    // Enough bytes to tell the kinds of markup apart ("<!DOCTYPE").
    if (m_end - at < 9 && !m_ended) return Scan::NeedMore;
    const QByteArrayView head(b + at, m_end - at);
    if (head.startsWith("</")) return ScanEndTag(at);
    if (head.startsWith("<?")) {
        const qsizetype close = Find(b, at + 2, m_end, "?>");
        if (close < 0) return more("处理指令不完整");
        const QByteArrayView instruction(b + at + 2, close - at - 2);
        // The declaration may name another encoding than the one read here.
        if (instruction.startsWith("xml") && (instruction.size() == 3 || IsSpace(instruction[3]))) {
            const qsizetype e = instruction.indexOf("encoding");
            if (e >= 0) {
                // Steps over the eight letters of "encoding", then over blanks and '=' to the
                // quote. A value without quotes, or with no closing one, leaves the name empty and
                // is refused like a foreign encoding.
                qsizetype q = e + 8;
                while (q < instruction.size() && (IsSpace(instruction[q]) || instruction[q] == '=')) ++q;
                const char quote = q < instruction.size() ? instruction[q] : '\0';
                const qsizetype end = quote == '"' || quote == '\'' ? instruction.indexOf(quote, q + 1) : -1;
                const QByteArray name = end < 0 ? QByteArray() : instruction.sliced(q + 1, end - q - 1).toByteArray().toLower();
                if (name != "utf-8" && name != "utf8")
                    Broken(QStringLiteral("不支持的编码 %1").arg(QString::fromLatin1(name.left(40))));
            }
        }
        m_pos = close + 2;
        return Scan::Skipped;
    }
    if (head.startsWith("<!--")) {
        // The search starts behind the opening mark, so the dashes of "<!-->" do not close the
        // comment they open.
        const qsizetype close = Find(b, at + 4, m_end, "-->");
        if (close < 0) return more("注释不完整");
        m_pos = close + 3;
        return Scan::Skipped;
    }
    if (head.startsWith("<![CDATA[")) {
        const qsizetype close = Find(b, at + 9, m_end, "]]>");
        if (close < 0) return more("CDATA 不完整");
        if (m_openStarts.empty()) Broken(QStringLiteral("根元素之外有 CDATA"));
        m_text = QByteArrayView(b + at + 9, close - at - 9);
        m_cdata = true;
        m_token = Token::Text;
        m_pos = close + 3;
        return Scan::Done;
    }
    // With no declarations allowed, the five predefined entities are the only named ones
    // AppendDecoded has to know.
    if (head.startsWith("<!DOCTYPE")) Refuse(QStringLiteral("%1 含有文档类型声明 (DOCTYPE)").arg(m_part));
    if (head.startsWith("<!")) Broken(QStringLiteral("不认识的标记"));
    return ScanStartTag(at);
}

XmlScanner::Scan XmlScanner::ScanStartTag(qsizetype at) {
    const char* b = m_buffer.constData();
    auto more = [this] {
        if (m_ended) Broken(QStringLiteral("标记不完整"));
        return Scan::NeedMore;
    };
    qsizetype i = at + 1;
    while (i < m_end && !EndsName(b[i])) ++i;
    if (i >= m_end) return more();
    const QByteArrayView qualified(b + at + 1, i - at - 1);
    if (qualified.isEmpty() || qualified.contains('&')) Broken(QStringLiteral("元素名称"));
    // An earlier attempt at this same tag may have left attributes whose views went stale when
    // Refill moved the buffer.
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        while (i < m_end && IsSpace(b[i])) ++i;
        if (i >= m_end) return more();
        if (b[i] == '>') {
            ++i;
            break;
        }
        if (b[i] == '/') {
            if (i + 1 >= m_end) return more();
            if (b[i + 1] != '>') Broken(QStringLiteral("标记不完整"));
            selfClosing = true;
            i += 2;
            break;
        }
        const qsizetype nameAt = i;
        while (i < m_end && !EndsName(b[i])) ++i;
        // A name that touches the end of the buffer may go on in the next chunk, so it cannot be
        // judged yet.
        if (i >= m_end) return more();
        const QByteArrayView name(b + nameAt, i - nameAt);
        while (i < m_end && IsSpace(b[i])) ++i;
        if (i >= m_end) return more();
        if (name.isEmpty() || b[i] != '=') Broken(QStringLiteral("属性写法"));
        ++i;
        while (i < m_end && IsSpace(b[i])) ++i;
        if (i >= m_end) return more();
        const char quote = b[i];
        if (quote != '"' && quote != '\'') Broken(QStringLiteral("属性值缺少引号"));
        // Looks for the matching quote alone, so a '>' or the other kind of quote may stand in the
        // value.
        const qsizetype close = Find(b, i + 1, m_end, quote);
        if (close < 0) return more();
        const QByteArrayView value(b + i + 1, close - i - 1);
        if (value.contains('<')) Broken(QStringLiteral("属性值里有 <"));
        // Namespace declarations are no attributes of the element's own.
        if (!name.startsWith("xmlns") || (name.size() > 5 && name[5] != ':')) m_attributes.push_back({LocalName(name), value});
        i = close + 1;
        // Refuses a="1"b="2". If the buffer ends right here, the loop asks for more and the rescan
        // of the tag makes the check.
        if (i < m_end && !IsSpace(b[i]) && b[i] != '>' && b[i] != '/') Broken(QStringLiteral("属性写法"));
    }
    if (m_openStarts.empty() && m_rootSeen) Broken(QStringLiteral("多个根元素"));
    if (qsizetype(m_openStarts.size()) + 1 > m_limits.xmlDepth)
        Refuse(QStringLiteral("%1 的元素嵌套超过 %2 层的上限").arg(m_part).arg(m_limits.xmlDepth));
    // The names lie end to end in m_openNames, with their starts beside them: inside <a><bc> they
    // are "abc" and 0, 1. They are copied because the tag's bytes leave the buffer, and with their
    // prefix, since the end tag must repeat it.
    m_openStarts.push_back(m_openNames.size());
    m_openNames.append(qualified.data(), qualified.size());
    m_rootSeen = true;
    m_pendingEnd = selfClosing;
    m_name = LocalName(qualified);
    m_token = Token::StartElement;
    m_pos = i;
    return Scan::Done;
}

XmlScanner::Scan XmlScanner::ScanEndTag(qsizetype at) {
    const char* b = m_buffer.constData();
    qsizetype i = at + 2;
    while (i < m_end && !EndsName(b[i])) ++i;
    const QByteArrayView qualified(b + at + 2, i - at - 2);
    while (i < m_end && IsSpace(b[i])) ++i;
    if (i >= m_end) {
        if (m_ended) Broken(QStringLiteral("结束标记不完整"));
        return Scan::NeedMore;
    }
    if (b[i] != '>') Broken(QStringLiteral("结束标记写法"));
    // The innermost name runs from the last start to the end of m_openNames, "bc" for "abc" with
    // starts 0, 1.
    if (m_openStarts.empty() || QByteArrayView(m_openNames).sliced(m_openStarts.back()) != qualified)
        Broken(QStringLiteral("结束标记 %1 不配对").arg(QString::fromUtf8(qualified.first(std::min<qsizetype>(qualified.size(), 64)))));
    // The names are cut before the start is popped, as the cut needs that start.
    m_openNames.truncate(m_openStarts.back());
    m_openStarts.pop_back();
    m_name = LocalName(qualified);
    m_token = Token::EndElement;
    m_pos = i + 1;
    return Scan::Done;
}

// Adds to what out already holds, and the limit applies to the whole of it, so a text that comes
// in several pieces is bounded in total.
void XmlScanner::AppendText(QString& out) const {
    if (m_cdata) {
        // CDATA holds no references; only its line ends are made one.
        AppendPlain(m_text, out, false);
        if (out.size() > m_limits.textLength) RefuseText(m_limits);
        return;
    }
    AppendDecoded(m_text, out, false);
}

void XmlScanner::AppendAttribute(QByteArrayView raw, QString& out) const { AppendDecoded(raw, out, true); }

void XmlScanner::AppendPlain(QByteArrayView raw, QString& out, bool attribute) {
    if (raw.isEmpty()) return;
    // Rewriting begins at the new part, so a carriage return that an earlier &#13; put into out is
    // kept.
    const qsizetype from = out.size();
    if (out.isEmpty()) out = QString::fromUtf8(raw);
    else out += QString::fromUtf8(raw);
    // Line ends read as one line feed; in an attribute value, as every
    // white space there, as a blank.
    const bool cr = raw.contains('\r');
    if (!cr && !(attribute && (raw.contains('\n') || raw.contains('\t')))) return;
    // Compacts in place, as to never gets ahead of i: "a\r\nb" becomes "a\nb", or "a b" in an
    // attribute.
    qsizetype to = from;
    for (qsizetype i = from; i < out.size(); ++i) {
        QChar c = out[i];
        if (c == u'\r') {
            if (i + 1 < out.size() && out[i + 1] == u'\n') ++i;
            c = u'\n';
        }
        if (attribute && (c == u'\n' || c == u'\t')) c = u' ';
        out[to++] = c;
    }
    out.truncate(to);
}

// Takes turns between a plain stretch and a reference. For "a&lt;b" it appends "a", finds the
// semicolon at 4, appends '<' and goes on at 5 with "b".
void XmlScanner::AppendDecoded(QByteArrayView raw, QString& out, bool attribute) const {
    qsizetype at = 0;
    for (;;) {
        const qsizetype amp = raw.indexOf('&', at);
        AppendPlain(raw.sliced(at, (amp < 0 ? raw.size() : amp) - at), out, attribute);
        if (out.size() > m_limits.textLength) RefuseText(m_limits);
        if (amp < 0) return;
        const qsizetype semi = raw.indexOf(';', amp + 1);
        // The distance limit leaves at most 31 characters for the name, so a stray '&' does not
        // pair with a semicolon far behind it.
        if (semi < 0 || semi - amp > 32) Broken(QStringLiteral("实体引用不完整"));
        const QByteArrayView name = raw.sliced(amp + 1, semi - amp - 1);
        char32_t u = 0;
        if (name == "amp") u = '&';
        else if (name == "lt") u = '<';
        else if (name == "gt") u = '>';
        else if (name == "quot") u = '"';
        else if (name == "apos") u = '\'';
        else if (name.startsWith('#')) {
            // The x must be lower case; in &#X41; the X counts as a digit and is refused.
            const bool hex = name.size() > 1 && name[1] == 'x';
            const QByteArrayView digits = name.sliced(hex ? 2 : 1);
            if (digits.isEmpty()) Broken(QStringLiteral("字符引用 &%1;").arg(QString::fromLatin1(name)));
            // &#x41; gives 4, then 4 * 16 + 1 = 65, which is 'A'.
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) Broken(QStringLiteral("字符引用 &%1;").arg(QString::fromLatin1(name)));
                // Past the last code point it stays past it, and cannot overflow.
                if (u <= 0x10FFFF) u = u * (hex ? 16 : 10) + char32_t(d);
            }
            if (!IsXmlChar(u)) Broken(QStringLiteral("字符引用 &%1; 不是XML字符").arg(QString::fromLatin1(name)));
        } else {
            Broken(QStringLiteral("未知的实体引用 &%1;").arg(QString::fromUtf8(name)));
        }
        // A code point past 0xFFFF takes two QChars, and counts as two towards the text limit.
        if (u >= 0x10000) {
            const char32_t pair[1] = {u};
            out += QString::fromUcs4(pair, 1);
        } else {
            out += QChar(char16_t(u));
        }
        if (out.size() > m_limits.textLength) RefuseText(m_limits);
        at = semi + 1;
    }
}

}  // namespace sheet::detail
