#pragma once

namespace cadrix {

// Registers the live-data window (its opener, its time-out row, page 1) and
// fills the services the live decoders call on it.
void RegistroVisualDati();

}  // namespace cadrix
