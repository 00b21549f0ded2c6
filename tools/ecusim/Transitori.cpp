/*
 * Serves the transients blocks out of the ECU memory and builds the live record A3 from formulas
 * of time plus the Engine's state. For C9, D7, D8, D1 and D2 campi gives the field list of a
 * block; leggo turns it into reply bytes, while lunghezza and scrivo check and store a write, so
 * one list decides both length and layout. InstallTransients seeds the memory first, then wraps
 * the handlers for 0x21 and 0x3B, which hand block numbers they do not know to the earlier
 * handlers.
 */
#include "ecusim/Transitori.h"

#include "ecusim/Ecu.h"
#include "ecusim/LiveData.h"
#include "platform/system/Clock.h"

#include <cmath>
#include <vector>

namespace cadrix::ecusim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A field of a block: image record n, 1 or 2 bytes low byte first.
struct Campo {
    int record;
    int larghezza;
};

// Records count from 1: record 1 is at 0xE0000 and record 3430 at 0xE1ACA. Number 0 would fall
// just below that base, so leggo and scrivo test for it.
uint32_t indirizzo(int record) { return 0xE0000 + 2 * uint32_t(record - 1); }

// Field list of a block in wire order, for the reply when lettura is true and for the request
// otherwise. The two can differ: C9 carries 21 data bytes when read and 18 when written, because
// records 162 to 164 are left out of the write. An unknown block gives an empty list.
std::vector<Campo> campi(uint8_t lid, bool lettura) {
    std::vector<Campo> c;
    auto serie = [&c](int da, int n, int w) {
        for (int i = 0; i < n; ++i) c.push_back({da + i, w});
    };
    switch (lid) {
    case 0xC9:
        if (lettura) serie(162, 3, 1);
        c.insert(c.end(), {{225, 2}, {226, 2}, {227, 2}, {330, 2}, {331, 1}, {179, 1}, {178, 2}, {177, 2}, {180, 2}, {181, 2}});
        break;
    case 0xD7:
        c = {{320, 2}, {321, 2}, {322, 2}, {318, 2}, {319, 2}, {317, 1}};
        break;
    case 0xD8:
        c = {{188, 2}, {189, 2}, {185, 2}, {186, 2}, {372, 2}, {250, 2}, {187, 1}, {184, 2}};
        // A write of D8 also sets 318 and 319, which are read back through D7, so it takes 19 data
        // bytes against 15 in the reply.
        if (!lettura) c.insert(c.end(), {{318, 2}, {319, 2}});
        break;
    case 0xD1:
        c = {{3398, 1}, {3399, 2}, {3400, 2}, {3401, 2}, {3402, 1}};
        if (!lettura) serie(0, 6, 1);  // six spare bytes, not stored
        break;
    case 0xD2:
        serie(3406, 24, 2);
        break;
    default:
        break;
    }
    return c;
}

int lunghezza(const std::vector<Campo>& c) {
    int n = 0;
    for (const Campo& x : c) n += x.larghezza;
    return n;
}

// The const_cast is there only to reach memory(); nothing is written. A two-byte field sends the
// whole word, a one-byte field drops its high byte.
void leggo(const Ecu& ecu, QByteArray& b, const std::vector<Campo>& c) {
    for (const Campo& x : c) {
        const uint16_t w = x.record > 0 ? const_cast<Ecu&>(ecu).memory().word(indirizzo(x.record)) : 0;
        b.append(char(w & 0xFF));
        if (x.larghezza == 2) b.append(char(w >> 8));
    }
}

// Does no bounds check, so the caller must first match the request length, with lunghezza or
// against the fixed 35 bytes of a map row. A one-byte field sets the whole word: byte 0x05 stores
// 0x0005 and clears the old high byte.
void scrivo(Ecu& ecu, const QByteArray& dati, int da, const std::vector<Campo>& c) {
    int p = da;
    for (const Campo& x : c) {
        uint16_t w = uint8_t(dati[p]);
        if (x.larghezza == 2) w |= uint16_t(uint8_t(dati[p + 1])) << 8;
        if (x.record > 0) ecu.memory().setWord(indirizzo(x.record), w);
        p += x.larghezza;
    }
}

void seme(Ecu& ecu) {
    // Negative seeds are kept as 16-bit two's complement: -200 becomes 0xFF38.
    auto w = [&ecu](int r, int v) { ecu.memory().setWord(indirizzo(r), uint16_t(int16_t(v))); };
    // Return to idle, cut-off and RPM drop.
    const int ritorno[][2] = {{225, 1100}, {226, 1300}, {227, 50}, {330, 1800}, {331, 4},
                              {179, 10},   {178, 2500}, {177, 400}, {180, 300}, {181, 20}};
    for (const auto& x : ritorno) w(x[0], x[1]);
    // Cold strategies: -5 %, 20..60 degrees, tip-in / tip-out factors.
    const int freddo[][2] = {{320, 973}, {321, 548}, {322, 584}, {318, 200}, {319, -200}, {317, 0}};
    for (const auto& x : freddo) w(x[0], x[1]);
    // Transients and releases.
    const int transitori[][2] = {{188, 450}, {189, 20}, {185, -300}, {186, 16}, {372, 4}, {250, 125}, {187, 1}, {184, 6000}};
    for (const auto& x : transitori) w(x[0], x[1]);
    // Variator: first byte, 1000 rpm, 400 mbar, internal variator with the 16 x 8 map.
    w(3398, 5);
    w(3399, 1000);
    w(3400, 400);
    w(3401, 0);
    w(3402, 3);
    // Axes and map lie back to back: 16 rpm points from 800 to 6800 at 3406, 8 MAP points from 250
    // to 1300 at 3422, then 8 rows of 16 cells from 3430. Block D2 carries both axes as one run of
    // 24 words.
    for (int i = 0; i < 16; ++i) w(3406 + i, 800 + 400 * i);
    for (int j = 0; j < 8; ++j) w(3422 + j, 250 + 150 * j);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) w(3430 + 16 * r + c, 10 + c + 2 * r);
}

double secondi() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

void parola(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// The live record 61 A3 at second t of the program clock.
QByteArray recordA3(Ecu& ecu, Engine& engine, double t, int n) {
    // The A1 record moves the model (changeover and supply state) to t.
    engine.recordA1(t);
    // The load swings from 0 to 1 and back every 30 s: at t = 7.5 it is 0.5, giving 3200 rpm and
    // MAP 650; at t = 15 it is 1, giving 5500 and 1000.
    const double fase = std::fmod(t, 30.0) / 30.0;
    const double carico = 0.5 - 0.5 * std::cos(2 * kPi * fase);
    const int giri = int(std::lround(900 + 4600 * carico));
    const int map = int(std::lround(300 + 700 * carico));
    // Flips between a low and a high level every 0.65 s. Lambda 2 is sent as 900 minus this, so
    // the two swing in opposition: 150 against 750.
    const int lambda = (std::fmod(t, 1.3) < 0.65) ? 150 + int(40 * carico) : 780 - int(30 * carico);
    const double benzina = 2.5 + 5.0 * carico;
    const double gas = engine.changeover() ? benzina * 1.18 : 0;
    // 125 ticks per ms, so 5.0 ms is sent as 625.
    auto tick = [](double ms) { return int(std::lround(ms * 125)); };
    auto asse = [&ecu](int primo, int n, int v) {
        // Finds the last breakpoint not above v and stops at the first larger one, so the axis
        // must rise. Values below the axis give 0, values beyond it n - 1; with the seeded axes
        // 3200 rpm gives 6 and MAP 650 gives 2. The axes come from memory, so a D2 write moves the
        // result.
        int i = 0;
        while (i + 1 < n && ecu.memory().word(indirizzo(primo + i + 1)) <= v) ++i;
        return i;
    };
    QByteArray b = QByteArray::fromHex("61A3");
    parola(b, giri);                                          // 6 rpm
    parola(b, map);                                           // 1 MAP
    parola(b, 1024 + int(60 * std::sin(t * 0.3)));            // 15 estimated correction
    parola(b, 1024 + int(80 * std::sin(t * 0.4)));            // 16 flow correction
    parola(b, lambda);                                        // 4 lambda 1
    parola(b, 900 - lambda);                                  // 5 lambda 2
    parola(b, 3000 + int(100 * carico));                      // 27 petrol pressure
    b.append(char(carico > 0.8 ? 2 : 0));                     // 35 transient state
    b.append(char(4));                                        // 36 cylinders
    b.append(char(engine.changeover() ? engine.injectorMask : 0));  // 37 injector states
    b.append(char(engine.supply()));                          // 22 supply state
    b.append(char(engine.changeover()));                      // 21 changeover state
    parola(b, 0);                                             // 47 spare
    // Climbs half a degree per second from 40 and stays at 88 from t = 96; 88 is sent as sqrt(361
    // x 1024) = 608.
    parola(b, int(std::lround(std::sqrt((std::min(88.0, 40 + t * 0.5) + 273) * 1024))));  // 23 water
    parola(b, tick(benzina));                                 // 7 petrol time
    parola(b, tick(gas));                                     // 8 gas time
    parola(b, 1000 + int(500 * carico));                      // 33
    parola(b, 400);                                           // 34
    parola(b, 25);                                            // 111 air temperature
    parola(b, 1000);                                          // 40 barometric pressure
    parola(b, map + 1150);                                    // 0 P1
    // The fields so far make 39 bytes including 61 A3, and n counts those two as well. From 40 and
    // from 41 one more byte follows each time, from 45 the last four.
    if (n >= 40) b.append(char(engine.storedErrors));        // 200
    if (n >= 41) b.append(char(0x05));                        // 201 air-temperature signal
    if (n >= 45) {
        b.append(char(carico > 0.5 ? 1 : 0));                 // 30 advances active
        b.append(char(asse(3422, 8, map)));                   // 10 IX
        b.append(char(asse(3406, 16, giri)));                 // 11 IY
        b.append(char(giri > 3000 ? 1 : 0));                  // 203 external command
    }
    return b;
}

}  // namespace

// engine must not be null, since an A3 read dereferences it. It is shared, so later changes to it
// show in the record, while options are copied once.
void InstallTransients(Ecu& ecu, std::shared_ptr<Engine> engine, TransientsOptions options) {
    seme(ecu);
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [engine, options, read](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        switch (lid) {
        case 0xC9: case 0xD7: case 0xD8: case 0xD1: case 0xD2: {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            QByteArray b = QByteArray::fromHex("61");
            b.append(char(lid));
            leggo(e, b, campi(lid, true));
            return b;
        }
        case 0xB5: {
            if (r.size() != 3) return Ecu::negative(0x21, 0x13);
            const uint8_t riga = uint8_t(r[2]);
            // The high nibble picks the map and the low one the row, 0 to 7. A read of another row
            // is refused here and does not reach the earlier handler.
            if ((riga & 0xF0) != 0x60 || (riga & 0x0F) > 7) return Ecu::negative(0x21, 0x31);
            QByteArray b = QByteArray::fromHex("61B5");
            b.append(char(riga));
            std::vector<Campo> c;
            for (int k = 0; k < 16; ++k) c.push_back({3430 + 16 * (riga & 0x0F) + k, 2});
            leggo(e, b, c);
            return b;
        }
        case 0xA3:
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            return recordA3(e, *engine, secondi(), options.recordA3);
        default:
            return read ? read(e, r) : Ecu::negative(0x21, 0x11);
        }
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [write](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        switch (lid) {
        case 0xC9: case 0xD7: case 0xD8: case 0xD1: case 0xD2: {
            const auto c = campi(lid, false);
            // Protects scrivo, which indexes the request without looking at its size: D7 needs 2 +
            // 11 = 13 bytes.
            if (r.size() != 2 + lunghezza(c)) return Ecu::negative(0x3B, 0x13);
            scrivo(e, r, 2, c);
            QByteArray b = QByteArray::fromHex("7B");
            b.append(char(lid));
            return b;
        }
        case 0xB5: {
            // Three leading bytes and 16 words. The length is tested before the row, so only a
            // 35-byte request for a row outside 60 to 67 goes on to the earlier handler.
            if (r.size() != 35) return Ecu::negative(0x3B, 0x13);
            const uint8_t riga = uint8_t(r[2]);
            if ((riga & 0xF0) != 0x60 || (riga & 0x0F) > 7) return write ? write(e, r) : Ecu::negative(0x3B, 0x31);
            std::vector<Campo> c;
            for (int k = 0; k < 16; ++k) c.push_back({3430 + 16 * (riga & 0x0F) + k, 2});
            scrivo(e, r, 3, c);
            return QByteArray::fromHex("7BB5");
        }
        default:
            return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
        }
    });
}

}  // namespace cadrix::ecusim
