// The entry of each calibration page not built yet.
#pragma once

namespace cadrix::taratura {

void RegistroTranRil();
void RegistroPagVSR();
void RegistroSerbatoio();
void RegistroCommutazione();
void RegistroDeformazione();

}  // namespace cadrix::taratura
