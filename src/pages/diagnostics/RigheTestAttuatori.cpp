// The actuator test page's rows: RicevoControlloAttuatore (0x70), its start,
// poll and stop acknowledgements; the mask writes and the mode command; the
// refusal under its codes; the status words while it is open.
#include "pages/diagnostics/RigheTestAttuatori.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Stato.h"
#include "pages/diagnostics/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <utility>

namespace cadrix {

using namespace risposte;

namespace {

constexpr int16_t kTestCommutatore = 26;

ControlliTestAttuatori& c() { return PaginaTestAttuatori(); }

template <class F, class... A>
void mostro(const F& f, A&&... argomenti) {
    if (f) f(std::forward<A>(argomenti)...);
}

void liberoPagina() {
    Fermo();
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
    SequenzaScrittura.Indice = -1;
}

void arrestoConfermato(int16_t codice) {
    ErroriCancellati = false;
    if (codice == codice::UscitaTestAttuatori) {
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaScrittura)) return;
        SequenzaScrittura.Indice = -1;
        Rilascio();
        Abilito(kFinestraTestAttuatori);
        // The stop alone was the exit's last write.
        DopoConferma(codice);
        return;
    }
    liberoPagina();
    if (c().TestScelto) TestAttuatoreScelto = c().TestScelto();
    Abilito(kFinestraTestAttuatori);
    mostro(c().Segnalazione, QString());
    mostro(c().Comandi, false);
    mostro(c().StatoComm, QString());
    Pausa();
    TolgoSlotCiclico(1);
    CodiceAtteso = -1;
}

void testInCorso(const Risposta& r, int16_t codice) {
    liberoPagina();
    Abilito(kFinestraTestAttuatori);
    const char lid = char(uint8_t(TestAttuatoreScelto + 1));
    if (codice == codice::AvvioTestAttuatori) {
        mostro(c().Comandi, true);
        Pausa();
        ListaCiclica.Indice = 0;
        ListaCiclica.Trame[1] = CostruiscoTrama(QByteArray("\x30", 1) + lid + '\x01');
        ListaCiclica.Trame[2].clear();
        mostro(c().Segnalazione, Testo(kFinestraTestAttuatori, "SEGNALAZIONE.1"));
    } else {
        Principale().Segnalazione.SetCaption(CostruiscoTestoStato());
        const std::optional<uint8_t> statoTest = r.Leggo(4);
        int stato = 0;
        if (TestAttuatoreScelto == kTestCommutatore && statoTest) {
            stato = *statoTest & 0x01;
            mostro(c().StatoComm, Testo("COMMUTATORE", stato ? "STATO.1" : "STATO.0"));
        } else {
            mostro(c().StatoComm, QString());
        }
        // The end of a test reported in bit 6: the value tested holds bit 0
        // at most, so the stop is never queued from here.
        if (stato & 0x40) {
            mostro(c().Segnalazione, Testo(kFinestraTestAttuatori, "SEGNALAZIONE.0"));
            TolgoSlotCiclico(1);
            const QByteArray arresto = QByteArray("\x30", 1) + lid + '\x00';
            SequenzaScrittura.Messaggi[0] = arresto;
            SequenzaScrittura.Codici[0] = codice::ArrestoTestAttuatori;
            SequenzaScrittura.TimeOut[0] = 2000;
            SequenzaScrittura.Codici[1] = -1;
            AccodoRichiesta(arresto, codice::ArrestoTestAttuatori, 2000, 100);
        }
    }
    CodiceAtteso = -1;
}

// The acknowledgements under its codes: the mask writes 0xCD (501 edit, 502
// leaving: the page closed after the last) on the page, the mode command 0xCE
// of its status step.
EsitoRiga scrittura(uint8_t lid, int16_t codice) {
    if (lid == 0xCD && PaginaAttiva == IdPagina::TestAttuatori &&
        (codice == codice::ScritturaTestAttuatori || codice == codice::UscitaTestAttuatori))
        return Scrivo({kFinestraTestAttuatori, &SequenzaScrittura, false, 0, {}});
    if (lid == 0xCE && codice == codice::ComandoTestAttuatori) {
        Pausa();
        FinePasso(kFinestraTestAttuatori);
        RichiestaCommutazione = -1;
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

// A final refusal under its codes: the page usable; a refused read leaves the
// values unread; leaving closes it all the same (the exit's end), saying that
// the ECU may not hold what the page set.
void rifiuto(int16_t codice, const RifiutoRichiesta&) {
    Abilito(kFinestraTestAttuatori);
    if (codice == codice::LetturaTestAttuatori) SequenzaLettura.Codici[0] = -1;
    if (codice != codice::UscitaTestAttuatori) return;
    AvvisoScritturaFallita(Testo(kFinestraTestAttuatori, "SEGNALAZIONE.3"));
    // Refused, writing it again would not help: the exit closes the page.
    UscitaCorrente.RestaSuRipristino = false;
}

// The status words read while it is open: with its test frame enabled and a
// changeover asked, the mode command for the other fuel goes out.
void statoCentralina(const Risposta&, int16_t) {
    const bool abilitata = c().StatoCentralina && c().StatoCentralina();
    if (abilitata && RichiestaCommutazione == 0) {
        AbilitoFinestraAttiva(false);
        RichiestaCommutazione = 1;
        QByteArray comando = QByteArray::fromHex("3BCE");
        comando.append(char((TabellaValoriCanali[0].StatoCentralina[1] & 1) ? 0x00 : 0x01));
        CodiceAtteso = codice::ComandoTestAttuatori;
        InvioDiretto(comando);
    } else {
        PossoInviare = true;
    }
}

}  // namespace

void AvvisoScritturaFallita(const QString& testo) { SegnaloAvvisoPagina(testo); }

ControlliTestAttuatori& PaginaTestAttuatori() {
    static ControlliTestAttuatori controlli;
    return controlli;
}

VoceFinestra VoceTestAttuatori() {
    return {.Codici = {codice::IntervalloTestAttuatori},
            .Scrittura = &scrittura,
            .Rifiuto = &rifiuto,
            .StatoCentralina = &statoCentralina};
}

void RicevoControlloAttuatore(const Risposta& risposta) {
    // Without its control byte the reply changes nothing: the time-out runs on.
    const std::optional<uint8_t> controllo = risposta.Leggo(3);
    if (!controllo) return;
    const int16_t codice = CodiceAtteso;
    if (*controllo == 0x00)
        arrestoConfermato(codice);
    else if (*controllo == 0x07)
        testInCorso(risposta, codice);
}

}  // namespace cadrix
