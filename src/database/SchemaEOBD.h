// The OBD PID table of the EOBD database.
#pragma once
#include "database/Schema.h"

namespace cadrix {

// SERVICE01: PID (Byte, primary index "PID"), PID_Hex, Descrizione, Gestito,
// VerSWMinima, ReqDefault.
const DefinizioneTabella& SchemaService01();

}  // namespace cadrix
