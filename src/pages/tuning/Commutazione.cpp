// The changeover page (17), codes 400-409: its exit (401) and edit (402)
// writes 0xC3 / 0xD3, its changeover command (403), and the status reply
// 0xA7, which on this page carries its two channels (22, 21) in place of the
// status words.
#include "pages/tuning/Pagine.h"
#include "pages/tuning/Registrazione.h"

#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "base/Conversioni.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/DatiLive.h"
#include "platform/basic/Basic.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace commutazione {
namespace {

using namespace risposte;

constexpr const char* kFinestra = "Commutazione";
constexpr int16_t kComando = 403;

// Both writes advance; the exit closes the page after its last message.
EsitoRiga scrivo(int16_t codice) {
    RigaScrittura w{kFinestra, &SequenzaScrittura, true, 0, {}};
    if (codice == 401) w.azione = ChiudoGuidato(kFinestra);
    return Scrivo(w);
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool blocco = Tra(c, {401, 402});
    if (lid == 0xC3 && blocco) return scrivo(c);
    if (lid == 0xD3 && blocco && PaginaAttiva == pagina::Commutazione) return scrivo(c);
    if (lid == 0xCE && c == kComando) {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Rilascio();
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

void rifiuto(int16_t, const RifiutoRichiesta&) { Abilito(kFinestra); }

double grezzo(const Risposta& r, int p, int n) { return ConvertoByteInNumero(r.Parte(p, n)); }

// Channels 22 and 21 from the status reply; the switch picture when they moved.
bool paroleStato(const Risposta& r) {
    const auto p22 = PosizioneDi(22);
    const auto p21 = PosizioneDi(21);
    if (!p22 || !p21) return false;
    const int n22 = TabellaCanali[22].NumByte;
    const int n21 = TabellaCanali[21].NumByte;
    ScrivoCella(*p22, basic::Format(grezzo(r, 3, n22), FormatoCanale(22)));
    ScrivoCella(*p21, basic::Format(grezzo(r, 3 + n22, n21), FormatoCanale(21)));
    if (CommutatoreCambiato()) {
        Servizio(AgganciTaratura().AggiornoCommutatore);
        CopioCommutatore();
    }
    return true;
}

// The pending changeover, if any, follows the status words.
void statoCentralina(const Risposta&, int16_t codiceIngresso) {
    if (!PassoCommutazione(kComando)) FallimentoRisposta(codiceIngresso);
}

}  // namespace
}  // namespace commutazione

void RegistroCommutazione() {
    RegistroFinestra(QLatin1String(commutazione::kFinestra), {.Pagina = pagina::Commutazione,
                                               .Codici = {{400, 409}},
                                               .Scrittura = &commutazione::scrittura,
                                               .Rifiuto = &commutazione::rifiuto,
                                               .StatoCentralina = &commutazione::statoCentralina,
                                               .LetturaParoleStato = &commutazione::paroleStato});
}

}  // namespace cadrix::taratura
