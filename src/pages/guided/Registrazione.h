#pragma once

namespace cadrix {

// The guided-session pages registered as windows, with their services.
void RegistroPagineGuidate();

}  // namespace cadrix
