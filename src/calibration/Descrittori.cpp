/*
 * Gives calibration records their display format, byte width and limits, one static function per
 * group of tables. ImpostoDescrittoriModelli runs these groups and then the functions found in the
 * record registry. The helpers write straight into the global records, so there is no result to
 * collect and a second run sets the same descriptors again.
 */
#include "calibration/Descrittori.h"

#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/Stato.h"

#include <array>
#include <cstddef>

namespace cadrix {

namespace {

using namespace descrittori;

// The bounds receive a byte width and nothing else, so whatever format and limits their records
// hold stay in place. The centres get a full descriptor with both limits at the default 0.
void DescrittoriPuntiLimite() {
    ImpostoLarghezza(TabellaPuntiGiri, 2);
    ImpostoLarghezza(TabellaPuntiMAP, 2);
    ImpostoTutti(CentriPuntiGiri, F0, 2);
    ImpostoTutti(CentriPuntiMAP, F0, 2);
}

void DescrittoriOL() {
    ImpostoDescrittore(OpzioniOL, F0, 1, 0, 255);
    ImpostoDescrittore(AbilitazioneOL, F0, 1, 0, 1);
    ImpostoDescrittore(CorrezioneTAria, F0, 1, 0, 1);
    ImpostoDescrittore(PercentualeOL, F0, 2, 0, 100);
    ImpostoTutti(CurvaCorrezioneOL, F0, 2, 60, 140);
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

    // The list holds pointers because a braced list of the records themselves would copy them, and
    // the descriptors would land on the copies.
    for (auto* r : {&TaraturaSensoreP1.OffsetC, &TaraturaSensoreP1.Amplificazione,
                    &TaraturaSensoreP1.OffsetF, &TaraturaSensoreP1.P1Saturazione,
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
    // Both indices are inclusive, and a single parameter is given as the same index twice. The
    // spans rely on the order of the index constants: one inserted between QInjG and DTonP1_s
    // would silently take that span's limits.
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

void DescrittoriOBD() {
    ImpostoDescrittore(ModoMemory6, F0, 1);
    ImpostoDescrittore(TipoCollegamentoOBD, F0, 1);
}

}  // namespace

// Registered functions run last, so where one touches a record that a local group also sets, its
// descriptor prevails. A registry entry without a Descrittori function is skipped.
void ImpostoDescrittoriModelli() {
    DescrittoriPuntiLimite();
    DescrittoriOL();
    DescrittoriImpianto();
    DescrittoriIniettore();
    DescrittoriOBD();
    // The models that own their record (CADRIX_RECORD_STATO_DESCRITTORI).
    for (const RecordStato& r : RecordStatoRegistrati())
        if (r.Descrittori) r.Descrittori();
}

}  // namespace cadrix
