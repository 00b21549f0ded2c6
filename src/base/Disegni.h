// The drawings that stand in for the program's own pictures.
#pragma once
#include <QPixmap>
#include <cstdint>

namespace cadrix {

QPixmap DisegnoLogo(int lato = 128);
QPixmap DisegnoSfondo(int larghezza, int altezza, int32_t colore);
// Switch state: bit 0 the position (0 petrol, 1 gas), the rest the supply
// state (0 unknown, 1 off, 2 waiting, 3 on).
QPixmap DisegnoCommutatore(int16_t indice);

}  // namespace cadrix
