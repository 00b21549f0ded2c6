// RicevoScritturaDati: the acknowledgement 0x7B of a write by local
// identifier. The page that owns the code has the row; the open page may take
// a code no page owns. The common step of a page write is shared here.
#include "replies/GestoriServizio.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "link/Scheduler.h"

#include <functional>

namespace cadrix {

using namespace risposte;

namespace {
double numeroDa(const QString& t, int da, int n) { return ConvertoTestoInNumero(t.mid(da - 1, n)); }
}  // namespace

namespace risposte {

EsitoRiga Scrivo(const RigaScrittura& w) {
    SequenzaRichieste& sequenza = w.sequenza ? *w.sequenza : SequenzaScrittura;
    Fermo();
    Pausa();
    if (InvioProssimaRichiesta(sequenza)) return EsitoRiga::Fatta;
    // The phase is checked before anything changes, so an overflow leaves the
    // write as it came for the trap.
    if (w.fase != 0) {
        const int nuova = int(FaseAutomappatura) + w.fase;
        if (nuova > INT16_MAX || nuova < INT16_MIN) return EsitoRiga::Errore;
    }
    FinePasso(w.finestra);
    if (&sequenza == &SequenzaLettura)
        SequenzaLettura.Indice = -1;
    else if (!w.indiceTenuto)
        SequenzaScrittura.Indice = -1;
    if (w.fase != 0) MuovoFase(w.fase);
    if (w.azione) w.azione();
    return EsitoRiga::Fatta;
}

void ApplicoSpunta() {
    const bool spunta = SpuntaInAttesa >= 0 && SpuntaInAttesa < kPagineTaratura;
    if (spunta) PagineModificate[size_t(SpuntaInAttesa)] = true;
    // The exit writes were taken this time: the warning of the last try no longer holds.
    if (spunta || UscitaInVolo) CancelloUscitaNonScritta();
    SpuntaInAttesa = -1;
    UscitaInVolo = false;
    UscitaMancata = false;
}

void DopoConferma(int16_t ingresso) {
    // The exit's last write acknowledged, nothing of it left to send.
    if (CodiceDiUscita(ingresso) && CodiceAtteso == codice::Nessuno && !CodiceDiUscita(RichiestaSingola.Codice))
        ConcludoUscita();
}

void ConcludoUscita() {
    StatoUscita& u = UscitaCorrente;
    CancelloUscitaInAttesa();
    const std::function<bool()> confermo = u.Confermo;
    const std::function<void()> chiudo = u.Chiudo;
    if (u.InRipristino) {
        // Written back as read: the ECU holds what the image holds, an earlier
        // visit's work (and its tick) among it.
        u.InRipristino = false;
        if (u.SpuntaTolta >= 0 && u.SpuntaTolta < kPagineTaratura) PagineModificate[size_t(u.SpuntaTolta)] = true;
        u.SpuntaTolta = -1;
        CancelloUscitaNonScritta();
    } else if (!ConfermoUscita(confermo)) {
        return;
    }
    if (chiudo) chiudo();
    else Servizio(Servizi().ChiudoPagina, false);
}

bool ConfermoUscita(const std::function<bool()>& confermo) {
    const int16_t spunta = SpuntaInAttesa;
    if (!confermo || confermo()) {
        ApplicoSpunta();
        return true;
    }
    // The ECU took the page, its image did not: no tick, the page stays open
    // and its next exit asks again and saves again.
    SpuntaInAttesa = -1;
    if (spunta >= 0 && spunta < kPagineTaratura) PagineModificate[size_t(spunta)] = false;
    UscitaInVolo = false;
    UscitaMancata = true;
    UscitaImmagineNonSalvata();
    AbilitoFinestraAttiva(true);
    return false;
}

void ScritturaUscitaNonRiuscita() { UscitaNonScritta(); }

}  // namespace risposte

bool ConfrontoDate(const QString& a, const QString& b) {
    const double meseB = numeroDa(b, 4, 2), giornoB = numeroDa(b, 1, 2);
    if (meseB < 1 || meseB > 12 || giornoB < 1 || giornoB > 31) return true;
    const double annoA = numeroDa(a, 7, 4), annoB = numeroDa(b, 7, 4);
    if (annoA > annoB) return true;
    if (annoA != annoB) return false;
    const double meseA = numeroDa(a, 4, 2);
    if (meseA > meseB) return true;
    if (meseA != meseB) return false;
    return numeroDa(a, 1, 2) >= giornoB;
}

void RicevoScritturaDati(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> lid = risposta.Leggo(2);
    if (!lid) {
        Servizio(Servizi().FlussoInterrotto);
        FallimentoRisposta(ingresso);
        return;
    }
    if (*lid < 0x98 || *lid > 0xDC) return;
    // The row of the page that owns the code, else the open page's row of a
    // code it does not own.
    EsitoRiga esito = EsitoRiga::Ignorata;
    const VoceFinestra* proprietaria = PaginaDelCodice(ingresso);
    if (proprietaria && proprietaria->Scrittura) esito = proprietaria->Scrittura(*lid, ingresso);
    if (const VoceFinestra* a = PaginaAperta();
        esito == EsitoRiga::Ignorata && a && a != proprietaria && a->ScritturaAltroCodice)
        esito = a->ScritturaAltroCodice(*lid, ingresso);
    if (esito == EsitoRiga::Errore) {
        Servizio(Servizi().FlussoInterrotto);
        FallimentoRisposta(ingresso);
        return;
    }
    DopoConferma(ingresso);
}

}  // namespace cadrix
