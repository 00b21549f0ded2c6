// The automatic gas calibration page (15), codes 290-299: the guided exit
// (292), the steps of the automatic procedure (294-299) with their phase, its
// step (295) and stop (297), and its refusals.
#include "autocal/Pagine.h"
#include "autocal/Registrazione.h"

#include "autocal/Stato.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "replies/Passi.h"

#include <cstdint>

namespace cadrix::autocal {
namespace tps {
namespace {

using namespace risposte;

constexpr const char* kFinestra = "T_TPS";

// `invio` goes unchanged to the hook. The accepted stop passes false; a refusal passes true unless
// the refused code is 297.
void interrompo(bool invio) { Servizio(AgganciAutocal().InterrompoAutomappatura, invio); }

// The step (295) moves the phase on; any other code stops the procedure.
EsitoRiga tpsPassoStop(int16_t codice) {
    if (codice == 295) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
    // The interruption is handed to Scrivo as an action instead of being run here.
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [] { interrompo(false); }});
}

// The mode command of the step (295) and of the stop (297).
EsitoRiga comando(int16_t codice) {
    // Same order as the mode command of the light modes page: the phase moves, or the procedure
    // stops, only after InvioProssimaRichiesta reports nothing more to send. Doing it earlier
    // would act on a sequence still under way.
    Fermo();
    Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    // The phase is an int16_t, so its largest value cannot be moved on. The error returns before
    // the page is enabled.
    if (codice == 295 && FaseAutomappatura == INT16_MAX) return EsitoRiga::Errore;
    Abilito(kFinestra);
    Rilascio();
    if (codice == 295)
        MuovoFase(1);
    else
        interrompo(false);
    return EsitoRiga::Fatta;
}

// Chooses by record first, then by code. 0xCE is handled whatever page is active, the rest only on
// T_TPS; 290, 291, 293 and 298 have no row and are ignored.
EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (lid == 0xCE) return Tra(c, {295, 297}) ? comando(c) : EsitoRiga::Ignorata;
    if (PaginaAttiva != pagina::T_TPS) return EsitoRiga::Ignorata;
    switch (lid) {
    case 0xC0:
    case 0xCD:
        if (Tra(c, {295, 297})) return tpsPassoStop(c);
        break;
    case 0xCC:
    case 0xD0:
        // 292 leaves through the guided exit. When it is refused, rifiuto takes the matching
        // ChiudoGuidatoRifiuto path.
        if (c == 292) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, ChiudoGuidato(kFinestra)});
        if (Tra(c, {294, 299})) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        // The stop is accepted here for 0xD0 only; the same code under 0xCC falls through to
        // Ignorata.
        if (lid == 0xD0 && c == 297) return tpsPassoStop(c);
        break;
    case 0xDC:
        if (c == 295) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        // 296 steps by -1 where 295 steps by 1: the pair moves the phase in opposite directions.
        if (c == 296) return Scrivo({kFinestra, &SequenzaScrittura, false, -1, {}});
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

// The page is enabled and the refusal reported before the write sequence is dropped. What follows
// depends on whether an automatic procedure is running.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    Servizio(AgganciAutocal().RifiutoT_TPS, c, QString());
    AzzeroSequenzaScrittura();
    // While a procedure runs, a refused 298 counts as a step done and moves the phase on; other
    // refusals interrupt it. The guided exit is looked at only when none is running.
    if (ProceduraAutomatica != -1) {
        if (c == 298)
            MuovoFase(1);
        else
            interrompo(c != 297);
    } else if (c == 292) {
        ChiudoGuidatoRifiuto(kFinestra);
    }
}

}  // namespace
}  // namespace tps

// No RecordLive handler is given, unlike the light modes page, which needs one for its changeover.
void RegistroT_TPS() {
    RegistroFinestra(QLatin1String(tps::kFinestra), {.Pagina = pagina::T_TPS,
                                               .Codici = {{290, 299}},
                                               .Scrittura = &tps::scrittura,
                                               .Rifiuto = &tps::rifiuto});
}

}  // namespace cadrix::autocal
