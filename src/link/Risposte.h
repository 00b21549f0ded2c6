// Receive side: the receive buffer, reply extraction and dispatch, and the
// link-level reply handlers (TesterPresent, StartCommunication, StopCommunication).
#pragma once
#include <QByteArray>

#include "link/Risposta.h"
#include <cstdint>
#include <optional>

namespace cadrix {

// Drops the echo of our request (ECU address, 0xF1) and cuts one complete
// reply (0xF1, ECU address) with a good checksum from `buffer`. Returns the
// whole reply frame, or nothing when no complete good reply is there yet.
std::optional<QByteArray> EstraggoRisposta(QByteArray& buffer, uint8_t indirizzo);

// Hands a reply's service bytes to the handler of its response identifier.
void SmistoRisposta(const Risposta& servizio);

// At most one echo and one reply out of BufferRicezione.
void RicevoRisposta();

// Diagnosis indicator from a reply whose second byte is the stored-error count.
void AggiornoIndicatoreDiagnosi(const Risposta& risposta);
// 0xC1 / 0xC2 replies.
void RicevoAvvioFineComunicazione(const Risposta& risposta);

}  // namespace cadrix

namespace cadrix {

// The handler a reply goes to: its name and entry (none: consumed only).
struct GestoreRisposta {
    const char* Nome = nullptr;
    void (*Funzione)(const Risposta&) = nullptr;
};
GestoreRisposta GestoreDi(const Risposta& servizio);

// TesterPresent reply: diagnosis indicator, then the end of the cycle or,
// after a fast initialisation, the identification request.
void RicevoTesterPresent(const Risposta& risposta);

}  // namespace cadrix
