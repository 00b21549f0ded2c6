// RicevoControlloAttuatore (0x70): the actuator test page's start, poll and
// stop acknowledgements.
#include "replies/GestoriServizio.h"

#include "base/Lingua.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {

constexpr int16_t kUscita = 502;  // leaving the page: the stop, then the mask write
constexpr int16_t kAvvio = 503;
constexpr int16_t kArresto = 504;
constexpr int16_t kTestCommutatore = 26;

void liberoPagina() {
    Fermo();
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
    SequenzaScrittura.Indice = -1;
}

void arrestoConfermato(int16_t c) {
    const RecordServizi& s = Servizi();
    ErroriCancellati = false;
    if (c == kUscita) {
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaScrittura)) return;
        PossoInviare = true;
        ImpostoPuntatore(forms::vbDefault);
        CodiceAtteso = -1;
        SequenzaScrittura.Indice = -1;
        Abilito("TestAttuatori");
        Chiudo("TestAttuatori", false);
        return;
    }
    liberoPagina();
    TestAttuatoreScelto = RisultatoServizio(s.TestAttuatori_TestScelto, TestAttuatoreScelto);
    Abilito("TestAttuatori");
    Servizio(s.TestAttuatori_Segnalazione, QString());
    Servizio(s.TestAttuatori_Comandi, false);
    Servizio(s.TestAttuatori_StatoComm, QString());
    Pausa();
    ListaCiclica.Trame[1].clear();
    ListaCiclica.Indice = 0;
    CodiceAtteso = -1;
}

void testInCorso(const Risposta& r, int16_t c) {
    const RecordServizi& s = Servizi();
    liberoPagina();
    Abilito("TestAttuatori");
    const char lid = char(uint8_t(TestAttuatoreScelto + 1));
    if (c == kAvvio) {
        Servizio(s.TestAttuatori_Comandi, true);
        Pausa();
        ListaCiclica.Indice = 0;
        ListaCiclica.Trame[1] = CostruiscoTrama(QByteArray("\x30", 1) + lid + '\x01');
        ListaCiclica.Trame[2].clear();
        Servizio(s.TestAttuatori_Segnalazione, Testo("TestAttuatori", "SEGNALAZIONE.1"));
    } else {
        Principale().Segnalazione.SetCaption(CostruiscoTestoStato());
        const std::optional<uint8_t> statoTest = r.Leggo(4);
        int stato = 0;
        if (TestAttuatoreScelto == kTestCommutatore && statoTest) {
            stato = *statoTest & 0x01;
            Servizio(s.TestAttuatori_StatoComm,
                     Testo("COMMUTATORE", stato ? "STATO.1" : "STATO.0"));
        } else {
            Servizio(s.TestAttuatori_StatoComm, QString());
        }
        // The end of a test reported in bit 6: the value tested holds bit 0
        // at most, so the stop is never queued from here.
        if (stato & 0x40) {
            Servizio(s.TestAttuatori_Segnalazione, Testo("TestAttuatori", "SEGNALAZIONE.0"));
            ListaCiclica.Trame[1].clear();
            ListaCiclica.Indice = 0;
            const QByteArray arresto = QByteArray("\x30", 1) + lid + '\x00';
            SequenzaScrittura.Messaggi[0] = arresto;
            SequenzaScrittura.Codici[0] = kArresto;
            SequenzaScrittura.TimeOut[0] = 2000;
            SequenzaScrittura.Codici[1] = -1;
            AccodoRichiesta(arresto, kArresto, 2000, 100);
        }
    }
    CodiceAtteso = -1;
}

}  // namespace

void RicevoControlloAttuatore(const Risposta& risposta) {
    // Without its control byte the reply changes nothing: the time-out runs on.
    const std::optional<uint8_t> controllo = risposta.Leggo(3);
    if (!controllo) return;
    const int16_t c = CodiceAtteso;
    if (*controllo == 0x00)
        arrestoConfermato(c);
    else if (*controllo == 0x07)
        testInCorso(risposta, c);
}

}  // namespace cadrix
