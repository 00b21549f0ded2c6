#pragma once

namespace cadrix {

// The guided-session pages built so far: their windows, time-out rows and services.
void RegistroGuidata();

}  // namespace cadrix
