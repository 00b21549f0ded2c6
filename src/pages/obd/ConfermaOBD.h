#pragma once

namespace cadrix {

class Risposta;

// The acknowledgement 0x7B 0xDE / 0xE0 of an OBD configuration write: the row
// of the page that owns the awaited code (its Scrittura); a failed row takes
// the reply handler's trap.
void DecodificoConfermaOBD(const Risposta& risposta);

}  // namespace cadrix
