#pragma once

namespace cadrix {

// The archive's services for the other pages.
void RegistroArchivio();

}  // namespace cadrix
