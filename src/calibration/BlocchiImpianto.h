// The installation blocks read from the ECU (0xC5 installation, 0xB4
// breakpoints, 0xC6 injector, 0xD0 gas calibration, 0xDB open-loop
// correction, 0xCC TPS block): the decoders of their replies 61 lid into the
// models. A reply shorter than the fields a decoder reads gives false and
// changes nothing; the MAF byte of 0xC5 and Phi of 0xC6 are optional.
#pragma once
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

// Block 0xC5 into the installation model (the two ignition words for
// families VLS, VLA, VLN), then the gas-pressure and gas-temperature sensors'
// calibration of the pair it names.
bool DecodificoBloccoC5(const Risposta& risposta);
// Block 0xC6 into ParametriIniettore (PhiPresente: the reply carries Phi).
bool DecodificoBloccoC6(const Risposta& risposta);
// Block 0xB4 into the RPM and MAP breakpoints, rounded, and nothing more.
bool DecodificoPuntiB4(const Risposta& risposta);
// Block 0xB4 into the RPM and MAP breakpoints, then the centres between them.
bool DecodificoBloccoB4(const Risposta& risposta);
// Block 0xDB for the installation page: the curve, the two switches and the
// percentage as current value and value as read, the option byte as its one
// value.
bool DecodificoBloccoDB(const Risposta& risposta);

}  // namespace cadrix
