/*
 * Holds the deformation maps, axis points and option bytes of two probes in step with the image
 * file and the ECU. Loading from the image or decoding a reply sets each value and its as-read
 * copy together, and new axis points also bring new centres. Edits then show up as a difference
 * between the two copies, until a complete save makes them equal again. Map rows travel singly,
 * each with a code byte naming probe, map and row, while the live record is decoded into its own
 * structure and leaves the model alone.
 */
#include "pages/tuning/ModelloDeformazione.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "platform/basic/Basic.h"

namespace cadrix {

namespace {

// The option record of the first probe; the second probe's is 6 further on, at 266.
constexpr int32_t kOpzioni = 260;
// Seventeen records per axis, back to back: 993 to 1009 here, then 1010 to 1026, just before the
// first map cell at 1027.
constexpr int32_t kPuntiGiri = 993;
constexpr int32_t kPuntiMAP = 1010;

// Does not check the probe index, so callers must pass 0 or 1; a map number other than kMappaAnt
// selects MappaRit.
Mappa16x16& mappa(int sonda, int m) {
    MappeSonda& s = MappeDeformazione[size_t(sonda)];
    return m == kMappaAnt ? s.MappaAnt : s.MappaRit;
}

// A signed word of the reply from 1-based `p`, low byte first.
double parola(const Risposta& r, int p) { return ConvertoInteroConSegno(ConvertoByteInNumero(r.Parte(p, 2))); }

// N is the number of points the reply carries, which may be fewer than the 17 the array holds.
template <size_t N>
bool punti(const Risposta& r, std::array<RecordParametro, 17>& p, TabellaCentri& centri) {
    // Two header bytes plus two per point: 34 for 16 points, 36 for 17. A shorter reply changes
    // nothing.
    if (!r.Contiene(2 + 2 * int(N))) return false;
    for (size_t i = 0; i < N; ++i) {
        const double v = parola(r, 3 + 2 * int(i));
        p[i].Valore = p[i].ValoreLetto = v;
    }
    // The centres derive from the points, so they are recomputed after the last point is stored.
    CalcoloCentriLimiti(p, centri, true, false);
    return true;
}

}  // namespace

void DescrittoriDeformazione() {
    using namespace descrittori;
    ImpostoDescrittore(DescrittoreMappaAnt, F0, 2, 0, 65535);
    ImpostoDescrittore(DescrittoreMappaRit, F0, 2, 0, 65535);
    ImpostoLarghezza(PuntiGiriDeformazione, 2);
    ImpostoLarghezza(PuntiMAPDeformazione, 2);
    ImpostoTutti(CentriGiriDeformazione, F0, 2);
    ImpostoTutti(CentriMAPDeformazione, F0, 2);
}

int32_t RecordCellaDeformazione(int sonda, int m, int riga, int colonna) {
    // Each map takes 256 records and each probe 512. Probe 1, MappaRit, row 2, column 3 is 1283 +
    // 512 + 32 + 3 = 1830.
    return (m == kMappaAnt ? 1027 : 1283) + 512 * sonda + 16 * riga + colonna;
}

bool CaricoParametriDeformazione(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    for (size_t i = 0; i <= 16; ++i) {
        RecordParametro& g = PuntiGiriDeformazione[i];
        g.Valore = g.ValoreLetto = f.Valore(kPuntiGiri + int32_t(i));
        RecordParametro& m = PuntiMAPDeformazione[i];
        m.Valore = m.ValoreLetto = f.Valore(kPuntiMAP + int32_t(i));
    }
    CalcoloCentriLimiti(PuntiGiriDeformazione, CentriGiriDeformazione, true, false);
    CalcoloCentriLimiti(PuntiMAPDeformazione, CentriMAPDeformazione, true, false);
    for (int p = 0; p < 2; ++p) {
        MappeSonda& s = MappeDeformazione[size_t(p)];
        const double o = f.Valore(kOpzioni + 6 * p);
        // The option value is held here and again in ParametriSonde below; both are set so that
        // the two models agree.
        s.Opzioni = s.OpzioniLette = s.OpzioniUltime = o;
        RecordParametroTaratura& l = ParametriSonde[size_t(p)].OpzioniSonda;
        l.Valore = l.ValoreLetto = o;
        for (int m : {kMappaAnt, kMappaRit})
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j) {
                    CellaDeformazione& c = mappa(p, m)[size_t(i)][size_t(j)];
                    c.Valore = c.ValoreLetto = f.Valore(RecordCellaDeformazione(p, m, i, j));
                }
    }
    f.Chiudo();
    return true;
}

bool SalvoParametriDeformazione(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso)) return false;
    bool ok = true;
    // Stops at the first failed write, as the ok tests in the inner loops do.
    for (int p = 0; p < 2 && ok; ++p) {
        ok = f.Scrivo(kOpzioni + 6 * p, MappeDeformazione[size_t(p)].Opzioni);
        for (int m : {kMappaAnt, kMappaRit})
            for (int i = 0; i < 16 && ok; ++i)
                for (int j = 0; j < 16 && ok; ++j)
                    ok = f.Scrivo(RecordCellaDeformazione(p, m, i, j), mappa(p, m)[size_t(i)][size_t(j)].Valore);
    }
    // The file is closed before the result is examined, so a failed write does not leave it open.
    if (!f.Chiudo()) ok = false;
    // Leaving here keeps the as-read copies unchanged, so the edits still count as unsaved and can
    // be saved again.
    if (!ok) return false;
    // Written: the values as read are what the image now holds.
    for (int p = 0; p < 2; ++p) {
        MappeSonda& s = MappeDeformazione[size_t(p)];
        s.OpzioniLette = s.OpzioniUltime = s.Opzioni;
        RecordParametroTaratura& l = ParametriSonde[size_t(p)].OpzioniSonda;
        // The copy in ParametriSonde must follow too, or its option value would still look edited
        // after the save.
        l.ValoreLetto = l.Valore;
        for (int m : {kMappaAnt, kMappaRit})
            for (auto& riga : mappa(p, m))
                for (CellaDeformazione& c : riga) c.ValoreLetto = c.Valore;
    }
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return true;
}

bool ControlloCambiamentiDeformazione() {
    bool cambiato = false;
    for (const MappeSonda& s : MappeDeformazione) {
        // The option byte: the image holds its word signed (an erased -1), the
        // live record the byte (255).
        if ((basic::CLng(s.Opzioni) & 0xFF) != (basic::CLng(s.OpzioniLette) & 0xFF)) cambiato = true;
        for (const Mappa16x16* m : {&s.MappaAnt, &s.MappaRit})
            for (const auto& riga : *m)
                for (const CellaDeformazione& c : riga)
                    if (c.Valore != c.ValoreLetto) cambiato = true;
    }
    return cambiato;
}

bool DecodificoPuntiMAPDeformazione(const Risposta& r) {
    // The reply has 16 points, so the seventeenth keeps its earlier value, for example the one
    // loaded from the image.
    return punti<16>(r, PuntiMAPDeformazione, CentriMAPDeformazione);
}

bool DecodificoPuntiGiriDeformazione(const Risposta& r) {
    return punti<17>(r, PuntiGiriDeformazione, CentriGiriDeformazione);
}

bool DecodificoRigaDeformazione(const Risposta& r, int riga) {
    // Two header bytes, one code byte and 16 words make 35. The row is checked here because it
    // indexes the map directly.
    if (!r.Contiene(35) || riga < 0 || riga > 15) return false;
    // The high half of the code byte picks probe and map; the row comes from the argument, not
    // from the low half. Code 0x53 with row 3 fills row 3 of the second probe's MappaRit.
    const uint8_t tipo = r.Byte(3) & 0xF0;
    int sonda = 0, m = kMappaAnt;
    switch (tipo) {
    case 0x00: break;
    case 0x10: m = kMappaRit; break;
    case 0x40: sonda = 1; break;
    case 0x50: sonda = 1; m = kMappaRit; break;
    default: return false;  // the third probe's rows have no map here
    }
    auto& cella = mappa(sonda, m)[size_t(riga)];
    for (int c = 0; c < 16; ++c) {
        // Data starts after the code byte: column 0 is at positions 4 and 5, column 15 at 34 and
        // 35.
        const double v = parola(r, 4 + 2 * c);
        cella[size_t(c)].Valore = cella[size_t(c)].ValoreLetto = v;
    }
    return true;
}

// Takes its values from the caller instead of the model, so a row can be built before the model is
// changed. The result is 33 bytes: the code and 16 words.
QByteArray BloccoRigaDeformazione(int sonda, int m, int riga, const double (&valori)[16]) {
    BloccoScrittura b;
    b.Campo(CodiceRigaDeformazione(sonda, m, riga), 1, false);
    for (double v : valori) b.Campo(v, 2);
    return b.Dati();
}

void MandoParametriDeformazione(uint8_t cheMando, int16_t inizio, bool altri, int16_t codice) {
    // Other selectors send nothing at all.
    if (cheMando > 1) return;
    // Each row gets the next slot, so the 64 rows occupy inizio to inizio + 63 and the caller must
    // leave that range free.
    int16_t slot = inizio;
    for (int p = 0; p < 2; ++p)
        for (int m : {kMappaAnt, kMappaRit})
            for (int i = 0; i < 16; ++i) {
                // The very last row passes false for the third argument of ScrivoBlocco unless
                // altri is set; the other 63 pass true.
                const bool ultima = p == 1 && m == kMappaRit && i == 15;
                ScrivoBlocco(0xB5, slot++, altri || !ultima, codice, [&](BloccoScrittura& b) {
                    b.Campo(CodiceRigaDeformazione(p, m, i), 1, false);
                    for (const CellaDeformazione& c : mappa(p, m)[size_t(i)]) b.Campo(ValoreDaInviare(c, cheMando), 2);
                });
            }
}

std::optional<RecordDeformazione> DecodificoRecordDeformazione(const Risposta& r) {
    // The fields up to Lambda1Out are required. Later ones are optional, each guarded by the
    // position of its last byte, so a shorter record leaves them at their initial values.
    if (!r.Contiene(19)) return std::nullopt;
    RecordDeformazione d;
    // Reads a word without sign, where parola reads it signed: 65535 stays 65535 here but becomes
    // -1 there.
    auto senza = [&r](int p) { return ConvertoByteInNumero(r.Parte(p, 2)); };
    d.Sonda = r.Byte(6);
    d.Opzioni = r.Byte(7);
    d.Giri = senza(8);
    d.MAP = senza(10);
    d.IX = senza(12);
    d.IY = senza(14);
    d.Lambda1In = parola(r, 16);
    d.Lambda1Out = senza(18);
    if (r.Contiene(21)) d.Lambda2In = parola(r, 20);
    if (r.Contiene(23)) d.Lambda2Out = senza(22);
    if (r.Contiene(24)) d.Errori = r.Byte(24);
    // The two bytes at 25 and 26 form a signed tick count, converted to milliseconds.
    if (r.Contiene(26)) d.TempoBenzina = ConvertoTickInMillisecondi(parola(r, 25));
    if (r.Contiene(27)) d.StatoCiclo = r.Byte(27);
    if (r.Contiene(28)) d.StatoAlimentazione = r.Byte(28);
    if (r.Contiene(29)) d.StatoCommutazione = r.Byte(29);
    return d;
}

}  // namespace cadrix
