// Puts the shared state into its form for no ECU connected and no page open.
#pragma once

namespace cadrix {

// Link and request state, navigation, image and diagnosis flags, the channel
// list, the background colour, the channel table, the page-model descriptors
// and the four empty ULTIMI_PERCORSI keys of the settings file.
void InizializzoStatoGlobale();

}  // namespace cadrix
