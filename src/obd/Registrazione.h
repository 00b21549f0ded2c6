#pragma once

namespace cadrix {

// Binds the OBD acknowledgements and the OBD set-up page's entry.
void RegistroOBD();

}  // namespace cadrix
