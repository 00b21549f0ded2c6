// The main menu's keyboard, the choice of a function and the program's exit.
#pragma once
#include <cstdint>
#include <functional>

namespace cadrix {

// A key pressed in the main menu (virtual-key code, shift mask 1 Shift,
// 2 Ctrl, 4 Alt): F1-F4 functions, Shift+F1-F12 options, Esc the exit
// question, Ctrl+F5 (or Ctrl+Alt+F5) back online, Alt+letter hot keys.
void GestiscoTastiMenu(int16_t codice, int16_t maiuscole);

// Makes function n (0..3) current: the save page first when a calibration
// change would be left, the option keys, and the link for functions 0-2.
void ScelgoFunzione(int16_t n);

// Ends the program, or shows the save page first when a calibration or a
// diagnostic setting was changed in function 1 or 2 online.
void EscoProgramma();
// The end steps of the exit: trace closed, windows unloaded, TerminoProgramma.
void ChiudoProgramma();

}  // namespace cadrix
