// The petrol/gas switch picture that follows channels 21 (changeover state)
// and 22 (supply state), and the colouring of value labels by sign or range.
#pragma once
#include <cstdint>

namespace cadrix {

namespace forms {
class Image;
class Label;
}  // namespace forms

// Channel 21 or 22 (each only when listed) differs between the current and the
// previous record.
bool CommutatoreCambiato();
// The picture index (0..7) the current cells of channels 21 and 22 give.
int16_t IndiceCommutatore();
// The page's switch picture from the current cells.
void AggiornoCommutatore(forms::Image& immagine);
// The current cells of channels 21 and 22 (those listed) into the previous record.
void CopioCommutatore();

// Sign colours: > 0 white on red, < 0 white on blue, 0 black on white.
void ColoroSegnoValore(forms::Label& controllo);
// Range colours of the supply state; other values take the given colours.
void ColoroValoreTT2(double valore, forms::Label& controllo, int32_t testo, int32_t sfondo);

// The actuator page's switch picture from the status words: index, and the
// state of its injector-lock check box (ConfigurazioneIniettoriMantenuta is
// cleared when every injector is active in the middle supply range).
struct EsitoCommutatoreAttuatori {
    int16_t Indice = 0;
    bool BloccoToccato = false;    // the check box's state was decided
    bool BloccoAbilitato = false;  // enabled (else unchecked and disabled)
};
EsitoCommutatoreAttuatori IndiceCommutatoreAttuatori(int16_t parola0, int16_t parola1, int16_t parola5,
                                                     int16_t numeroIniettori);

}  // namespace cadrix
