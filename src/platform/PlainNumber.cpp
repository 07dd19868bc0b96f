#include "PlainNumber.h"

#include <charconv>

namespace {

bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'e' || c == u'E' || c == u'+'; }

}  // namespace

bool ReadPlainNumber(QByteArrayView ascii, double& value) {
    // Long texts go the general way: they are rare, and its rounding of
    // very long digit strings is the one the program has always had.
    if (ascii.isEmpty() || ascii.size() > 64 || ascii[0] == '+') return false;
    for (char c : ascii)
        if (!IsNumberChar(char16_t(static_cast<unsigned char>(c)))) return false;
    const char* end = ascii.data() + ascii.size();
    const auto [at, error] = std::from_chars(ascii.data(), end, value);
    return error == std::errc() && at == end;
}

bool ReadPlainNumber(QStringView text, double& value) {
    char ascii[64];
    if (text.isEmpty() || text.size() > qsizetype(sizeof ascii)) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsNumberChar(c)) return false;
        ascii[i] = char(c);
    }
    return ReadPlainNumber(QByteArrayView(ascii, text.size()), value);
}
