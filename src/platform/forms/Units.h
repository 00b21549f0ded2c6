// Units of the forms runtime: geometry in twips (15 twips per pixel) and
// colours as 32-bit longs with red in the low byte, then green, then blue.
// A long with the top bit set is a system colour (0x80000000 | index).
#pragma once
#include <QColor>
#include <cstdint>

namespace cadrix::forms {

inline constexpr int kTwipsPerPixel = 15;

inline int ToPixels(double twips) {
    const double p = twips / kTwipsPerPixel;
    return static_cast<int>(p < 0 ? p - 0.5 : p + 0.5);
}
inline int32_t ToTwips(int pixels) { return pixels * kTwipsPerPixel; }

inline constexpr int32_t RGB(int r, int g, int b) {
    return static_cast<int32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The system colours the pages use.
inline constexpr int32_t SystemColour(int index) {
    return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(index));
}
inline constexpr int32_t vbScrollBars = SystemColour(0x00);
inline constexpr int32_t vbDesktop = SystemColour(0x01);
inline constexpr int32_t vbWindowBackground = SystemColour(0x05);
inline constexpr int32_t vbWindowText = SystemColour(0x08);
inline constexpr int32_t vbApplicationWorkspace = SystemColour(0x0C);
inline constexpr int32_t vbHighlight = SystemColour(0x0D);
inline constexpr int32_t vbHighlightText = SystemColour(0x0E);
inline constexpr int32_t vbButtonFace = SystemColour(0x0F);
inline constexpr int32_t vbButtonShadow = SystemColour(0x10);
inline constexpr int32_t vbGrayText = SystemColour(0x11);
inline constexpr int32_t vbButtonText = SystemColour(0x12);
inline constexpr int32_t vb3DHighlight = SystemColour(0x14);
inline constexpr int32_t vbInfoText = SystemColour(0x17);
inline constexpr int32_t vbInfoBackground = SystemColour(0x18);

inline constexpr int32_t vbBlack = 0x000000;
inline constexpr int32_t vbWhite = 0xFFFFFF;
inline constexpr int32_t vbRed = 0x0000FF;
inline constexpr int32_t vbGreen = 0x00FF00;
inline constexpr int32_t vbBlue = 0xFF0000;
inline constexpr int32_t vbYellow = 0x00FFFF;

QColor ToQColor(int32_t colour);
int32_t FromQColor(const QColor& c);

}  // namespace cadrix::forms
