// Whether the installation page changed anything: the compared parameters'
// current values against their values as read.
#pragma once

namespace cadrix {

bool ControlloCambiamentiImpianto();

}  // namespace cadrix
