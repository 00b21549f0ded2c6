// What the working image and its decoders plug into the link: the
// block-reply decoder with its table of shared block handlers (the memory
// read and the map rows; the pages register the blocks of their reads).
#pragma once

namespace cadrix {

void RegistroCalibrazione();

}  // namespace cadrix
