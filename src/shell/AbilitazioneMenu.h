// The main menu online and offline: the end of a session's state at every
// switch between the modes, and the offline option keys.
#pragma once
#include <cstdint>

namespace cadrix {

// Ends the last session's state (no function, no page, no link, no image,
// no changed page) and enables the function keys for the mode in
// ModoFuoriLinea. Nothing is redrawn.
void AbilitoFunzioni();

// The offline option keys of function f (1, 2 or 3), stacked upwards from
// above the function keys; any other f changes nothing.
void RiempioOpzioniFuoriLinea(int16_t f);

}  // namespace cadrix
