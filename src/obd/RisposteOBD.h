// Steps of the OBD read replies that every page's branch shares.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

class Risposta;

// Protocols with which OBD data flow.
bool ProtocolloOBDAttivo(uint8_t protocollo);
// The protocol's text of section TIPOCOMOBD, or its number.
QString TestoProtocolloOBD(uint8_t protocollo);
// A 0x61 0xDC with a working protocol and the ready mark 0xFF.
bool RispostaDCPronta(const Risposta& risposta);
// A ready 0x61 0xDC: supported PIDs, slot 7 and the slots' availability.
// False, with nothing changed, when the bitmap is short.
bool ApplicoPIDSupportati(const Risposta& risposta);
// A 0x61 0xE0: link type (0, 15, 16, else -1) and MEMORY 6 mode (0, 17, 1,
// else 0) into the values and their as-read copies; the two bytes kept as
// read for a write-back. False when the reply lacks them.
bool DecodificoConfigurazioneOBD(const Risposta& risposta);

}  // namespace cadrix
