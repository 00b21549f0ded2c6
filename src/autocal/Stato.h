// Shared state of the automatic calibration and fine tuning.
#pragma once

namespace cadrix {

// Added by the start-up foundation (reset by InizializzoStatoGlobale).
inline bool AcquisizionePuntiAffinamento = false;  // the fine-tuning page collects working points

}  // namespace cadrix

// Added by the service reply handlers.
#include <cstdint>
namespace cadrix {

inline int16_t FaseAutomappatura = -1;         // phase of the automatic procedure, -1 none
inline bool RegolazioneMinimoInCorso = false;  // the fine-tuning page adjusts idle

}  // namespace cadrix
