/*
 * Moves the installation parameters between a map image file and the shared calibration model.
 * Loading fills current and as-read values together, converting units and splitting packed words.
 * Saving first derives the dependent values, then writes the records through SalvataggioImmagine
 * and registers callbacks that bring the as-read values up to date. The preparation call runs the
 * same derivation on the model alone, without writing the file. Record numbers and scale factors
 * in load and save must stay matched, or a saved value would come back different.
 */
#include "pages/guided/ImmagineImpianto.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "calibration/AccessoSensori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Riletture.h"
#include "calibration/SensoriImpianto.h"
#include "link/Stato.h"
#include "base/Stato.h"

#include <algorithm>

namespace cadrix {

namespace {

bool FamigliaSR() { return FamigliaCentralina == QLatin1String("S&R"); }

// Current value and value as read.
template <class R>
void Letto(R& r, double v) {
    // Setting both makes the field count as unchanged, even when the value was corrected on the
    // way in.
    r.Valore = v;
    r.ValoreLetto = v;
}

// A record's value when its text is an integer.
bool ValoreIntero(FileImmagine& f, int32_t n, double& v) {
    // An empty result means the text is not an integer; v is then left alone and the caller
    // chooses the substitute.
    const QString t = ControlloTestoIntero(f.Testo(n));
    if (t.isEmpty()) return false;
    v = ConvertoTestoInNumero(t);
    return true;
}

}  // namespace

bool CaricoParametriImpianto(const QString& percorso) {
    FileImmagine f;
    // Returns before the model is touched, so a missing image leaves the previous parameters in
    // place.
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloParametriImpianto& p = ParametriImpianto;

    // Each table has 17 points: records 3124 to 3140 for RPM and 3141 to 3157 for MAP.
    for (size_t i = 0; i <= 16; ++i) {
        Letto(TabellaPuntiGiri[i], f.Valore(3124 + int32_t(i)));
        Letto(TabellaPuntiMAP[i], f.Valore(3141 + int32_t(i)));
    }
    CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, true, false);
    CalcoloCentriLimiti(TabellaPuntiMAP, CentriPuntiMAP, true, false);

    Letto(TipoImpianto, f.Valore(161));
    const double sorgente = f.Valore(162);
    // A source outside 0 to 2 becomes 0 in both values, so the correction is not reported as a
    // change.
    Letto(p.SorgenteGiri, sorgente < 0 || sorgente > 2 ? 0 : sorgente);
    const double configurazione = f.Valore(163);
    // The as-read value keeps the word exactly as stored, while the current one loses some bits
    // below; an image with one of those bits set therefore differs right after loading.
    ConfigurazioneImpianto.ValoreLetto = configurazione;
    double corrente = ConBit(configurazione, kBitCaricamento, false);
    // On a forward guided entry with the ECU these two functions start switched off;
    // ApplicoCaratteristicheCentralina can set them again from the guided defaults.
    if (!ModoFuoriLinea && ModoGuidato && DirezioneGuidata) {
        corrente = ConBit(corrente, kBitPressioneBenzina, false);
        corrente = ConBit(corrente, kBitPompaPWM, false);
    }
    ConfigurazioneImpianto.Valore = corrente;
    Letto(ConfigurazioneSensori, f.Valore(164));
    Letto(p.TipoCommutatore, f.Valore(165));
    Letto(p.Cilindrata, f.Valore(166));
    Letto(p.NumeroCilindri, f.Valore(167));
    Letto(p.TipoComunicazioneOBD, f.Valore(3075));
    Letto(SensoreP1TGAS, f.Valore(169));
    Letto(p.ConfigurazioneFonica, f.Valore(170));
    Letto(p.ConfigurazioneBobine, f.Valore(171));
    Letto(p.ProdottoSensoreAcqua, f.Valore(FamigliaSR() ? 316 : 209));
    for (size_t i = 0; i < 16; ++i) {
        Letto(CurvaTemperaturaAcqua.VT[i], f.Valore(65 + int32_t(i)));
        Letto(CurvaTemperaturaAcqua.Slope[i], f.Valore(81 + int32_t(i)));
        Letto(CurvaTemperaturaAcqua.VOffset[i], f.Valore(97 + int32_t(i)));
    }
    Letto(ParametriCalibrazioneGas.Kd, f.Valore(311) / 1000);
    // One word packs two fields: bits 0 to 5 are the low options and bits 6 and 7 the type. For
    // example 133 (0x85) gives options 5 and type 2, and the save rebuilds it as 2 * 64 | 5. A
    // stored type of 3 is read as 0.
    const int32_t debimetro = InteroParola(f.Valore(317));
    p.OpzioniBasse = static_cast<int16_t>(debimetro & 0x3F);
    const int32_t tipo = (debimetro & 0xC0) / 64;
    Letto(p.TipoDebimetro, tipo == 3 ? 0 : tipo);
    Letto(p.StartStop, BitParola(f.Valore(309), 1) ? 1 : 0);
    for (size_t i = 0; i < 16; ++i) {
        Letto(CurvaTemperaturaGas.VT[i], f.Valore(17 + int32_t(i)));
        Letto(CurvaTemperaturaGas.Slope[i], f.Valore(33 + int32_t(i)));
        Letto(CurvaTemperaturaGas.VOffset[i], f.Valore(49 + int32_t(i)));
    }
    Letto(TaraturaSensoreP1.P1Saturazione, f.Valore(251));
    LeggoLineaSensore(f, TaraturaSensoreP1, 113);
    // Needs the sensor code loaded from record 169 above.
    LeggoTaraturaSensoriP1TGAS(SensoreP1TGAS.Valore);
    LeggoLineaSensore(f, TaraturaSensoreMAP, 119);
    LeggoLineaSensore(f, TaraturaSensoreAggiuntivo, 140);
    for (int k = Iniettore::AlphaInjG; k <= Iniettore::DelayGasInjection; ++k) {
        RecordParametroTaratura& x = ParametriIniettore[size_t(k)];
        // Entry k of ParametriIniettore lives in record 230 + k, here and in the save; renumbering
        // the Iniettore entries would move them in the image.
        const double v = f.Valore(230 + k);
        // These three entries are stored in ticks and held in milliseconds; the save must convert
        // the same three back.
        const bool tempo = k == Iniettore::SpeedUpMax || k == Iniettore::SpeedUpFreddo || k == Iniettore::DelayGasInjection;
        Letto(x, tempo ? RiletturaFormato(ConvertoTickInMillisecondi(v), x.Formato) : v);
    }
    RecordParametroTaratura& warmUp = ParametriIniettore[Iniettore::WarmUpIniettore];
    Letto(warmUp, RiletturaFormato(f.Valore(229), warmUp.Formato));
    PhiPresente = true;
    RecordParametroTaratura& phi = ParametriIniettore[Iniettore::Phi];
    Letto(phi, RiletturaFormato(f.Valore(308), phi.Formato));

    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // Copied after the corrections above, so the gas model sees the configuration with its bits
    // already cleared.
    Letto(g.TipoImpianto, TipoImpianto.Valore);
    Letto(g.ConfigurazioneImpianto, ConfigurazioneImpianto.Valore);
    Letto(g.ConfigurazioneSensori, ConfigurazioneSensori.Valore);
    Letto(g.C1, f.Valore(304) / 1024);
    Letto(g.C2, f.Valore(305) / 1024);
    Letto(g.MAPMax, f.Valore(192));
    Letto(g.TOnMax, ConvertoTickInMillisecondi(f.Valore(193)));

    for (size_t i = 0; i < 16; ++i) {
        double v = 0;
        // The image scale is 1024 for 100 percent, so 512 is read as 50. A record whose text is
        // not an integer gives -1, which sets it apart from a real 0.
        Letto(CurvaCorrezioneOL[i], ValoreIntero(f, 417 + int32_t(i), v) ? Arrotondo(v * 100 / 1024, 0) : -1);
    }
    // Keeps the low byte without bit 3, then takes bit 0 as the enable and bit 1 as the air
    // correction: 0x0B becomes 3, with both on.
    const int32_t opzioni = InteroParola(f.Valore(190)) & 0xFF & ~0x08;
    OpzioniOL.Valore = opzioni;
    Letto(AbilitazioneOL, opzioni & 1);
    Letto(CorrezioneTAria, (opzioni >> 1) & 1);
    Letto(PercentualeOL, Arrotondo(f.Valore(191) * 100 / 1024, 0));
    f.Chiudo();
    return true;
}

namespace {

// The start value of C2: the gas line's Q as the image holds it (283 high
// word, 284 low word taken as 16 bits), limited to 16 bits, over 1024.
double C2Iniziale(FileImmagine& f) {
    const double q = f.Valore(283) * 65536 + (InteroParola(f.Valore(284)) & 0xFFFF);
    // With high word 0 and low word 2048 the result is 2; a high word of 1 already exceeds the
    // limit and gives 32767 / 1024, just under 32.
    return std::clamp(q, -32768.0, 32767.0) / 1024;
}

// Writes a record; the field's value as read takes its value once the image
// holds the save.
template <class R>
void Salvo(SalvataggioImmagine& s, int32_t n, R& r, double valore) {
    s.Scrivo(n, valore);
    // Deferred so that a failed save leaves the field still marked as changed. The callback holds
    // a reference, so r must outlive the save.
    s.Dopo([&r] { r.ValoreLetto = r.Valore; });
}
template <class R>
void Salvo(SalvataggioImmagine& s, int32_t n, R& r) {
    Salvo(s, n, r, r.Valore);
}

}  // namespace

namespace {

// What the save derives into the model before it writes: with the engine
// changed (or in the guided session) the fuel's C2 start value and open-loop
// curve and, with the engine changed, the RPM breakpoints and the open-loop
// strategy off; the breakpoint tables from their centres. The records these
// give go into `s` where there is one.
void derivoImpianto(FileImmagine& f, SalvataggioImmagine* s, bool motoreCambiato) {
    // With no save object the writes are dropped while the model changes still happen, which lets
    // preparation and save share one path.
    auto scrivo = [s](int32_t n, double v) {
        if (s) s->Scrivo(n, v);
    };
    ModelloParametriImpianto& p = ParametriImpianto;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    if (motoreCambiato || ModoGuidato) {
        // Fallback from the image, used when the database, the fuel's row or a numeric Valore is
        // lacking.
        double c2 = C2Iniziale(f);
        {
            SessioneSensori db;
            if (db.Aperto()) {
                DatabaseSensori.OpenTable(QStringLiteral("C2_DEFAULT"), RecordsetC2Default);
                DatabaseSensori.OpenTable(QStringLiteral("LIMITI_GIRI"), RecordsetLimitiGiri);
                dao::Recordset& c = RecordsetC2Default;
                const QString carburante = BitParola(TipoImpianto.Valore, kBitMetano) ? QStringLiteral("CNG") : QStringLiteral("LPG");
                if (c.IsOpen() && c.SetIndex(QStringLiteral("PER_CARBURANTE")) == dao::err::Ok &&
                    c.Seek(QStringLiteral("="), {carburante}) == dao::err::Ok && !c.NoMatch()) {
                    const QVariant valore = c.Fields(QStringLiteral("Valore"));
                    if (Numerico(valore)) c2 = Numero(valore);
                    for (int n = 1; n <= 16; ++n) {
                        const QVariant v = c.Fields(QStringLiteral("CorrOL_") + QString::number(n));
                        // A field that is not numeric keeps its curve point and its record; the
                        // other points are still updated.
                        if (!Numerico(v)) continue;
                        CurvaCorrezioneOL[size_t(n - 1)].Valore = Numero(v);
                        // Column n goes to curve index n - 1 and record 416 + n, so CorrOL_1 lands
                        // in 417, where loading starts. A correction of 50 is written as 512.
                        scrivo(416 + n, Numero(v) * 1024 / 100);
                    }
                }
            }
            if (motoreCambiato) {
                // Clears bit 0, the open-loop enable, together with bit 3 and keeps the rest of
                // the low byte: 0x0B becomes 0x02.
                scrivo(190, InteroParola(f.Valore(190)) & 0xFF & ~0x09);
                AbilitazioneOL.Valore = 0;
                // If the default limits cannot be read, the centres are not recalculated here.
                if (db.Aperto() && LeggoLimitiGiriPredefiniti(RecordsetLimitiGiri, TabellaPuntiGiri))
                    CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, false, true);
            }
        }
        g.C2.Valore = c2;
        scrivo(305, c2 * 1024);
        // Without cylinders C1 stays as it was.
        if (p.NumeroCilindri.Valore != 0) {
            // Uses the C2 just chosen. With Kd 200, displacement 2000, 4 cylinders and C2 0.95 the
            // result is 1 - 0.001 = 0.999. The cylinder test above prevents a division by zero.
            g.C1.Valore = g.Kd.Valore * p.Cilindrata.Valore / p.NumeroCilindri.Valore / 100000 - c2 / 950;
            scrivo(304, g.C1.Valore * 1024);
        }
    }
    // Must follow the default RPM limits: the tables are rebuilt from the centres, and centres not
    // yet refreshed would overwrite the new limits.
    CalcoloLimitiDaCentri(TabellaPuntiGiri, CentriPuntiGiri);
    CalcoloLimitiDaCentri(TabellaPuntiMAP, CentriPuntiMAP);
}

}  // namespace

// Changes only the model; if the image cannot be opened nothing is derived, and the caller gets no
// sign of it.
void PreparoParametriImpianto(const QString& percorso, bool motoreCambiato) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return;
    derivoImpianto(f, nullptr, motoreCambiato);
    f.Chiudo();
}

EsitoSalvataggio SalvoParametriImpianto(const QString& percorso, bool azzeroDiagnosi, bool motoreCambiato) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    ModelloParametriImpianto& p = ParametriImpianto;

    // Comes before the writes below, which store the breakpoints it recalculates.
    derivoImpianto(f, &s, motoreCambiato);
    for (size_t i = 0; i <= 16; ++i) {
        Salvo(s, 3124 + int32_t(i), TabellaPuntiGiri[i]);
        Salvo(s, 3141 + int32_t(i), TabellaPuntiMAP[i]);
        // There is one centre fewer than points, 16 against 17. Centres have no record written
        // here, so only their as-read values are updated.
        if (i <= 15) {
            s.Dopo([i] {
                CentriPuntiGiri[i].ValoreLetto = CentriPuntiGiri[i].Valore;
                CentriPuntiMAP[i].ValoreLetto = CentriPuntiMAP[i].Valore;
            });
        }
    }

    const bool turbo = BitParola(TipoImpianto.Valore, kBitTurbo);
    // A non-zero value is kept outside the guided session while the turbo bit is the one read. The
    // comparison needs the old ValoreLetto, which the callbacks update only later.
    const bool tieniMAP0 = f.Valore(313) != 0 && !ModoGuidato && turbo == BitParola(TipoImpianto.ValoreLetto, kBitTurbo);
    if (!tieniMAP0) s.Scrivo(313, turbo ? 100 : 67);

    Salvo(s, 161, TipoImpianto);
    // Outside the guided session record 162 is not written, and the as-read value of the source
    // stays too.
    if (ModoGuidato) Salvo(s, 162, p.SorgenteGiri);
    Salvo(s, 163, ConfigurazioneImpianto);
    Salvo(s, 164, ConfigurazioneSensori);
    // Bit 0 and everything above the low byte are dropped in the image only: 33 is written as 32
    // while the model keeps 33.
    Salvo(s, 165, p.TipoCommutatore, InteroParola(p.TipoCommutatore.Valore) & 0xFE);
    Salvo(s, 166, p.Cilindrata);
    Salvo(s, 167, p.NumeroCilindri);
    Salvo(s, 3075, p.TipoComunicazioneOBD);
    if (p.DebimetroPresente) {
        s.Scrivo(317, InteroParola(p.TipoDebimetro.Valore * 64) | p.OpzioniBasse);
        // The word is read back first because only bit 1 belongs to StartStop; the other low bits
        // must survive.
        const int32_t v309 = InteroParola(f.Valore(309));
        s.Scrivo(309, p.StartStop.Valore != 0 ? (v309 | 0x02) : (v309 & 0xFF & ~0x02));
    }
    s.Dopo([&p] {
        p.TipoDebimetro.ValoreLetto = p.TipoDebimetro.Valore;
        p.StartStop.ValoreLetto = p.StartStop.Valore;
    });
    Salvo(s, 169, SensoreP1TGAS);
    Salvo(s, 170, p.ConfigurazioneFonica);
    Salvo(s, 171, p.ConfigurazioneBobine);

    const QString& fam = FamigliaCentralina;
    const bool conAcqua = fam == QLatin1String("VLA") || fam == QLatin1String("VLS") || fam == QLatin1String("S&R") ||
                          fam == QLatin1String("BRX") || fam == QLatin1String("VLN") || fam == QLatin1String("Q31MY10") ||
                          fam == QLatin1String("VLX");
    // For other families the water records are not written and their as-read values do not move.
    if (conAcqua) {
        Salvo(s, FamigliaSR() ? 316 : 209, p.ProdottoSensoreAcqua);
        for (size_t i = 0; i < 16; ++i) {
            Salvo(s, 65 + int32_t(i), CurvaTemperaturaAcqua.VT[i]);
            Salvo(s, 81 + int32_t(i), CurvaTemperaturaAcqua.Slope[i]);
            Salvo(s, 97 + int32_t(i), CurvaTemperaturaAcqua.VOffset[i]);
        }
    }
    for (size_t i = 0; i < 16; ++i) {
        Salvo(s, 17 + int32_t(i), CurvaTemperaturaGas.VT[i]);
        Salvo(s, 33 + int32_t(i), CurvaTemperaturaGas.Slope[i]);
        Salvo(s, 49 + int32_t(i), CurvaTemperaturaGas.VOffset[i]);
    }
    Salvo(s, 251, TaraturaSensoreP1.P1Saturazione);
    Salvo(s, 113, TaraturaSensoreP1.OffsetC);
    Salvo(s, 114, TaraturaSensoreP1.Amplificazione);
    Salvo(s, 115, TaraturaSensoreP1.OffsetF);
    Salvo(s, 119, TaraturaSensoreMAP.OffsetC);
    Salvo(s, 120, TaraturaSensoreMAP.Amplificazione);
    Salvo(s, 121, TaraturaSensoreMAP.OffsetF);
    Salvo(s, 140, TaraturaSensoreAggiuntivo.OffsetC);
    Salvo(s, 141, TaraturaSensoreAggiuntivo.Amplificazione);
    Salvo(s, 142, TaraturaSensoreAggiuntivo.OffsetF);
    for (int k = Iniettore::AlphaInjG; k <= Iniettore::DelayGasInjection; ++k) {
        RecordParametroTaratura& x = ParametriIniettore[size_t(k)];
        const bool tempo = k == Iniettore::SpeedUpMax || k == Iniettore::SpeedUpFreddo || k == Iniettore::DelayGasInjection;
        // The conversion applies to the written value alone; the model stays in milliseconds.
        Salvo(s, 230 + k, x, tempo ? ConvertoMillisecondiInTick(x.Valore) : x.Valore);
    }
    Salvo(s, 229, ParametriIniettore[Iniettore::WarmUpIniettore]);
    Salvo(s, 308, ParametriIniettore[Iniettore::Phi]);

    if (azzeroDiagnosi)
        for (int32_t n = 481; n <= 483; ++n) s.Scrivo(n, 0);
    // A guided save with the ECU puts the MAP breakpoints in a second place as well, records 1010
    // to 1026.
    if (ModoGuidato && !ModoFuoriLinea)
        for (size_t i = 0; i <= 16; ++i) s.Scrivo(1010 + int32_t(i), TabellaPuntiMAP[i].Valore);
    const EsitoSalvataggio e = s.Chiudo();
    // Only a successful save with the ECU touches the flag: true after a normal save, false in the
    // guided session. Offline or on failure it keeps its value.
    if (e == EsitoSalvataggio::Salvato && !ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return e;
}

}  // namespace cadrix
