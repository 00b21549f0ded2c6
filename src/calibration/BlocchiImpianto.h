// The installation page's blocks read from the ECU (0xC5 installation, 0xB4
// breakpoints, 0xC6 injector, 0xD0 gas calibration, 0xDB open-loop
// correction, 0xCC TPS block) and the handlers of their replies 61 lid.
//
// A handler fills the model only for the page and request code that asked:
// the installation page (10) with code 420; 0xC5 also the diagnostics page
// (31) with code 700. Any other reply leaves the model alone. A reply shorter
// than the fields its handler reads gives false (the frame fails the reply);
// the MAF byte of 0xC5 and Phi of 0xC6 are optional.
#pragma once
#include "link/Codici.h"
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {


// 32-bit unsigned to signed: above 2^31 less 2^32; 2^31 is -2^31.
double ConvertoInteroConSegno32(double valore);

// Block 0xD0 (reply 61 D0, 30 bytes) into ParametriCalibrazioneGas entries 0
// to 13: current values and, for M, Q, TOnMinGas and TOnMaxExtraInj, the
// third copy; with copiaLetti the values as read too. Computes the injector
// groups of the automatic calibration. False, and nothing changed, when the
// reply is too short.
bool DecodificoParametriCalibrazione(const Risposta& risposta, bool copiaLetti);

// Block 0xCC (reply 61 CC, 14 bytes) into the gas-calibration model's three
// installation copies, C1, C2, MAPMax and TOnMax, current and as read. False,
// and nothing changed, when the reply is too short.
bool DecodificoBloccoCC(const Risposta& risposta);

// The handlers (the frame's signature: false when the reply could not be used).
bool GestoreBloccoC5(const Risposta& risposta);
bool GestoreBloccoC6(const Risposta& risposta);
bool GestoreBloccoB4(const Risposta& risposta);
bool GestoreBloccoD0(const Risposta& risposta);
bool GestoreBloccoCC(const Risposta& risposta);
bool GestoreBloccoDB(const Risposta& risposta);

}  // namespace cadrix
