// Link initialisation: the fast and the 5-baud wake-up of the ECU's K-line.
#pragma once
#include <cstdint>

namespace cadrix {

// Fast initialisation: low and high pulse of 1/37 s each, then
// StartCommunication. True when StartCommunication was sent.
bool AggancioVeloce();

// 5-baud initialisation: the ECU address at 200 ms per bit, then the
// synchronisation and key bytes. True when the ECU completed the exchange.
bool AggancioCinqueBaud();

// The COM port number the link opens (service edition: the chosen ECU type's).
int16_t NumeroPortaCollegamento();

// Closes the port when open, opens the link's port with receive events off,
// discards the input and sets rate, 8 data bits and no parity on the open
// port. False when the port cannot be opened or configured.
bool AproPortaCollegamento(double velocita);

}  // namespace cadrix
