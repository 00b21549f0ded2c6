// What the main window, the menu and the navigation plug into the link's
// seams: the menu's and the navigation's services, the link-lost advice, the
// settings page.
#pragma once

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraSeqFasato[] = "SeqFasato";
inline constexpr char kFinestraPar5Baud[] = "Par5Baud";

void RegistroShell();

}  // namespace cadrix
