// What the service reply handlers plug into the link: their slots of the
// dispatch table.
#pragma once

namespace cadrix {

void RegistroRisposte();

}  // namespace cadrix
