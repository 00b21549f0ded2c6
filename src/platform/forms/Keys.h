// Keyboard of the forms runtime: key codes (the platform's virtual-key
// numbers), the shift mask of KeyDown/KeyUp, the mouse buttons of the mouse
// events, and helpers that press keys on a control or form as the keyboard
// would (through key preview and the control's own handlers).
#pragma once
#include <QString>
#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace cadrix::forms {

class Control;
class Form;

inline constexpr int16_t vbKeyBack = 8;
inline constexpr int16_t vbKeyTab = 9;
inline constexpr int16_t vbKeyReturn = 13;
inline constexpr int16_t vbKeyShift = 16;
inline constexpr int16_t vbKeyControl = 17;
inline constexpr int16_t vbKeyMenu = 18;
inline constexpr int16_t vbKeyEscape = 27;
inline constexpr int16_t vbKeySpace = 32;
inline constexpr int16_t vbKeyPageUp = 33;
inline constexpr int16_t vbKeyPageDown = 34;
inline constexpr int16_t vbKeyEnd = 35;
inline constexpr int16_t vbKeyHome = 36;
inline constexpr int16_t vbKeyLeft = 37;
inline constexpr int16_t vbKeyUp = 38;
inline constexpr int16_t vbKeyRight = 39;
inline constexpr int16_t vbKeyDown = 40;
inline constexpr int16_t vbKeyInsert = 45;
inline constexpr int16_t vbKeyDelete = 46;
inline constexpr int16_t vbKey0 = 48;  // vbKey0 + n for the digit n
inline constexpr int16_t vbKeyA = 65;  // vbKeyA + n for the n-th letter
inline constexpr int16_t vbKeyNumpad0 = 96;
inline constexpr int16_t vbKeyMultiply = 106;
inline constexpr int16_t vbKeyAdd = 107;
inline constexpr int16_t vbKeySubtract = 109;
inline constexpr int16_t vbKeyDecimal = 110;
inline constexpr int16_t vbKeyDivide = 111;
inline constexpr int16_t vbKeyF1 = 112;  // vbKeyF1 + n - 1 for Fn, up to F12

inline constexpr int16_t vbShiftMask = 1;
inline constexpr int16_t vbCtrlMask = 2;
inline constexpr int16_t vbAltMask = 4;

inline constexpr int16_t vbLeftButton = 1;
inline constexpr int16_t vbRightButton = 2;
inline constexpr int16_t vbMiddleButton = 4;

int16_t KeyCodeOf(const QKeyEvent& e);
int16_t ShiftOf(Qt::KeyboardModifiers m);

// Presses and releases one key on the control (or, for a form, on its focused
// control, else on the form itself). The character of the key is derived from
// the code and the shift mask (letters, digits, Enter, Esc, Tab, Backspace,
// space; Ctrl+letter gives the control character).
void PressKey(Control& c, int16_t keyCode, int16_t shift = 0);
void PressKey(Form& f, int16_t keyCode, int16_t shift = 0);
// Types each character of the text as a key press on the control.
void TypeText(Control& c, const QString& text);

}  // namespace cadrix::forms
