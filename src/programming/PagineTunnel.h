// The rows-only entries of the guided session's download pages.
#pragma once

namespace cadrix {

// InizioTunnel (24, codes 800-899) and FineTunnel (25, codes 1600-1699).
void RegistroPagineTunnel();

}  // namespace cadrix
