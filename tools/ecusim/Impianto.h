// The installation blocks of the sample ECUs: 0xC5 installation, 0xB4
// breakpoints, 0xC6 injector, 0xD0 gas calibration, 0xDB open-loop
// correction and 0xCC TPS block, each read with 21 lid (61 lid + data) and
// written with 3B lid (read back as written). The values come from rows of
// the sample sensor database (dati/CAMPIONE): an injector of the
// engine's fuel and phase, and a P1-TGAS pair listed for the family whose P1
// line the block carries, so that a page that reads them and changes nothing
// finds nothing changed.
#pragma once

#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace cadrix::ecusim {

// What one sample ECU's installation is, in ECU units.
struct SampleInstallation {
    uint8_t tipo = 0;            // installation type word
    uint8_t sorgenteGiri = 1;
    uint8_t configurazione = 0;  // installation configuration word
    uint8_t sensori = 0;         // sensor configuration word
    uint8_t commutatore = 0;
    int cilindrata = 1600;
    int cilindri = 4;
    int p1[4] = {};              // saturation, OffsetC, Amplificazione, OffsetF
    int map[3] = {};             // OffsetC, Amplificazione, OffsetF
    int aggiuntivo[3] = {0, 1000, 0};
    int obd = 16;
    int p1tgas = -1;             // Codice_PTS, -1 none
    int maf = -1;                // MAF byte, -1 when the block has none
    bool accensione = false;     // the two ignition words follow
    int fonica = 0;
    int bobine = 0;
    int prodottoAcqua = 0;       // water-sensor product (image only)
    int curvaGas[3][16] = {};    // VT, Slope, VOffset of the pair's gas-temperature sensor (image only)
    int iniettore[21] = {};      // block 0xC6 items, times in ticks
    bool phi = false;
    int limitiGiri[17] = {};
    int limitiMAP[17] = {};
    // Gas calibration (0xD0, 0xCC, 0xDB).
    int64_t m = 41779;           // 32-bit M
    int64_t q = -512;            // 32-bit Q x 1024
    int tOnMinGas = 250;
    int kd = 2000;
    int tb0 = 125;
    int map0 = 67;
    int tOnMaxExtraInj = 313;
    int opzioniGas = 0;
    int c1 = 8;                  // x 1024
    int c2 = 512;                // x 1024
    int mapMax = 1200;
    int tOnMax = 1250;           // ticks
    int curvaOL[16] = {};        // x 1024 / 100
    int opzioniOL = 1;
    int percentualeOL = 512;
};

// The installation of a sample ECU (by family; the ECU without a row has one too).
SampleInstallation InstallationOf(const SampleEcu& sample);

// The data bytes (after 61 lid) of each block.
QByteArray BlockC5(const SampleInstallation& s);
QByteArray BlockB4(const SampleInstallation& s);
QByteArray BlockC6(const SampleInstallation& s);
QByteArray BlockD0(const SampleInstallation& s);
QByteArray BlockDB(const SampleInstallation& s);
QByteArray BlockCC(const SampleInstallation& s);

// The ECU answers the six blocks of its sample and holds the same values in
// its calibration memory (the records a memory read puts into the image, the
// name of the running software at 0xE0004 among them).
void UseInstallation(Ecu& ecu, const SampleEcu& sample);

}  // namespace cadrix::ecusim
