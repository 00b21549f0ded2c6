// The RPM-signal block 0xC8 of the sample ECUs (21 C8 -> 61 C8 + 26, 29 or
// 33 bytes, written with 3B C8 and read back as written) and the page's live
// record 0xA4 (30 bytes, or cut short) from a script of pulse counts.
#pragma once

#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

// One sample ECU's RPM-signal settings, in ECU units.
struct SampleRpmSignal {
    uint8_t tipo = 0, sorgente = 1, configurazione = 0, sensori = 0;
    int impulsi = 4;
    int timeOutSafety = 500;   // ms
    int finestraDP = 6;        // index 0..12
    int tOnMaxExtraInj = 200;  // ticks (record 381)
    int finestraTON = 16;      // percent x 1.28
    int periodoMax = 2500;     // ticks
    int esponenteSafety = 3;
    int tOnMinCutoff = 100;    // ticks (record 373)
    int fasi[4] = {4352, 13090, 0, 0};
    int opzioni = 0;
    int cilindri = 4;
    int fonica = 0, bobine = 0;
    int lunghezza = 29;        // block bytes: 26, 29 or 33
};

SampleRpmSignal RpmSignalOf(const SampleEcu& sample);
QByteArray BlockC8(const SampleRpmSignal& s);

// The live record's engine and its pulse counts: each read takes the next
// count of `conteggi` (the last one stays); none gives 65535.
struct RpmScript {
    int giri = 850;
    std::vector<int> conteggi;
    int cilindri = 4;
    int tempi[8] = {375, 375, 375, 375, 0, 0, 0, 0};  // ticks
    uint8_t ordine[8] = {0, 2, 3, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    int modo = -1;  // injection mode reported; -1: the installation word's (bit 3 of record 161)
    int lunghezza = 32;  // reply bytes with 61 A4: shorter cuts the firing order and the mode
    size_t letture = 0;
    QByteArray recordA4(uint16_t tipoImpianto = 0);
};

// The block on `ecu` and the same values in its calibration memory; 21 A4
// answered from the script it returns.
std::shared_ptr<RpmScript> UseRpmSignal(Ecu& ecu, const SampleEcu& sample);

}  // namespace cadrix::ecusim
