/*
 * Connects the OBD acknowledgements and the OBD set-up page to the link layer, including what
 * happens when one of the page's requests is refused.
 */
#include "obd/Registrazione.h"

#include "link/Gestori.h"
#include "link/Registro.h"
#include "obd/ConfermaOBD.h"
#include "link/Servizi.h"
#include "obd/Stato.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

constexpr const char* kFinestraParametri = "T_ParOBD";

// A final refusal: the requested-PID tables zeroed, the page usable again.
void rifiutoParametri(int16_t c, const RifiutoRichiesta&) {
    PIDRichiestiLetti = {};
    PIDRichiestiVisualizzazione = {};
    Servizio(AgganciOBD().RifiutoT_ParOBD, c, QString());
    risposte::Abilito(kFinestraParametri);
    if (c == 1410) risposte::ChiudoGuidatoRifiuto(kFinestraParametri);
}

}  // namespace

// The object is created at the first call, so it can be used whatever the start-up order.
AgganciPaginaOBD& AgganciOBD() {
    static AgganciPaginaOBD agganci;
    return agganci;
}

void RegistroOBD() {
    // Clears the page's hooks, so they must be bound after this call.
    AgganciOBD() = {};
    Gestori().DecodificoConfermaOBD = &DecodificoConfermaOBD;
    RegistroFinestra(QLatin1String(kFinestraParametri),
                     {.Pagina = 18, .Codici = {{1400, 1499}}, .Rifiuto = &rifiutoParametri});
}

}  // namespace cadrix
