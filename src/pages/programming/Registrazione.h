// What the programming pages plug into the link's seams: the memory-read
// page LeggoCdx, the download handlers, the programming, erase and
// software-catalogue windows, their rows of the reply time-out and services.
#pragma once

namespace cadrix {

void RegistroProgrammazione();

}  // namespace cadrix
