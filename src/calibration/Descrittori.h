// Display formats, byte widths and limits of every page model.
#pragma once

namespace cadrix {

// Sets the descriptors of all page models (ModelloImpianto.h, ModelloGiri.h,
// ModelloSonde.h, ModelloCalibrazioneGas.h, ModelloTranRil.h,
// ModelloSerbatoio.h, ModelloCommutazione.h, ModelloDeformazione.h,
// ModelloOBD.h); values and their copies are not touched. Called by
// InizializzoStatoGlobale at start-up and after an edition switch.
void ImpostoDescrittoriModelli();

// Puts every page model of those headers back to its program-start value
// (values, copies and descriptors zero or empty, NumeroParametriCommutazione 25).
void AzzeroModelli();

}  // namespace cadrix
