// The connected ECU's capabilities applied to the installation model: a
// function the ECU lacks is switched off on every call; on a forward entry
// of the guided session the guided defaults replace the installer's choices.
#pragma once

namespace cadrix {

void ApplicoCaratteristicheCentralina();
// The same for the two lambda signals only (the lambda page).
void ApplicoCaratteristicheLambda();

}  // namespace cadrix
