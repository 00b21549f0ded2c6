#pragma once

namespace cadrix {

// Binds the diagnostics' services.
void RegistroDiagnostica();

}  // namespace cadrix
