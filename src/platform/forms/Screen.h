// The screen of the forms runtime: its size in twips (the primary screen;
// 0 when there is none).
#pragma once
#include <cstdint>

namespace cadrix::forms {

int32_t ScreenWidth();
int32_t ScreenHeight();

}  // namespace cadrix::forms
