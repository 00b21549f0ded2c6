#pragma once

namespace cadrix {

// The diagnostics page, its reply handler and the services of its fault list.
void RegistroPagineDiagnostica();

}  // namespace cadrix
