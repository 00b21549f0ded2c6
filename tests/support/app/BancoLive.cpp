/*
 * Lets live-data tests rerun the program's module registration.
 */
#include "support/app/BancoLive.h"

#include "app/Registrazione.h"

namespace cadrix::test {

// Defined here so the bench's header needn't include app/Registrazione.h.
void BancoLive::RegistroModuliDiNuovo() { RegistroModuli(); }

}  // namespace cadrix::test
