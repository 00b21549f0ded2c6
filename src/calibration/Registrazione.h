// What the working image and its decoders plug into the link: the
// block-reply decoder with its table of block handlers (the installation
// page's among them), and the capabilities applied to the installation model.
#pragma once

namespace cadrix {

void RegistroCalibrazione();

}  // namespace cadrix
