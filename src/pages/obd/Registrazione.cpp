#include "pages/obd/Registrazione.h"

#include "link/Gestori.h"
#include "obd/ListePID.h"
#include "obd/Stato.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "link/Registro.h"
#include "pages/obd/ConfermaOBD.h"
#include "pages/obd/T_ParOBD.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

constexpr const char* kFinestraParametri = kFinestraT_ParOBD;

// The polled list a closed page gave back, whatever page is open now.
EsitoRiga restituzioneConfermata(uint8_t lid) {
    if (lid != 0xDE) return EsitoRiga::Ignorata;
    risposte::Fermo();
    risposte::Rilascio();
    AbilitoFinestraAttiva(true);
    EsitoRestituzionePID(true);
    return EsitoRiga::Fatta;
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (c == codice::RestituzionePIDOBD) return restituzioneConfermata(lid);
    return ConfermaParOBD(lid, c);
}

// The give-back's reply lost: it stays owed and goes out again on the new link.
void timeOutCodici(ContestoTimeOut&) {
    if (CodiceAtteso == codice::RestituzionePIDOBD) RestituzioneNonConfermata();
}

// A final refusal: the lists emptied and unread, the page usable again (a
// refused exit ends in the exit).
void rifiutoParametri(int16_t c, const RifiutoRichiesta&) {
    if (c == codice::RestituzionePIDOBD) {
        AbilitoFinestraAttiva(true);
        EsitoRestituzionePID(false);
        return;
    }
    RifiutoParOBD(c);
    risposte::Abilito(kFinestraParametri);
}

}  // namespace

void RegistroOBD() {
    Gestori().DecodificoConfermaOBD = &DecodificoConfermaOBD;
    RegistroFinestra(QLatin1String(kFinestraParametri),
                     {.Apri = [] { MostroT_ParOBD(); },
                      .TimeOut = &TimeOutParOBD,
                      .Codici = {codice::IntervalloParOBD},
                      .Scrittura = &scrittura,
                      .Rifiuto = &rifiutoParametri,
                      .Modificata = &ModificheParOBD,
                      .Blocchi = {{0xDC, &RispostaParOBD}, {0xDE, &RispostaParOBD}, {0xDF, &RispostaParOBD},
                                  {0xE0, &RispostaParOBD}},
                      .TimeOutCodici = &timeOutCodici});
}

}  // namespace cadrix
