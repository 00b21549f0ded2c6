#pragma once

namespace cadrix {

// Binds the OBD reply decoder.
void RegistroOBD();

}  // namespace cadrix
