/*
 * Turns colour longs into QColor and back; system colours are looked up in the application's
 * palette at each call, so a later palette change shows at the next conversion.
 */
#include "platform/forms/Units.h"

#include <QApplication>
#include <QPalette>

namespace cadrix::forms {

namespace {

QColor SystemQColor(int index) {
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0x00: return p.color(QPalette::Mid);
    // QPalette has no desktop role, hence a fixed teal.
    case 0x01: return QColor(0, 128, 128);
    case 0x05: return p.color(QPalette::Base);
    case 0x08: return p.color(QPalette::Text);
    case 0x0C: return p.color(QPalette::Dark);
    case 0x0D: return p.color(QPalette::Highlight);
    case 0x0E: return p.color(QPalette::HighlightedText);
    case 0x10: return p.color(QPalette::Dark);
    case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return p.color(QPalette::ButtonText);
    case 0x14: return p.color(QPalette::Light);
    case 0x15: return p.color(QPalette::Shadow);
    case 0x17: return p.color(QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Button);  // 0x0F and the rest: button face
    }
}

}  // namespace

QColor ToQColor(int32_t colour) {
    const auto u = static_cast<uint32_t>(colour);
    // Only the low byte picks the colour: 0x8000000D gives index 0x0D, the highlight. Bits 8 to 30
    // are ignored.
    if (u & 0x80000000u) return SystemQColor(static_cast<int>(u & 0xFFu));
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

// Alpha is dropped, and a system colour that went through ToQColor comes back as plain RGB, no
// longer tied to the palette.
int32_t FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace cadrix::forms
