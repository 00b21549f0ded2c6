// Pictures of the main menu's picture keys, drawn by the program: one face per
// look (normal, pressed, disabled, highlighted) in two sizes (function keys
// and option keys), the tick shown beside a changed option, and the custom
// mouse pointer of the highlighted look.
//
// The original runtime paired MousePointer 99 (vbCustom) with a MouseIcon
// picture; here vbCustom on a control shows the hand pointer.
#pragma once
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"

#include <QPixmap>
#include <cstdint>

namespace cadrix::forms {

inline constexpr int16_t vbCustom = 99;

enum class KeyLook { Normal = 0, Pressed = 1, Disabled = 2, Highlighted = 3 };

struct KeyFaceStyle {
    int32_t Face = RGB(40, 90, 140);     // body colour of an enabled key
    int32_t Border = RGB(20, 45, 70);
    int32_t Glow = RGB(255, 210, 80);    // ring of the highlighted look
    bool Large = true;                   // function key (true) or option key
};

// A key face of width x height pixels.
QPixmap DrawMenuKeyFace(const KeyFaceStyle& style, KeyLook look, int width, int height);

// A tick mark of size x size pixels in the given colour, transparent around it.
QPixmap DrawTickMark(int size, int32_t colour);

// Sets the control's MousePointer; vbCustom also puts the hand pointer on it.
void SetPointerWithIcon(Control& c, int16_t pointer);

// Puts the keyboard focus on the window itself (the menu of picture keys), so
// that its KeyDown sees every key. A window without a focused control gets
// its keys also without this (Form.h).
void TakeFormFocus(Form& f);

}  // namespace cadrix::forms
