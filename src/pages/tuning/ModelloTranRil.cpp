/*
 * Moves the transient, cut-off return, cold-engine, open-loop and spark-advance values between the
 * working image, the page's records and the write sequence of the link. The loader converts raw
 * records into page units and sets all the copies of a value alike, so the change test starts out
 * negative. The saver applies the reverse conversions and refreshes the copies only after the
 * whole image has been written. The Mando functions build one block each from the current values
 * or those as read, repeating the saver's conversions, so a scale changed in one place has to
 * change in the loader, the saver and the writer together.
 */
#include "pages/tuning/ModelloTranRil.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Stato.h"

#include <cmath>
#include <functional>
#include <vector>

namespace cadrix {

namespace {

// Four copies of a value (the page starts unchanged).
void Tutte(RecordParametroLimiti& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
    r.ValoreConfermato = v;
    r.CondizioneSalvata = v;
}
// A template because it serves several record types; it touches just these two fields.
template <class R>
void Due(R& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

// Reads the image's records; a record past the end fails the load.
class LettoreImmagine {
public:
    explicit LettoreImmagine(FileImmagine& f) : f_(f) {}
    bool Completo() const { return completo_; }
    // The record's integer text, empty when it holds none.
    QString Intero(int32_t n) {
        // The flag is never set back, so a single record past the end makes the whole load report
        // failure, whatever is read afterwards.
        if (n > f_.NumeroRecord()) completo_ = false;
        return ControlloTestoIntero(f_.Testo(n));
    }
    double Numero(int32_t n) { return ConvertoTestoInNumero(Intero(n)); }
    // The number, or `mancante` when the record holds no integer.
    double Numero(int32_t n, double mancante) {
        const QString t = Intero(n);
        return t.isEmpty() ? mancante : ConvertoTestoInNumero(t);
    }

private:
    FileImmagine& f_;
    bool completo_ = true;
};

// Position i in each of these tables is the image record of entry i of the matching parameter
// array. The records are neither consecutive nor sorted, so an entry moved here must move in the
// descriptors and the writers too.
constexpr int32_t kRitorno[10] = {225, 226, 227, 330, 331, 179, 178, 177, 180, 181};
constexpr int32_t kFreddo[6] = {320, 321, 322, 318, 319, 317};
constexpr int32_t kTransitori[8] = {188, 189, 185, 186, 372, 250, 184, 187};
// ParametriAnticipi entries 0 to 3 (first byte, option word, minimum RPM, minimum MAP).
constexpr int32_t kAnticipi[4] = {3398, 3402, 3399, 3400};
constexpr int32_t kGiriAnticipi = 3406;
constexpr int32_t kMAPAnticipi = 3422;
constexpr int32_t kMappaAnticipi = 3430;
constexpr int32_t kCurvaOL = 417;

// Rounds to the nearest integer, since a plain cast would drop a bit from a word held as 6.9999.
int32_t Parola(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// The value at x on the line through (x1, y1) and (x2, y2): x = 1500 between 1000 and 2000 with 10
// and 20 gives 15. An x outside the two points is extrapolated, not clamped; coinciding points or
// a result that is not finite give 0.
double InterpoloLineare(double x, double x1, double x2, double y1, double y2) {
    if (x1 == x2) return 0;
    const double y = (x - x1) * (y2 - y1) / (x2 - x1) + y1;
    return std::isfinite(y) ? y : 0;
}

// The second number of each row is the byte width the block writers pass on, so it fixes the
// layout of the blocks as well as the display. The row order is the index order used throughout
// the file.
void DescrittoriTranRil() {
    using namespace descrittori;
    ImpostoDescrittore(SorgenteGiriTranRil, SenzaFormato, 1);
    ImpostoDescrittore(ConfigurazioneImpiantoTranRil, SenzaFormato, 1);
    ImpostoDescrittore(ConfigurazioneSensoriTranRil, SenzaFormato, 1);

    ImpostoRighe(ParametriRitorno, {
        {F0, 2, 0, 3000},
        {F0, 2, 0, 3000},
        {F1, 2, 2, 6500},
        {F0, 2, 0, 10000},
        {F0, 1, 1, 30},
        {F0, 1, 0, 50},
        {F0, 2, 0, 8000},
        {F0, 2, 0, 2000},
        {F0, 2, 900, -900},  // X_Film_Tipin_CO
        {F0, 2, 2, 50},      // Tau_Film_Tipin_CO
    });
    ImpostoRighe(ParametriFreddo, {
        {F1, 2, -100, 100},
        {F0, 2, -40, 125},
        {F0, 2, -40, 125},
        {F0, 2, 900, -900},  // X_Film_TipIN
        {F0, 2, -900, 900},  // X_Film_TipOUT
        {F0, 1, 0, 255},
    });
    ImpostoRighe(ParametriTransitori, {
        {F0, 2, 900, -900},  // X_Film_MAP_Tra
        {F0, 2, 2, 50},      // Tau_Film_MAP_Tra
        {F0, 2, -900, 900},  // X_Film_MAP_Ril
        {F0, 2, 2, 50},      // Tau_Film_MAP_Ril
        {F0, 2, 0, 12},      // PercWinDP
        {F1, 2, 0, 625},     // DelayGasInj
        {F0, 2, 100, 9000},  // DatoTR
        {F0, 1, 0, 1},       // TipoTrans
    });

    ImpostoRighe(ParametriAnticipi, {
        {F0, 1, 0, 255},   // first byte
        {F0, 1, 0, 255},   // option word (AttivaVar, TipoMappa)
        {F0, 2, 0, 8000},  // DatoAnticipi(0)
        {F0, 2, 0, 2000},  // DatoAnticipi(1)
    });
    ImpostoTutti(VettoriAnticipi.Giri, F0, 2, 0, 8000);
    ImpostoTutti(VettoriAnticipi.MAP, F0, 2, 0, 2000);
    for (auto& riga : MappaAnticipi) ImpostoTutti(riga, F0, 2, 0, 90);
}

// Compares the whole family name, so a longer name that merely begins with one of these does not
// match.
bool FamigliaConAnticipi() {
    for (const char* f : {"BRX", "S&R", "VLS", "VLA", "VLN", "VLX"})
        if (FamigliaCentralina == QLatin1String(f)) return true;
    return false;
}

// Gates the advance values in the change test and in the saver; the loader reads them for every
// family.
bool AnticipiDisponibili() { return FamigliaConAnticipi() && NumeroVersioneCentralina >= 9; }

bool VariatoreInterno() { return CaratteristicheCentralina.SparkAdv > 0; }

// Replaces the model while it reads. A false for a missing image leaves the model alone, but a
// false for an image that is too short comes after the values have been stored.
bool CaricoParametriTranRil(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    LettoreImmagine l(f);

    for (size_t i = 0; i <= 16; ++i) Due(TabellaPuntiGiri[i], l.Numero(3124 + int32_t(i)));
    CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, true, true);
    ControlloVettoreCrescente(TabellaPuntiGiri);

    Due(TipoImpiantoTranRil, l.Numero(161));
    Due(SorgenteGiriTranRil, l.Numero(162));
    Due(ConfigurazioneImpiantoTranRil, l.Numero(163));
    Due(ConfigurazioneSensoriTranRil, l.Numero(164));

    for (size_t i = 0; i < 6; ++i) Tutte(ParametriTransitori[i], Arrotondo(l.Numero(kTransitori[i]), 0));
    const double fine = l.Numero(kTransitori[6]);
    // A stored 0 is shown as 8000. All four copies take the 8000, so the substitution does not
    // count as a change.
    Tutte(ParametriTransitori[6], Arrotondo(fine == 0 ? 8000 : fine, 0));
    // Anything other than exactly 1 is taken as 0.
    Tutte(ParametriTransitori[7], l.Numero(kTransitori[7]) == 1 ? 1 : 0);

    for (size_t i = 0; i < 16; ++i) {
        const double v = l.Numero(kCurvaOL + int32_t(i), -1);
        // Raw 1024 is 100 percent, so 512 shows as 50. The extra test on the text tells an empty
        // record, which stays -1 as a marker, from a record that really holds -1.
        Tutte(CurvaCorrezioneOL[i], v == -1 && l.Intero(kCurvaOL + int32_t(i)).isEmpty() ? -1 : Arrotondo(v * 100 / 1024, 0));
    }
    // Keeps the low byte without bit 3. A word of 0x0F becomes 0x07, from which bit 0 gives the
    // enable and bit 1 the temperature correction.
    const int32_t opzioni = Parola(l.Numero(190)) & 0xFF & ~0x08;
    OpzioniOL.Valore = opzioni;
    Tutte(AbilitazioneOL, opzioni & 1);
    Tutte(CorrezioneTAria, (opzioni >> 1) & 1);
    Tutte(PercentualeOL, Arrotondo(l.Numero(191) * 100 / 1024, 0));

    // The page starts on probe 0, whose five records 260 to 264 go into the shared lambda model
    // and not into a copy of this page's own.
    Due(NumeroSondaLetta, 0);
    SondaLambda& s = ParametriSonde[0];
    RecordParametroTaratura* sonda[] = {&s.OpzioniSonda, &s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaInferioreSonda,
                                        &s.SogliaSuperioreSonda};
    for (int i = 0; i < 5; ++i) Due(*sonda[i], l.Numero(260 + i));

    for (size_t i = 0; i < 10; ++i) {
        const int32_t n = kRitorno[i];
        // Entry 2 is stored at five times its page value: a raw 12 shows as 2.4. The saver and the
        // 0xC9 writer multiply by 5 again.
        if (i == 2) {
            const double v = l.Numero(n, -1);
            Tutte(ParametriRitorno[i], l.Intero(n).isEmpty() ? -1 : Arrotondo(v / 5, 1));
        } else if (i < 8) {
            // An empty record gives -1 here, while the last two entries have no such marker
            // because negative values lie within their limits.
            Tutte(ParametriRitorno[i], l.Numero(n, -1));
        } else {
            Tutte(ParametriRitorno[i], Arrotondo(l.Numero(n), 0));
        }
    }

    Tutte(ParametriFreddo[0], l.Intero(320).isEmpty() ? 0 : Arrotondo(ConvertoBase1024InPercentuale(l.Numero(320)), 0));
    for (size_t i = 1; i <= 2; ++i) {
        const int32_t n = kFreddo[i];
        // An empty record becomes -40, the lowest temperature the descriptor admits.
        Tutte(ParametriFreddo[i], l.Intero(n).isEmpty() ? -40 : Arrotondo(ConvertoGrezzoInTemperatura(l.Numero(n)), 0));
    }
    for (size_t i = 3; i < 6; ++i) Tutte(ParametriFreddo[i], Arrotondo(l.Numero(kFreddo[i]), 0));

    for (size_t i = 0; i < 4; ++i) Tutte(ParametriAnticipi[i], Arrotondo(l.Numero(kAnticipi[i]), 0));
    for (size_t i = 0; i < 16; ++i) Tutte(VettoriAnticipi.Giri[i], Arrotondo(l.Numero(kGiriAnticipi + int32_t(i)), 0));
    for (size_t i = 0; i < 8; ++i) Tutte(VettoriAnticipi.MAP[i], Arrotondo(l.Numero(kMAPAnticipi + int32_t(i)), 0));
    // The map lies row by row, 16 cells to a row: row 2, column 3 is record 3430 + 35 = 3465. The
    // last cell, record 3557, is the highest one read, so a shorter image fails the load.
    for (size_t r = 0; r < 8; ++r)
        for (size_t c = 0; c < 16; ++c)
            Tutte(MappaAnticipi[r][c], Arrotondo(l.Numero(kMappaAnticipi + int32_t(16 * r + c)), 0));
    f.Chiudo();
    return l.Completo();
}

// Compares current values with those as read, leaving out the ones that are not in use in this
// edition or on this control unit.
bool ControlloCambiamentiTranRil() {
    bool cambiato = false;
    auto confronto = [&cambiato](const RecordParametroLimiti& r) {
        if (r.Valore != r.ValoreLetto) cambiato = true;
    };
    for (size_t i = 0; i < 7; ++i) confronto(ParametriTransitori[i]);
    // The saver writes this entry under the same condition; the two must stay alike, or a change
    // could be reported that saving never clears.
    if (FlagEdizione.EdizioneNRK) confronto(ParametriTransitori[7]);
    confronto(CorrezioneTAria);
    confronto(AbilitazioneOL);
    for (const auto& r : CurvaCorrezioneOL) confronto(r);
    confronto(PercentualeOL);
    for (const auto& r : ParametriRitorno) confronto(r);
    for (const auto& r : ParametriFreddo) confronto(r);
    if (AnticipiDisponibili()) {
        confronto(ParametriAnticipi[2]);
        confronto(ParametriAnticipi[3]);
        if (VariatoreInterno()) confronto(ParametriAnticipi[1]);
        // The current option word decides what is compared. With 1 the RPM axis and the first map
        // row count, 17 groups of nothing more; with 3 the MAP axis and all 8 rows count too; with
        // bit 0 clear neither axes nor map do.
        const int32_t opzioni = Parola(ParametriAnticipi[1].Valore);
        if (opzioni & 1) {
            for (const auto& r : VettoriAnticipi.Giri) confronto(r);
            const size_t righe = (opzioni & 2) ? 8 : 1;
            if (opzioni & 2)
                for (const auto& r : VettoriAnticipi.MAP) confronto(r);
            for (size_t r = 0; r < righe; ++r)
                for (const auto& c : MappaAnticipi[r]) confronto(c);
        }
    }
    return cambiato;
}

// Distinguishes a missing image from one that cannot be opened or written. The modified flag and
// the copies change only on full success.
EsitoSalvataggio SalvoParametriTranRil(const QString& percorso) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    // Every record first; the copies change only when the image took them all.
    std::vector<RecordParametroLimiti*> scritti;
    bool ok = true;
    auto scrivo = [&](int32_t n, double valore, RecordParametroLimiti* r) {
        // After the first failure the remaining writes are skipped. The list may then hold values
        // that were not written, which does no harm because it is used only when all went well.
        if (!ok) return;
        ok = f.Scrivo(n, valore);
        if (r) scritti.push_back(r);
    };
    auto semplice = [&](int32_t n, RecordParametroLimiti& r) { scrivo(n, r.Valore, &r); };

    for (size_t i = 0; i < 7; ++i) semplice(kTransitori[i], ParametriTransitori[i]);
    if (FlagEdizione.EdizioneNRK) semplice(kTransitori[7], ParametriTransitori[7]);
    // Clears bits 0, 1 and 3 and rebuilds the first two from their records: a word of 0x07 with
    // only the enable at 1 is written as 0x05. The other bits pass through from the load.
    int32_t opzioni = Parola(OpzioniOL.Valore) & ~0x0B;
    if (AbilitazioneOL.Valore == 1) opzioni |= 1;
    if (CorrezioneTAria.Valore == 1) opzioni |= 2;
    scrivo(190, opzioni, nullptr);
    // Both values live in record 190, so they are listed by hand instead of through the write
    // call.
    scritti.push_back(&AbilitazioneOL);
    scritti.push_back(&CorrezioneTAria);
    for (size_t i = 0; i < 16; ++i) scrivo(kCurvaOL + int32_t(i), CurvaCorrezioneOL[i].Valore * 1024 / 100, &CurvaCorrezioneOL[i]);
    scrivo(191, PercentualeOL.Valore * 1024 / 100, &PercentualeOL);
    scrivo(320, ConvertoPercentualeInBase1024(ParametriFreddo[0].Valore), &ParametriFreddo[0]);
    for (size_t i = 1; i <= 2; ++i) scrivo(kFreddo[i], ConvertoTemperaturaInGrezzo(ParametriFreddo[i].Valore), &ParametriFreddo[i]);
    for (size_t i = 3; i < 6; ++i) semplice(kFreddo[i], ParametriFreddo[i]);
    for (size_t i = 0; i < 10; ++i)
        scrivo(kRitorno[i], i == 2 ? ParametriRitorno[i].Valore * 5 : ParametriRitorno[i].Valore, &ParametriRitorno[i]);
    if (AnticipiDisponibili()) {
        for (size_t i : {0u, 2u, 3u, 1u}) semplice(kAnticipi[i], ParametriAnticipi[i]);
        for (size_t i = 0; i < 16; ++i) semplice(kGiriAnticipi + int32_t(i), VettoriAnticipi.Giri[i]);
        for (size_t i = 0; i < 8; ++i) semplice(kMAPAnticipi + int32_t(i), VettoriAnticipi.MAP[i]);
        for (size_t r = 0; r < 8; ++r)
            for (size_t c = 0; c < 16; ++c) semplice(kMappaAnticipi + int32_t(16 * r + c), MappaAnticipi[r][c]);
    }
    // A failed close counts as a failed save, so it has to be checked before any copy is
    // refreshed.
    if (!f.Chiudo()) ok = false;
    if (!ok) return EsitoSalvataggio::ErroreScrittura;
    // CondizioneSalvata is left as it was; the loader sets it, a save does not.
    for (RecordParametroLimiti* r : scritti) {
        r->ValoreLetto = r->Valore;
        r->ValoreConfermato = r->Valore;
    }
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return EsitoSalvataggio::Salvato;
}

namespace {

// The pattern of the page's writers: nothing with the link down.
template <class F>
void Scrivo(uint8_t lid, int16_t codice, int16_t slot, bool invio, F&& campi) {
    if (!CollegamentoAttivo) return;
    ScrivoBlocco(lid, slot, !invio, codice, std::forward<F>(campi));
}

}  // namespace

// Ten fields in index order, 18 bytes with the descriptors' widths.
void MandoParametriRitorno(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    Scrivo(0xC9, codice, slot, invio, [uso](BloccoScrittura& b) {
        for (size_t i = 0; i < 10; ++i) {
            const RecordParametroLimiti& r = ParametriRitorno[i];
            const double v = ValoreDaInviare(r, uso);
            b.Campo(i == 2 ? v * 5 : v, r.NumByte);
        }
    });
}

void MandoParametriFreddo(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    Scrivo(0xD7, codice, slot, invio, [uso](BloccoScrittura& b) {
        const auto& p = ParametriFreddo;
        b.Campo(ConvertoPercentualeInBase1024(ValoreDaInviare(p[0], uso)), p[0].NumByte);
        // Temperatures go back to raw values with the same conversion the saver uses, so the block
        // and the image agree.
        for (size_t i = 1; i <= 2; ++i) b.Campo(ConvertoTemperaturaInGrezzo(ValoreDaInviare(p[i], uso)), p[i].NumByte);
        for (size_t i = 3; i < 6; ++i) b.Campo(ValoreDaInviare(p[i], uso), p[i].NumByte);
    });
}

void MandoParametriTransitori(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    Scrivo(0xD8, codice, slot, invio, [uso](BloccoScrittura& b) {
        const auto& t = ParametriTransitori;
        // Entry 7 travels before entry 6, so this list cannot be turned into a plain loop over the
        // index.
        for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 6u}) b.Campo(ValoreDaInviare(t[i], uso), t[i].NumByte);
        // These two cold-engine entries are sent in block 0xD7 as well, so a change to them
        // concerns both blocks.
        for (size_t i : {3u, 4u}) b.Campo(ValoreDaInviare(ParametriFreddo[i], uso), ParametriFreddo[i].NumByte);
    });
}

void MandoParametriAnticipi(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    Scrivo(0xD1, codice, slot, invio, [uso](BloccoScrittura& b) {
        const auto& a = ParametriAnticipi;
        for (size_t i : {0u, 2u, 3u}) b.Campo(ValoreDaInviare(a[i], uso), a[i].NumByte);
        // The zero fields hold places in the layout: 1 + 2 + 2 + 2 bytes put the option word at
        // offset 7, and six zero bytes after it bring the block to 14.
        b.Campo(0, 2);
        b.Campo(ValoreDaInviare(a[1], uso), a[1].NumByte);
        for (int k = 0; k < 6; ++k) b.Campo(0, 1);
    });
}

// All 16 RPM points come first and then the 8 MAP points, 48 bytes in all, whatever the option
// word says.
void MandoVettoriAnticipi(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    Scrivo(0xD2, codice, slot, invio, [uso](BloccoScrittura& b) {
        for (const auto& r : VettoriAnticipi.Giri) b.Campo(ValoreDaInviare(r, uso), r.NumByte);
        for (const auto& r : VettoriAnticipi.MAP) b.Campo(ValoreDaInviare(r, uso), r.NumByte);
    });
}

// Sends rows primaRiga to ultimaRiga, one block and one slot per row: rows 2 to 4 from slot 5 take
// slots 5, 6 and 7. Rows outside 0 to 7 send nothing, and neither does a first row beyond the
// last.
void MandoMappaAnticipi(int16_t codice, uint8_t uso, int16_t primoSlot, int16_t primaRiga, int16_t ultimaRiga,
                        bool invio) {
    if (!CollegamentoAttivo || primaRiga < 0 || ultimaRiga > 7) return;
    for (int16_t riga = primaRiga; riga <= ultimaRiga; ++riga) {
        const bool ultima = riga == ultimaRiga;
        // Only the last row may carry invio; the earlier ones are marked as having more to follow,
        // so the rows stay one sequence.
        ScrivoBlocco(0xB5, int16_t(primoSlot + riga - primaRiga), !(invio && ultima), codice,
                     [uso, riga](BloccoScrittura& b) {
                         // The row byte is 0x60 plus the row, 0x62 for row 2. It keeps these rows
                         // apart from the deformation maps, which use the same 0xB5 with 0x00,
                         // 0x10, 0x40 and 0x50.
                         b.Campo(0x60 + riga, 1, false);
                         for (const auto& c : MappaAnticipi[size_t(riga)]) b.Campo(ValoreDaInviare(c, uso), c.NumByte);
                     });
    }
}

}  // namespace cadrix
