// Replies 0x61 0xDC, 0xDE, 0xDF and 0xE0: the OBD link status and the PIDs
// the ECU polls on the vehicle, as the live-data window reads them.
#pragma once

namespace cadrix {

class Risposta;

void DecodificoRispostaOBD(const Risposta& risposta);

}  // namespace cadrix
