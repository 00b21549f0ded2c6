#include "calibration/Descrittori.h"

#include "base/RecordParametro.h"
#include "calibration/Stato.h"

#include <array>
#include <cstddef>

namespace cadrix {

namespace {

const QString F0 = QStringLiteral("#0");
const QString F1 = QStringLiteral("#0.0");
const QString F2 = QStringLiteral("#0.00");
const QString F3 = QStringLiteral("#0.000");
const QString SenzaFormato;  // no display format

template <class Tabella>
void ImpostoTutti(Tabella& t, const QString& formato, int16_t numByte, double minimo = 0,
                  double massimo = 0) {
    for (auto& r : t) ImpostoDescrittore(r, formato, numByte, minimo, massimo);
}

template <class Tabella>
void ImpostoLarghezza(Tabella& t, int16_t numByte) {
    for (auto& r : t) r.NumByte = numByte;
}

struct RigaDescrittore {
    const QString& formato;
    int16_t numByte;
    double minimo;
    double massimo;
};

// One row per entry of the table; a count that differs does not compile.
template <class R, std::size_t N>
void ImpostoRighe(std::array<R, N>& t, const RigaDescrittore (&righe)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        ImpostoDescrittore(t[i], righe[i].formato, righe[i].numByte, righe[i].minimo, righe[i].massimo);
}

void DescrittoriCommutazione() {
    ImpostoRighe(ParametriCommutazione, {
        {F0, 2, 0, 30},       // injector pulses before the changeover
        {F1, 2, -5, 90},      // changeover temperature, cold engine
        {F1, 2, -5, 90},      // changeover temperature, warm engine
        {F0, 2, 1, 3600},     // delay after engine start, cold
        {F0, 2, 2, 3600},     // delay after engine start, warm
        {F0, 2, 0, 8000},     // minimum RPM
        {F0, 2, 2000, 8000},  // maximum RPM
        {F0, 2, 250, 2000},   // maximum MAP
        {F1, 2, 0, 60},       // rail filling time
        {F0, 2, 20, 100},     // gas flow for changing back
        {F0, 2, 3, 60},       // wait before changing back to gas
        {F1, 2, 0, 10},       // wait before changing back to petrol
        {F0, 2, 100, 9000},   // minimum pressure difference
        {F1, 2, 0.1, 9.6},    // fuel consumption threshold
        {F0, 2, 1000, 8000},  // maximum RPM, final change back
        {F0, 2, 300, 2500},   // maximum MAP, final change back
        {F0, 2, 700, 1000},   // final change back when the gas runs out
        {F1, 2, -39, 5},      // temperature of the change back to petrol
        {F0, 2, 50, 199},     // maximum injector duty cycle
        {F0, 2, 0, 10},       // petrol-to-gas overlap time
        {F0, 2, 0, 100},      // petrol-to-gas overlap, percent
        {F0, 2, 0, 10},       // gas-to-petrol overlap time
        {F0, 2, 0, 100},      // gas-to-petrol overlap, percent
        {F0, 2, 0, 65535},    // red LED option word
        {F0, 2, 1, 8000},     // high power: minimum RPM
        {F0, 2, 1, 2500},     // high power: minimum MAP
    });
}

void DescrittoriPuntiLimite() {
    ImpostoLarghezza(TabellaPuntiGiri, 2);
    ImpostoLarghezza(TabellaPuntiMAP, 2);
    ImpostoTutti(CentriPuntiGiri, F0, 2);
    ImpostoTutti(CentriPuntiMAP, F0, 2);
}

void DescrittoriTranRil() {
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

    ImpostoDescrittore(OpzioniOL, F0, 1, 0, 255);
    ImpostoDescrittore(AbilitazioneOL, F0, 1, 0, 1);
    ImpostoDescrittore(CorrezioneTAria, F0, 1, 0, 1);
    ImpostoDescrittore(PercentualeOL, F0, 2, 0, 100);
    ImpostoTutti(CurvaCorrezioneOL, F0, 2, 60, 140);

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

void DescrittoriVSR() {
    ImpostoDescrittore(ParametriVSR.FlagVSR, F0, 2, 0, 65535);
    ImpostoDescrittore(ParametriVSR.MaxDCInjGCompensazione, F0, 2, 0, 100);
    ImpostoDescrittore(ParametriVSR.MinimoTONGestito, F3, 2, 0, 10);
    ImpostoDescrittore(ParametriVSR.GiriMinimiAttivazione, F0, 2, 0, 8000);
    ImpostoTutti(ParametriVSR.PuntiGiriVSR, F0, 2, 0, 8000);
    ImpostoTutti(ParametriVSR.PuntiMAPVSR, F0, 2, 0, 2500);
    for (auto& riga : ParametriVSR.TabellaVSR) ImpostoTutti(riga, F0, 2, 0, 100);
    auto& s = ParametriVSR.ParametriSemplificati;
    ImpostoDescrittore(s.MAPMinima, F0, 2, 0, 2500);
    ImpostoDescrittore(s.GiriMinimi, F0, 2, 1, 8000);
    ImpostoDescrittore(s.GiriMassimi, F0, 2, 1, 8000);
    ImpostoDescrittore(s.CorrezioneVSR, F0, 2, 0, 100);
}

void DescrittoriImpianto() {
    ImpostoDescrittore(TipoImpianto, SenzaFormato, 1);
    ImpostoDescrittore(ConfigurazioneImpianto, SenzaFormato, 1);
    ImpostoDescrittore(ConfigurazioneSensori, SenzaFormato, 1);
    ImpostoDescrittore(SensoreP1TGAS, SenzaFormato, 1);

    auto& p = ParametriImpianto;
    ImpostoDescrittore(p.ConfigurazioneFonica, F0, 2, 0, 65535);
    ImpostoDescrittore(p.ConfigurazioneBobine, F0, 2, 0, 65535);
    ImpostoDescrittore(p.ProdottoSensoreAcqua, F0, 1, 0, 255);
    ImpostoDescrittore(p.NumeroCilindri, SenzaFormato, 1);
    ImpostoDescrittore(p.Cilindrata, F0, 2, 200, 10000);
    ImpostoDescrittore(p.TipoCommutatore, SenzaFormato, 1);
    ImpostoDescrittore(p.SorgenteGiri, SenzaFormato, 1);
    ImpostoDescrittore(p.TipoComunicazioneOBD, SenzaFormato, 1);
    ImpostoDescrittore(p.TipoDebimetro, SenzaFormato, 1);
    ImpostoDescrittore(p.StartStop, SenzaFormato, 1);

    for (auto* r : {&TaraturaSensoreP1.OffsetC, &TaraturaSensoreP1.Amplificazione,
                    &TaraturaSensoreP1.OffsetF, &TaraturaSensoreP1.P1Saturazione,
                    &ParametriMAP.El0, &ParametriMAP.El1, &ParametriMAP.Fis0, &ParametriMAP.Fis1,
                    &TaraturaSensoreMAP.OffsetC, &TaraturaSensoreMAP.Amplificazione,
                    &TaraturaSensoreMAP.OffsetF, &TaraturaSensoreAggiuntivo.OffsetC,
                    &TaraturaSensoreAggiuntivo.Amplificazione, &TaraturaSensoreAggiuntivo.OffsetF})
        ImpostoDescrittore(*r, F0, 2);
    for (auto* curva : {&CurvaTemperaturaGas.VT, &CurvaTemperaturaGas.Slope,
                        &CurvaTemperaturaGas.VOffset})
        ImpostoTutti(*curva, F0, 2, 0, 65535);
}

void DescrittoriIniettore() {
    using namespace cadrix::Iniettore;
    auto imposto = [](int da, int a, const QString& f, double minimo, double massimo) {
        for (int i = da; i <= a; ++i) ImpostoDescrittore(ParametriIniettore[i], f, 2, minimo, massimo);
    };
    imposto(AlphaInjG, AlphaInjG, F0, 0, 65535);
    imposto(QInjG, DTonP1_s, F0, -32767, 32767);
    imposto(VMantInj, VMantInj, F0, 2000, 16000);
    imposto(SUVbat_m1, SUVbat_q1, F0, -32767, 32767);
    imposto(SpeedUpMax, SpeedUpMax, F2, 2, 60);
    imposto(DeltaP_Ref_SU, DeltaP_Ref_SU, F0, 500, 30000);
    imposto(M_SpeedUpDeltaP, M_SpeedUpDeltaP, F0, 0, 32767);
    imposto(SpeedUpFreddo, SpeedUpFreddo, F2, 2, 60);
    imposto(NInjSUIncreased, NInjSUIncreased, F0, 0, 1000);
    imposto(DelayGasInjection, DelayGasInjection, F2, 0, 8);
    imposto(Phi, Phi, F0, 0, 0);
    imposto(WarmUpIniettore, WarmUpIniettore, F0, 0, 60);
}

void DescrittoriGiri() {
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

void DescrittoriSonde() {
    for (auto* r : {&NumeroSondaLetta, &ConfigurazioneImpiantoLambda, &ConfigurazioneSensoriLambda,
                    &SorgenteGiriLambda})
        ImpostoDescrittore(*r, SenzaFormato, 1);
    for (auto& s : ParametriSonde) {
        ImpostoDescrittore(s.OpzioniSonda, SenzaFormato, 1);
        for (auto* r : {&s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaInferioreSonda,
                        &s.SogliaSuperioreSonda})
            ImpostoDescrittore(*r, F0, 2);
    }
}

void DescrittoriCalibrazioneGas() {
    ImpostoDescrittore(ParametriBloccoC0.OpzioniOLC0, F0, 1, 0, 255);
    ImpostoDescrittore(ParametriBloccoC0.SecondoByteC0, F0, 1, 0, 255);
    ImpostoDescrittore(ParametriBloccoC0.TerzoByteC0, F0, 1, 0, 255);

    auto& g = ParametriCalibrazioneGas;
    ImpostoDescrittore(g.C1, F3, 2);
    ImpostoDescrittore(g.C2, F3, 2);
    ImpostoDescrittore(g.MAPMax, F0, 2);
    ImpostoDescrittore(g.TOnMax, F2, 2);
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

void DescrittoriSerbatoio() {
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

void DescrittoriDeformazione() {
    ImpostoDescrittore(LimitiMappaAnt, F0, 2, 0, 65535);
    ImpostoDescrittore(LimitiMappaRit, F0, 2, 0, 65535);
    ImpostoLarghezza(PuntiGiriDeformazione, 2);
    ImpostoLarghezza(PuntiMAPDeformazione, 2);
    ImpostoTutti(CentriGiriDeformazione, F0, 2);
    ImpostoTutti(CentriMAPDeformazione, F0, 2);
}

void DescrittoriOBD() {
    ImpostoDescrittore(ModoMemory6, F0, 1);
    ImpostoDescrittore(TipoCollegamentoOBD, F0, 1);
}

}  // namespace

void ImpostoDescrittoriModelli() {
    DescrittoriCommutazione();
    DescrittoriPuntiLimite();
    DescrittoriTranRil();
    DescrittoriVSR();
    DescrittoriImpianto();
    DescrittoriIniettore();
    DescrittoriGiri();
    DescrittoriSonde();
    DescrittoriCalibrazioneGas();
    DescrittoriSerbatoio();
    DescrittoriDeformazione();
    DescrittoriOBD();
}

}  // namespace cadrix
