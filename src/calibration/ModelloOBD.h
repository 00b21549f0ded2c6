// OBD settings of the ECU (block 0xE0): the value as read is the saved copy.
#pragma once

#include "base/RecordParametro.h"

namespace cadrix {

inline RecordParametroTaratura TipoCollegamentoOBD;  // 0 none, 16 K-line, 15 CAN bus, -1 other
inline RecordParametroTaratura ModoMemory6;          // 0 off, 17 gas only, 1 always

}  // namespace cadrix
