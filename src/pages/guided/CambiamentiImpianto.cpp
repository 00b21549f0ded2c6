/*
 * Tells whether the plant settings differ from those last read, by comparing Valore with
 * ValoreLetto in each record that applies to the current ECU family and its options. It only reads
 * shared state and changes none of it.
 */
#include "pages/guided/CambiamentiImpianto.h"

#include "calibration/Stato.h"
#include "link/Stato.h"

namespace cadrix {

bool ControlloCambiamentiImpianto() {
    bool cambiato = false;
    auto confronto = [&](const auto& r) {
        // One difference is enough, and nothing sets the result back to false, so the order of the
        // comparisons does not matter.
        if (r.Valore != r.ValoreLetto) cambiato = true;
    };
    const ModelloParametriImpianto& p = ParametriImpianto;
    const QString& f = FamigliaCentralina;
    auto famiglia = [&](std::initializer_list<const char*> nomi) {
        for (const char* n : nomi)
            if (f == QLatin1String(n)) return true;
        return false;
    };

    confronto(TipoImpianto);
    confronto(p.NumeroCilindri);
    confronto(p.Cilindrata);
    confronto(ConfigurazioneImpianto);
    // The family decides which sensor settings count: the water sensor here, both records for
    // Q31MY10, and only ConfigurazioneSensori for the rest.
    if (famiglia({"VLA", "VLS", "S&R", "VLN", "VLX", "BRX"})) {
        confronto(p.ProdottoSensoreAcqua);
    } else if (f == QLatin1String("Q31MY10")) {
        confronto(p.ProdottoSensoreAcqua);
        confronto(ConfigurazioneSensori);
    } else {
        confronto(ConfigurazioneSensori);
    }
    confronto(p.TipoCommutatore);
    if (CaratteristicheCentralina.EOBD) confronto(p.TipoComunicazioneOBD);
    // Without a flow meter neither record counts; with one, StartStop is compared even when the
    // ECU has no Debimetro feature.
    if (p.DebimetroPresente) {
        if (CaratteristicheCentralina.Debimetro) confronto(p.TipoDebimetro);
        confronto(p.StartStop);
    }
    confronto(SensoreP1TGAS);
    for (const auto& r : CurvaTemperaturaGas.Slope) confronto(r);
    for (const auto& r : CurvaTemperaturaGas.VT) confronto(r);
    for (const auto& r : CurvaTemperaturaGas.VOffset) confronto(r);
    confronto(p.ConfigurazioneFonica);
    confronto(p.ConfigurazioneBobine);
    confronto(TaraturaSensoreP1.P1Saturazione);
    const LineaSensore* linee[] = {&TaraturaSensoreP1, &TaraturaSensoreMAP, &TaraturaSensoreAggiuntivo};
    for (const LineaSensore* l : linee) {
        confronto(l->OffsetC);
        confronto(l->Amplificazione);
        confronto(l->OffsetF);
    }
    // DTonVBat_m2 and DTonVbat_q2 are left out.
    for (int i = Iniettore::AlphaInjG; i <= Iniettore::DelayGasInjection; ++i)
        if (i != Iniettore::DTonVBat_m2 && i != Iniettore::DTonVbat_q2) confronto(ParametriIniettore[size_t(i)]);
    confronto(ParametriIniettore[Iniettore::WarmUpIniettore]);
    // Phi counts only when present, so a leftover difference in an unused value does not report a
    // change.
    if (PhiPresente) confronto(ParametriIniettore[Iniettore::Phi]);
    for (const auto& c : CentriPuntiGiri) confronto(c);
    for (const auto& c : CentriPuntiMAP) confronto(c);
    return cambiato;
}

}  // namespace cadrix
