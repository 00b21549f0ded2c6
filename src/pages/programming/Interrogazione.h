// What the programming pages send alike: the sequences stopped and the first
// block write of the programming and erase chains (their poll: pages/comune).
#pragma once
#include <QByteArray>
#include <cstdint>

namespace cadrix {

// No read or write sequence under way.
void FermoSequenze();
// Block write of the first programming block: 8 bytes of family mask
// (0xFF for the extended families, else 0x00) then 0xFF.
QByteArray PrimaScritturaBlocchi();

}  // namespace cadrix
