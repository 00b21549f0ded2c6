// Puts the shared state of every subsystem back to its program-start values.
#pragma once

namespace cadrix {

// Every state record (the */Stato.h headers) is replaced by a fresh one; open
// database handles are closed first. Windows and their bindings are left alone.
void AzzeroStato();

}  // namespace cadrix
