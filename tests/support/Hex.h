// Bytes written as hexadecimal text, both ways.
#pragma once
#include <QByteArray>

namespace cadrix::test {

// H("8191f1") is the bytes 81 91 F1; blanks between the pairs are allowed.
inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }
// The bytes as "81 91 F1", for failure messages and traces.
inline QByteArray Esa(const QByteArray& b) { return b.toHex(' ').toUpper(); }

}  // namespace cadrix::test
