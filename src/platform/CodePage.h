#pragma once

#include <QByteArray>
#include <QString>

// Texts that the system measures or stores in "bytes of the system code
// page" are GBK (code page 936). Every such conversion and byte count goes
// through here, so a Chinese character always counts two. Every byte pair
// of the code page reads as a character that writes back to the same pair;
// the user-defined areas read as private-use characters.
namespace CodePage {

// Characters GBK cannot hold become '?', one byte each.
QByteArray ToGbk(const QString& text);
// A lead byte without a trail byte becomes U+FFFD.
QString FromGbk(const QByteArray& bytes);
// The length of the text in GBK bytes.
int GbkLength(const QString& text);
// The longest beginning of the text that takes at most `maxBytes` GBK
// bytes, cut between characters, never inside a two-byte one.
QString LeftGbk(const QString& text, int maxBytes);

}  // namespace CodePage
