// The registration of each calibration page of this folder.
#pragma once

namespace cadrix::taratura {

void RegistroTranRil();
void RegistroPagVSR();
void RegistroSerbatoio();
void RegistroCommutazione();
void RegistroDeformazione();

}  // namespace cadrix::taratura
