// The deformation page (5), codes 230-239: its map writes 0xB5 (235-237) and
// 0xBA (236, 237; 237 closes the page), its changeover command (232), its
// read of the probe block 0xBA (231) and its refusals.
#include "pages/tuning/Pagine.h"
#include "pages/tuning/Registrazione.h"

#include "base/Stato.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace deformazione {
namespace {

using namespace risposte;

constexpr const char* kFinestra = "Deformazione";
constexpr int16_t kLetturaSonda = 231;
constexpr int16_t kUscita = 237;

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == pagina::Deformazione;
    if (lid == 0xB5 && aperta && Tra(c, {235, 237}))
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [c] {
                           SequenzaLettura.Indice = -1;
                           if (c == kUscita) Chiudo(kFinestra, false);
                       }});
    if (lid == 0xBA && aperta && Tra(c, {236, 237}))
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0,
                       c == kUscita ? ChiudoMenu(kFinestra) : std::function<void()>{}});
    if (lid == 0xCE && c == 232) {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Abilito(kFinestra);
        Rilascio();
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    Servizio(AgganciTaratura().RifiutoDeformazione, c,
             c == kLetturaSonda ? Testo(kFinestra, "SEGNALAZIONE.0") : QString());
    if (c == kUscita) Chiudo(kFinestra, false);
}

bool bloccoBA(const Risposta& r) {
    const auto& dopo = AgganciTaratura().BloccoSondaDeformazione;
    if (CodiceAtteso != kLetturaSonda || !dopo) {
        const GestoreBlocco g = GestoreDelBlocco(0xBA);
        return g ? g(r) : true;
    }
    Principale().TimeOutReq.SetEnabled(false);
    if (!DecodificoBloccoSonda(r)) return false;
    dopo();
    return true;
}

}  // namespace
}  // namespace deformazione

void RegistroDeformazione() {
    RegistroFinestra(QLatin1String(deformazione::kFinestra), {.Pagina = pagina::Deformazione,
                                               .Codici = {{230, 239}},
                                               .Scrittura = &deformazione::scrittura,
                                               .Rifiuto = &deformazione::rifiuto,
                                               .Blocchi = {{0xBA, &deformazione::bloccoBA}}});
}

}  // namespace cadrix::taratura
