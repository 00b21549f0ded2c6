// The pictures that every window borrows from the main window (the drawings
// themselves: base/Disegni.h).
#pragma once
#include <cstdint>

namespace cadrix {

namespace forms {
class Form;
class Image;
}

// The given image takes the shared background picture (SfondoFinestre).
void ImpostoSfondo(forms::Image& immagine);
// The same, `sfondo` over the whole client area of `finestra`.
void StendoSfondoFinestra(forms::Form& finestra, forms::Image& sfondo);
// The main window's own picture becomes that of SfondoFinestre, at its size.
void ImpostoSfondoPrincipale();
// The main window's icon becomes the picture of its Logo.
void ImpostoIconaPrincipale();
// The given image takes changeover-switch picture indice (0..7); other
// indices leave it as it is.
void ImpostoImmagineComm(forms::Image& immagine, int16_t indice);
// The given image's height follows its width in the proportions of the
// switch pictures.
void AdattoImmagineComm(forms::Image& immagine);

}  // namespace cadrix
