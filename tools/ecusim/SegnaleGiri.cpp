/*
 * Gives a sample ECU its RPM-signal settings and a scripted live record. RpmSignalOf derives the
 * settings from the sample's installation and family, BlockC8 lays them out as bytes, and
 * UseRpmSignal stores them both as record 0xC8 and as calibration words. It then wraps service
 * 0x21 so that A4 is answered from the returned script, which the caller can change between reads.
 */
#include "ecusim/SegnaleGiri.h"

#include "ecusim/Impianto.h"

#include <algorithm>

namespace cadrix::ecusim {
namespace {

// Low byte first: 4352 (0x1100) in two bytes is 00 11. Higher bits that do not fit are dropped.
void put(QByteArray& b, int64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF)));
}

}  // namespace

SampleRpmSignal RpmSignalOf(const SampleEcu& sample) {
    const SampleInstallation i = InstallationOf(sample);
    SampleRpmSignal s;
    s.tipo = i.tipo;
    s.sorgente = i.sorgenteGiri;
    s.configurazione = i.configurazione;
    s.sensori = i.sensori;
    s.opzioni = i.opzioniGas & 0xFF;
    s.cilindri = i.cilindri;
    s.fonica = i.fonica;
    s.bobine = i.bobine;
    const QString& f = sample.family;
    if (f == QLatin1String("VLS") || f == QLatin1String("VLA") || f == QLatin1String("VLN")) s.lunghezza = 33;
    else if (f == QLatin1String("Q31MY07") || f == QLatin1String("TDX")) s.lunghezza = 26;
    if (s.lunghezza == 26) s.fasi[3] = 0xFFFF;  // no phase words in the block
    return s;
}

QByteArray BlockC8(const SampleRpmSignal& s) {
    QByteArray b;
    for (int v : {int(s.tipo), int(s.sorgente), int(s.configurazione), int(s.sensori), s.impulsi}) put(b, v, 1);
    for (int v : {s.timeOutSafety, s.finestraDP, s.tOnMaxExtraInj, s.finestraTON, s.periodoMax, s.esponenteSafety,
                  s.tOnMinCutoff, s.fasi[0], s.fasi[1], s.fasi[2]})
        put(b, v, 2);
    put(b, s.opzioni, 1);
    // The base part is 5 + 20 + 1 = 26 bytes; this adds 3 for 29, and the next step 4 more for 33.
    if (s.lunghezza >= 29) {
        put(b, s.fasi[3], 2);
        put(b, s.cilindri, 1);
    }
    if (s.lunghezza >= 33) {
        put(b, s.fonica, 2);
        put(b, s.bobine, 2);
    }
    return b;
}

QByteArray RpmScript::recordA4(uint16_t tipoImpianto) {
    QByteArray b = QByteArray::fromHex("61A4");
    int conteggio = 0xFFFF;
    // Counts 10, 20 are read as 10, 20, 20 and so on. The test for empty must come first, since
    // size() - 1 would wrap.
    if (!conteggi.empty()) conteggio = conteggi[std::min(letture, conteggi.size() - 1)];
    ++letture;
    put(b, giri, 2);
    put(b, conteggio, 2);
    put(b, cilindri, 1);
    for (int t : tempi) put(b, t, 2);
    for (uint8_t o : ordine) put(b, o, 1);
    put(b, modo >= 0 ? modo : (tipoImpianto & 0x08) ? 1 : 0, 1);
    // The full reply is 32 bytes; 23 ends it after the eight times. At least 61 A4 is kept.
    return b.left(std::max(2, lunghezza));
}

std::shared_ptr<RpmScript> UseRpmSignal(Ecu& ecu, const SampleEcu& sample) {
    const SampleRpmSignal s = RpmSignalOf(sample);
    // The installation words, the cylinders and the ignition words are the
    // ECU's one copy: shared with the installation block and the memory.
    ecu.mapRecord(0xC8, {{0, 1, 161}, {1, 1, 162}, {2, 1, 163}, {3, 1, 164}, {28, 1, 167}, {29, 2, 170}, {31, 2, 171}});
    ecu.setRecord(0xC8, BlockC8(s));
    Memory& m = ecu.memory();
    // Words are numbered from 1, two bytes each: word 370 lies at 0xE02E2.
    auto word = [&m](int n, int64_t v) { m.setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(v & 0xFFFF)); };
    word(370, s.impulsi);
    word(371, s.timeOutSafety);
    word(372, s.finestraDP);
    word(381, s.tOnMaxExtraInj);
    word(374, s.finestraTON);
    word(375, s.periodoMax);
    word(376, s.esponenteSafety);
    word(373, s.tOnMinCutoff);
    for (int i = 0; i < 4; ++i) word(377 + i, s.fasi[i]);

    auto script = std::make_shared<RpmScript>();
    script->cilindri = s.cilindri;
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [script, read](Ecu& e, const QByteArray& r) -> QByteArray {
        // Word 161 is looked up on each read, so a change of it in memory shows in the next
        // reported mode.
        if (r.size() >= 2 && uint8_t(r[1]) == 0xA4)
            return r.size() == 2 ? script->recordA4(e.memory().word(0xE0000 + 2 * (161 - 1))) : Ecu::negative(0x21, 0x13);
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    return script;
}

}  // namespace cadrix::ecusim
