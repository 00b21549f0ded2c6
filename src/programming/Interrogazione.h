// What the programming pages send alike: the cyclic poll they leave running
// while open and the first block write of the programming and erase chains.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace cadrix {

// The ECU status record: 0x21 0xCE for an "MY" calibration code, else 0x21 0xA7.
QByteArray RichiestaStatoCentralina();
// The cyclic list reduced to `richiesta`, every `intervallo` ms, its reply
// within `timeOut` ms.
void ImpostoInterrogazione(const QByteArray& richiesta, int32_t intervallo, int32_t timeOut);
// TesterPresent alone, at the link's timings.
void ImpostoTesterPresent();
// No read or write sequence under way.
void FermoSequenze();
// Block write of the first programming block: 8 bytes of family mask
// (0xFF for the extended families, else 0x00) then 0xFF.
QByteArray PrimaScritturaBlocchi();

}  // namespace cadrix
