// The program's named colours, as the controls take them: red in the low
// byte, then green, then blue.
#pragma once
#include <cstdint>

namespace cadrix {

inline constexpr int32_t kNero = 0x000000;
inline constexpr int32_t kBianco = 0xFFFFFF;
inline constexpr int32_t kRosso = 0x0000FF;
inline constexpr int32_t kVerde = 0x00FF00;
inline constexpr int32_t kGiallo = 0x00FFFF;
inline constexpr int32_t kBlu = 0xFF0000;
inline constexpr int32_t kGrigio = 0xC0C0C0;
inline constexpr int32_t kBluScuro = 0x800000;  // navy: blue 128
// Text of a control that takes no input, still readable on the page's background.
inline constexpr int32_t kGrigioSpento = 0x6D6D6D;

}  // namespace cadrix
