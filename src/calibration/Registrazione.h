// What the working image and its decoders plug into the link: the
// block-reply decoder with its table of block handlers.
#pragma once

namespace cadrix {

void RegistroCalibrazione();

}  // namespace cadrix
