/*
 * Builds identification records as flat byte strings and keeps them by option. The constructor
 * stores the default standard and variator records; later changes act on the stored bytes, not on
 * the structs they came from.
 */
#include "ecusim/Identification.h"

namespace cadrix::ecusim {
namespace {

QByteArray fit(const QByteArray& text, int width) {
    QByteArray t = text.left(width);
    if (t.size() < width) t.append(QByteArray(width - t.size(), ' '));
    return t;
}

// Appends high byte first: 1500 in 4 bytes becomes 00 00 05 DC.
void be(QByteArray& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray StandardRecord::bytes() const {
    QByteArray r;  // r[0] is reply byte 3
    r += fit(hardware, 8);
    r += fit(hardwareSuffix, 2);
    r += QByteArray(2, '\0');
    r += fit(software, 11);
    r += QByteArray(1, '\0');
    r += fit(calibration, 11);
    be(r, number38, 2);
    r += fit(beta, 6);
    be(r, number46, 2);
    r += QByteArray(3, '\0');
    r += fit(tester, 10);
    r += fit(date, 4);
    r += fit(unit, 12);
    r += fit(unit2, 4);
    r += fit(date2, 4);
    r += fit(twoChars, 2);
    r += fit(micro, 2);
    be(r, minutes1, 4);
    be(r, minutes2, 4);
    be(r, count1, 2);
    be(r, count2, 2);
    // The fields total 98 bytes; length also counts 5A 80, hence the 2 taken off. Length 64 keeps
    // 62 bytes, and one above 100 adds nothing.
    int n = length < 2 ? 0 : length - 2;
    return r.left(n);
}

QByteArray VariatorRecord::bytes() const {
    return fit(firmware, 11) + fit(firmwareBeta, 5) + fit(software, 11) + fit(softwareBeta, 5);
}

Identification::Identification() {
    records_[0x80] = StandardRecord{}.bytes();
    records_[0x81] = VariatorRecord{}.bytes();
}

void Identification::clearCounters(bool minutes) {
    auto it = records_.find(0x80);
    if (it == records_.end()) return;
    // Minutes: indexes 86 to 93; counts: 94 to 97. The loop also stops at the record's end, so a
    // shortened record is never extended.
    const int from = minutes ? 86 : 94, n = 8 - 4 * !minutes;  // record index = reply byte - 3
    for (int i = from; i < from + n && i < it->second.size(); ++i) it->second[i] = '\0';
}

QByteArray Identification::record(uint8_t option) const {
    auto it = records_.find(option);
    return it == records_.end() ? QByteArray() : it->second;
}

}  // namespace cadrix::ecusim
