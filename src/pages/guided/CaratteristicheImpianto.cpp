/*
 * Fits the shared installation records to what the connected ECU can do. The two-state functions
 * go through one helper that takes the guided default, switches the bit off or leaves the word
 * alone; the meter and OBD types follow a similar choice inline. Whatever comes after the early
 * return belongs to a forward guided entry and overwrites the RPM source and the water, gas and
 * MAP sensor choices.
 */
#include "pages/guided/CaratteristicheImpianto.h"

#include "calibration/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/SensoriImpianto.h"
#include "link/Stato.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

bool IngressoGuidatoAvanti() { return ModoGuidato && DirezioneGuidata; }

// A flagged function on a bit of ConfigurazioneImpianto: off without the
// capability; from the guided default on a forward guided entry. Outside that
// entry an erased word as read is left as it is: no change of the page's own.
void ApplicoFunzione(int16_t flag, int16_t guidato, int bit) {
    // The default counts only together with the capability: flag 0 with guidato 1 still clears the
    // bit.
    if (IngressoGuidatoAvanti()) ImpostoBit(ConfigurazioneImpianto, bit, flag && guidato != 0);
    else if (!flag && !CancellataComeLetta(ConfigurazioneImpianto)) ImpostoBit(ConfigurazioneImpianto, bit, false);
}

void ApplicoLambda() {
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    ApplicoFunzione(c.Lambda1, c.Lambda1Guidato, kBitLambda1);
    ApplicoFunzione(c.Lambda2, c.Lambda2Guidato, kBitLambda2);
}

}  // namespace

void ApplicoCaratteristicheLambda() { ApplicoLambda(); }

void ApplicoCaratteristicheCentralina() {
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    const bool avanti = IngressoGuidatoAvanti();
    ApplicoLambda();
    ApplicoFunzione(c.PetrolPress, c.PetrolPressGuidato, kBitPressioneBenzina);
    ApplicoFunzione(c.PWMPompa, c.PWMPompaGuidato, kBitPompaPWM);

    RecordParametroTaratura& maf = ParametriImpianto.TipoDebimetro;
    // Lacking the capability gives type 1, not 0, whatever the session.
    if (!c.Debimetro) maf.Valore = 1;
    else if (avanti && ParametriImpianto.DebimetroPresente != 0) maf.Valore = c.DebimetroGuidato;

    RecordParametroTaratura& obd = ParametriImpianto.TipoComunicazioneOBD;
    // Guided default 1 gives 16, 2 gives 15 and other values give 0.
    if (!c.EOBD) obd.Valore = 0;
    else if (avanti) obd.Valore = c.EOBDGuidato == 1 ? 16 : c.EOBDGuidato == 2 ? 15 : 0;

    if (!avanti) return;
    ParametriImpianto.SorgenteGiri.Valore = c.RpmGuidato;

    // In this family a default of 0 also clears the water sensor bit; values other than 0 and 1
    // leave that bit as it was.
    if (FamigliaCentralina == QLatin1String("Q31MY10")) {
        if (c.H2OGuidato == 1) {
            ImpostoBit(ConfigurazioneSensori, kBitTipoAcquaBasso, true);
        } else {
            if (c.H2OGuidato == 0) ImpostoBit(ConfigurazioneSensori, kBitSensoreAcqua, false);
            ImpostoBit(ConfigurazioneSensori, kBitTipoAcquaBasso, false);
        }
    } else {
        ImpostoBit(ConfigurazioneSensori, kBitTipoAcquaBasso, c.H2OGuidato == 1);
    }

    // Looked up from the installation type, so TipoImpianto must be set before this call.
    SensoreP1TGAS.Valore = LeggoSensoreP1TGASPredefinito(TipoImpianto.Valore);

    // MapGuidato 0 sets the sensor bit alone, 1 sets both bits, and other values clear both.
    ImpostoBit(ConfigurazioneSensori, kBitSensoreMAP, c.MapGuidato == 0 || c.MapGuidato == 1);
    ImpostoBit(ConfigurazioneSensori, kBitMAPGenerico, c.MapGuidato == 1);
}

}  // namespace cadrix
