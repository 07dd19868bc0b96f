#pragma once

#include <QByteArray>
#include <QString>

// Texts that the system measures or stores in "bytes of the system code
// page" are GBK (code page 936). Every such conversion and byte count goes
// through here, so a Chinese character always counts two.
namespace CodePage {

// Characters GBK cannot hold become '?', one byte each.
QByteArray ToGbk(const QString& text);
// Invalid or truncated sequences become U+FFFD.
QString FromGbk(const QByteArray& bytes);
// The length of the text in GBK bytes.
int GbkLength(const QString& text);
// The longest beginning of the text that takes at most `maxBytes` GBK
// bytes, cut between characters, never inside a two-byte one.
QString LeftGbk(const QString& text, int maxBytes);

}  // namespace CodePage
