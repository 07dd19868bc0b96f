#pragma once

#include "platform/sheet/SheetFormats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

// Inside the .xlsx reader: a small reader of the XML of the two large parts
// (the sheet, its shared strings), far quicker than a general one, which
// spent more time per cell than the rest of the import. It reads UTF-8
// fed in chunks as they unpack, knows elements, attributes, text, CDATA,
// the five predefined entities and character references, and passes over
// comments and processing instructions. Anything else is refused: a
// document type declaration (entities would expand beyond any count), an
// unknown entity, a character reference to no XML character, tags that do
// not match, nesting deeper than the bound.
namespace sheet::detail {

class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Text, EndOfDocument };
    // `read` fills the buffer with up to `capacity` more bytes and returns
    // how many (0 at the end); `part` names the part in refusals.
    using Reader = std::function<qsizetype(char* buffer, qsizetype capacity)>;
    XmlScanner(Reader read, QString part, const Limits& limits);

    // The next token; EndOfDocument once the root element has ended and
    // nothing but white space and comments follows. A self-closing element
    // comes as a start and an end.
    Token Next();

    // The local name (without a prefix) of the element just started or
    // ended; good until the next call of Next().
    QByteArrayView Name() const { return m_name; }
    bool IsStart(QByteArrayView name) const { return m_token == Token::StartElement && m_name == name; }
    bool IsEnd(QByteArrayView name) const { return m_token == Token::EndElement && m_name == name; }
    bool IsText() const { return m_token == Token::Text; }

    // Calls `each(localName, rawValue)` for every attribute of the element
    // just started; a raw value still holds its references.
    template <typename Each>
    void ForEachAttribute(Each each) const {
        for (const Attribute& a : m_attributes) each(a.name, a.value);
    }
    // The text just read with its references resolved (CDATA as it
    // stands), and an attribute value likewise, appended to `out`;
    // refused with the text bound's line when `out` passes it.
    void AppendText(QString& out) const;
    void AppendAttribute(QByteArrayView raw, QString& out) const;
    // The raw bytes of the text just read (CDATA without its marks).
    QByteArrayView RawText() const { return m_text; }
    bool TextIsCdata() const { return m_cdata; }

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };
    enum class Scan { Done, Skipped, NeedMore };

    Scan ScanToken();
    Scan ScanMarkup(qsizetype at);
    Scan ScanStartTag(qsizetype at);
    Scan ScanEndTag(qsizetype at);
    bool Refill();
    void AppendDecoded(QByteArrayView raw, QString& out, bool attribute) const;
    static void AppendPlain(QByteArrayView raw, QString& out, bool attribute);
    [[noreturn]] void Broken(const QString& what) const;
    static QByteArrayView LocalName(QByteArrayView qualified);

    Reader m_read;
    QString m_part;
    const Limits& m_limits;
    QByteArray m_buffer;
    qsizetype m_pos = 0;    // the next token begins here
    qsizetype m_end = 0;    // bytes of the buffer in use
    qsizetype m_textSeen = 0;  // bytes of an unfinished text run already searched for its end
    bool m_ended = false;   // the reader gave its last byte
    bool m_started = false;  // the first bytes were looked at (a byte-order mark, the declaration)
    bool m_rootSeen = false;
    bool m_pendingEnd = false;  // a self-closing element's end comes next
    Token m_token = Token::EndOfDocument;
    QByteArrayView m_name;
    QByteArrayView m_text;
    bool m_cdata = false;
    std::vector<Attribute> m_attributes;
    // The qualified names of the open elements, one after another, as
    // copies (the buffer moves), and where each begins.
    QByteArray m_openNames;
    std::vector<qsizetype> m_openStarts;
};

}  // namespace sheet::detail
