/*
 * Keeps the RPM-signal page values in step between the working image, the ECU's block 0xC8 and the
 * page. Loading and decoding turn raw ticks, periods and exponents into page units and set the
 * current and read copies together; saving and block building apply the reverse conversions. The
 * change test compares the current values with the read copies. BloccoGiri and DecodificoBloccoC8
 * must walk the fields in the same order with the widths set by DescrittoriGiri, which therefore
 * has to run first. The length of the last reply and the -1 mark in FasiIniezione[3] decide which
 * optional fields are sent back.
 */
#include "calibration/ModelloGiri.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LettoreBlocco.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Riletture.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/Testo1252.h"

#include <cmath>
#include <limits>

namespace cadrix {

namespace {

bool SemiSequenziale(double configurazione) { return (basic::CLng(configurazione) & 0x08) != 0; }

// Current value, value as read and value acknowledged.
void TreCopie(RecordParametroLimiti& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
    r.ValoreConfermato = v;
}

// Period times rpm is a constant, so one expression serves both directions: with a base of 4 and
// bit 3 clear, 3000 gives 120 / 3000 x 1e6 / 4 = 10000, and 10000 gives 3000 back.
int32_t PeriodoGiri(double x, double configurazione, double ripiego) {
    const double base = BaseTempiCentralina;
    double v = ripiego;
    if (x != 0 && base != 0 && std::isfinite(x)) {
        const double t = 120.0 / x * 1e6 / base / (SemiSequenziale(configurazione) ? 2 : 1);
        // The range test comes before the cast below, because converting a double that does not
        // fit int32_t is undefined; such a result leaves the fallback in place.
        if (std::isfinite(t) && std::abs(t) < 2147483647.0) v = t;
    }
    return static_cast<int32_t>(Arrotondo(v, 0));
}

// Used for both the image and the reply, so an index beyond the list ends at its nearest entry: 40
// becomes 12, -1 becomes 0.
double ClampDP(double v) { return std::clamp(v, 0.0, 12.0); }

}  // namespace

int32_t ConvertoPeriodoInGiri(double periodo, double configurazione) {
    return PeriodoGiri(periodo, configurazione, 10000);
}

int32_t ConvertoGiriInPeriodo(double giri, double configurazione) { return PeriodoGiri(giri, configurazione, 3692); }

// The clamp keeps the divisor between 1 and 32: exponent 3 gives 100 / 8 = 12.5 percent, and 9
// counts as 5, 3.125 percent.
double PercentualeSafetyTOn(int e) { return 100.0 / double(1 << std::clamp(e, 0, 5)); }

// Rounds the base-2 logarithm of 100 / percent to the nearest exponent: 12.5 gives 3, and 20
// (2.32) gives 2. Zero, negative and non-finite input has no usable logarithm and gives 3.
int EsponenteSafetyTOn(double percento) {
    if (!(percento > 0) || !std::isfinite(percento)) return 3;
    return static_cast<int>(Arrotondo(std::log(100.0 / percento) / std::log(2.0), 0));
}

bool CaricoParametriGiri(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloParametriGiri& g = ParametriGiri;
    // Must be filled before record 375 is converted further down, since that conversion reads bit
    // 3 of this word.
    TreCopie(g.ConfigurazioneGiri, f.Valore(161));
    TreCopie(g.SorgenteGiri, f.Valore(162));
    TreCopie(g.ConfigurazioneImpiantoGiri, f.Valore(163));
    TreCopie(g.ConfigurazioneSensoriGiri, f.Valore(164));
    TreCopie(g.NumeroCilindri, f.Valore(167));
    // ValoreConfermato is left alone for these two words, here as well as in the saver and the
    // reply decoder.
    for (auto [r, n] : {std::pair{&g.ConfigurazioneFonica, 170}, std::pair{&g.ConfigurazioneBobine, 171}}) {
        r->Valore = f.Valore(n);
        r->ValoreLetto = r->Valore;
    }
    TreCopie(g.ImpulsiRPM, f.Valore(370));
    TreCopie(g.TOut_Safety, f.Valore(371));
    TreCopie(g.PercWinDP, ClampDP(f.Valore(372)));
    TreCopie(g.TOnMaxExtraInj, RiletturaFormato(ConvertoTickInMillisecondi(f.Valore(381)), g.TOnMaxExtraInj.Formato));
    // Raw 128 is 100 percent, so a stored 64 shows as 50; the saver and BloccoGiri multiply by
    // 1.28 to go back.
    TreCopie(g.PercWinTON, RiletturaFormato(f.Valore(374) / 1.28, g.PercWinTON.Formato));
    TreCopie(g.GiriMaxAttendibilita,
             RiletturaFormato(ConvertoPeriodoInGiri(f.Valore(375), g.ConfigurazioneGiri.Valore),
                              g.GiriMaxAttendibilita.Formato));
    // An exponent outside 0..5 is replaced by 3 and the load goes on, whereas the reply decoder
    // rejects the block for the same value.
    const double e = f.Valore(376);
    TreCopie(g.PercSafetyTOn, PercentualeSafetyTOn(e < 0 || e > 5 ? 3 : static_cast<int>(e)));
    for (size_t i = 0; i < 4; ++i) TreCopie(g.FasiIniezione[i], f.Valore(377 + int32_t(i)));
    FasiNonStandard = (g.FasiIniezione[0].Valore != kFasiStandard0 || g.FasiIniezione[1].Valore != kFasiStandard1);
    TreCopie(g.OpzioniGiri, Arrotondo(f.Valore(317), 0));
    TreCopie(g.TOnMinCutoff, RiletturaFormato(ConvertoTickInMillisecondi(f.Valore(373)), g.TOnMinCutoff.Formato));
    f.Chiudo();
    return true;
}

EsitoSalvataggio SalvoParametriGiri(const QString& percorso, bool disabilitaDiagnosi) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    ModelloParametriGiri& g = ParametriGiri;

    // A longer name is cut to its first 11 characters; a shorter one, or none, leaves records
    // 11-16 as they are.
    const QString nome = SoftwareVariatoreScelto.trimmed().left(11);
    if (nome.size() == 11) {
        const QByteArray c = system::ToWindows1252(nome);
        auto codice = [&c](int i) { return static_cast<int32_t>(static_cast<uint8_t>(c[i - 1])); };
        // Two characters share a record, the first in the high byte: "AB" is stored as 256 x 65 +
        // 66 = 16706.
        for (int k = 1; k <= 5; ++k) s.Scrivo(10 + k, 256 * codice(2 * k - 1) + codice(2 * k));
        // The eleventh character takes the high byte of record 16; its low byte is read back and
        // kept, as it is not part of the name.
        s.Scrivo(16, 256 * codice(11) + (InteroParola(f.Valore(16)) & 0xFF));
    }

    const double conf = g.ConfigurazioneGiri.Valore;
    // The image value is passed apart from the record because several fields are stored in raw
    // units while the copies stay in page units. The copies are updated through Dopo, so a failed
    // save still shows the page as changed.
    auto salvo = [&s](RecordParametroLimiti& r, int32_t n, double valoreImmagine, bool confermato = true) {
        s.Scrivo(n, valoreImmagine);
        s.Dopo([&r, confermato] {
            r.ValoreLetto = r.Valore;
            if (confermato) r.ValoreConfermato = r.Valore;
        });
    };
    salvo(g.ConfigurazioneGiri, 161, g.ConfigurazioneGiri.Valore);
    salvo(g.SorgenteGiri, 162, g.SorgenteGiri.Valore);
    salvo(g.ConfigurazioneImpiantoGiri, 163, g.ConfigurazioneImpiantoGiri.Valore);
    salvo(g.ConfigurazioneSensoriGiri, 164, g.ConfigurazioneSensoriGiri.Valore);
    salvo(g.ConfigurazioneFonica, 170, g.ConfigurazioneFonica.Valore, false);
    salvo(g.ConfigurazioneBobine, 171, g.ConfigurazioneBobine.Valore, false);
    salvo(g.ImpulsiRPM, 370, g.ImpulsiRPM.Valore);
    salvo(g.TOut_Safety, 371, g.TOut_Safety.Valore);
    salvo(g.PercWinDP, 372, g.PercWinDP.Valore);
    salvo(g.TOnMaxExtraInj, 381, ConvertoMillisecondiInTick(g.TOnMaxExtraInj.Valore));
    salvo(g.PercWinTON, 374, g.PercWinTON.Valore * 1.28);
    // Uses the current configuration, the same one written to record 161 in this save, so that the
    // next load converts the period back with the matching bit 3.
    salvo(g.GiriMaxAttendibilita, 375, ConvertoGiriInPeriodo(g.GiriMaxAttendibilita.Valore, conf));
    salvo(g.PercSafetyTOn, 376, EsponenteSafetyTOn(g.PercSafetyTOn.Valore));
    salvo(g.OpzioniGiri, 317, g.OpzioniGiri.Valore);
    salvo(g.TOnMinCutoff, 373, ConvertoMillisecondiInTick(g.TOnMinCutoff.Valore));
    if (g.FasiIniezione[3].Valore != -1)
        for (size_t i = 0; i < 4; ++i) salvo(g.FasiIniezione[i], 377 + int32_t(i), g.FasiIniezione[i].Valore);
    // Runs before Chiudo because the service works on the image that is still open. It is skipped
    // once a write has failed, and its own failure makes the whole save fail.
    if (disabilitaDiagnosi && s.Riuscito() && !RisultatoServizio(Servizi().DisabilitoDiagnosiGiri, true, f)) s.Fallito();
    const EsitoSalvataggio e = s.Chiudo();
    // Offline the flag keeps its value; otherwise a successful save sets it, or clears it in the
    // guided session.
    if (e == EsitoSalvataggio::Salvato && !ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return e;
}

bool ControlloCambiamentiGiri() {
    const ModelloParametriGiri& g = ParametriGiri;
    // Exact comparison of doubles works here because loading, decoding and saving give both copies
    // the identical value, already passed through the display format where one applies.
    for (const RecordParametroLimiti* r :
         {&g.ConfigurazioneGiri, &g.SorgenteGiri, &g.ConfigurazioneImpiantoGiri, &g.ConfigurazioneSensoriGiri,
          &g.ImpulsiRPM, &g.TOut_Safety, &g.PercWinDP, &g.TOnMinCutoff, &g.TOnMaxExtraInj, &g.PercWinTON,
          &g.GiriMaxAttendibilita, &g.PercSafetyTOn, &g.FasiIniezione[0], &g.FasiIniezione[1], &g.FasiIniezione[2],
          &g.FasiIniezione[3], &g.ConfigurazioneFonica})
        if (r->Valore != r->ValoreLetto) return true;
    return !SoftwareVariatoreScelto.isEmpty();
}

// Builds one byte per cylinder: the high half is the next cylinder in the firing order, the low
// half the previous one, both counted from 0. For order 1-3-4-2, cylinder 1 is followed by 3 and
// preceded by 2, giving 0x21; the words become 0x0321 and 0x1230.
void CalcoloFasiIniezione(double cilindri, const std::array<int16_t, 8>& o, uint8_t incrocio, int16_t semi) {
    auto& fasi = ParametriGiri.FasiIniezione;
    if (fasi[3].Valore == -1) return;
    const int n = static_cast<int>(Arrotondo(cilindri, 0));
    bool standard = n > 4 || n < 3 || semi == 1 || incrocio == 0;
    // Looks at the first n entries, so the -1 fillers after them do no harm. The range 1..4
    // matters because each entry later indexes a row of four.
    for (int i = 0; !standard && i < n; ++i) standard = o[size_t(i)] < 1 || o[size_t(i)] > 4;
    if (standard) {
        fasi[0].Valore = kFasiStandard0;
        fasi[1].Valore = kFasiStandard1;
    } else {
        int16_t p[4][4];
        for (int c = 0; c < 4; ++c) {
            p[0][c] = p[1][c] = p[2][c] = -1;
            // With three cylinders one byte is not assigned below and stays 0.
            p[3][c] = 0;
        }
        auto avanti = [n](int k) { return k < n - 1 ? k + 1 : 0; };
        // Starting at the last column shifts the order left by one, so column i holds the cylinder
        // that follows entry i: 1-3-4-2 becomes 3-4-2-1.
        for (int i = 0, k = n - 1; i < n; ++i, k = avanti(k)) p[0][k] = o[size_t(i)];
        // Starting at column 2 and wrapping at n places the cylinder before entry i in column i of
        // row 1, for three cylinders as for four.
        for (int i = 0, k = 2; i < n; ++i, k = avanti(k)) {
            p[2][i] = static_cast<int16_t>(p[0][i] - 1);
            p[1][k] = p[2][i];
        }
        // Moves from firing-order position to cylinder number, since the ECU words are indexed by
        // cylinder.
        for (int i = 0; i < n; ++i) p[3][o[size_t(i)] - 1] = static_cast<int16_t>((p[2][i] * 16) | p[1][i]);
        fasi[0].Valore = (p[3][1] * 256) | p[3][0];
        fasi[1].Valore = (p[3][3] * 256) | p[3][2];
    }
    fasi[2].Valore = 0;
    // Zero also keeps this word different from -1, so the saver and BloccoGiri go on including the
    // phase words.
    fasi[3].Valore = 0;
}

QByteArray BloccoGiri(uint8_t uso) {
    const ModelloParametriGiri& g = ParametriGiri;
    BloccoScrittura b;
    auto campo = [&b, uso](const RecordParametroLimiti& r) { b.Campo(ValoreDaInviare(r, uso), r.NumByte); };
    // Read with the same `uso` as the fields, so a block of values as read converts its rpm limit
    // with the configuration that was read with it.
    const double conf = ValoreDaInviare(g.ConfigurazioneGiri, uso);
    for (const RecordParametroLimiti* r : {&g.ConfigurazioneGiri, &g.SorgenteGiri, &g.ConfigurazioneImpiantoGiri,
                                           &g.ConfigurazioneSensoriGiri, &g.ImpulsiRPM, &g.TOut_Safety, &g.PercWinDP})
        campo(*r);
    b.Campo(ConvertoMillisecondiInTick(ValoreDaInviare(g.TOnMaxExtraInj, uso)), g.TOnMaxExtraInj.NumByte);
    b.Campo(ValoreDaInviare(g.PercWinTON, uso) * 1.28, g.PercWinTON.NumByte);
    b.Campo(ConvertoGiriInPeriodo(ValoreDaInviare(g.GiriMaxAttendibilita, uso), conf), g.GiriMaxAttendibilita.NumByte);
    b.Campo(EsponenteSafetyTOn(ValoreDaInviare(g.PercSafetyTOn, uso)), g.PercSafetyTOn.NumByte);
    b.Campo(ConvertoMillisecondiInTick(ValoreDaInviare(g.TOnMinCutoff, uso)), g.TOnMinCutoff.NumByte);
    for (size_t i = 0; i < 3; ++i) campo(g.FasiIniezione[i]);
    campo(g.OpzioniGiri);
    if (g.FasiIniezione[3].Valore != -1) {
        campo(g.FasiIniezione[3]);
        campo(g.NumeroCilindri);
    }
    // A reply with the phase fields but without this pair is 2 + 29 = 31 bytes long; a longer one
    // showed that the ECU has the pair.
    if (LunghezzaBloccoGiri > 31) {
        campo(g.ConfigurazioneFonica);
        campo(g.ConfigurazioneBobine);
    }
    return b.Dati();
}

void MandoParametriGiri(int16_t slot, uint8_t uso, int16_t codice) {
    // Two entries and the end mark after them must fit in the sequence.
    if (slot < 0 || slot + 2 >= kVociSequenza) return;
    const QByteArray blocco = BloccoGiri(uso);
    // Stored as deferred; the sequence starts with the second call, when both entries are in
    // place.
    MemorizzoBloccoScrittura(0xCE, QByteArray(1, '\0'), slot, true, codice);
    MemorizzoBloccoScrittura(0xC8, blocco, static_cast<int16_t>(slot + 1), false, codice);
}

bool DecodificoBloccoC8(const Risposta& r) {
    // Two identifier bytes and the 26 bytes of the fixed part.
    if (r.Lunghezza() < 28) return false;
    ModelloParametriGiri& g = ParametriGiri;
    LettoreBlocco l(r);
    // Values are queued, not stored, so that a later rejection leaves the model as it was.
    auto metto = [&l](RecordParametroLimiti& x, double v) {
        l.Dopo([&x, v] { TreCopie(x, v); });
    };
    // Kept in a local because the model still holds the old configuration until Applico, and the
    // rpm limit below needs the new one.
    const double conf = l.Grezzo(g.ConfigurazioneGiri.NumByte);
    metto(g.ConfigurazioneGiri, conf);
    // Read even when the guided choice is kept, because the next field starts after this byte.
    const double sorgente = l.Grezzo(g.SorgenteGiri.NumByte);
    // In the guided session the source chosen there stays.
    l.Dopo([&g, sorgente] { TreCopie(g.SorgenteGiri, ModoGuidato ? g.SorgenteGiri.Valore : sorgente); });
    metto(g.ConfigurazioneImpiantoGiri, l.Grezzo(g.ConfigurazioneImpiantoGiri.NumByte));
    metto(g.ConfigurazioneSensoriGiri, l.Grezzo(g.ConfigurazioneSensoriGiri.NumByte));
    metto(g.ImpulsiRPM, l.ConSegno(g.ImpulsiRPM.NumByte));
    metto(g.TOut_Safety, l.ConSegno(g.TOut_Safety.NumByte));
    metto(g.PercWinDP, ClampDP(l.ConSegno(g.PercWinDP.NumByte)));
    metto(g.TOnMaxExtraInj,
          RiletturaFormato(ConvertoTickInMillisecondi(l.ConSegno(g.TOnMaxExtraInj.NumByte)), g.TOnMaxExtraInj.Formato));
    metto(g.PercWinTON, RiletturaFormato(l.ConSegno(g.PercWinTON.NumByte) / 1.28, g.PercWinTON.Formato));
    metto(g.GiriMaxAttendibilita,
          RiletturaFormato(ConvertoPeriodoInGiri(l.ConSegno(g.GiriMaxAttendibilita.NumByte), conf),
                           g.GiriMaxAttendibilita.Formato));
    const double e = l.ConSegno(g.PercSafetyTOn.NumByte);
    if (e < 0 || e > 5) return false;
    metto(g.PercSafetyTOn, PercentualeSafetyTOn(static_cast<int>(e)));
    metto(g.TOnMinCutoff,
          RiletturaFormato(ConvertoTickInMillisecondi(l.ConSegno(g.TOnMinCutoff.NumByte)), g.TOnMinCutoff.Formato));
    for (size_t i = 0; i < 3; ++i) metto(g.FasiIniezione[i], l.Grezzo(g.FasiIniezione[i].NumByte));
    metto(g.OpzioniGiri, l.ConSegno(g.OpzioniGiri.NumByte));
    // The fourth phase word and the cylinder count come as a pair, three bytes together.
    if (l.Presente(static_cast<int16_t>(g.FasiIniezione[3].NumByte + g.NumeroCilindri.NumByte))) {
        metto(g.FasiIniezione[3], l.Grezzo(g.FasiIniezione[3].NumByte));
        metto(g.NumeroCilindri, l.Grezzo(g.NumeroCilindri.NumByte));
        // Queued after the phase words, since the comparison needs the new ones in the model.
        l.Dopo([&g] {
            FasiNonStandard =
                g.FasiIniezione[0].Valore != kFasiStandard0 || g.FasiIniezione[1].Valore != kFasiStandard1;
        });
    } else {
        // No phase words: (3) marks it. Words 0-2 keep what the ECU sent, so
        // that a write gives them back unchanged.
        l.Dopo([&g] {
            TreCopie(g.FasiIniezione[3], -1);
            FasiNonStandard = 0;
        });
    }
    const auto coppia = static_cast<int16_t>(g.ConfigurazioneFonica.NumByte + g.ConfigurazioneBobine.NumByte);
    if (l.Presente(coppia)) {
        for (RecordParametroLimiti* x : {&g.ConfigurazioneFonica, &g.ConfigurazioneBobine}) {
            const double v = l.Grezzo(x->NumByte);
            l.Dopo([x, v] {
                x->Valore = v;
                x->ValoreLetto = v;
            });
        }
    }
    // Capped to fit the byte that holds it; BloccoGiri needs just the comparison with 31.
    const auto lunghezza = static_cast<uint8_t>(std::min(r.Lunghezza(), 255));
    l.Dopo([lunghezza] { LunghezzaBloccoGiri = lunghezza; });
    return l.Applico();
}

// The widths set here define the layout of block 0xC8 in both directions: the fixed part is 4 + 1
// + 4 + 10 + 6 + 1 = 26 bytes. Changing one shifts the fields after it.
void DescrittoriGiri() {
    using namespace descrittori;
    auto& g = ParametriGiri;
    ImpostoDescrittore(g.NumeroCilindri, F0, 1);
    ImpostoTutti(g.FasiIniezione, F0, 2);
    for (auto* r : {&g.ConfigurazioneGiri, &g.SorgenteGiri, &g.ConfigurazioneImpiantoGiri,
                    &g.ConfigurazioneSensoriGiri})
        ImpostoDescrittore(*r, SenzaFormato, 1);
    ImpostoDescrittore(g.ImpulsiRPM, F0, 1);
    ImpostoDescrittore(g.TOut_Safety, F0, 2, 10, 2000);
    ImpostoDescrittore(g.PercWinDP, F0, 2, 0, 100);
    ImpostoDescrittore(g.TOnMaxExtraInj, F3, 2, 0, 4);
    ImpostoDescrittore(g.TOnMinCutoff, F3, 2, 0, 4);
    ImpostoDescrittore(g.PercWinTON, F3, 2, 0, 100);
    ImpostoDescrittore(g.GiriMaxAttendibilita, F0, 2, 3000, 15000);
    ImpostoDescrittore(g.PercSafetyTOn, F3, 2, 0, 50);
    ImpostoDescrittore(g.OpzioniGiri, F0, 1, 0, 255);
    ImpostoDescrittore(g.ConfigurazioneFonica, F0, 2, 0, 65535);
    ImpostoDescrittore(g.ConfigurazioneBobine, F0, 2, 0, 65535);
}

}  // namespace cadrix
