// The installation page's write blocks: 0xC5 installation, 0xC6 injector,
// 0xB4 breakpoints, 0xCC TPS block and 0xDB open-loop correction, each one
// entry of SequenzaScrittura (service 0x3B, the identifier, the block).
// Arguments as in the block-writer pattern (calibration/ScritturaBlocchi.h);
// the TPS writer takes its first one the other way round.
#pragma once
#include <cstdint>

namespace cadrix {

// 0x3B 0xC5: 30 bytes, the MAF byte when the ECU's block carried it, the two
// ignition words for VLS, VLA, VLN, Q31MY10 and VLX.
void MandoParametriImpianto(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);

// 0x3B 0xC6: injector entries 0-20 (the three times as ECU ticks), Phi when
// the ECU's block carries it.
void MandoParametriIniettore(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);

// 0x3B 0xB4: the 17 RPM and 17 MAP bounds and 17 filler words 0xFFFF.
void MandoPuntiGiriMAP(bool usoOriginale, int16_t slot, bool differito, int16_t codice);

// 0x3B 0xCC from the gas-calibration model: true sends the current values,
// false the values as read.
void MandoParametriTPS(bool correnti, int16_t slot, bool differito, int16_t codice);

// 0x3B 0xDB: the open-loop curve, the option byte (bits 0 and 1 from the two
// switches) and the percentage. Nothing while the link is down.
void MandoParametriOL(int16_t codice, uint8_t usoOriginale, int16_t slot, bool invio);

}  // namespace cadrix
