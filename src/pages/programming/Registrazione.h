// What the programming pages plug into the link's seams: the memory-read
// page LeggoCdx, the download handlers, the programming, erase and
// software-catalogue windows, their rows of the reply time-out and services.
#pragma once

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraTaraturaA[] = "TaraturaA";
inline constexpr char kFinestraLeggoCdx[] = "LeggoCdx";
inline constexpr char kFinestraSalvaCDX[] = "SalvaCDX";
inline constexpr char kFinestraUpLoad[] = "UpLoad";
inline constexpr char kFinestraCancECU[] = "CancECU";
inline constexpr char kFinestraVidInfor[] = "VidInfor";

void RegistroProgrammazione();

}  // namespace cadrix
