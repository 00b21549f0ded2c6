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

// Cancels both sequences and the single request.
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
