#include "pages/obd/Registrazione.h"

#include "link/Gestori.h"
#include "obd/Stato.h"
#include "link/Registro.h"
#include "pages/obd/ConfermaOBD.h"
#include "pages/obd/T_ParOBD.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

constexpr const char* kFinestraParametri = kFinestraT_ParOBD;

// A final refusal: the lists emptied and unread, the page usable again (the
// exit's refusal closes it).
void rifiutoParametri(int16_t c, const RifiutoRichiesta&) {
    RifiutoParOBD(c);
    risposte::Abilito(kFinestraParametri);
    if (c == codice::UscitaParOBD) risposte::ChiudoGuidatoRifiuto(kFinestraParametri);
}

}  // namespace

void RegistroOBD() {
    Gestori().DecodificoConfermaOBD = &DecodificoConfermaOBD;
    RegistroFinestra(QLatin1String(kFinestraParametri),
                     {.Apri = [] { MostroT_ParOBD(); },
                      .TimeOut = &TimeOutParOBD,
                      .Codici = {codice::IntervalloParOBD},
                      .Scrittura = &ConfermaParOBD,
                      .Rifiuto = &rifiutoParametri,
                      .Modificata = &ModificheParOBD,
                      .Blocchi = {{0xDC, &RispostaParOBD}, {0xDE, &RispostaParOBD}, {0xDF, &RispostaParOBD},
                                  {0xE0, &RispostaParOBD}}});
}

}  // namespace cadrix
