/*
 * Fills, steps and clears the places from which requests are sent. Single and owed requests wait
 * in one record each for the send timer, while a sequence entry goes out at once through
 * InvioDiretto. CodiceAtteso ties a reply to its request, and PossoInviare holds or releases the
 * scheduler between them. ConcludoSequenza ends a cycle by returning the timer to the cyclic
 * list's pace.
 */
#include "link/Coda.h"


#include "base/Lingua.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"

namespace cadrix {

namespace {

void metto(RecordRichiestaSingola& r, const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo,
           bool ripetizione) {
    forms::Timer& invio = Principale().InvioMessaggio;
    const bool attivo = invio.Enabled();
    // The timer rests while record and interval change, and restarts only if it was running, so
    // queuing never starts a stopped timer.
    invio.SetEnabled(false);
    r.Messaggio = servizio;
    r.Codice = codice;
    r.TimeOut = timeOut;
    r.Ripetizione = ripetizione;
    invio.SetInterval(intervallo);
    if (attivo) invio.SetEnabled(true);
}

void svuoto(RecordRichiestaSingola& r) {
    r.Messaggio.clear();
    r.Codice = codice::Nessuno;
    r.Ripetizione = false;
}

// The reply's service is the request's answered (0x40 above it, the same
// second byte when both have one) or refused (7F and the request's service).
bool rispondeA(const QByteArray& risposta, const QByteArray& richiesta) {
    if (risposta.isEmpty() || richiesta.isEmpty()) return false;
    const uint8_t sid = uint8_t(richiesta[0]);
    // For the request 1A 80, both 5A 80 and the refusal 7F 1A count as its reply; a lone 7F does
    // not.
    if (uint8_t(risposta[0]) == 0x7F) return risposta.size() >= 2 && uint8_t(risposta[1]) == sid;
    if (uint8_t(risposta[0]) != uint8_t(sid + 0x40)) return false;
    return risposta.size() < 2 || richiesta.size() < 2 || risposta[1] == richiesta[1];
}

}  // namespace

void AccodoRichiesta(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo) {
    metto(RichiestaSingola, servizio, codice, timeOut, intervallo, false);
}

void AccodoRipetizione(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo) {
    metto(RichiestaSingola, servizio, codice, timeOut, intervallo, true);
}

void TolgoRipetizioneRisposta(const QByteArray& risposta) {
    const RecordRichiestaSingola& r = RichiestaSingola;
    // An ordinary request stays queued even under the awaited code; only a repeat is made
    // pointless by the reply.
    if (!r.Ripetizione || r.Messaggio.isEmpty() || CodiceAtteso == codice::Nessuno || r.Codice != CodiceAtteso) return;
    if (!rispondeA(risposta, r.Messaggio)) return;
    svuoto(RichiestaSingola);
    PossoInviare = false;
}

void TolgoRipetizioneSessione() {
    if (RichiestaSingola.Ripetizione) svuoto(RichiestaSingola);
}

void AccodoRichiestaDovuta(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo) {
    metto(RichiestaDovuta, servizio, codice, timeOut, intervallo, false);
}

void ImpostoRichiestaSingola(SequenzaRichieste& s, const QByteArray& richiesta, int16_t codice, int32_t timeOut) {
    s.Messaggi[0] = richiesta;
    s.Codici[0] = codice;
    s.TimeOut[0] = timeOut;
    // The end mark cuts off entries left from an earlier, longer sequence.
    s.Codici[1] = -1;
    s.Indice = 0;
}

void ImpostoLetturaSingola(const QByteArray& richiesta, int16_t codice, int32_t timeOut) {
    ImpostoRichiestaSingola(SequenzaLettura, richiesta, codice, timeOut);
}

void FermoLettura() {
    // Indice stops the stepping; the mark in the first entry also makes VoceValida refuse entry 0.
    SequenzaLettura.Indice = -1;
    SequenzaLettura.Codici[0] = -1;
}

bool VoceValida(const SequenzaRichieste& s, int indice) {
    return indice >= 0 && indice < kVociSequenza && s.Codici[indice] != -1;
}

bool InvioProssimaRichiesta(SequenzaRichieste& s) {
    // Stepping comes before sending, so the entry at Indice counts as already sent. After
    // ImpostoRichiestaSingola this moves to entry 1, finds the end mark and returns false.
    if (s.Indice == -1) return false;
    // A sequence filled to its last entry without an end mark stops there.
    if (s.Indice < kVociSequenza) ++s.Indice;
    if (!VoceValida(s, s.Indice)) return false;
    // Set before the send, so the code is in place when the reply arrives.
    CodiceAtteso = s.Codici[s.Indice];
    InvioDiretto(s.Messaggi[s.Indice], s.TimeOut[s.Indice]);
    return true;
}

void ConcludoSequenza() {
    ControlliPrincipale& m = Principale();
    m.TimeOutReq.SetEnabled(false);
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    m.InvioMessaggio.SetEnabled(false);
    m.InvioMessaggio.SetInterval(ListaCiclica.Intervallo);
    // Started whatever its state before, unlike in ImpostoIntervalloInvio: polling must go on
    // after the cycle.
    m.InvioMessaggio.SetEnabled(true);
    PossoInviare = true;
}

void AnnulloRichieste() {
    for (SequenzaRichieste* s : {&SequenzaLettura, &SequenzaScrittura}) {
        s->Indice = -1;
        s->Codici[0] = -1;
    }
    svuoto(RichiestaSingola);
}

void AvanzoIndiceCiclico() {
    // In these two states polling stays on the first slot.
    if (TaraturaInCorso == 4 || TaraturaInCorso == 5) {
        ListaCiclica.Indice = 0;
        return;
    }
    if (ListaCiclica.Indice >= 0 && ListaCiclica.Indice < kSlotCiclici - 1) {
        ++ListaCiclica.Indice;
        // The first empty slot ends the round: with slots 0 to 2 filled the index runs 0, 1, 2, 0.
        // Slots behind a gap are not reached.
        if (!ListaCiclica.Trame[ListaCiclica.Indice].isEmpty()) return;
    }
    ListaCiclica.Indice = 0;
}

void TolgoSlotCiclico(int slot) {
    // slot must lie inside the list. Emptying one above 0 shortens the round of
    // AvanzoIndiceCiclico to the slots before it.
    ListaCiclica.Trame[size_t(slot)].clear();
    ListaCiclica.Indice = 0;
}

void ImpostoIntervalloInvio(int16_t intervallo) {
    forms::Timer& invio = Principale().InvioMessaggio;
    const bool attivo = invio.Enabled();
    invio.SetEnabled(false);
    invio.SetInterval(intervallo);
    if (attivo) invio.SetEnabled(true);
}

bool CodiceDiFlusso(int16_t codice) {
    // A new flow that resets the ECU midway needs its codes here, or it counts as an ordinary
    // request.
    switch (codice) {
    using namespace codice;
    case ProgrammazioneAccesso: case ProgrammazioneFine: case CaricatoreAccesso: case CaricatoreRipresa:
    case SalvataggioAccesso: case SalvataggioFine: case GuidatoAccesso: case GuidatoLettura:
    case Reset1020: case Reset1035: case Reset1040: case Reset1050: case Reset1060: case Reset1070:
    case Reset1080: case Reset1100: case CancellazioneAccesso: case CancellazioneFine:
        return true;
    default:
        return false;
    }
}

void VisualizzoTentativi(uint8_t modo) {
    if (modo != 0) return;
    // The count and the text are joined without a blank, so any gap must come from the language
    // text.
    Principale().Segnalazione.SetCaption(QString::number(TentativiFalliti) +
                                         LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_3", ".LSR"));
}

}  // namespace cadrix
