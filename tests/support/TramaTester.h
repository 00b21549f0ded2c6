// A tester request written byte by byte, as the test ECU must receive it:
// 0x80 + n, ECU 0x91, tester 0xF1, the n service bytes, the sum.
#pragma once
#include <QByteArray>

#include <cstdint>
#include <vector>

namespace cadrix::test {

inline QByteArray TramaTester(const QByteArray& servizio) {
    QByteArray f;
    f.append(char(0x80 + servizio.size()));
    f.append(char(0x91));
    f.append(char(0xF1));
    f += servizio;
    unsigned s = 0;
    for (char c : f) s += uint8_t(c);
    f.append(char(s & 0xFF));
    return f;
}

// The same as upper-case hexadecimal text with no blanks ("8291F121D3F8").
inline QByteArray CifreTramaTester(const QByteArray& servizio) { return TramaTester(servizio).toHex().toUpper(); }

// The whole tester frames at the front of `linea`, as CifreTramaTester gives
// them; they leave `linea`, a frame still coming stays.
inline std::vector<QByteArray> SeparoTrame(QByteArray& linea) {
    std::vector<QByteArray> r;
    int p = 0;
    while (p < linea.size()) {
        const int n = uint8_t(linea[p]) - 0x80;
        if (n < 0 || p + n + 4 > linea.size()) break;
        r.push_back(linea.mid(p, n + 4).toHex().toUpper());
        p += n + 4;
    }
    linea.remove(0, p);
    return r;
}

// The service bytes of the tester frames written in `scritto` after its first
// `letti` bytes, as upper-case hexadecimal text; `letti` moves to its end.
inline std::vector<QByteArray> ServiziTester(const QByteArray& scritto, qsizetype& letti) {
    std::vector<QByteArray> r;
    qsizetype p = letti;
    while (p + 4 <= scritto.size()) {
        const int n = uint8_t(scritto[p]) - 0x80;
        if (n < 0 || p + n + 4 > scritto.size()) break;
        r.push_back(scritto.mid(p + 3, n).toHex().toUpper());
        p += n + 4;
    }
    letti = scritto.size();
    return r;
}

}  // namespace cadrix::test
