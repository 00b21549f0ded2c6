// A stand-in for the service replies' 0x7B handler, for a bench that binds
// the live-data window without them: the window's changeover command
// acknowledged (7B CE while its code is awaited), anything else ignored.
#pragma once

namespace cadrix {
class Risposta;
}

namespace cadrix::test {

void ConfermaCommutazioneProva(const Risposta& r);

}  // namespace cadrix::test
