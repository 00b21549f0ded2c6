// The short warning sound of the forms runtime. Tests read how many beeps
// were given instead of listening for them.
#pragma once
#include <cstdint>

namespace cadrix::forms {

void Beep();
// Beeps given since the program started.
int64_t BeepCount();

}  // namespace cadrix::forms
