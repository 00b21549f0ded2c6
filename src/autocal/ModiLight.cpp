// The light modes page (19), codes 280-289: its reads (280) and writes
// 0xC0 / 0xCD / 0xD0, its mode commands (281, 282, 285, 287), the
// changeover on its live records 0xA8 / 0xA9, and its refusals.
#include "autocal/Pagine.h"
#include "autocal/Registrazione.h"

#include "autocal/Stato.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <cstdint>

namespace cadrix::autocal {
namespace modiLight {
namespace {

using namespace risposte;

// The same name serves the registration and the calls that enable, write to or close the page, so
// they have to stay equal.
constexpr const char* kFinestra = "ModiLight";
constexpr int16_t kComando = 281;

// The hook is looked up at each call, so this wrapper keeps no copy of it.
void abilitoBoxTar() { Servizio(AgganciAutocal().AbilitoBoxTar); }
void fermoRegolazione() { Servizio(AgganciAutocal().FermoRegolazioneMinimo, false); }

// Handles the mode replies that scrittura passes on. 281 finishes at once, while 282, 285 and 287
// go on only when no request of the write sequence is left to send.
EsitoRiga comando(int16_t codice) {
    Fermo();
    Pausa();
    // Cleared before the codes part, so no earlier changeover request survives a mode command.
    RichiestaCommutazione = -1;
    if (codice == kComando) {
        Abilito(kFinestra);
        // The box stays as it is while idle is being adjusted or working points are being
        // collected.
        if (!RegolazioneMinimoInCorso && !AcquisizionePuntiAffinamento) abilitoBoxTar();
        Rilascio();
        return EsitoRiga::Fatta;
    }
    // 282, 285, 287: the rest of the sequence first.
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    // At INT16_MAX the phase has no next value. The test comes before Abilito and Rilascio, so the
    // error leaves without either.
    if (codice == 285 && FaseAutomappatura == INT16_MAX) return EsitoRiga::Errore;
    Abilito(kFinestra);
    Rilascio();
    if (codice == 285) {
        MuovoFase(1);
    } else {
        abilitoBoxTar();
        if (codice == 282)
            Chiudo(kFinestra, false);
        else
            fermoRegolazione();
    }
    return EsitoRiga::Fatta;
}

// The 0xCE replies are taken before the page test and so count even when another page is active.
// The other rows need this page active, and a pair of record and code without a row is ignored.
EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (lid == 0xCE) return Tra(c, {281, 282, 285, 287}) ? comando(c) : EsitoRiga::Ignorata;
    if (PaginaAttiva != pagina::ModiLight) return EsitoRiga::Ignorata;
    switch (lid) {
    case 0xC0:
        if (c == 280) return Scrivo({kFinestra, &SequenzaLettura, false, 0, [] { abilitoBoxTar(); }});
        if (c == 282) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, ChiudoMenu(kFinestra)});
        break;
    case 0xCD:
        // The 1 matches the MuovoFase(1) that comando runs for the same code.
        if (c == 285) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        if (c == 287) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [] { fermoRegolazione(); }});
        break;
    case 0xD0:
        if (c == 281) return Scrivo({kFinestra, &SequenzaScrittura, true, 0, [] { abilitoBoxTar(); }});
        if (Tra(c, {284, 289})) return Scrivo({kFinestra, &SequenzaScrittura, true, 1, {}});
        // The 0xC0 row of 282 carries the closing action, so this one has none.
        if (c == 282) return Scrivo({kFinestra, &SequenzaScrittura, true, 0, {}});
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

// The write sequence is dropped first, so its remaining requests do not follow a refused one.
// Unlike the 281 branch of comando, the box is enabled here without looking at the idle or
// working-point flags.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    AzzeroSequenzaScrittura();
    Abilito(kFinestra);
    Servizio(AgganciAutocal().RifiutoModiLight, c, QString());
    abilitoBoxTar();
    if (c == 282) Chiudo(kFinestra, false);
    RichiestaCommutazione = -1;
}

// Records 0xA8 / 0xA9 carry the pending changeover.
bool recordLive(const Risposta& r) {
    // For these two records the result comes from PassoCommutazione, and PossoInviare is not set
    // here. Other records set it directly.
    if (r.Byte(2) == 0xA8 || r.Byte(2) == 0xA9) return PassoCommutazione(kComando);
    PossoInviare = true;
    return true;
}

}  // namespace
}  // namespace modiLight

// The code range has to cover the codes tested in scrittura and comando, and it stays apart from
// the 290-299 of T_TPS.
void RegistroModiLight() {
    RegistroFinestra(QLatin1String(modiLight::kFinestra), {.Pagina = pagina::ModiLight,
                                               .Codici = {{280, 289}},
                                               .Scrittura = &modiLight::scrittura,
                                               .Rifiuto = &modiLight::rifiuto,
                                               .RecordLive = &modiLight::recordLive});
}

}  // namespace cadrix::autocal
