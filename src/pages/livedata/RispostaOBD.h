// Replies 0x61 0xDC, 0xDE, 0xDF and 0xE0: the OBD link status and the PIDs
// the ECU polls on the vehicle, as the live-data window reads them.
#pragma once
#include <cstdint>

namespace cadrix {

class Risposta;
enum class EsitoRiga;

void DecodificoRispostaOBD(const Risposta& risposta);
// The acknowledgement 0x7B 0xDE of the window's OBD list writes (1306, 1310, 1320).
EsitoRiga ConfermaOBDDatiLive(uint8_t lid, int16_t codice);

}  // namespace cadrix
