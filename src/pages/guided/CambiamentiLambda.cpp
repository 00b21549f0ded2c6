/*
 * Compares one probe's current settings with their as-read values, record by record, without
 * changing anything; a single difference is enough to return true.
 */
#include "pages/guided/CambiamentiLambda.h"

#include "base/Stato.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"

namespace cadrix {

bool ControlloCambiamentiLambda(int16_t sonda) {
    if (sonda != 0 && sonda != 1) return false;
    const SondaLambda& s = ParametriSonde[size_t(sonda)];
    const RecordParametroTaratura& sensori = ConfigurazioneSensoriLambda;
    auto diverso = [](const RecordParametroTaratura& r) { return r.Valore != r.ValoreLetto; };

    bool cambiato = false;
    // Outside the NRK edition the mask also limits the test to the low byte: 0x05 against 0x01
    // differs by 0x04 and counts as unchanged, while 0x03 against 0x01 counts as changed.
    if (FlagEdizione.EdizioneNRK)
        cambiato = diverso(s.OpzioniSonda);
    else
        cambiato = ((InteroParola(s.OpzioniSonda.ValoreLetto) ^ InteroParola(s.OpzioniSonda.Valore)) & 0xFB) != 0;
    const RecordParametroTaratura& c = ConfigurazioneImpiantoLambda;
    const int bit = 4 + sonda;
    if (BitParola(c.Valore, bit) != BitParola(c.ValoreLetto, bit)) cambiato = true;
    for (const RecordParametroTaratura* r : {&sensori, &s.LambdaMinSonda, &s.LambdaMaxSonda,
                                             &s.SogliaSuperioreSonda, &s.SogliaInferioreSonda})
        if (diverso(*r)) cambiato = true;
    return cambiato;
}

}  // namespace cadrix
