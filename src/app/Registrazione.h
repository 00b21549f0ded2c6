// Plugs every library into the link's seams (reply handlers, windows,
// services), lowest first, so that an upper library's entry wins. Start-up
// calls it once; calling it again binds the same entries.
#pragma once

namespace cadrix {

void RegistroModuli();

}  // namespace cadrix
