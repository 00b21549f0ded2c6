// The main menu's key engine: per-edition label colours and fonts, the
// layout and captions of the function keys and of the online option keys,
// the looks as the mouse moves, and the hot letter of a caption. Every
// procedure works on the loaded main menu and does nothing without it.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

namespace forms {
class Control;
class Image;
}

// Looks of a key (StatoTasto).
inline constexpr int16_t kTastoNormale = 0;
inline constexpr int16_t kTastoPremuto = 1;
inline constexpr int16_t kTastoDisabilitato = 2;
inline constexpr int16_t kTastoEvidenziato = 3;

// The exit key's number for EvidenzioFunzione and PosizioneMenu.Funzione.
inline constexpr int16_t kTastoUscita = 99;

// Fills StileTasti and StileUscita for the edition; menu position to none.
void ImpostoColoriTasti();
// Whether ImpostoColoriTasti has run.
bool ColoriTastiImpostati();

// Key caption font: Arial (Dovrani, QY, RVK) or MS Sans Serif, bold, 10 or 8 pt.
void ImpostoCaratteriTasti(forms::Control& etichetta, bool grande);

// The key takes the picture and pointer of the look's template (0..3; other
// values change nothing).
void ImpostoStatoFunzione(forms::Image& tasto, int16_t stato);
void ImpostoStatoOpzione(forms::Image& tasto, int16_t stato);

// Lays out and captions the four function keys and the exit key.
void DisegnoFunzioni();
// Redraws the function keys with key n under the mouse (99 the exit key, -1 none).
void EvidenzioFunzione(int16_t n);
// Fills, lays out and draws the option keys of the current function.
void RiempioOpzioni();
// Redraws the option keys with key n under the mouse (-1 none).
void EvidenzioOpzione(int16_t n);

// The upper-cased character after the last "&" that has one after it; "" when none.
QString PrendoTastoRapido(const QString& testo);

// The caption key prefix of function f's options ("PROGRAMMAZIONE." ...); "" outside 0..3.
QString PrefissoOpzioni(int16_t f);

}  // namespace cadrix
