#pragma once

namespace cadrix {

// Binds the live-record decoder (and, while no service-reply library binds
// it, the changeover acknowledgement of the live-data window).
void RegistroDatiLive();

}  // namespace cadrix
