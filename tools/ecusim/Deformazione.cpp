/*
 * Simulates the lambda deformation maps of a test ECU and marks an ECU family as having them in
 * the ECU table. InstallDeformation seeds the axes and maps in calibration memory, then wraps
 * services 0x21 and 0x3B to read and write them. The live record A5 looks up its correction in
 * that same memory, so a written map row changes the simulated output signal. EnableDeformation
 * works apart from this, on the database alone.
 */
#include "ecusim/Deformazione.h"

#include "database/DatabaseCentraline.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/LiveData.h"
#include "platform/dao/Dao.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cmath>

namespace cadrix::ecusim {

namespace {

constexpr double kPiDef = 3.14159265358979323846;

uint32_t indirizzoDef(int record) { return 0xE0000 + 2 * uint32_t(record - 1); }

// The image record of cell c of the row a row byte names.
int recordCellaDef(uint8_t riga, int c) {
    // The row byte holds the probe in bits 6-7, the map in bit 4 and the row in bits 0-3. For 0x52
    // that is probe 1, second map, row 2, so cell 0 is record 1283 + 512 + 32 = 1827.
    const int sonda = riga >> 6, mappa = (riga >> 4) & 1, r = riga & 0x0F;
    return (mappa ? 1283 : 1027) + 512 * sonda + 16 * r + c;
}

// A row of a fitted probe's maps: 0x00-0x1F, 0x40-0x5F.
bool rigaDef(uint8_t riga) { return (riga & 0xE0) == 0x00 || (riga & 0xE0) == 0x40; }

// Low byte first, negative values in two's complement: -8 becomes F8 FF.
void parolaDef(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void semeDef(Ecu& ecu) {
    auto w = [&ecu](int r, int v) { ecu.memory().setWord(indirizzoDef(r), uint16_t(int16_t(v))); };
    // The blocks lie end to end: this axis fills records 993-1009, the next 1010-1026, and the
    // maps start at 1027. One point more would overwrite its neighbour.
    for (int i = 0; i <= 16; ++i) w(993 + i, 500 + 375 * i);   // 500..6500 rpm
    for (int i = 0; i <= 16; ++i) w(1010 + i, 200 + 75 * i);   // 200..1400 mbar
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j) {
                w(1027 + 512 * p + 16 * i + j, 1000 + 10 * i + j);
                // Signed corrections, from -64 - i in column 0 to 56 - i in column 15, so both
                // directions occur.
                w(1283 + 512 * p + 16 * i + j, 8 * (j - 8) - i);
            }
}

double secondiDef() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

// The cell index of v among the 17 points from `primo`.
int cellaDef(Ecu& ecu, int primo, int v) {
    // Needs a rising axis. On the seeded speed axis 500, 875, 1250, a value of 1000 gives cell 1.
    // Values below the first point give 0, and the index stops at 15 because the maps have 16
    // cells a side.
    int i = 0;
    while (i + 1 < 16 && int16_t(ecu.memory().word(indirizzoDef(primo + i + 1))) <= v) ++i;
    return i;
}

// The live record 61 A5 of probe p at second t of the program clock.
QByteArray recordA5Def(Ecu& ecu, Engine& engine, uint8_t p, double t, int n) {
    engine.recordA1(t);  // moves the changeover and supply state to t
    // Load runs from 0 to 1 and back in 40 s, taking the speed from 800 to 6000 rpm. Pressure
    // follows its own 13 s cycle between 250 and 1350 mbar, so the working point wanders over many
    // cells rather than along one line.
    const double fase = std::fmod(t, 40.0) / 40.0;
    const double carico = 0.5 - 0.5 * std::cos(2 * kPiDef * fase);
    const int giri = int(std::lround(800 + 5200 * carico));
    const int map = int(std::lround(250 + 1100 * (0.5 - 0.5 * std::cos(2 * kPiDef * std::fmod(t, 13.0) / 13.0))));
    const int ix = cellaDef(ecu, 993, giri), iy = cellaDef(ecu, 1010, map);
    const Memory& m = ecu.memory();
    // The input swings between a low and a high level every 1.5 s, with probe 1 shifted by 0.4 s.
    // The output differs from it only when bit 2 of the probe's option record (260 or 266) is set.
    auto segnale = [&](int sonda, int& in, int& out) {
        in = (std::fmod(t + 0.4 * sonda, 1.5) < 0.75) ? 180 + int(60 * carico) : 760 - int(40 * carico);
        const bool attiva = m.word(indirizzoDef(260 + 6 * sonda)) & 0x04;
        // Speed picks the row and pressure the column. With the seeded map, row 1 and column 0
        // hold -65, so an input of 180 comes out as 115.
        const int rit = int16_t(m.word(indirizzoDef(1283 + 512 * sonda + 16 * ix + iy)));
        out = attiva ? std::clamp(in + rit, 0, 1200) : in;
    };
    int in1 = 0, out1 = 0, in2 = 0, out2 = 0;
    segnale(0, in1, out1);
    segnale(1, in2, out2);
    const double benzina = engine.changeover() ? 0 : 2.5 + 5.0 * carico;
    QByteArray b = QByteArray::fromHex("61A5000000");
    b.append(char(p));
    b.append(char(m.word(indirizzoDef(260 + 6 * (p & 1))) & 0xFF));
    parolaDef(b, giri);
    parolaDef(b, map);
    parolaDef(b, ix);
    parolaDef(b, iy);
    parolaDef(b, in1);
    parolaDef(b, out1);
    parolaDef(b, in2);
    parolaDef(b, out2);
    // Exactly 23 bytes are filled at this point; a larger n adds the six engine bytes below, 29 in
    // all, whatever its exact value.
    if (n <= 23) return b;
    b.append(char(engine.storedErrors));
    // In 0.008 ms units: 5 ms gives 625.
    parolaDef(b, int(std::lround(benzina * 125)));
    b.append(char(giri > 1000 ? 1 : 0));
    b.append(char(engine.supply()));
    b.append(char(engine.changeover()));
    return b;
}

}  // namespace

void InstallDeformation(Ecu& ecu, std::shared_ptr<Engine> engine, DeformationOptions options) {
    // Overwrites the axes and maps in memory, so values meant to differ from the seed must be
    // written after this call.
    semeDef(ecu);
    auto presente = [options](uint8_t riga) { return (riga >> 6) == 0 ? options.probe0 : options.probe1; };
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [engine, options, presente, read](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        switch (lid) {
        case 0xB8: case 0xB9: {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            QByteArray b = QByteArray::fromHex("61");
            b.append(char(lid));
            b.append(e.memory().readWordsLowFirst(indirizzoDef(lid == 0xB8 ? 1010 : 993), lid == 0xB8 ? 16 : 17));
            return b;
        }
        case 0xB5: {
            // A wrong length or a row outside the maps goes to the earlier handler, whereas a
            // valid row of a probe that is not fitted is refused here.
            if (r.size() != 3 || !rigaDef(uint8_t(r[2]))) break;
            const uint8_t riga = uint8_t(r[2]);
            if (!presente(riga)) return Ecu::negative(0x21, 0x31);
            QByteArray b = QByteArray::fromHex("61B5");
            b.append(char(riga));
            b.append(e.memory().readWordsLowFirst(indirizzoDef(recordCellaDef(riga, 0)), 16));
            return b;
        }
        case 0xA5:
            if (r.size() != 3) return Ecu::negative(0x21, 0x13);
            if (uint8_t(r[2]) > 1) return Ecu::negative(0x21, 0x31);
            return recordA5Def(e, *engine, uint8_t(r[2]), secondiDef(), options.recordA5);
        default:
            break;
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [presente, write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 3 && uint8_t(r[1]) == 0xB5 && rigaDef(uint8_t(r[2]))) {
            const uint8_t riga = uint8_t(r[2]);
            if (r.size() != 35) return Ecu::negative(0x3B, 0x13);
            if (!presente(riga)) return Ecu::negative(0x3B, 0x31);
            QByteArray parole = r.mid(3, 32);
            // The request has the low byte first, and each pair is turned round before the raw
            // write: 2C 01 goes in as 01 2C. parole is a copy, so the request itself stays
            // unchanged.
            for (qsizetype i = 0; i + 1 < parole.size(); i += 2) std::swap(parole[i], parole[i + 1]);
            e.memory().write(indirizzoDef(recordCellaDef(riga, 0)), parole);
            return QByteArray::fromHex("7BB5");
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
}

// Sets DefLambda in the family's row of the ECU table. Returns true only if the update went
// through; error, when given, is also written on success, with an empty text.
bool EnableDeformation(const QString& folder, const QString& fileName, const QString& family, QString* error) {
    QString why;
    const SampleEcu* s = SampleOf(family);
    bool ok = false;
    if (!s || s->family.isEmpty()) {
        why = QStringLiteral("no sample ECU of family %1").arg(family);
    } else if (!AproDatabaseCentraline(folder, fileName, true)) {
        why = QStringLiteral("cannot open the ECU table of %1/SENSORI/%2").arg(folder, fileName);
    } else {
        dao::Recordset rs;
        int e = DatabaseCentraline.OpenTable(QStringLiteral("ECU"), rs);
        // Each step runs only while e is 0, so the first failing code survives to the message. The
        // index must be set before Seek, which searches through it.
        if (!e) e = rs.SetIndex(QStringLiteral("PER_CODICE"));
        if (!e) e = rs.Seek(QStringLiteral("="), {TableCode(*s)});
        if (!e && rs.NoMatch()) why = QStringLiteral("no ECU-table row of %1").arg(family);
        else {
            if (!e) e = rs.Edit();
            // -1 is the value DAO uses for True.
            if (!e) e = rs.SetField(QStringLiteral("DefLambda"), -1);
            if (!e) e = rs.Update();
            ok = !e;
            if (e) why = QStringLiteral("cannot set DefLambda of %1 (%2)").arg(family).arg(e);
        }
        rs.Close();
    }
    // Reached on every path, including a failed open or an unknown family.
    ChiudoDatabaseCentraline();
    if (error) *error = why;
    return ok;
}

}  // namespace cadrix::ecusim
