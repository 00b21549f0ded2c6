/*
 * Serves the changeover parameters and the VSR block of the test ECU straight from its calibration
 * memory. InstallChangeover wraps services 0x21 and 0x3B for identifiers C3 and D3 and passes
 * other requests to the handlers it replaces. Reads and writes share one offset table, so a
 * written parameter is read back from the same record. UseChangeoverSample fills those records
 * with plausible values and is a separate call.
 */
#include "ecusim/Commutazione.h"

#include "ecusim/Ecu.h"
#include "ecusim/Memory.h"

#include <QByteArray>

namespace cadrix::ecusim {

namespace {

// Records count from 1, two bytes each: record 160 lies at 0xE0000 + 318 = 0xE013E.
uint32_t recordAddress(int n) { return 0xE0000 + 2 * uint32_t(n - 1); }

// Record offsets from 160 of the changeover parameters 0-25 (20 and 21 swapped).
constexpr int kOffsets[26] = {41, 42, 43, 44, 45, 46, 47, 48, 52, 53, 54, 55, 57,
                              58, 59, 60, 61, 62, 63, 223, 225, 224, 226, 172, 50, 51};

// Joins two request bytes, low byte first, so 2C 01 is stored as 300. The caller must have checked
// that p + 1 lies inside r.
void setWordLowFirst(Memory& m, int record, const QByteArray& r, int p) {
    m.setWord(recordAddress(record), uint16_t(uint8_t(r[p]) | uint8_t(r[p + 1]) << 8));
}

// The words of parameters 0-25 (their encodings: temperature t = w^2 / 1024
// - 273, times in 0.2 s, overlap times in 8 us ticks, percents w / 1024).
constexpr uint16_t kPlausible[26] = {10,  548, 560,  150,  50,   1200, 6000, 1500, 5,   50,  50,  10,  800,
                                     1110, 4000, 1200, 800, 509, 120, 250, 307, 125, 205, 0, 4500, 1800};
constexpr uint16_t kPlausibleVSR[16] = {0x0000, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000,
                                        102,    300,  600,  900,  1200, 125,  1500};

}  // namespace

void UseChangeoverSample(Memory& memory) {
    // Parameter 0 goes to record 160 + 41 = 201 and gets 10. kPlausible and kOffsets must
    // therefore keep the same order.
    for (int i = 0; i < 26; ++i) memory.setWord(recordAddress(160 + kOffsets[i]), kPlausible[i]);
    for (int k = 0; k < 16; ++k) memory.setWord(recordAddress(3350 + k), kPlausibleVSR[k]);
}

void InstallChangeover(Ecu& ecu, ChangeoverBlock block) {
    // Limited to 1-26 so that no index runs past kOffsets, whatever the block asks for.
    const int count = block.count < 1 ? 1 : block.count > 26 ? 26 : block.count;
    const bool odd = block.oddByte;
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [count, odd, read](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        if (lid == 0xC3 || lid == 0xD3) {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            QByteArray b = QByteArray::fromHex(lid == 0xC3 ? "61C3" : "61D3");
            if (lid == 0xC3) {
                for (int i = 0; i < count; ++i) b += e.memory().readWordsLowFirst(recordAddress(160 + kOffsets[i]), 1);
                if (odd) b.append(char(0x5A));
            } else {
                b += e.memory().readWordsLowFirst(recordAddress(3350), 16);
            }
            return b;
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [count, write](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        if (lid == 0xC3) {
            const int n = int(r.size() - 2) / 2;
            // A write may carry fewer parameters than count: 6 bytes give n = 2, and the remaining
            // records stay as they were. An odd length is refused even when oddByte is set, since
            // that byte belongs to the read answer alone.
            if (r.size() % 2 != 0 || n < 1 || n > count) return Ecu::negative(0x3B, 0x13);
            for (int i = 0; i < n; ++i) setWordLowFirst(e.memory(), 160 + kOffsets[i], r, 2 + 2 * i);
            return QByteArray::fromHex("7BC3");
        }
        if (lid == 0xD3) {
            if (r.size() != 2 + 32) return Ecu::negative(0x3B, 0x13);
            for (int k = 0; k < 16; ++k) setWordLowFirst(e.memory(), 3350 + k, r, 2 + 2 * k);
            return QByteArray::fromHex("7BD3");
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
}

}  // namespace cadrix::ecusim
