// The guided-session pages' registration: windows, time-out rows and services.
#pragma once

namespace cadrix {

void RegistroGuidata();

}  // namespace cadrix
