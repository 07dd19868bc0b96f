#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// One conversion descriptor per direction for the life of the process; all
// callers run on the user-interface thread, but keep it safe anyway.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between UTF-8 and GBK");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; `onBad` is called with the remaining input when a
    // sequence cannot be converted and returns how many input bytes to skip
    // and what to write in their place.
    template <typename OnBad>
    QByteArray Convert(const QByteArray& in, OnBad onBad) {
        QByteArray out;
        out.reserve(in.size() * 2 + 8);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                auto [skip, replacement] = onBad(src, srcLeft);
                out.append(replacement);
                src += skip;
                srcLeft -= skip;
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

Converter& ToGbkConverter() {
    static Converter c("GBK", "UTF-8");
    return c;
}

Converter& FromGbkConverter() {
    static Converter c("UTF-8", "GBK");
    return c;
}

size_t Utf8SequenceLength(unsigned char lead, size_t left) {
    size_t n = 1;
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    return n < left ? n : left;
}

}  // namespace

namespace CodePage {

QByteArray ToGbk(const QString& text) {
    return ToGbkConverter().Convert(text.toUtf8(), [](const char* src, size_t left) {
        return std::pair<size_t, QByteArray>(Utf8SequenceLength(static_cast<unsigned char>(*src), left),
                                             QByteArray("?"));
    });
}

QString FromGbk(const QByteArray& bytes) {
    return QString::fromUtf8(FromGbkConverter().Convert(bytes, [](const char*, size_t) {
        return std::pair<size_t, QByteArray>(1, QByteArray("\xEF\xBF\xBD"));
    }));
}

int GbkLength(const QString& text) {
    // Fast path: pure ASCII needs no conversion.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) { ascii = false; break; }
    if (ascii) return static_cast<int>(text.size());
    return static_cast<int>(ToGbk(text).size());
}

}  // namespace CodePage

namespace CodePage {

QString LeftGbk(const QString& text, int maxBytes) {
    if (maxBytes <= 0) return QString();
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int n = text[i].unicode() < 0x80 && len == 1 ? 1 : GbkLength(text.mid(i, len));
        if (bytes + n > maxBytes) break;
        bytes += n;
        i += len;
    }
    return text.left(i);
}

}  // namespace CodePage
