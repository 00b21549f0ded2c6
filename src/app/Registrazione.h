// Plugs every library into the link's seams (reply handlers, windows,
// services), lowest layer first, after dropping whatever was bound before.
// A seam filled twice is reported (link/Registro.h, Doppioni). Start-up calls
// it once; calling it again binds the same entries.
#pragma once

namespace cadrix {

void RegistroModuli();

}  // namespace cadrix
