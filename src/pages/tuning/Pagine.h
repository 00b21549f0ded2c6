// The registration of each calibration page of this folder.
#pragma once

namespace cadrix::taratura {

void RegistroTranRil();
void RegistroPagVSR();
void RegistroSerbatoio();
void RegistroCommutazione();
void RegistroDeformazione();

// The VSR page's read after a block 0xD3: the next read, or the page filled
// and released.
void ProsecuzioneLetturaVSR();

}  // namespace cadrix::taratura
