// The state of the K-line port, for the pages that must tell a lost device.
#pragma once

namespace cadrix {

// The K-line device went (a read or write error, or the device removed)
// since the port was last opened.
bool LineaPersa();

}  // namespace cadrix
