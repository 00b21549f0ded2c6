// Bytes written as hex digits.
#pragma once
#include <QByteArray>

namespace cadrix::test {

inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }

}  // namespace cadrix::test
