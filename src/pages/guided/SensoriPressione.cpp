/*
 * Holds the models of the MAP and petrol-pressure sensors: two calibration points, each an
 * electrical value with its physical one, and the gain and offsets of the line through them. A
 * model is filled from the calibration image or from a 0xD9 or 0xDA reply, and goes back out as
 * image records or as a block write. Both sensors share the same helpers and differ in record
 * numbers, defaults and a scale factor, which is 10 for petrol pressure on the TDX family and 1
 * otherwise. Each record keeps its current value beside the value as read, and the change checks
 * compare the two. A new line is computed from the points after the matching check has admitted
 * them.
 */
#include "pages/guided/SensoriPressione.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "base/Stato.h"

#include <cmath>
#include <initializer_list>

namespace cadrix {

namespace {

// Sets both values together, so a freshly loaded record does not count as changed.
template <class R>
void letto(R& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

// Rounds to a whole number and keeps the low eight bits: 0x122 gives 0x22.
int32_t bassoByte(double v) { return basic::CLng(v) & 0xFF; }

// The comparison is exact, with no tolerance; it holds because unchanged records carry two copies
// of the same double.
bool diversoDaLetto(std::initializer_list<const RecordParametroTaratura*> campi) {
    for (const RecordParametroTaratura* r : campi)
        if (r->Valore != r->ValoreLetto) return true;
    return false;
}

// Tests the value after rounding, so 32767.4 passes and 32768 does not. Infinities and NaN are
// refused.
bool in16Bit(double v) {
    const double r = Arrotondo(v, 0);
    return std::isfinite(r) && r >= -32768 && r <= 32767;
}

// The configuration copies, the points and the line, in the order of the image loaders.
void caricoCopie(FileImmagine& f, ModelloSensorePressione& m) {
    // These copies travel as single bytes in the block, so only the low byte of the image record
    // is kept.
    letto(m.TipoImpianto, bassoByte(f.Valore(161)));
    letto(m.ConfigurazioneImpianto, bassoByte(f.Valore(163)));
    letto(m.ConfigurazioneSensori, bassoByte(f.Valore(164)));
}

// A stored zero counts as not set. Callers pass the result to letto, so a default put in place of
// zero does not show up as an edit.
double conDefault(double v, double predefinito) { return v == 0 ? predefinito : v; }

// The block of a model, current values or values as read.
void campiBlocco(BloccoScrittura& b, const LineaSensore& l, const ModelloSensorePressione& m, uint8_t uso, double k) {
    // The order and widths mirror what decodifico reads from byte 3 on: three words, three bytes,
    // four words, 17 bytes in all. Change the two together.
    b.Campo(ValoreDaInviare(l.OffsetC, uso), 2);
    b.Campo(ValoreDaInviare(l.Amplificazione, uso), 2);
    b.Campo(ValoreDaInviare(l.OffsetF, uso), 2);
    b.Campo(bassoByte(ValoreDaInviare(m.ConfigurazioneImpianto, uso)), 1, false);
    b.Campo(bassoByte(ValoreDaInviare(m.ConfigurazioneSensori, uso)), 1, false);
    b.Campo(bassoByte(ValoreDaInviare(m.TipoImpianto, uso)), 1, false);
    b.Campo(ValoreDaInviare(m.El0, uso), 2);
    // Only the physical values are scaled back to the ECU's unit; the electrical ones go as they
    // are. With k = 10 a pressure of 50 is sent as 500.
    b.Campo(ValoreDaInviare(m.Fis0, uso) * k, 2);
    b.Campo(ValoreDaInviare(m.El1, uso), 2);
    b.Campo(ValoreDaInviare(m.Fis1, uso) * k, 2);
}

EsitoBloccoSensore controllo(const ModelloSensorePressione& m, double k, bool retta) {
    // The range applies to the scaled value: with k = 10, 3276.7 gives 32767 and passes, while
    // 3277 gives 32770 and is out of scale.
    if (!in16Bit(m.Fis0.Valore * k) || !in16Bit(m.Fis1.Valore * k)) return EsitoBloccoSensore::FuoriScala;
    if (!retta) return EsitoBloccoSensore::Ammesso;
    // Equal electrical values have no slope between them, so they are refused before the line is
    // computed.
    if (m.El0.Valore == m.El1.Valore) return EsitoBloccoSensore::PuntiUguali;
    const RettaSensore r = CalcoloRetta(m.El0.Valore, m.Fis0.Valore * k, m.El1.Valore, m.Fis1.Valore * k);
    // The line can overflow even when its points fit: OffsetF carries a factor of 8, so an
    // intercept of 4096 becomes 32768 and is refused.
    if (!in16Bit(r.Amplificazione) || !in16Bit(r.OffsetF)) return EsitoBloccoSensore::FuoriScala;
    return EsitoBloccoSensore::Ammesso;
}

// Reply byte pos and pos + 1, least significant first, as a signed word.
double parola(const Risposta& r, int pos) { return ConvertoInteroConSegno(r.Byte(pos) + 256.0 * r.Byte(pos + 1)); }

// The fields of a 61 D9 / 61 DA reply into a model; k divides the physical values.
void decodifico(const Risposta& r, LineaSensore& l, ModelloSensorePressione& m, double k, double difetto0,
                double difetto1) {
    // Words arrive low byte first: 0x18 0xFC is 24 + 256 * 252 = 64536, which as a signed word is
    // -1000.
    letto(l.OffsetC, parola(r, 3));
    letto(l.Amplificazione, parola(r, 5));
    letto(l.OffsetF, parola(r, 7));
    letto(m.ConfigurazioneImpianto, r.Byte(9));
    letto(m.ConfigurazioneSensori, r.Byte(10));
    letto(m.TipoImpianto, r.Byte(11));
    letto(m.El0, parola(r, 12));
    // The division comes before the default, so the defaults are given in the model's unit, not
    // the ECU's.
    letto(m.Fis0, conDefault(parola(r, 14) / k, difetto0));
    letto(m.El1, parola(r, 16));
    letto(m.Fis1, conDefault(parola(r, 18) / k, difetto1));
}

}  // namespace

// Evaluated afresh at each call, so FamigliaCentralina must be set before a load and stay the same
// until the save, or the pressures would be scaled differently on the way out.
bool FamigliaTDX() { return FamigliaCentralina == QLatin1String("TDX"); }
double FattorePressBenz() { return FamigliaTDX() ? 10 : 1; }

// Both bits are required: 0x22 allows the line, 0x20 alone does not.
bool RettaMAPAmmessa() {
    const int32_t s = basic::CLng(ParametriMAP.ConfigurazioneSensori.Valore);
    return (s & 0x02) != 0 && (s & 0x20) != 0;
}

bool RettaPressBenzAmmessa() { return (basic::CLng(ParametriPressBenz.ConfigurazioneImpianto.Valore) & 0x08) != 0; }

// ---- Image ------------------------------------------------------------------------

bool CaricoParametriMAP(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloSensorePressione& m = ParametriMAP;
    caricoCopie(f, m);
    // The image groups the two electrical values and then the two physical ones, while the block
    // alternates them point by point.
    letto(m.El0, f.Valore(408));
    letto(m.El1, f.Valore(409));
    letto(m.Fis0, conDefault(f.Valore(410), 350));
    letto(m.Fis1, conDefault(f.Valore(411), 1000));
    LeggoLineaSensore(f, TaraturaSensoreMAP, 119);
    m.CollegamentoOBD = basic::CInt(f.Valore(3075));
    return true;
}

bool CaricoParametriPressBenz(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloPressioneBenzina& m = ParametriPressBenz;
    const bool tdx = FamigliaTDX();
    caricoCopie(f, m);
    // For other families these two records keep whatever they held, which is why the change check
    // and the save also touch them only for TDX.
    if (tdx) {
        letto(m.Giri0, f.Valore(406));
        letto(m.Giri1, f.Valore(407));
    }
    letto(m.El0, f.Valore(412));
    letto(m.El1, f.Valore(413));
    const double k = tdx ? 10 : 1;
    // On TDX a stored 500 loads as 50, and a stored 0 also becomes 50.
    letto(m.Fis0, conDefault(f.Valore(414) / k, tdx ? 50 : 3000));
    letto(m.Fis1, conDefault(f.Valore(415) / k, tdx ? 100 : 4500));
    LeggoLineaSensore(f, TaraturaPressioneBenzina, 149);
    return true;
}

// Compares the same seven records that SalvoParametriMAP writes; a record added to one belongs in
// the other.
bool ControlloCambiamentiMAP() {
    const ModelloSensorePressione& m = ParametriMAP;
    const LineaSensore& l = TaraturaSensoreMAP;
    return diversoDaLetto({&l.Amplificazione, &l.OffsetC, &l.OffsetF, &m.El0, &m.Fis0, &m.El1, &m.Fis1});
}

bool ControlloCambiamentiPressBenz() {
    const ModelloPressioneBenzina& m = ParametriPressBenz;
    const LineaSensore& l = TaraturaPressioneBenzina;
    if (diversoDaLetto({&l.Amplificazione, &l.OffsetC, &l.OffsetF, &m.El0, &m.Fis0, &m.El1, &m.Fis1})) return true;
    return FamigliaTDX() && diversoDaLetto({&m.Giri0, &m.Giri1});
}

namespace {

// Writes each record from its field (scaled by k where given); the values as
// read follow once the image holds the save.
struct Voce {
    int32_t record;
    RecordParametroTaratura* campo;
    double k = 1;
};

void salvo(SalvataggioImmagine& s, std::initializer_list<Voce> voci) {
    for (const Voce& v : voci) {
        s.Scrivo(v.record, v.campo->Valore * v.k);
        // The callback captures the record's own pointer, because the list of entries no longer
        // exists once this function has returned.
        RecordParametroTaratura* r = v.campo;
        s.Dopo([r] { r->ValoreLetto = r->Valore; });
    }
}

}  // namespace

EsitoSalvataggio SalvoParametriMAP(const QString& percorso, bool modificato) {
    // Tested apart from the opening, so that a missing image and one that cannot be opened give
    // different results.
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    ModelloSensorePressione& m = ParametriMAP;
    LineaSensore& l = TaraturaSensoreMAP;
    salvo(s, {{408, &m.El0}, {409, &m.El1}, {410, &m.Fis0}, {411, &m.Fis1},
              {119, &l.OffsetC}, {120, &l.Amplificazione}, {121, &l.OffsetF}});
    const EsitoSalvataggio e = s.Chiudo();
    if (e != EsitoSalvataggio::Salvato) return e;
    // Reached only after a successful save. Outside the guided session, a save without
    // modifications leaves the flag as it was.
    if (ModoGuidato)
        ImmagineModificata = false;
    else if (modificato)
        ImmagineModificata = true;
    return e;
}

EsitoSalvataggio SalvoParametriPressBenz(const QString& percorso) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    ModelloPressioneBenzina& m = ParametriPressBenz;
    LineaSensore& l = TaraturaPressioneBenzina;
    // Both groups of records go through the same save object and are closed by a single Chiudo.
    if (FamigliaTDX()) salvo(s, {{406, &m.Giri0}, {407, &m.Giri1}});
    const double k = FattorePressBenz();
    salvo(s, {{412, &m.El0}, {413, &m.El1}, {414, &m.Fis0, k}, {415, &m.Fis1, k},
              {149, &l.OffsetC}, {150, &l.Amplificazione}, {151, &l.OffsetF}});
    const EsitoSalvataggio e = s.Chiudo();
    // Offline the flag is left alone; otherwise a successful save sets it outside the guided
    // session and clears it inside.
    if (e == EsitoSalvataggio::Salvato && !ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return e;
}

// ---- Line and block ---------------------------------------------------------------------

RettaSensore CalcoloRetta(double el0, double fis0, double el1, double fis1) {
    // The gain is the slope times 1024 and OffsetF the intercept times 8. Points (100, 350) and
    // (900, 1000) give 650 / 800 * 1024 = 832, then (1000 - 832 * 900 / 1024) * 8 = 2150. With
    // equal electrical values the gain is 0 and the line is flat at fis1.
    const double de = el1 - el0;
    const double q = de != 0 ? (fis1 - fis0) / de * 1024 : 0;
    RettaSensore r;
    r.Amplificazione = Arrotondo(q, 0);
    // Uses the rounded gain, so the offset matches the gain actually sent and the rounding error
    // stays small at the second point.
    r.OffsetF = Arrotondo((fis1 - r.Amplificazione * el1 / 1024) * 8, 0);
    return r;
}

namespace {

// Changes current values only, so the new line shows as a change until it is saved. OffsetC
// becomes 0 because the gain and OffsetF describe the whole line.
void applicoRetta(LineaSensore& l, const ModelloSensorePressione& m, double k) {
    const RettaSensore r = CalcoloRetta(m.El0.Valore, m.Fis0.Valore * k, m.El1.Valore, m.Fis1.Valore * k);
    l.OffsetC.Valore = 0;
    l.Amplificazione.Valore = r.Amplificazione;
    l.OffsetF.Valore = r.OffsetF;
}

}  // namespace

void CalcoloRettaMAP() { applicoRetta(TaraturaSensoreMAP, ParametriMAP, 1); }
void CalcoloRettaPressBenz() { applicoRetta(TaraturaPressioneBenzina, ParametriPressBenz, FattorePressBenz()); }

EsitoBloccoSensore ControlloBloccoMAP(bool retta) { return controllo(ParametriMAP, 1, retta); }
EsitoBloccoSensore ControlloBloccoPressBenz(bool retta) {
    return controllo(ParametriPressBenz, FattorePressBenz(), retta);
}

void MandoParametriMAP(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice) {
    ScrivoBlocco(0xD9, slot, differito, codice, [&](BloccoScrittura& b) {
        campiBlocco(b, TaraturaSensoreMAP, ParametriMAP, usoOriginale, 1);
    });
}

void MandoParametriPressBenz(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice) {
    const double k = FattorePressBenz();
    ScrivoBlocco(0xDA, slot, differito, codice, [&](BloccoScrittura& b) {
        campiBlocco(b, TaraturaPressioneBenzina, ParametriPressBenz, usoOriginale, k);
    });
}

// ---- Replies ----------------------------------------------------------------------------

bool DecodificoBloccoMAP(const Risposta& r) {
    // The last word occupies bytes 18 and 19. Checking first means a short reply leaves the model
    // untouched.
    if (!r.Contiene(19)) return false;
    decodifico(r, TaraturaSensoreMAP, ParametriMAP, 1, 350, 1000);
    return true;
}

bool DecodificoBloccoPressBenz(const Risposta& r) {
    if (!r.Contiene(19)) return false;
    const bool tdx = FamigliaTDX();
    decodifico(r, TaraturaPressioneBenzina, ParametriPressBenz, tdx ? 10 : 1, tdx ? 50 : 3000, tdx ? 100 : 4500);
    return true;
}

void DescrittoriSensoriPressione() {
    for (auto* r : {&ParametriMAP.El0, &ParametriMAP.El1, &ParametriMAP.Fis0, &ParametriMAP.Fis1})
        ImpostoDescrittore(*r, descrittori::F0, 2);
}

}  // namespace cadrix
