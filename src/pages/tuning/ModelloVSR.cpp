/*
 * Carries the VSR model between ECU replies, write messages and the working image. Table cells
 * arrive as words over 128, are held as percent and are turned back into words when sent or saved.
 * The records keep a current value beside the value as read: the writers choose between them
 * through `uso`, and the change test compares them. GrezziVSR belongs with the values as read, so
 * whatever resets one has to reset the other, as the saver and RipristinoLettiVSR do.
 */
#include "pages/tuning/ModelloVSR.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "link/Stato.h"

namespace cadrix {

namespace {

constexpr int kRighe = 4;
constexpr int kColonne = 8;
// Row byte, then 8 cells of two bytes.
constexpr int kLunghezzaRiga = 3 + 2 * kColonne;

bool rigaValida(int riga) { return riga >= 0 && riga < kRighe; }

}  // namespace

void DescrittoriVSR() {
    using namespace descrittori;
    ImpostoDescrittore(ParametriVSR.FlagVSR, F0, 2, 0, 65535);
    ImpostoDescrittore(ParametriVSR.MaxDCInjGCompensazione, F0, 2, 0, 100);
    ImpostoDescrittore(ParametriVSR.MinimoTONGestito, F3, 2, 0, 10);
    ImpostoDescrittore(ParametriVSR.GiriMinimiAttivazione, F0, 2, 0, 8000);
    ImpostoTutti(ParametriVSR.PuntiGiriVSR, F0, 2, 0, 8000);
    ImpostoTutti(ParametriVSR.PuntiMAPVSR, F0, 2, 0, 2500);
    for (auto& riga : ParametriVSR.TabellaVSR) ImpostoTutti(riga, F0, 2, 0, 100);
    auto& s = ParametriVSR.ParametriSemplificati;
    ImpostoDescrittore(s.MAPMinima, F0, 2, 0, 2500);
    // The minimum is 1 because the simplified mode places its first RPM breakpoint one below this
    // value: 1 gives a breakpoint at 0, never a negative one.
    ImpostoDescrittore(s.GiriMinimi, F0, 2, 1, 8000);
    ImpostoDescrittore(s.GiriMassimi, F0, 2, 1, 8000);
    ImpostoDescrittore(s.CorrezioneVSR, F0, 2, 0, 100);
}

bool DecodificoRigaVSR(const Risposta& r, int riga) {
    // Both tests come before the first assignment, so a refused reply leaves the row as it was.
    if (!rigaValida(riga) || r.Lunghezza() < kLunghezzaRiga) return false;
    auto& celle = ParametriVSR.TabellaVSR[size_t(riga)];
    for (int c = 0; c < kColonne; ++c) {
        RecordParametroTaratura& t = celle[size_t(c)];
        // Parte counts from 1: after the three leading bytes cell 0 is bytes 4-5 and cell 7 is
        // bytes 18-19, hence the 19-byte minimum. A word of 65 is 50.78 % and is held as 50.8.
        const double v = Arrotondo(Converto128InPercento(ConvertoByteInNumero(r.Parte(4 + 2 * c, 2))), 1);
        t.Valore = t.ValoreLetto = t.TerzaCopia = v;
    }
    return true;
}

// The row index is not tested here, so the caller must pass 0..3, as MandoTabellaVSR does. A cell
// whose descriptor gives no width goes out as two bytes.
QByteArray RigaTabellaVSR(int riga, uint8_t uso) {
    BloccoScrittura b;
    b.Campo(kRigaVSR + riga, 1, false);
    for (const RecordParametroTaratura& t : ParametriVSR.TabellaVSR[size_t(riga)])
        b.Campo(ConvertoPercentoIn128(ValoreDaInviare(t, uso)), t.NumByte > 0 ? t.NumByte : 2, false);
    return b.Dati();
}

void MandoParametriVSR(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    if (!CollegamentoAttivo) return;
    MemorizzoBloccoScrittura(0xD3, BloccoVSR(uso), slot, !invio, codice);
}

// Row numbers outside the table are skipped without using up an entry. The end mark goes with the
// message of `ultimaRiga`: rows 1 to 2 from slot 3 fill entries 3 and 4, and only entry 4 can
// close the sequence.
void MandoTabellaVSR(int16_t codice, uint8_t uso, int16_t slot, int primaRiga, int ultimaRiga, bool invio) {
    if (!CollegamentoAttivo) return;
    for (int riga = primaRiga; riga <= ultimaRiga; ++riga) {
        if (!rigaValida(riga)) continue;
        const bool ultima = riga == ultimaRiga;
        MemorizzoBloccoScrittura(0xB5, RigaTabellaVSR(riga, uso), slot++, !(ultima && invio), codice);
    }
}

bool SalvoParametriVSR(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso)) return false;
    ModelloVSR& v = ParametriVSR;
    auto& s = v.ParametriSemplificati;
    int32_t n = 3346;
    for (RecordParametroTaratura* r : {&s.MAPMinima, &s.GiriMinimi, &s.GiriMassimi, &s.CorrezioneVSR}) {
        if (!f.Scrivo(n++, r->Valore)) return false;
        r->ValoreLetto = r->Valore;
    }
    // The words of block 0xD3: an unedited one goes back as it was read.
    auto salvo = [&](auto& r, int k, double parola) {
        double& g = GrezziVSR[size_t(k)];
        // The comparison must run before ValoreLetto is updated below, or an edit would look
        // unedited and the old word would be written. After an edit the new word also becomes the
        // raw word kept for later.
        if (r.Valore != r.ValoreLetto) g = parola;
        if (!f.Scrivo(3350 + k, g)) return false;
        r.ValoreLetto = r.Valore;
        return true;
    };
    if (!salvo(v.FlagVSR, 0, v.FlagVSR.Valore)) return false;
    for (int k = 0; k < 8; ++k)
        if (!salvo(v.PuntiGiriVSR[size_t(k)], 1 + k, v.PuntiGiriVSR[size_t(k)].Valore)) return false;
    // This percentage is stored as a whole word over 128: 50.5 % is 64.64 and is written as 65.
    if (!salvo(v.MaxDCInjGCompensazione, 9, Arrotondo(ConvertoPercentoIn128(v.MaxDCInjGCompensazione.Valore), 0)))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!salvo(v.PuntiMAPVSR[size_t(k)], 10 + k, v.PuntiMAPVSR[size_t(k)].Valore)) return false;
    if (!salvo(v.MinimoTONGestito, 14, ConvertoMillisecondiInTick(v.MinimoTONGestito.Valore))) return false;
    if (!salvo(v.GiriMinimiAttivazione, 15, v.GiriMinimiAttivazione.Valore)) return false;
    for (int riga = 0; riga < kRighe; ++riga)
        for (int c = 0; c < kColonne; ++c) {
            RecordParametroTaratura& t = v.TabellaVSR[size_t(riga)][size_t(c)];
            if (!f.Scrivo(3366 + kColonne * riga + c, ConvertoPercentoIn128(t.Valore))) return false;
            t.ValoreLetto = t.Valore;
        }
    if (!f.Chiudo()) return false;
    // Working offline leaves the mark untouched; otherwise a complete save sets it, except in
    // guided mode, where it is cleared.
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return true;
}

// Current values and third copies keep what the latest read brought. The simplified values are
// left out because they live in the image alone.
void RipristinoLettiVSR(const ModelloVSR& prima, const std::array<double, 16>& grezzi) {
    ModelloVSR& v = ParametriVSR;
    v.FlagVSR.ValoreLetto = prima.FlagVSR.ValoreLetto;
    v.MaxDCInjGCompensazione.ValoreLetto = prima.MaxDCInjGCompensazione.ValoreLetto;
    v.MinimoTONGestito.ValoreLetto = prima.MinimoTONGestito.ValoreLetto;
    v.GiriMinimiAttivazione.ValoreLetto = prima.GiriMinimiAttivazione.ValoreLetto;
    for (size_t k = 0; k < v.PuntiGiriVSR.size(); ++k) v.PuntiGiriVSR[k].ValoreLetto = prima.PuntiGiriVSR[k].ValoreLetto;
    for (size_t k = 0; k < v.PuntiMAPVSR.size(); ++k) v.PuntiMAPVSR[k].ValoreLetto = prima.PuntiMAPVSR[k].ValoreLetto;
    for (size_t r = 0; r < v.TabellaVSR.size(); ++r)
        for (size_t c = 0; c < v.TabellaVSR[r].size(); ++c)
            v.TabellaVSR[r][c].ValoreLetto = prima.TabellaVSR[r][c].ValoreLetto;
    GrezziVSR = grezzi;
}

bool ControlloCambiamentiVSR() {
    const ModelloVSR& v = ParametriVSR;
    auto diverso = [](const auto& r) { return r.Valore != r.ValoreLetto; };
    if (diverso(v.FlagVSR) || diverso(v.MaxDCInjGCompensazione)) return true;
    // The whole word is tested, not bit 0: with the VSR off but gas compensation on (0x80) the
    // remaining values are still compared.
    if (static_cast<int64_t>(v.FlagVSR.Valore) == 0) return false;
    if (diverso(v.MinimoTONGestito) || diverso(v.GiriMinimiAttivazione)) return true;
    for (const auto& r : v.PuntiGiriVSR)
        if (diverso(r)) return true;
    for (const auto& r : v.PuntiMAPVSR)
        if (diverso(r)) return true;
    for (const auto& riga : v.TabellaVSR)
        for (const auto& r : riga)
            if (diverso(r)) return true;
    if (FlagEdizione.EdizioneNRK || FlagEdizione.EdizioneVK) return false;
    const auto& s = v.ParametriSemplificati;
    return diverso(s.MAPMinima) || diverso(s.GiriMinimi) || diverso(s.GiriMassimi) || diverso(s.CorrezioneVSR);
}

}  // namespace cadrix
