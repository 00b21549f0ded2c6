// Display formats, byte widths and limits of every page model.
#pragma once

namespace cadrix {

// Sets the descriptors of all page models (calibration/Stato.h); values and
// their copies are not touched. Called by InizializzoStatoGlobale at start-up
// and after an edition switch.
void ImpostoDescrittoriModelli();

}  // namespace cadrix
