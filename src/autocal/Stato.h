// Shared state of the automatic calibration and fine tuning.
#pragma once

namespace cadrix {

// Added by the start-up foundation (reset by InizializzoStatoGlobale).
inline bool AcquisizionePuntiAffinamento = false;  // the fine-tuning page collects working points

}  // namespace cadrix
