// The request queue: the single request, the two sequences and the cyclic
// polling list (state in link/Stato.h), and the procedures that fill and step them.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace cadrix {

struct SequenzaRichieste;

// Puts the one pending single request (replacing any other) and sets the
// send timer's interval, keeping the timer running or stopped as it was.
void AccodoRichiesta(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo);
// The same for a repeat of the awaited request after a busy or pending
// reply: it goes when the reply it waits for comes first
// (TolgoRipetizioneRisposta) and when a new link starts (TolgoRipetizioneSessione).
void AccodoRipetizione(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo);
// `risposta` (service bytes) answers the request that a repeat queued under
// the awaited code would send again: the repeat goes, and the scheduler is
// held as for a request just sent, until the reply's handler releases it.
void TolgoRipetizioneRisposta(const QByteArray& risposta);
// A new link: a repeat queued in the session before goes, it answers nothing now.
void TolgoRipetizioneSessione();
// The request owed to the ECU (RichiestaDovuta, replacing an owed one) and
// the send timer's interval, as AccodoRichiesta: the scheduler sends it
// before any other request once linked, whatever page is open; neither a
// page's requests nor AnnulloRichieste nor a new link take it away.
void AccodoRichiestaDovuta(const QByteArray& servizio, int16_t codice, int16_t timeOut, int16_t intervallo);

// Steps the sequence and sends its next entry at once; false when the
// sequence is idle or has reached its end mark (or its last entry).
bool InvioProssimaRichiesta(SequenzaRichieste& sequenza);

// `sequenza` holds `richiesta` alone, under `codice` with a reply within
// `timeOut` ms, ready at its first entry.
void ImpostoRichiestaSingola(SequenzaRichieste& sequenza, const QByteArray& richiesta, int16_t codice,
                             int32_t timeOut = 2000);
// The same for the read sequence.
void ImpostoLetturaSingola(const QByteArray& richiesta, int16_t codice, int32_t timeOut = 2000);
// Stops the read sequence: idle, its first entry the end mark.
void FermoLettura();

// Entry `indice` is a request (inside the arrays, code not -1).
bool VoceValida(const SequenzaRichieste& sequenza, int indice);

// Ends a request cycle: the scheduler may send at the cyclic list's pace.
void ConcludoSequenza();

// Cancels both sequences and the single request (not the owed one).
void AnnulloRichieste();

// Moves the cyclic list to its next slot.
void AvanzoIndiceCiclico();
// Empties one slot of the cyclic list; polling goes on from its first slot.
void TolgoSlotCiclico(int slot);

// New interval for the send timer; running or stopped as it was.
void ImpostoIntervalloInvio(int16_t intervallo);

// The codes of flows that drop the link as one of their steps and resume
// after the new link set-up: they survive a re-link.
bool CodiceDiFlusso(int16_t codice);

// Mode 0: the failed-attempt count on the status line.
void VisualizzoTentativi(uint8_t modo);

}  // namespace cadrix
