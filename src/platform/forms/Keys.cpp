/*
 * Translates between Qt key events and the runtime's key codes, in both directions. KeyCodeOf and
 * ShiftOf turn an incoming event into a code and a shift mask. For simulated input, QtKeyOf builds
 * the Qt key, text and modifiers from a code and mask, and TypeText builds them from a character;
 * Send then delivers the press and the release synchronously. Both PressKey overloads end in Send,
 * the form's one choosing the target first.
 */
#include "platform/forms/Keys.h"

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace cadrix::forms {

int16_t ShiftOf(Qt::KeyboardModifiers m) {
    int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

// Digits, letters and function keys are contiguous in both numberings, so an offset from the first
// of each run is enough; the rest goes through the switch. The shift state is not part of the
// result and comes from ShiftOf.
int16_t KeyCodeOf(const QKeyEvent& e) {
    const int k = e.key();
    const bool pad = e.modifiers() & Qt::KeypadModifier;
    // Qt reports the same key for both sets of digits and tells them apart by the keypad modifier:
    // 7 gives 48 + 7 = 55 on the main row and 96 + 7 = 103 on the keypad.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>((pad ? vbKeyNumpad0 : vbKey0) + (k - Qt::Key_0));
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<int16_t>(vbKeyA + (k - Qt::Key_A));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<int16_t>(vbKeyF1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is the Tab code again, and the direction
    // is left to the shift mask.
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return pad ? vbKeyMultiply : 106;
    // Off the keypad, plus and equal give the same code, 187.
    case Qt::Key_Plus: return pad ? vbKeyAdd : 187;
    case Qt::Key_Minus: return pad ? vbKeySubtract : 189;
    case Qt::Key_Period: return pad ? vbKeyDecimal : 190;
    case Qt::Key_Slash: return pad ? vbKeyDivide : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    // Qt numbers its special keys from 0x01000000 up, beyond 16 bits; the mask keeps the low 15
    // bits, so the result is never negative.
    default: return static_cast<int16_t>(k & 0x7FFF);
    }
}

namespace {

// What one simulated key needs for its events: the Qt key, the text it types (empty when it types
// none) and the modifiers.
struct KeyOf {
    int key;
    QString text;
    Qt::KeyboardModifiers mods;
};

// Each range test returns at once, so the switch sees only codes outside the letters, digits,
// keypad digits and function keys. Modifiers are set first and later cases only add the keypad
// flag to them.
KeyOf QtKeyOf(int16_t code, int16_t shift) {
    KeyOf r{0, {}, Qt::NoModifier};
    if (shift & vbShiftMask) r.mods |= Qt::ShiftModifier;
    if (shift & vbCtrlMask) r.mods |= Qt::ControlModifier;
    if (shift & vbAltMask) r.mods |= Qt::AltModifier;
    const bool ctrl = shift & vbCtrlMask;
    const bool alt = shift & vbAltMask;
    if (code >= vbKeyA && code < vbKeyA + 26) {
        r.key = Qt::Key_A + (code - vbKeyA);
        // Ctrl is tested before Alt and gives the control character: Ctrl+C is 67 - 65 + 1 = 3.
        // With Alt alone the key carries no text; otherwise Shift picks the capital.
        if (ctrl)
            r.text = QString(QChar(char16_t(code - vbKeyA + 1)));
        else if (!alt)
            r.text = QString(QChar(char16_t((shift & vbShiftMask ? 'A' : 'a') + (code - vbKeyA))));
        return r;
    }
    if (code >= vbKey0 && code <= vbKey0 + 9) {
        r.key = Qt::Key_0 + (code - vbKey0);
        if (!ctrl && !alt) r.text = QString(QChar(char16_t('0' + (code - vbKey0))));
        return r;
    }
    if (code >= vbKeyNumpad0 && code <= vbKeyNumpad0 + 9) {
        r.key = Qt::Key_0 + (code - vbKeyNumpad0);
        // The keypad flag is what lets KeyCodeOf turn the event back into the keypad code instead
        // of the main row's.
        r.mods |= Qt::KeypadModifier;
        r.text = QString(QChar(char16_t('0' + (code - vbKeyNumpad0))));
        return r;
    }
    if (code >= vbKeyF1 && code < vbKeyF1 + 24) {
        // Code 115 is 3 past vbKeyF1 and so becomes F4.
        r.key = Qt::Key_F1 + (code - vbKeyF1);
        return r;
    }
    switch (code) {
    case vbKeyBack: r.key = Qt::Key_Backspace; r.text = QStringLiteral("\b"); break;
    // Mirrors Qt's own reporting, where Tab with Shift held arrives as Backtab.
    case vbKeyTab: r.key = (shift & vbShiftMask) ? Qt::Key_Backtab : Qt::Key_Tab; r.text = QStringLiteral("\t"); break;
    case vbKeyReturn: r.key = Qt::Key_Return; r.text = QStringLiteral("\r"); break;
    case vbKeyEscape: r.key = Qt::Key_Escape; r.text = QString(QChar(char16_t(27))); break;
    case vbKeySpace: r.key = Qt::Key_Space; r.text = QStringLiteral(" "); break;
    case vbKeyPageUp: r.key = Qt::Key_PageUp; break;
    case vbKeyPageDown: r.key = Qt::Key_PageDown; break;
    case vbKeyEnd: r.key = Qt::Key_End; break;
    case vbKeyHome: r.key = Qt::Key_Home; break;
    case vbKeyLeft: r.key = Qt::Key_Left; break;
    case vbKeyUp: r.key = Qt::Key_Up; break;
    case vbKeyRight: r.key = Qt::Key_Right; break;
    case vbKeyDown: r.key = Qt::Key_Down; break;
    case vbKeyInsert: r.key = Qt::Key_Insert; break;
    case vbKeyDelete: r.key = Qt::Key_Delete; break;
    case vbKeyShift: r.key = Qt::Key_Shift; break;
    case vbKeyControl: r.key = Qt::Key_Control; break;
    case vbKeyMenu: r.key = Qt::Key_Alt; break;
    case vbKeyDecimal: r.key = Qt::Key_Period; r.mods |= Qt::KeypadModifier; r.text = QStringLiteral("."); break;
    case 190: r.key = Qt::Key_Period; r.text = QStringLiteral("."); break;
    case 188: r.key = Qt::Key_Comma; r.text = QStringLiteral(","); break;
    case 189: r.key = Qt::Key_Minus; r.text = QStringLiteral("-"); break;
    case vbKeySubtract: r.key = Qt::Key_Minus; r.mods |= Qt::KeypadModifier; r.text = QStringLiteral("-"); break;
    case vbKeyAdd: r.key = Qt::Key_Plus; r.mods |= Qt::KeypadModifier; r.text = QStringLiteral("+"); break;
    default: r.key = code; break;
    }
    return r;
}

void Send(QWidget* w, const KeyOf& k) {
    if (!w) return;
    // A handler of the press may destroy the widget, for example by closing its form. The guarded
    // pointer then turns null and the release is not sent.
    QPointer<QWidget> guard = w;
    QKeyEvent down(QEvent::KeyPress, k.key, k.mods, k.text);
    QCoreApplication::sendEvent(w, &down);
    if (!guard) return;
    QKeyEvent up(QEvent::KeyRelease, k.key, k.mods, k.text);
    QCoreApplication::sendEvent(w, &up);
}

}  // namespace

void PressKey(Control& c, int16_t keyCode, int16_t shift) { Send(c.EventWidget(), QtKeyOf(keyCode, shift)); }

// With an active control the key goes to that control or nowhere; the form's own widget gets it
// only when no control is active.
void PressKey(Form& f, int16_t keyCode, int16_t shift) {
    if (Control* c = f.ActiveControl()) {
        // Both states are asked because a Qt widget also counts as disabled when a parent of it
        // is.
        if (c->Enabled() && c->EventWidget()->isEnabled()) {
            PressKey(*c, keyCode, shift);
            return;
        }
        return;  // a disabled focused control takes no keys
    }
    Send(f.Widget(), QtKeyOf(keyCode, shift));
}

// The text of each event is the character itself; the key is worked out beside it for handlers
// that look at key codes. Only capitals A to Z carry Shift.
void TypeText(Control& c, const QString& text) {
    for (const QChar ch : text) {
        KeyOf k{0, QString(ch), Qt::NoModifier};
        const char16_t u = ch.unicode();
        if (u >= 'a' && u <= 'z') k.key = Qt::Key_A + (u - 'a');
        else if (u >= 'A' && u <= 'Z') { k.key = Qt::Key_A + (u - 'A'); k.mods = Qt::ShiftModifier; }
        else if (u >= '0' && u <= '9') k.key = Qt::Key_0 + (u - '0');
        else if (u == ' ') k.key = Qt::Key_Space;
        else if (u == '.') k.key = Qt::Key_Period;
        else if (u == ',') k.key = Qt::Key_Comma;
        else if (u == '-') k.key = Qt::Key_Minus;
        else k.key = u;
        Send(c.EventWidget(), k);
    }
}

}  // namespace cadrix::forms
