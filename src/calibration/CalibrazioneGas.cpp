/*
 * Moves the gas-calibration model between the pages, the working image and the ECU. The
 * descriptors set the field widths by which the block decoders step through a reply. Loading from
 * the image, or decoding 0xC0 and 0xCD, sets current and as-read values alike; pages then edit the
 * current ones, and the change check compares the two. Saving writes the current values to the
 * image and makes them the new reference. The 0xD0 write converts and checks its values before it
 * queues anything, so a refused model leaves the write sequence alone.
 */
#include "calibration/CalibrazioneGas.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"

#include <cmath>
#include <optional>

namespace cadrix {

namespace {

constexpr double k2_32 = 4294967296.0;
constexpr double k2_31 = 2147483648.0;

// The ECU's scale of M: N = M x tick x 2^19 / 1000.
double ScalaM() { return BaseTempiCentralina * 524288.0 / 1000.0; }

// Halves to the even neighbour.
double ArrotondoPari(double x) { return std::nearbyint(x); }

// A 32-bit field, rounded to even; nothing when it does not fit.
std::optional<double> Campo32(double scalato) {
    if (!std::isfinite(scalato)) return std::nullopt;
    const double r = ArrotondoPari(scalato);
    // Both signed and unsigned readings are allowed, from -2^31 to 2^32 - 1. The test follows the
    // rounding because a value just below 2^32 may round up to it.
    if (r < -k2_31 || r >= k2_32) return std::nullopt;
    // Negative values take their two's-complement form: -1 is sent as 4294967295.
    return ConvertoInteroSenzaSegno32(r);
}

// A 16-bit field as the block sends it: nothing when it does not fit.
std::optional<double> Campo16(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    // Halves go up here, unlike in Campo32: 2.5 gives 3 and -2.5 gives -2.
    const double r = std::floor(v + 0.5);
    // The range covers a signed and an unsigned word, as the caller does not say which it means.
    if (r < -32768 || r > 65535) return std::nullopt;
    return r;
}

double Scelto(const RecordParametroTaratura& r, bool correnti) { return correnti ? r.Valore : r.ValoreLetto; }

// Leaves the value unchanged in the eyes of ControlloCambiamentiCalibrazione.
void Metto(RecordParametroTaratura& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

// A word of the image as unsigned.
double SenzaSegno16(double v) { return v < 0 ? v + 65536 : v; }
// An unsigned word as the image stores it.
double ConSegno16(double v) { return v > 32767 ? v - 65536 : v; }

// The two image words of a 32-bit scaled value, high then low.
std::pair<double, double> DueParole(double x) {
    const double n = ArrotondoPari(x);
    // Floor keeps the low word within 0 to 65535 for negative numbers too. 100000 splits into high
    // 1 and low 34464, stored as -31072; -1 splits into -1 and -1.
    const double basso = n - std::floor(n / 65536.0) * 65536.0;
    double alto = ArrotondoPari((x - basso) / 65536.0);
    // Wraps the high word into 0 to 65535 before it is given its sign.
    alto -= std::floor(alto / 65536.0) * 65536.0;
    return {ConSegno16(alto), ConSegno16(basso)};
}

}  // namespace

void DescrittoriCalibrazioneGas() {
    using namespace descrittori;
    ImpostoDescrittore(ParametriBloccoC0.OpzioniOLC0, F0, 1, 0, 255);
    ImpostoDescrittore(ParametriBloccoC0.SecondoByteC0, F0, 1, 0, 255);
    ImpostoDescrittore(ParametriBloccoC0.TerzoByteC0, F0, 1, 0, 255);

    auto& g = ParametriCalibrazioneGas;
    ImpostoDescrittore(g.C1, F3, 2);
    ImpostoDescrittore(g.C2, F3, 2);
    ImpostoDescrittore(g.MAPMax, F0, 2);
    ImpostoDescrittore(g.TOnMax, F2, 2);
    // From M to OpzioniGas the widths add up to 28, the data bytes of the 0xD0 reply after 61 D0.
    // Changing one shifts the fields decoded after it.
    ImpostoDescrittore(g.M, F3, 4);
    ImpostoDescrittore(g.Q, F3, 4);
    ImpostoDescrittore(g.TOnMinGas, F2, 2);
    for (auto* r : {&g.Cilindrata, &g.NumeroCilindri, &g.Riservato}) ImpostoDescrittore(*r, F0, 2);
    for (auto* r : {&g.ConfigurazioneImpianto, &g.ConfigurazioneSensori, &g.TipoImpianto})
        ImpostoDescrittore(*r, F0, 1);
    ImpostoDescrittore(g.Kd, F3, 2);
    ImpostoDescrittore(g.Tb0, F3, 2);
    ImpostoDescrittore(g.MAP0, F0, 2);
    ImpostoDescrittore(g.TOnMaxExtraInj, F3, 2, 0, 4);
    ImpostoDescrittore(g.OpzioniGas, F0, 1, 0, 255);
    for (auto* r : {&g.SogliaTemperaturaAcqua, &g.SogliaTempoAccensione, &g.SogliaDeltaP,
                    &g.SogliaTemperaturaGas})
        ImpostoDescrittore(*r, F0, 2);
}

double ConvertoInteroSenzaSegno32(double x) { return x < 0 ? x + k2_32 : x; }

bool MandoParametriCalibrazione(bool correnti, int16_t slot, bool differito, int16_t codice) {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The checks run on scaled values, since it is the scaled number that must fit its field.
    const auto m = Campo32(Scelto(g.M, correnti) * ScalaM());
    const auto q = Campo32(Scelto(g.Q, correnti) * 1024.0);
    const double tb0 = Scelto(g.Tb0, correnti);
    const double cutoff = Scelto(g.TOnMaxExtraInj, correnti);
    // Checked before the conversion to ticks, so that no NaN or infinity enters it.
    if (!std::isfinite(tb0) || !std::isfinite(cutoff)) return false;
    const std::optional<double> parole[] = {
        Campo16(Scelto(g.TOnMinGas, correnti)), Campo16(Scelto(g.Cilindrata, correnti)),
        Campo16(Scelto(g.Kd, correnti) * 1000), Campo16(ConvertoMillisecondiInTick(tb0)),
        Campo16(Scelto(g.MAP0, correnti)),      Campo16(ConvertoMillisecondiInTick(cutoff))};
    if (!m || !q) return false;
    for (const auto& p : parole)
        if (!p) return false;
    const double impianto = Scelto(g.ConfigurazioneImpianto, correnti);
    const double sensori = Scelto(g.ConfigurazioneSensori, correnti);
    if (!std::isfinite(impianto) || !std::isfinite(sensori)) return false;
    // The write layout is shorter than the reply's: cylinder count, reserved word, installation
    // type and gas options are not sent. The 22 bytes are two of 4, two of 2, two of 1 and four of
    // 2.
    ScrivoBlocco(0xD0, slot, differito, codice, [&](BloccoScrittura& b) {
        b.Campo(*m, 4, false);
        b.Campo(*q, 4, false);
        b.Campo(*parole[0], 2);
        b.Campo(*parole[1], 2);
        // Only the low byte goes out, unsigned, so a stored word above 255 loses its high part.
        b.Campo(InteroParola(impianto) & 0xFF, 1, false);
        b.Campo(InteroParola(sensori) & 0xFF, 1, false);
        for (int i = 2; i < 6; ++i) b.Campo(*parole[i], 2);
    });
    return true;
}

double CorrezioneInizialeTipo(double tipo) {
    // Both bits set, or neither, gives 0.
    return BitParola(tipo, 1) && !BitParola(tipo, 2) ? -20 : 0;
}

bool CaricoParametriTPS(const QString& percorso) {
    FileImmagine f;
    // The model is untouched until the image has opened.
    if (!f.Apro(percorso, true)) return false;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    Metto(g.TipoImpianto, f.Valore(161));
    Metto(g.C1, f.Valore(304) / 1024);
    Metto(g.C2, f.Valore(305) / 1024);
    Metto(g.MAPMax, f.Valore(192));
    Metto(g.TOnMax, ConvertoTickInMillisecondi(f.Valore(193)));
    // The image holds signed words, so each half is made unsigned before joining: 1 and -31072
    // give 65536 + 34464 = 100000.
    const double nm = SenzaSegno16(f.Valore(281)) * 65536 + SenzaSegno16(f.Valore(282));
    Metto(g.M, nm / ScalaM());
    // The high word keeps its sign here and carries that of Q; the low word must be unsigned. -1
    // and -1 give -65536 + 65535 = -1, so Q is -1/1024.
    const double nq = f.Valore(283) * 65536 + SenzaSegno16(f.Valore(284));
    Metto(g.Q, nq / 1024);
    Metto(g.ConfigurazioneImpianto, f.Valore(163));
    Metto(g.ConfigurazioneSensori, f.Valore(164));
    Metto(g.TOnMinGas, f.Valore(285));
    Metto(g.Cilindrata, f.Valore(166));
    Metto(g.NumeroCilindri, f.Valore(167));
    Metto(g.Kd, f.Valore(311) / 1000);
    Metto(g.Tb0, ConvertoTickInMillisecondi(f.Valore(312)));
    Metto(g.MAP0, f.Valore(313));
    Metto(g.OpzioniGas, f.Valore(317));
    // Rounded to three decimals like the value decoded from 0xD0, so both sources give the same
    // figure for the same ticks.
    Metto(g.TOnMaxExtraInj, Arrotondo(ConvertoTickInMillisecondi(f.Valore(381)), 3));
    // Bit 3 is dropped, as in DecodificoBloccoC0: 0x0B is held as 0x03.
    Metto(ParametriBloccoC0.OpzioniOLC0, InteroParola(f.Valore(190)) & ~0x08);
    f.Chiudo();
    return true;
}

bool SalvoParametriTPS(const QString& percorso) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // Tested before the image is opened, because the split into two words has no meaning for NaN
    // or infinity.
    if (!std::isfinite(g.M.Valore) || !std::isfinite(g.Q.Valore)) return false;
    FileImmagine f;
    if (!f.Apro(percorso)) return false;
    bool ok = true;
    auto scrivo = [&](int32_t n, RecordParametroTaratura& r, double valore) {
        // The write stands left of && so that it runs even after an earlier one has failed; ok
        // remembers the failure.
        ok = f.Scrivo(n, valore) && ok;
        r.ValoreLetto = r.Valore;
    };
    scrivo(304, g.C1, 1024 * g.C1.Valore);
    scrivo(305, g.C2, 1024 * g.C2.Valore);
    scrivo(192, g.MAPMax, g.MAPMax.Valore);
    scrivo(193, g.TOnMax, ConvertoMillisecondiInTick(g.TOnMax.Valore));
    const auto [mAlto, mBasso] = DueParole(g.M.Valore * ScalaM());
    // The low word has no record of its own and is written directly; the high word goes through
    // scrivo, which also updates the value as read.
    ok = f.Scrivo(282, mBasso) && ok;
    scrivo(281, g.M, mAlto);
    const auto [qAlto, qBasso] = DueParole(g.Q.Valore * 1024);
    ok = f.Scrivo(284, qBasso) && ok;
    scrivo(283, g.Q, qAlto);
    scrivo(285, g.TOnMinGas, g.TOnMinGas.Valore);
    scrivo(381, g.TOnMaxExtraInj, ConvertoMillisecondiInTick(g.TOnMaxExtraInj.Valore));
    if (FlagEdizione.EdizioneNRK) {
        scrivo(311, g.Kd, 1000 * g.Kd.Valore);
        scrivo(312, g.Tb0, ConvertoMillisecondiInTick(g.Tb0.Valore));
        scrivo(313, g.MAP0, g.MAP0.Valore);
    }
    if (ModoGuidato) {
        RecordParametroTaratura& o = ParametriBloccoC0.OpzioniOLC0;
        // Bit 1 comes from the current value, bit 3 is cleared and the other bits stay as read:
        // 0x05 as read with 0x02 current gives 0x07.
        const int32_t b = (InteroParola(o.ValoreLetto) & ~0x0A) | (InteroParola(o.Valore) & 0x02);
        ok = f.Scrivo(190, b) && ok;
        Metto(o, b);
    }
    ok = f.Chiudo() && ok;
    // Off line the flag keeps its value; otherwise it becomes true, or false in the guided
    // session.
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return ok;
}

bool ControlloCambiamentiCalibrazione() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The comparison has no tolerance, and a NaN counts as changed.
    auto cambiato = [](const RecordParametroTaratura& r) { return r.Valore != r.ValoreLetto; };
    // These are the values SalvoParametriTPS writes, apart from the open-loop option byte, so a
    // change to that byte alone is not reported.
    for (const RecordParametroTaratura* r : {&g.C1, &g.C2, &g.MAPMax, &g.TOnMax, &g.M, &g.Q, &g.TOnMinGas,
                                             &g.TOnMaxExtraInj})
        if (cambiato(*r)) return true;
    if (FlagEdizione.EdizioneNRK)
        for (const RecordParametroTaratura* r : {&g.Kd, &g.Tb0, &g.MAP0})
            if (cambiato(*r)) return true;
    return false;
}

bool DecodificoBloccoCD(const Risposta& r, int16_t minimo, int16_t massimo) {
    if (!r.Contiene(4)) return false;
    // Bytes are counted from 1, with 61 as the first, so the data start at byte 3.
    const int16_t n = r.Byte(3);
    if (n > 8) return false;
    int16_t ritardo = r.Byte(4);
    if (ritardo < minimo || ritardo > massimo) ritardo = 3;
    ModelloAbilitazioneIniettori& a = AbilitazioneIniettori;
    a.NumeroIniettori = n;
    // Sets one bit per injector: 4 gives 15, 8 gives 255 and 0 gives an empty mask.
    a.Maschera = a.MascheraLetta = int16_t((1 << n) - 1);
    a.Ritardo = a.RitardoLetto = ritardo;
    return true;
}

bool DecodificoBloccoC0(const Risposta& r, int16_t terzo) {
    if (!r.Contiene(4)) return false;
    ModelloBloccoC0& c = ParametriBloccoC0;
    Metto(c.OpzioniOLC0, r.Byte(3) & ~0x08);
    Metto(c.SecondoByteC0, r.Byte(4));
    // A negative `terzo` means the caller has no third value, and the second data byte serves for
    // both.
    Metto(c.TerzoByteC0, terzo < 0 ? r.Byte(4) : terzo);
    return true;
}

}  // namespace cadrix
