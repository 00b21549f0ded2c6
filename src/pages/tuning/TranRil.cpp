// The transients page (2), codes 300-309: the edit (301) and exit (302)
// writes of its blocks, its changeover command (309) and live record 0xA3,
// and its own reads of the blocks 0xB4 and 0xBA (code 300).
#include "pages/tuning/Pagine.h"
#include "pages/tuning/Registrazione.h"

#include "base/Stato.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace tranRil {
namespace {

using namespace risposte;

constexpr const char* kFinestra = "TranRil";
constexpr int16_t kLettura = 300;
constexpr int16_t kComando = 309;

// The edit write confirms the block's values; the exit write closes the page.
EsitoRiga scrivo(int16_t codice, const std::function<void()>& copie) {
    if (codice == 301) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, copie});
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, ChiudoMenu(kFinestra)});
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == pagina::TranRil;
    const bool blocco = Tra(c, {301, 302});
    switch (lid) {
    case 0xB5:
        if (aperta && blocco)
            return scrivo(c, [] {
                for (auto& riga : MappaAnticipi) Confermo(riga);
            });
        break;
    case 0xC9:
        if (blocco) return scrivo(c, [] { Confermo(ParametriRitorno); });
        break;
    case 0xCE:
        if (c == kComando) return CommutazioneConfermata(kFinestra);
        break;
    case 0xD1:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriAnticipi); });
        break;
    case 0xD2:
        if (aperta && blocco)
            return scrivo(c, [] {
                Confermo(VettoriAnticipi.Giri);
                Confermo(VettoriAnticipi.MAP);
            });
        break;
    case 0xD7:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriFreddo); });
        break;
    case 0xD8:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriTransitori); });
        break;
    case 0xDB:
        if (aperta && blocco)
            return scrivo(c, [] {
                Confermo(CurvaCorrezioneOL);
                for (RecordParametroLimiti* r : {&AbilitazioneOL, &CorrezioneTAria, &PercentualeOL})
                    r->ValoreConfermato = r->Valore;
            });
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    RichiestaCommutazione = -1;
    if (c == 302) ChiudoGuidatoRifiuto(kFinestra);
}

// The shared handler of a block, when one is bound (else the reply is ignored).
bool condiviso(uint8_t lid, const Risposta& r) {
    const GestoreBlocco g = GestoreDelBlocco(lid);
    return g ? g(r) : true;
}

// The page's read of 0xB4 is left to the page.
bool bloccoB4(const Risposta& r) {
    if (CodiceAtteso == kLettura) return true;
    return condiviso(0xB4, r);
}

bool bloccoBA(const Risposta& r) {
    const auto& dopo = AgganciTaratura().BloccoSondaTranRil;
    if (CodiceAtteso != kLettura || !dopo) return condiviso(0xBA, r);
    Principale().TimeOutReq.SetEnabled(false);
    if (!DecodificoBloccoSonda(r)) return false;
    dopo();
    return true;
}

bool recordLive(const Risposta& r) {
    if (r.Byte(2) == 0xA3) return PassoCommutazione(kComando);
    PossoInviare = true;
    return true;
}

}  // namespace
}  // namespace tranRil

void RegistroTranRil() {
    RegistroFinestra(QLatin1String(tranRil::kFinestra), {.Pagina = pagina::TranRil,
                                               .Codici = {{300, 309}},
                                               .Scrittura = &tranRil::scrittura,
                                               .Rifiuto = &tranRil::rifiuto,
                                               .Blocchi = {{0xB4, &tranRil::bloccoB4}, {0xBA, &tranRil::bloccoBA}},
                                               .RecordLive = &tranRil::recordLive});
}

}  // namespace cadrix::taratura
