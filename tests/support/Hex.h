// Bytes written as hexadecimal text, both ways: H reads the text, Esa writes
// it. Digits without blanks, as a line or a file holds them, are Cifre...
// (support/TramaTester.h, pages/programming/RigheSRecord.h).
#pragma once
#include <QByteArray>

namespace cadrix::test {

// H("8191f1") is the bytes 81 91 F1; blanks between the pairs are allowed.
inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }
// The bytes as "81 91 F1", for failure messages and traces.
inline QByteArray Esa(const QByteArray& b) { return b.toHex(' ').toUpper(); }
// Text is read with H: Esa("21c5") would write the digits' own hex.
QByteArray Esa(const char*) = delete;

}  // namespace cadrix::test
