/*
 * Turns ECU replies into the installation, injector, breakpoint, open-loop and gas-calibration
 * models. The decoders walk a reply once through a LettoreBlocco, so the order of the reads is the
 * byte layout of the block, and field widths come from the records' NumByte. Values are queued
 * while reading and reach the models when Applico accepts the reply. Work that needs the new
 * values, such as the sensor look-up, the centres and the injector groups, therefore runs after
 * Applico has given true.
 */
#include "calibration/BlocchiImpianto.h"

#include "base/Conversioni.h"
#include "calibration/LettoreBlocco.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/Riletture.h"
#include "calibration/SensoriImpianto.h"
#include "base/Stato.h"
#include "link/Stato.h"

namespace cadrix {

namespace {

// The families whose installation block carries the two ignition words.
bool ConAccensione() {
    const QString& f = FamigliaCentralina;
    return f == QLatin1String("VLS") || f == QLatin1String("VLA") || f == QLatin1String("VLN");
}

}  // namespace

bool DecodificoBloccoC5(const Risposta& r) {
    LettoreBlocco l(r);
    ModelloParametriImpianto& p = ParametriImpianto;
    // These five are read unsigned, the list below signed. Both lists follow the byte order of the
    // reply, so moving an entry would give bytes to the wrong parameter.
    for (RecordParametroTaratura* x : {&TipoImpianto, &p.SorgenteGiri, &ConfigurazioneImpianto, &ConfigurazioneSensori,
                                       &p.TipoCommutatore})
        l.Metto(*x, l.Grezzo(x->NumByte));
    for (RecordParametroTaratura* x :
         {&p.Cilindrata, &p.NumeroCilindri, &TaraturaSensoreP1.P1Saturazione, &TaraturaSensoreP1.OffsetC,
          &TaraturaSensoreP1.Amplificazione, &TaraturaSensoreP1.OffsetF, &TaraturaSensoreMAP.OffsetC,
          &TaraturaSensoreMAP.Amplificazione, &TaraturaSensoreMAP.OffsetF, &TaraturaSensoreAggiuntivo.OffsetC,
          &TaraturaSensoreAggiuntivo.Amplificazione, &TaraturaSensoreAggiuntivo.OffsetF, &p.TipoComunicazioneOBD,
          &SensoreP1TGAS})
        l.Metto(*x, l.ConSegno(x->NumByte));
    // The MAF byte when the reply reaches it; its place is kept either way.
    const int16_t w = p.TipoDebimetro.NumByte;
    if (l.Presente(w)) {
        const int b = static_cast<int>(l.Grezzo(w));
        // The top two bits are the type, the low six the options: 0x85 gives type 2 and options 5.
        // Type 3 is stored as 0.
        const int tipo = (b & 0xC0) / 64;
        l.Metto(p.TipoDebimetro, tipo == 3 ? 0 : tipo);
        l.Dopo([&p, b] {
            p.OpzioniBasse = static_cast<int16_t>(b & 0x3F);
            p.DebimetroPresente = 1;
        });
    } else {
        l.Salto(w);
        // -1 marks a missing byte, which a received one cannot give since it yields 0 to 2.
        l.Metto(p.TipoDebimetro, -1);
        l.Dopo([&p] { p.DebimetroPresente = 0; });
    }
    if (ConAccensione()) {
        // Read for these families alone: for another family, two reads past the end of its reply
        // would make Applico refuse the whole block.
        l.Metto(p.ConfigurazioneFonica, l.Grezzo(p.ConfigurazioneFonica.NumByte));
        l.Metto(p.ConfigurazioneBobine, l.Grezzo(p.ConfigurazioneBobine.NumByte));
    }
    if (!l.Applico()) return false;
    // SensoreP1TGAS holds the new pair only once Applico has run, so the look-up must follow it.
    LeggoTaraturaSensoriP1TGAS(SensoreP1TGAS.Valore);
    return true;
}

bool DecodificoBloccoC6(const Risposta& r) {
    LettoreBlocco l(r);
    // The index picks the record while the reader advances, so the enumerators of Iniettore must
    // keep the field order of the block.
    for (int i = Iniettore::AlphaInjG; i <= Iniettore::DelayGasInjection; ++i) {
        RecordParametroTaratura& x = ParametriIniettore[size_t(i)];
        if (i == Iniettore::AlphaInjG)
            l.Metto(x, l.Grezzo(x.NumByte));
        else if (i == Iniettore::SpeedUpMax || i == Iniettore::SpeedUpFreddo || i == Iniettore::DelayGasInjection)
            l.Metto(x, RiletturaFormato(ConvertoTickInMillisecondi(l.Grezzo(x.NumByte)), x.Formato));
        else
            l.Metto(x, l.ConSegno(x.NumByte));
    }
    RecordParametroTaratura& phi = ParametriIniettore[Iniettore::Phi];
    // A reply that ends before Phi is still accepted: Phi becomes 0 and PhiPresente tells that 0
    // from one the ECU sent.
    if (l.Presente(phi.NumByte)) {
        l.Metto(phi, RiletturaFormato(l.Grezzo(phi.NumByte), phi.Formato));
        l.Dopo([] { PhiPresente = true; });
    } else {
        l.Metto(phi, 0);
        l.Dopo([] { PhiPresente = false; });
    }
    return l.Applico();
}

bool DecodificoPuntiB4(const Risposta& r) {
    LettoreBlocco l(r);
    // The whole RPM table comes first in the reply, then the MAP table.
    for (auto* tabella : {&TabellaPuntiGiri, &TabellaPuntiMAP})
        for (RecordParametro& x : *tabella) l.Metto(x, Arrotondo(l.ConSegno(x.NumByte), 0));
    return l.Applico();
}

bool DecodificoBloccoB4(const Risposta& r) {
    // On a refused reply the centres stay as they are, still matching the unchanged breakpoints.
    if (!DecodificoPuntiB4(r)) return false;
    CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, true, false);
    CalcoloCentriLimiti(TabellaPuntiMAP, CentriPuntiMAP, true, false);
    return true;
}


bool DecodificoBloccoDB(const Risposta& r) {
    LettoreBlocco l(r);
    // 1024 stands for 100 percent: a raw 512 becomes 50, a raw -256 becomes -25.
    for (RecordParametroLimiti& x : CurvaCorrezioneOL) l.Metto(x, Arrotondo(l.ConSegno(x.NumByte) * 100 / 1024, 0));
    // The mask undoes the sign of the read, so -1 becomes 255. Bit 0 is the enable and bit 1 the
    // air-temperature correction: 2 gives 0 and 1.
    const int opzioni = static_cast<int>(l.ConSegno(OpzioniOL.NumByte)) & 0xFF;
    l.Dopo([opzioni] { OpzioniOL.Valore = opzioni; });
    l.Metto(AbilitazioneOL, opzioni & 1);
    l.Metto(CorrezioneTAria, (opzioni >> 1) & 1);
    l.Metto(PercentualeOL, Arrotondo(l.ConSegno(PercentualeOL.NumByte) * 100 / 1024, 0));
    return l.Applico();
}

namespace {

// The injectors of each step of the automatic calibration's check.
void CalcoloGruppiIniettori() {
    // Uses the current cylinder count, so the caller must have applied the reply first. Entry k
    // and entry k + 5 are driven together in step k, and 0 means no injector.
    const int c = static_cast<int>(ParametriCalibrazioneGas.NumeroCilindri.Valore);
    const bool my07 = FamigliaCentralina == QLatin1String("Q31MY07");
    std::array<uint8_t, 10> g{};
    auto metto = [&g](std::array<uint8_t, 5> primi, std::array<uint8_t, 5> secondi) {
        for (size_t k = 0; k < 5; ++k) {
            g[k] = primi[k];
            g[k + 5] = secondi[k];
        }
    };
    // With four cylinders this family checks injectors 1 and 4 together, then 2 and 3; up to three
    // cylinders, step one drives injector 1 alone.
    if (my07) metto({1, 2, 0, 0, 0}, {uint8_t(c > 3 ? 4 : 0), 3, 0, 0, 0});
    else if (c <= 3) metto({1, 2, 3, 0, 0}, {0, 0, 0, 0, 0});
    else if (c == 4) metto({1, 4, 2, 3, 0}, {0, 0, 0, 0, 0});
    else if (c == 5) metto({1, 4, 2, 5, 3}, {0, 0, 0, 0, 0});
    else metto({1, 2, 3, uint8_t(c == 6 ? 0 : 7), 0}, {4, 5, 6, uint8_t(c == 8 ? 8 : 0), 0});
    GruppiIniettoriAutomappatura = g;
}

}  // namespace

double ConvertoInteroConSegno32(double x) {
    // For example 4294967295 becomes -1, while 2147483647 is returned as it is.
    if (x >= 2147483648.0) return x - 4294967296.0;
    return x;
}

bool DecodificoBloccoCC(const Risposta& r) {
    LettoreBlocco l(r);
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    for (RecordParametroTaratura* x : {&g.TipoImpianto, &g.ConfigurazioneImpianto, &g.ConfigurazioneSensori})
        l.Metto(*x, l.Grezzo(x->NumByte));
    // C1 and C2 are fixed-point numbers with 10 fraction bits: a raw 1536 is 1.5.
    l.Metto(g.C1, l.ConSegno(g.C1.NumByte) / 1024);
    l.Metto(g.C2, l.ConSegno(g.C2.NumByte) / 1024);
    l.Metto(g.MAPMax, l.ConSegno(g.MAPMax.NumByte));
    l.Metto(g.TOnMax, ConvertoTickInMillisecondi(l.ConSegno(g.TOnMax.NumByte)));
    return l.Applico();
}

bool DecodificoParametriCalibrazione(const Risposta& r, bool copiaLetti) {
    LettoreBlocco l(r);
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // Current value, the third copy where asked, and the value as read on request.
    auto metto = [&](RecordParametroTaratura& x, double v, bool terza) {
        // Goes through Dopo rather than the reader's own Metto so that ValoreLetto changes only
        // with copiaLetti; otherwise a re-read keeps the reference for the change check.
        l.Dopo([&x, v, terza, copiaLetti] {
            x.Valore = v;
            if (terza) x.TerzaCopia = v;
            if (copiaLetti) x.ValoreLetto = v;
        });
    };
    double n = ConvertoInteroConSegno32(l.Grezzo(g.M.NumByte));
    // A raw 0 counts as 1, so M becomes one step of its scale instead of 0.
    if (n == 0) n = 1;
    // Inverse of the scaling in MandoParametriCalibrazione, N = M x tick x 2^19 / 1000, so both
    // must change together.
    metto(g.M, n * 1000 / BaseTempiCentralina / 524288.0, true);
    metto(g.Q, ConvertoInteroConSegno32(l.Grezzo(g.Q.NumByte)) / 1024, true);
    metto(g.TOnMinGas, l.ConSegno(g.TOnMinGas.NumByte), true);
    metto(g.Cilindrata, l.ConSegno(g.Cilindrata.NumByte), false);
    metto(g.NumeroCilindri, l.ConSegno(g.NumeroCilindri.NumByte), false);
    metto(g.Riservato, l.ConSegno(g.Riservato.NumByte), false);
    for (RecordParametroTaratura* x : {&g.ConfigurazioneImpianto, &g.ConfigurazioneSensori, &g.TipoImpianto})
        metto(*x, l.Grezzo(x->NumByte), false);
    metto(g.Kd, l.ConSegno(g.Kd.NumByte) / 1000, false);
    metto(g.Tb0, ConvertoTickInMillisecondi(l.ConSegno(g.Tb0.NumByte)), false);
    metto(g.MAP0, l.ConSegno(g.MAP0.NumByte), false);
    metto(g.TOnMaxExtraInj, Arrotondo(ConvertoTickInMillisecondi(l.ConSegno(g.TOnMaxExtraInj.NumByte)), 3), true);
    metto(g.OpzioniGas, l.Grezzo(g.OpzioniGas.NumByte), false);
    if (!l.Applico()) return false;
    // Needs the cylinder count that Applico has just stored.
    CalcoloGruppiIniettori();
    return true;
}

}  // namespace cadrix
