// Shared state of the guided-session pages.
#pragma once
#include <QString>

namespace cadrix {

// Added by the start-up foundation (reset by InizializzoStatoGlobale).
inline QString SoftwareVariatoreScelto;  // variator software chosen on the RPM page

}  // namespace cadrix
