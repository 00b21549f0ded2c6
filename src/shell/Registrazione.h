// What the main window, the menu and the navigation plug into the link's
// seams: the menu's and the navigation's services, the link-lost advice, the
// settings page.
#pragma once

namespace cadrix {

void RegistroShell();

}  // namespace cadrix
