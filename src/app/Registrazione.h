// Plugs every library into the link's seams (reply handlers, windows,
// services), lowest layer first, after dropping whatever was bound before.
// A seam filled twice is reported (link/Registro.h, Doppioni). Start-up calls
// it once; calling it again binds the same entries.
#pragma once

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraSceltaLingua[] = "SceltaLingua";
inline constexpr char kFinestraInfor[] = "Infor";

void RegistroModuli();

}  // namespace cadrix
