// The platform's standard message box: an OK or a Yes/No box with an icon,
// returning the code of the pressed button. Tests answer it through the
// seam, which also sees what would have been shown.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix::forms {

// Buttons (low 4 bits) and icon (0x10 critical, 0x20 question,
// 0x30 exclamation, 0x40 information).
inline constexpr int32_t vbOKOnly = 0;
inline constexpr int32_t vbOKCancel = 1;
inline constexpr int32_t vbYesNo = 4;
inline constexpr int32_t vbCritical = 0x10;
inline constexpr int32_t vbQuestion = 0x20;
inline constexpr int32_t vbExclamation = 0x30;
inline constexpr int32_t vbInformation = 0x40;
// No as the default of a Yes/No box.
inline constexpr int32_t vbDefaultButton2 = 0x100;
// In front of every window, also another program's (a box with no window of
// its own program behind it).
inline constexpr int32_t vbMsgBoxSetForeground = 0x10000;

// Result codes.
inline constexpr int16_t vbOK = 1;
inline constexpr int16_t vbCancel = 2;
inline constexpr int16_t vbAbort = 3;
inline constexpr int16_t vbRetry = 4;
inline constexpr int16_t vbIgnore = 5;
inline constexpr int16_t vbYes = 6;
inline constexpr int16_t vbNo = 7;

int16_t MsgBox(const QString& prompt, int32_t buttons = vbOKOnly, const QString& title = QString());

using MsgBoxSeam = std::function<int16_t(const QString& prompt, int32_t buttons, const QString& title)>;
// Replaces the box (an empty seam puts the real one back).
void SetMsgBoxSeam(MsgBoxSeam seam);

}  // namespace cadrix::forms
