// What the programming pages plug into the link's seams: the memory-read
// page LeggoCdx with its row of the reply time-out and its services.
#pragma once

namespace cadrix {

void RegistroProgrammazione();

}  // namespace cadrix
