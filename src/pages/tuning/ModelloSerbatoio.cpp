/*
 * Keeps the tank-level model in step with the working image, the control unit's blocks and the
 * default values. Each level has a percent side and an electrical side, but only one of them is
 * stored or transmitted: the electrical one for empty and full, the percent one for the five
 * thresholds. The other side is derived through the line between empty and full, so every path
 * first sets the two end points and the percent scale and then converts. The loader and the reply
 * decoder finish by taking the copies as read, while choosing a sensor or the defaults changes
 * current values only.
 */
#include "pages/tuning/ModelloSerbatoio.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/AccessoSensori.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LettoreBlocco.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "database/Stato.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"

#include <array>
#include <utility>
#include <cmath>

namespace cadrix {

namespace {

ModelloSerbatoio& serbatoio() { return ParametriSerbatoio; }

// Image records of the levels: the electrical side for 0 and 1, the percent side after.
constexpr std::array<int32_t, 7> kRecordLivelli{367, 368, 362, 363, 364, 365, 366};

// Picks the side that images and blocks carry for level k. The loader, the saver and the decoder
// all go through it, so the split at index 2 must agree with kRecordLivelli and with the two block
// writers, which repeat the same test.
RecordParametroTaratura& ladoMemorizzato(LivelloSerbatoio& l, size_t k) { return k < 2 ? l.Elettrico : l.Percentuale; }

void dueCopieSerbatoio(RecordParametroTaratura& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

// Call this once both sides are settled: a copy taken before the derivation would keep the old
// derived side as the value read.
void copioLetti(LivelloSerbatoio& l) {
    l.Percentuale.ValoreLetto = l.Percentuale.Valore;
    l.Elettrico.ValoreLetto = l.Elettrico.Valore;
}

// The thresholds' readings from their percents.
void derivoSoglie() {
    // Needs both end points and the percent scale already in place, since the conversion reads
    // levels 0 and 1 of the same model.
    for (size_t k = 2; k < 7; ++k) {
        LivelloSerbatoio& l = serbatoio().Livelli[k];
        l.Elettrico.Valore = ConvertoPercentualeInElettrico(l.Percentuale.Valore);
    }
}

bool bitSerbatoio(double parola, int32_t maschera) { return (basic::CLng(parola) & maschera) != 0; }

}  // namespace

// The widths given here drive the reply decoder and both block writers. Seven levels and the time
// at 2 bytes plus two configuration bytes make the 18 bytes of the first block, so a changed width
// moves every field after it.
void DescrittoriSerbatoio() {
    using namespace descrittori;
    auto& s = ParametriSerbatoio;
    for (auto& l : s.Livelli) {
        ImpostoDescrittore(l.Percentuale, F0, 2);
        ImpostoDescrittore(l.Elettrico, F0, 2);
    }
    ImpostoDescrittore(s.Tempo, F0, 2);
    ImpostoDescrittore(s.ConfigurazioneImpianto, F0, 1);
    ImpostoDescrittore(s.ConfigurazioneSensori, F0, 1);
    ImpostoDescrittore(s.TipoImpianto, F0, 1);
    ImpostoDescrittore(s.TipoSensore, F0, 1);
    ImpostoDescrittore(s.CostanteSensoreA, F0, 2);
    ImpostoDescrittore(s.CostanteSensoreB, F0, 2);
}

// Sets only the current percents of the two end points. Readings already derived for the
// thresholds belong to the former scale until they are converted again.
void ImpostoScalaLivello(double tipo) {
    auto& l = serbatoio().Livelli;
    l[0].Percentuale.Valore = 0;
    // Type 0x02 gives 100 and 0x06 gives 80; type 0x00 also gives 80 because bit 1 is clear. Type
    // 0x12 gives 80 offline but 100 otherwise.
    const bool ottanta = bitSerbatoio(tipo, 0x04) || !bitSerbatoio(tipo, 0x02) || (ModoFuoriLinea && bitSerbatoio(tipo, 0x10));
    l[1].Percentuale.Valore = ottanta ? 80 : 100;
}

int16_t ConvertoPercentualeInElettrico(double p) {
    const auto& l = serbatoio().Livelli;
    const double e0 = l[0].Elettrico.Valore;
    const double e1 = l[1].Elettrico.Valore;
    const double ampiezza = l[1].Percentuale.Valore - l[0].Percentuale.Valore;
    if (ampiezza == 0) return -1;
    // With readings 70 and 2200 on a 0 to 100 scale, 20 percent gives 70 + 2130 x 20 / 100 = 496.
    const double v = std::nearbyint(e0 + (e1 - e0) * p / ampiezza);
    // The range is tested on the double because converting an out-of-range value to int16_t is
    // undefined.
    if (!std::isfinite(v) || v < -32768 || v > 32767) return -1;
    return static_cast<int16_t>(v);
}

uint8_t ConvertoElettricoInPercentuale(double e) {
    const auto& l = serbatoio().Livelli;
    const double e0 = l[0].Elettrico.Valore;
    const double e1 = l[1].Elettrico.Valore;
    // Equal end readings leave no slope to divide by. A sensor whose reading falls as the tank
    // fills still works, as both differences then change sign together.
    if (e1 - e0 == 0) return 0;
    const double v = std::nearbyint((l[1].Percentuale.Valore - l[0].Percentuale.Valore) * (e - e0) / (e1 - e0));
    // A reading below empty on a rising sensor gives a negative percent and so returns 0. Between
    // 100 and 255 the result is not clamped to full.
    if (!std::isfinite(v) || v < 0 || v > 255) return 0;
    return static_cast<uint8_t>(v);
}

bool CaricoParametriSerbatoio(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloSerbatoio& m = serbatoio();
    // Only the stored side is filled here; the values as read wait until the other side has been
    // derived.
    for (size_t k = 0; k < 7; ++k) ladoMemorizzato(m.Livelli[k], k).Valore = f.Valore(kRecordLivelli[k]);
    dueCopieSerbatoio(m.Tempo, f.Valore(360));
    dueCopieSerbatoio(m.ConfigurazioneImpianto, f.Valore(163));
    dueCopieSerbatoio(m.ConfigurazioneSensori, f.Valore(164));
    dueCopieSerbatoio(m.TipoImpianto, f.Valore(161));
    dueCopieSerbatoio(m.TipoSensore, f.Valore(361));
    dueCopieSerbatoio(m.CostanteSensoreA, f.Valore(356));
    dueCopieSerbatoio(m.CostanteSensoreB, f.Valore(357));
    f.Chiudo();
    // The scale must come before the loop below, because both conversions use the percent span of
    // levels 0 and 1.
    ImpostoScalaLivello(m.TipoImpianto.Valore);
    for (size_t k = 0; k < 7; ++k) {
        LivelloSerbatoio& l = m.Livelli[k];
        // Levels 0 and 1 pass first and the thresholds depend on them. If the two end readings are
        // equal, both end percents become 0, the span is then zero and each threshold reading
        // becomes -1.
        if (k < 2) l.Percentuale.Valore = ConvertoElettricoInPercentuale(l.Elettrico.Valore);
        else l.Elettrico.Valore = ConvertoPercentualeInElettrico(l.Percentuale.Valore);
        copioLetti(l);
    }
    return true;
}

bool SalvoParametriSerbatoio(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso)) return false;
    ModelloSerbatoio& m = serbatoio();
    bool scritto = true;
    // The write call stands before the && so that the remaining records are still attempted after
    // one has failed; the result remembers the failure.
    for (size_t k : {0, 1, 2, 6, 3, 4, 5})
        scritto = f.Scrivo(kRecordLivelli[k], ladoMemorizzato(m.Livelli[k], k).Valore) && scritto;
    // One list serves both the writing and the later refresh of the values as read, so a record
    // added here gets both.
    const std::pair<RecordParametroTaratura*, int32_t> record[] = {
        {&m.Tempo, 360},        {&m.ConfigurazioneImpianto, 163}, {&m.ConfigurazioneSensori, 164},
        {&m.TipoImpianto, 161}, {&m.TipoSensore, 361},            {&m.CostanteSensoreA, 356},
        {&m.CostanteSensoreB, 357}};
    for (auto [r, n] : record) scritto = f.Scrivo(n, r->Valore) && scritto;
    scritto = f.Chiudo() && scritto;
    // Set before the failure test, so an image that took only some of the records is marked as
    // well. Guided mode clears the flag, and offline mode leaves it alone.
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    // An image that did not take the save whole: the values as read stay.
    if (!scritto) return false;
    for (LivelloSerbatoio& l : m.Livelli) copioLetti(l);
    for (auto [r, n] : record) r->ValoreLetto = r->Valore;
    return true;
}

// Reads all the fields into locals in wire order and leaves the storing to the closure. The sensor
// kind and its two constants are not in this reply and keep their values.
bool DecodificoBloccoSerbatoio(const Risposta& r) {
    ModelloSerbatoio& m = serbatoio();
    LettoreBlocco l(r);
    std::array<double, 7> livelli{};
    for (size_t k = 0; k < 7; ++k) livelli[k] = l.ConSegno(m.Livelli[k].Elettrico.NumByte);
    const double tempo = l.ConSegno(m.Tempo.NumByte);
    const double configurazione = l.Grezzo(m.ConfigurazioneImpianto.NumByte);
    const double sensori = l.Grezzo(m.ConfigurazioneSensori.NumByte);
    const double tipo = l.Grezzo(m.TipoImpianto.NumByte);
    // The order inside matters: stored sides, then the scale from the new installation type, then
    // the threshold readings, and last the copies as read.
    l.Dopo([&m, livelli, tempo, configurazione, sensori, tipo] {
        for (size_t k = 0; k < 7; ++k) ladoMemorizzato(m.Livelli[k], k).Valore = livelli[k];
        dueCopieSerbatoio(m.Tempo, tempo);
        dueCopieSerbatoio(m.ConfigurazioneImpianto, configurazione);
        dueCopieSerbatoio(m.ConfigurazioneSensori, sensori);
        dueCopieSerbatoio(m.TipoImpianto, tipo);
        ImpostoScalaLivello(tipo);
        derivoSoglie();
        for (LivelloSerbatoio& x : m.Livelli) copioLetti(x);
    });
    return l.Applico();
}

// Sends the fields in the order the decoder reads them, but without the installation type that
// ends the reply.
QByteArray BloccoSerbatoio(uint8_t uso) {
    const ModelloSerbatoio& m = serbatoio();
    BloccoScrittura b;
    for (size_t k = 0; k < 7; ++k) {
        const RecordParametroTaratura& r = k < 2 ? m.Livelli[k].Elettrico : m.Livelli[k].Percentuale;
        b.Campo(ValoreDaInviare(r, uso), r.NumByte);
    }
    for (const RecordParametroTaratura* r : {&m.Tempo, &m.ConfigurazioneImpianto, &m.ConfigurazioneSensori})
        b.Campo(ValoreDaInviare(*r, uso), r->NumByte);
    return b.Dati();
}

QByteArray SecondoBloccoSerbatoio(uint8_t uso) {
    const ModelloSerbatoio& m = serbatoio();
    QByteArray b = ConvertoNumeroInByte(BlocchiProgrammazione[3] + 4, 2, 0);
    // The count is 14, seven levels of 2 bytes each; it is a literal and does not follow the
    // descriptors' widths.
    b += '\x0E';
    for (size_t k = 0; k < 7; ++k) {
        const RecordParametroTaratura& r = k < 2 ? m.Livelli[k].Elettrico : m.Livelli[k].Percentuale;
        b += ConvertoNumeroInByte(ConvertoInteroSenzaSegno(ValoreDaInviare(r, uso)), r.NumByte, -1);
    }
    return b;
}

// Kinds 1 and 2 share the same configuration bit and differ by kind and constants. A configuration
// of 0x05 becomes 0x07 for either, and kind 0 brings 0x07 back to 0x05 while leaving the constants
// as they were. Another kind changes nothing.
void ScelgoSensoreSerbatoio(int16_t tipo) {
    ModelloSerbatoio& m = serbatoio();
    const int32_t c = basic::CLng(m.ConfigurazioneImpianto.Valore);
    switch (tipo) {
    case 0:
        m.ConfigurazioneImpianto.Valore = c & ~0x02;
        m.TipoSensore.Valore = 0;
        break;
    case 1:
        m.ConfigurazioneImpianto.Valore = c | 0x02;
        m.TipoSensore.Valore = 1;
        m.CostanteSensoreA.Valore = 13096;
        m.CostanteSensoreB.Valore = -2426;
        break;
    case 2:
        m.ConfigurazioneImpianto.Valore = c | 0x02;
        m.TipoSensore.Valore = 2;
        m.CostanteSensoreA.Valore = -4128;
        m.CostanteSensoreB.Valore = 8516;
        break;
    default:
        break;
    }
}

// The key is not the sensor kind: kind 1 maps to key 3 and kind 2 to key 2. Key 3 has no built-in
// row, so its values can come only from the database.
int16_t ChiavePredefinitiSerbatoio(int16_t tasto) {
    if (tasto == 0) return 0;
    const double t = serbatoio().TipoSensore.Valore;
    if (t == 0) return 1;
    if (t == 1) return 3;
    if (t == 2) return 2;
    return 0;
}

void ValoriPredefinitiSerbatoio(int16_t chiave) {
    struct Predefiniti {
        double e0, p0, e1, p1;
        std::array<double, 5> soglie;
    };
    static constexpr Predefiniti kPredefiniti[] = {
        {45, 0, 990, 80, {7, 26, 45, 63, 85}},
        {70, 0, 2200, 100, {20, 40, 60, 80, 100}},
        {137, 0, 959, 100, {12, 29, 51, 67, 100}},
    };
    ModelloSerbatoio& m = serbatoio();
    auto& l = m.Livelli;
    if (chiave >= 0 && chiave < 3) {
        const Predefiniti& p = kPredefiniti[chiave];
        l[0].Elettrico.Valore = p.e0;
        l[0].Percentuale.Valore = p.p0;
        l[1].Elettrico.Valore = p.e1;
        l[1].Percentuale.Valore = p.p1;
        for (size_t i = 0; i < 5; ++i) l[2 + i].Percentuale.Valore = p.soglie[i];
        m.Tempo.Valore = 0;
    }
    {
        SessioneSensori db;
        dao::Recordset& rs = RecordsetSerbatoio;
        // The chain stops at the first step that fails, so without a database, table, index or
        // matching row the built-in values stand.
        if (db.Aperto() && DatabaseSensori.OpenTable(QStringLiteral("SERBATOIO"), rs) == dao::err::Ok &&
            rs.SetIndex(QStringLiteral("PER_CARBURANTE")) == dao::err::Ok &&
            rs.Seek(QStringLiteral("="), {int(chiave)}) == dao::err::Ok && !rs.NoMatch()) {
            auto campo = [&rs](const char* nome, RecordParametroTaratura& r) {
                const QVariant v = rs.Fields(QLatin1String(nome));
                // A field that is not numeric keeps the value it had, so a partly filled row
                // overrides only some of the defaults.
                if (Numerico(v)) r.Valore = Numero(v);
            };
            campo("Liv_Min_Elettrico", l[0].Elettrico);
            campo("Liv_Min_Percentuale", l[0].Percentuale);
            campo("Liv_Max_Elettrico", l[1].Elettrico);
            campo("Liv_Max_Percentuale", l[1].Percentuale);
            for (size_t i = 0; i < 5; ++i) campo(("Liv_" + std::to_string(i + 1)).c_str(), l[2 + i].Percentuale);
            campo("Tempo", m.Tempo);
        }
    }
    // Comes last because the row may have moved the end points as well as the thresholds.
    derivoSoglie();
}

}  // namespace cadrix
