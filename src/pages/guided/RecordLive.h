// The live records of the guided and sensor pages (0x61 A1, A4, A6, C7),
// decoded by the open page into its live cells and shown by it. Any other
// live record only frees the scheduler.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

class Risposta;

// Record 0xA4 into the live cells and SequenzaIniezione: what the RPM-signal
// page shows of it.
struct RecordGiri {
    int16_t Cilindri = 0;
    QString Sequenza;  // the firing order, "" when not sent
    int16_t Modo = -1; // -1 when not sent
};
RecordGiri DecodificoRecordGiri(const Risposta& risposta);
// Record 0xA6 into the live cells and status words: the change of the ECU's
// lock bit (1 locked, 0 free, -1 no change).
int16_t DecodificoRecordImpianto(const Risposta& risposta);

bool RecordLiveLambda(const Risposta& risposta);     // 0xA1: the probe captions and calibration step
bool RecordLiveGiri(const Risposta& risposta);       // 0xA4: rpm, pulses, cylinders, injection times, firing order
bool RecordLiveImpianto(const Risposta& risposta);   // 0xA6: status words and the electrical readings
// 0xC7: the MAP page, or with `benzina` the petrol-pressure page.
bool RecordLiveSensore(const Risposta& risposta, bool benzina);

}  // namespace cadrix
