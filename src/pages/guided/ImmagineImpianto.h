// The installation model and the working image: the loader of the page's
// model (and of the neighbouring fields that share its records) and the
// saver that applies the fuel's and the engine's defaults on the way.
#pragma once
#include "calibration/ImmagineMappa.h"

#include <QString>

namespace cadrix {

// Loads the installation model from the image; false, and the model as it
// was, when the image is missing or cannot be read.
bool CaricoParametriImpianto(const QString& percorsoImmagine);

// Writes the installation model into the image and makes each written
// value's value as read equal to it. With `motoreCambiato` (or in the guided
// session) the C2 start value and the open-loop curve come from the fuel's
// C2_DEFAULT row first, and with `motoreCambiato` the RPM breakpoints from
// LIMITI_GIRI and the open-loop strategy is switched off. With
// `azzeroDiagnosi` the three diagnosis-enable words are cleared. Nothing
// happens when the image is missing; an image that cannot be written whole
// changes no value as read (ErroreScrittura).
EsitoSalvataggio SalvoParametriImpianto(const QString& percorsoImmagine, bool azzeroDiagnosi, bool motoreCambiato);

// The model as SalvoParametriImpianto leaves it before it writes (the
// defaults above, the breakpoint tables from their centres), read from the
// image and nothing written: what the exit's blocks take before the save.
// Nothing happens when the image is missing.
void PreparoParametriImpianto(const QString& percorsoImmagine, bool motoreCambiato);

}  // namespace cadrix
