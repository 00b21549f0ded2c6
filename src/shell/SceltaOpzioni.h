// The choice of a main-menu option: which window opens for the current
// function and the option, whether the link must be up, whether the memory
// is read or the calibration saved first, or the guided session starts.
#pragma once
#include <cstdint>

namespace cadrix {

// Option key n (0..13) of the current function was chosen.
void ScelgoOpzione(int16_t n);

// 0 opens the programming page, 1 starts the guided session; every value but
// -1 then unloads the main menu.
void AvvioProgrammazione(int16_t opzione);

}  // namespace cadrix
