/*
 * Answers the VSR table rows and the live record AA by wrapping the 0x21 and 0x3B handlers. The
 * table sits in the ECU memory: semeVsr can fill it, B5 rows 70 to 73 read and write its cells,
 * and recordAA searches its axes at each read to report the current cell. The counters of AA live
 * in one Accumulo shared by both handlers, so that 3B 9D can clear what the reads have added up.
 * On an ECU that also gets InstallTransients, InstallVsr must run after it, because the B5
 * handlers there refuse these rows instead of passing them on.
 */
#include "ecusim/VSR.h"

#include "ecusim/Ecu.h"
#include "ecusim/LiveData.h"
#include "platform/system/Clock.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace cadrix::ecusim {

namespace {

constexpr double kPiVsr = 3.14159265358979323846;

uint32_t recordVsr(int n) { return 0xE0000 + 2 * uint32_t(n - 1); }

double secondiVsr() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

void parolaVsr(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// The table as the ECU holds it: flags (VSR on unless told), RPM and MAP breakpoints,
// DCInjG max 80 %, minimum TON 1.5 ms, 1200 rpm, the simplified values, and
// cells rising with load (percent x 128 / 100).
void semeVsr(Ecu& ecu, int flags) {
    auto w = [&ecu](int n, int v) { ecu.memory().setWord(recordVsr(n), uint16_t(v)); };
    const int semplici[4] = {1000, 1500, 4000, 30};
    for (int k = 0; k < 4; ++k) w(3346 + k, semplici[k]);
    w(3350, flags);
    const int giri[8] = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500};
    for (int k = 0; k < 8; ++k) w(3351 + k, giri[k]);
    // 80 x 128 / 100 = 102.4, kept as 102.
    w(3359, 102);
    const int map[4] = {300, 600, 900, 1200};
    for (int k = 0; k < 4; ++k) w(3360 + k, map[k]);
    // 1.5 ms at 125 ticks per ms is 187.5, rounded up to 188.
    w(3364, 188);
    w(3365, 1200);
    // Cell (r, c) is record 3366 + 8r + c: the first is 10 %, stored as 13, and the last 39 %,
    // stored as 50. The table ends at 3397, right before record 3398 where transients block D1
    // begins.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) w(3366 + 8 * r + c, int(std::lround((10 + 5 * r + 2 * c) * 128.0 / 100.0)));
}

// The breakpoint index of `v` on the axis of `n` words from record `primo`.
int indiceVsr(Ecu& ecu, int primo, int n, int v) {
    // Relies on a rising axis and returns 0 to n - 1, with 0 also for values below the first
    // breakpoint: MAP 775 on 300, 600, 900, 1200 gives 1.
    int i = 0;
    while (i + 1 < n && int(ecu.memory().word(recordVsr(primo + i + 1))) <= v) ++i;
    return i;
}

// Running totals behind channels 51 and 52, plus a count of AA reads that is not cleared with
// them.
struct Accumulo {
    int n = 0;
    int s = 0;
    int record = 0;
};

QByteArray recordAA(Ecu& ecu, Engine& engine, Accumulo& a, const VsrOptions& o, double t) {
    engine.recordA1(t);  // moves the changeover and supply state to t
    const double fase = std::fmod(t, 30.0) / 30.0;
    const double carico = 0.5 - 0.5 * std::cos(2 * kPiVsr * fase);
    const int giri = int(std::lround(900 + 3900 * carico + 20 * std::sin(t * 5.1)));
    const int map = int(std::lround(250 + 1050 * carico));
    const int lambda = (std::fmod(t, 1.3) < 0.65) ? 150 + int(40 * carico) : 780 - int(30 * carico);
    const double benzina = 2.5 + 5.0 * carico;
    const double gas = engine.changeover() ? benzina * 1.18 : 0;
    auto tick = [](double ms) { return int(std::lround(ms * 125)); };
    ++a.record;
    // Every read counts, however little time has passed. The totals stop at 65535 because they are
    // sent as words and would otherwise wrap. They grow before they are sent, so the first read
    // after a reset shows N = 1 and S between 100 and 140.
    a.n = std::min(0xFFFF, a.n + 1);
    a.s = std::min(0xFFFF, a.s + 100 + int(40 * carico));

    QByteArray b = QByteArray::fromHex("61AA");
    parolaVsr(b, giri);                                                // 6 rpm
    parolaVsr(b, map);                                                 // 1 MAP
    // The search returns 3 at most, so ix4 sends an index that no MAP value can produce.
    b.append(char(o.ix4 ? 4 : indiceVsr(ecu, 3360, 4, map)));          // 10 IX
    b.append(char(indiceVsr(ecu, 3351, 8, giri)));                     // 11 IY
    b.append(char(engine.storedErrors));                               // 200 faults
    b.append(char(engine.changeover()));                               // 21 changeover state
    b.append(char(engine.supply()));                                   // 22 supply state
    b.append(char(4));                                                 // 36 cylinders
    // Bit 0 is set in each record, and a second bit moves with the read count: 3, 5, 9, 1, then
    // round again.
    b.append(char(1 << (a.record % 4) | 0x01));                        // 37 injector bits
    parolaVsr(b, tick(benzina));                                       // 7 petrol TON
    parolaVsr(b, tick(gas));                                           // 8 gas TON
    parolaVsr(b, lambda);                                              // 4 lambda 1
    parolaVsr(b, 900 - lambda);                                        // 5 lambda 2
    parolaVsr(b, o.tdx ? 30 + int(10 * carico) : 3000 + int(100 * carico));  // 27 petrol pressure
    parolaVsr(b, int(std::lround((4 + 10 * carico) * 32)));            // 14 QB, 1/32 mg
    parolaVsr(b, 1024 + int(std::lround(200 * std::sin(t * 0.7))));    // 31 DELTAPORTATA
    parolaVsr(b, 1024 + int(std::lround(60 * std::sin(t * 0.4))));     // 16 CORREZPERC
    parolaVsr(b, tick(gas * 0.9));                                     // 50 TONVSR
    parolaVsr(b, a.n);                                                 // 51 N
    parolaVsr(b, a.s);                                                 // 52 S
    // The full record is 35 bytes including 61 AA; a smaller o.record cuts the tail but keeps
    // those two.
    return b.left(std::clamp(o.record, 2, int(b.size())));
}

}  // namespace

void InstallVsr(Ecu& ecu, std::shared_ptr<Engine> engine, VsrOptions options) {
    // Without seed the memory stays as it is and options.flags has no effect.
    if (options.seed) semeVsr(ecu, options.flags);
    auto accumulo = std::make_shared<Accumulo>();
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [engine, options, accumulo, read](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        // Takes only 3-byte requests for rows 7x; other B5 reads, such as the advance rows 60 to
        // 67, go on to the earlier handler.
        if (lid == 0xB5 && r.size() == 3 && (uint8_t(r[2]) & 0xF0) == 0x70) {
            const int riga = uint8_t(r[2]) & 0x0F;
            if (riga > 3) return Ecu::negative(0x21, 0x31);
            QByteArray b = QByteArray::fromHex("61B5");
            b.append(r[2]);
            b += e.memory().readWordsLowFirst(recordVsr(3366 + 8 * riga), 8);
            return b;
        }
        if (lid == 0xAA) {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            return recordAA(e, *engine, *accumulo, options, secondiVsr());
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [accumulo, write](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        if (lid == 0xB5 && r.size() >= 3 && (uint8_t(r[2]) & 0xF0) == 0x70) {
            const int riga = uint8_t(r[2]) & 0x0F;
            // Tested before the length, so row 74 gets 0x31 even when its data is short.
            if (riga > 3) return Ecu::negative(0x3B, 0x31);
            if (r.size() != 3 + 16) return Ecu::negative(0x3B, 0x13);
            for (int c = 0; c < 8; ++c)
                e.memory().setWord(recordVsr(3366 + 8 * riga + c),
                                   uint16_t(uint8_t(r[3 + 2 * c]) | uint8_t(r[4 + 2 * c]) << 8));
            return QByteArray::fromHex("7BB5");
        }
        if (lid == 0x9D) {
            if (r.size() != 2) return Ecu::negative(0x3B, 0x13);
            // The read count is left alone, so the moving injector bit carries on from where it
            // was.
            accumulo->n = 0;
            accumulo->s = 0;
            return QByteArray::fromHex("7B9D");
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
}

}  // namespace cadrix::ecusim
