// Session start: the positive reply 0x50 moves the port to the working rate.
#pragma once
#include "link/Risposta.h"

namespace cadrix {

// Reply 0x50: reopens the port at the working rate, marks the link up and
// continues the flow that asked for it. A failure restores CodiceAtteso and
// lets the reply time-out fire 200 ms later.
void RicevoAvvioSessione(const Risposta& risposta);

// Closes and reopens the port at `velocita`, re-reads the pause between
// requests and paints the link status. False when the port cannot be opened.
bool RiaproPortaSeriale(double velocita);

// The working rate of SERIALE/BAUDRATE: 9600, 10400, 19200 or 38400, else 38400.
double VelocitaLavoro();

}  // namespace cadrix
