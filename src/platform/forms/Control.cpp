/*
 * Turns Qt events on a control's widgets into the forms events, and its twips, colours and font
 * into widget settings. Each watched widget has a Hook that passes its events to HandleEvent,
 * which raises the mouse and focus events, sends keys through HandleKey and leaves other events to
 * FilterEvent; true stops an event before the widget sees it. The form takes part throughout: a
 * control registers with it when built and asks it about shortcuts, key preview, default buttons,
 * tab order and parked focus.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"
#include "platform/forms/internal/Detail.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace cadrix::forms {

namespace detail {

// The hook is a child of the widget it watches, so Qt deletes the two together.
Hook::Hook(Control* c, QWidget* w) : QObject(w), control_(c) {}

bool Hook::eventFilter(QObject* watched, QEvent* e) {
    if (control_ && control_->HandleEvent(watched, e)) return true;
    return QObject::eventFilter(watched, e);
}

// While this is above zero HandleEvent ignores FocusIn and FocusOut, so a focus move raises no
// GotFocus or LostFocus and leaves focused_ as it was.
int g_focusMute = 0;

// Only the hourglass has a shape of its own here; any other value drops the widget's cursor, which
// then follows its parent's.
void ShowPointer(QWidget* w, int16_t p) {
    if (p == vbHourglass)
        w->setCursor(Qt::WaitCursor);
    else
        w->unsetCursor();
}

}  // namespace detail

namespace {
const char* const kControlProperty = "cadrixControl";
}

Control::Control(Container& parent, QWidget* widget, QWidget* eventWidget)
    : form_(&parent.ParentForm()), container_(&parent), widget_(widget),
      eventWidget_(eventWidget ? eventWidget : widget) {
    // Stored from a Control pointer as void*, so FromWidget can cast it straight back to the same
    // type.
    widget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (eventWidget_ != widget_)
        eventWidget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    auto* hook = new detail::Hook(this, eventWidget_);
    eventWidget_->installEventFilter(hook);
    // Without tracking Qt reports moves only while a button is held, and MouseMove would miss
    // plain hovering.
    eventWidget_->setMouseTracking(true);
    // A control's mouse events are its own: what it leaves unhandled does
    // not go on to its container or form.
    widget_->setAttribute(Qt::WA_NoMousePropagation);
    // With a single widget a second hook would run HandleEvent twice for each event.
    if (eventWidget_ != widget_) {
        auto* outerHook = new detail::Hook(this, widget_);
        widget_->installEventFilter(outerHook);
    }
    form_->RegisterControl(this);
    ApplyFont();
    // A child added to a window already on screen stays hidden until it is shown.
    widget_->setVisible(true);
}

QWidget* Control::Widget() const { return widget_; }
QWidget* Control::EventWidget() const { return eventWidget_; }

Control::~Control() {
    if (form_) form_->UnregisterControl(this);
    // The widget may be gone already, deleted with its Qt parent; the QPointer then reads null and
    // nothing is deleted twice. Deleting a focused widget moves the focus, which is muted because
    // the derived part of the control is destroyed by now.
    if (widget_) {
        const detail::MuteFocus mute;
        delete widget_.data();
    }
}

// Climbs from the widget to the nearest one that carries the property, so a list's viewport leads
// to the list's control. The climb ends at the window, so a dialog is not taken for part of the
// control that is its parent. Null gives null.
Control* Control::FromWidget(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid()) return static_cast<Control*>(v.value<void*>());
        if (w->isWindow()) break;
    }
    return nullptr;
}

// No twips are stored: geometry is read back from whole pixels. At 15 twips a pixel, a Left set to
// 1000 comes back as 990 or 1005, depending on how ToPixels rounds.
int32_t Control::Left() const { return ToTwips(widget_->x()); }
int32_t Control::Top() const { return ToTwips(widget_->y()); }
int32_t Control::Width() const { return ToTwips(widget_->width()); }
int32_t Control::Height() const { return ToTwips(widget_->height()); }
void Control::SetLeft(int32_t v) { widget_->move(ToPixels(v), widget_->y()); }
void Control::SetTop(int32_t v) { widget_->move(widget_->x(), ToPixels(v)); }
void Control::SetWidth(int32_t v) { widget_->resize(std::max(0, ToPixels(v)), widget_->height()); }
void Control::SetHeight(int32_t v) { widget_->resize(widget_->width(), std::max(0, ToPixels(v))); }

// A negative width or height, as by default, keeps the present size, whereas SetWidth and
// SetHeight turn a negative value into zero.
void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    const int w = width < 0 ? widget_->width() : ToPixels(width);
    const int h = height < 0 ? widget_->height() : ToPixels(height);
    widget_->setGeometry(ToPixels(left), ToPixels(top), w, h);
}

void Control::SwitchWidget(bool on, void (QWidget::*set)(bool)) {
    // Read before the switch, because Qt takes the focus away from a widget that is disabled or
    // hidden. An inner widget holding the focus counts as the control.
    QWidget* focus = widget_->window()->focusWidget();
    const bool hadFocus = !on && focus && (focus == widget_ || widget_->isAncestorOf(focus));
    {
        // The block covers both the switch and the parking, since either can move the focus;
        // RestoreFocus runs after the block has ended.
        const detail::MuteFocus mute;
        (widget_.data()->*set)(on);
        if (hadFocus) form_->ParkFocus(this);
    }
    if (on) form_->RestoreFocus(this);
}

void Control::SetEnabled(bool on) {
    enabled_ = on;
    SwitchWidget(on, &QWidget::setEnabled);
}

void Control::SetVisible(bool on) {
    visible_ = on;
    SwitchWidget(on, &QWidget::setVisible);
}

void Control::SetBackColor(int32_t c) {
    // The first call goes through even with the default colour, as backSet_ is what makes
    // ApplyColours use it.
    if (backSet_ && back_ == c) return;  // the colour it has: nothing to draw
    back_ = c;
    backSet_ = true;
    ApplyColours();
}

void Control::SetForeColor(int32_t c) {
    if (foreSet_ && fore_ == c) return;
    fore_ = c;
    foreSet_ = true;
    ApplyColours();
}

void Control::ApplyColours() {
    QWidget* w = eventWidget_;
    QPalette p = w->palette();
    // The colour goes into several roles because widget kinds paint their background from
    // different ones. A colour never set leaves the palette's own in place.
    if (backSet_) {
        const QColor b = ToQColor(back_);
        p.setColor(QPalette::Window, b);
        p.setColor(QPalette::Base, b);
        p.setColor(QPalette::Button, b);
    }
    if (foreSet_) {
        const QColor f = ToQColor(fore_);
        p.setColor(QPalette::WindowText, f);
        p.setColor(QPalette::Text, f);
        p.setColor(QPalette::ButtonText, f);
    }
    w->setPalette(p);
    // Without auto fill a plain widget lets its parent's background show through, so filling needs
    // both a colour that was set and an opaque kind.
    w->setAutoFillBackground(backSet_ && Opaque());
}

void Control::ApplyColoursTo(QWidget* w, QPalette::ColorRole back, QPalette::ColorRole fore, bool always) {
    QPalette p = w->palette();
    if (always || backSet_) p.setColor(back, ToQColor(back_));
    if (always || foreSet_) p.setColor(fore, ToQColor(fore_));
    w->setPalette(p);
}

void Control::ApplyFont() {
    QFont f(font_.Name);
    // Qt refuses a point size of zero or less, so such a size becomes 8.25.
    f.setPointSizeF(font_.Size > 0 ? font_.Size : 8.25);
    f.setBold(font_.Bold);
    f.setItalic(font_.Italic);
    f.setUnderline(font_.Underline);
    f.setStrikeOut(font_.Strikethrough);
    // A fixed-pitch face missing here falls back to another fixed-pitch one.
    const QString nome = font_.Name.toLower();
    const bool fisso = nome.startsWith(QLatin1String("courier")) || nome == QLatin1String("lucida console") ||
                       nome == QLatin1String("consolas") || nome == QLatin1String("fixedsys");
    f.setStyleHint(fisso ? QFont::TypeWriter : QFont::SansSerif);
    widget_->setFont(f);
}

void Control::SetFont(const forms::Font& f) {
    font_ = f;
    ApplyFont();
}
void Control::SetFontName(const QString& name) {
    font_.Name = name;
    ApplyFont();
}
void Control::SetFontSize(double size) {
    font_.Size = size;
    ApplyFont();
}
void Control::SetFontBold(bool on) {
    font_.Bold = on;
    ApplyFont();
}
void Control::SetFontItalic(bool on) {
    font_.Italic = on;
    ApplyFont();
}
void Control::SetFontUnderline(bool on) {
    font_.Underline = on;
    ApplyFont();
}

void Control::SetToolTipText(const QString& t) {
    toolTip_ = t;
    ApplyToolTip();
}
void Control::ApplyToolTip() { widget_->setToolTip(toolTip_); }

void Control::SetName(const QString& n) {
    name_ = n;
    widget_->setObjectName(n);
}

int16_t Control::TabIndex() const { return form_->TabIndexOf(this); }
void Control::SetTabIndex(int16_t i) { form_->SetTabIndexOf(this, i); }

void Control::SetTabStop(bool on) {
    tabStop_ = on;
    // A kind that never takes the focus stays that way. For others, off still leaves focus by
    // click: Tab passes the control by, the mouse does not.
    if (eventWidget_->focusPolicy() == Qt::NoFocus) return;
    eventWidget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetMousePointer(int16_t p) {
    pointer_ = p;
    detail::ShowPointer(widget_, p);
}

bool Control::SetFocus() {
    if (!enabled_ || !visible_ || eventWidget_->focusPolicy() == Qt::NoFocus) return false;
    eventWidget_->setFocus(Qt::OtherFocusReason);
    // In a window that is not active Qt only notes the focus widget and sends no FocusIn yet, so
    // the form is told here as well as from HandleEvent.
    form_->ControlFocused(this);
    return true;
}

bool Control::HasFocus() const {
    // Asks the window and not the application, so the answer stays true while another window is
    // active.
    QWidget* f = widget_->window()->focusWidget();
    return f && (f == eventWidget_ || f == widget_ || widget_->isAncestorOf(f));
}

void Control::ZOrder(int position) {
    if (position == 0)
        widget_->raise();
    else
        widget_->lower();
}

void Control::Refresh() { widget_->update(); }

bool Control::FilterEvent(QEvent*) { return false; }

namespace {

// Positions keep their fraction: 10.5 pixels give 157.5 twips.
float TwipsX(const QMouseEvent* m) { return static_cast<float>(m->position().x() * kTwipsPerPixel); }
float TwipsY(const QMouseEvent* m) { return static_cast<float>(m->position().y() * kTwipsPerPixel); }

int16_t ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

// Combines all the buttons held during a move, where ButtonOf names the one button that was
// pressed or released.
int16_t ButtonsOf(Qt::MouseButtons b) {
    int16_t r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}

}  // namespace

// Events of w then count as the control's own input. It needs no property of its own as long as it
// lies inside the control, since FromWidget climbs to the tagged widget.
void Control::AlsoWatch(QWidget* w) {
    if (!w) return;
    extra_.emplace_back(w);
    auto* hook = new detail::Hook(this, w);
    w->installEventFilter(hook);
    w->setMouseTracking(true);
}

bool Control::HandleEvent(QObject* watched, QEvent* e) {
    // Keys, focus and mouse buttons count only from the input widgets; a separate outer widget
    // gets no further than FilterEvent with its other events.
    bool inner = watched == eventWidget_.data();
    for (const auto& x : extra_)
        if (x.data() == watched) inner = true;
    // A disabled control raises no mouse events of its own: they go on to
    // its container, as a click on a disabled control reaches the form.
    if (e->type() >= QEvent::MouseButtonPress && e->type() <= QEvent::MouseMove) {
        // isEnabled gives the effective state, so a control in a disabled frame counts as disabled
        // too. That state can change without a call to this control, hence the update at each
        // mouse event.
        if (watched == widget_.data()) widget_->setAttribute(Qt::WA_NoMousePropagation, widget_->isEnabled());
        if (!widget_->isEnabled()) return false;
    }
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!inner) return false;
        // A key a control inside did not take comes up to its container: it
        // was handled there already.
        const QWidget* focus = widget_->window()->focusWidget();
        if (focus && focus != watched && eventWidget_->isAncestorOf(focus) && Control::FromWidget(focus)) return false;
        return HandleKey(e);
    }
    case QEvent::FocusIn: {
        if (!inner || detail::g_focusMute > 0) return false;
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        // Switching windows or opening a menu does not change the focused control. FocusOut skips
        // the same reasons, so focused_ holds its value until the focus returns.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return false;
        // The focus can pass between the control's own widgets, such as a combo and its edit,
        // without a second GotFocus.
        if (focused_) return false;
        focused_ = true;
        form_->ControlFocused(this);
        GotFocus();
        return false;
    }
    case QEvent::FocusOut: {
        if (!inner || detail::g_focusMute > 0) return false;
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return false;
        // Qt has already recorded the new focus widget when it sends FocusOut; null means that no
        // widget of the application gets it.
        QWidget* next = QApplication::focusWidget();
        const bool stays = next && (next == widget_.data() || widget_->isAncestorOf(next));
        if (!focused_ || stays) return false;
        // KeepsFocusOnLeave is asked only for a move within the window. On true the focus is taken
        // back muted and focused_ stays set; a control that is disabled or hidden by then cannot
        // hold it and goes on to LostFocus.
        if (next && next->window() == widget_->window() && KeepsFocusOnLeave()) {
            if (eventWidget_ && eventWidget_->isEnabled() && eventWidget_->isVisible()) {
                const detail::MuteFocus mute;
                eventWidget_->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
        // Cleared before the event, so a handler that gives the focus straight back raises
        // GotFocus again.
        focused_ = false;
        LostFocus();
        return false;
    }
    case QEvent::MouseButtonPress: {
        if (!inner) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        pressed_ = m->button() == Qt::LeftButton;
        MouseDown(ButtonOf(m->button()), ShiftOf(m->modifiers()), TwipsX(m), TwipsY(m));
        break;
    }
    case QEvent::MouseMove: {
        if (!inner) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        MouseMove(ButtonsOf(m->buttons()), ShiftOf(m->modifiers()), TwipsX(m), TwipsY(m));
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!inner) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        const bool wasPressed = pressed_ && m->button() == Qt::LeftButton;
        pressed_ = false;
        QPointer<QWidget> guard = eventWidget_;
        MouseUp(ButtonOf(m->button()), ShiftOf(m->modifiers()), TwipsX(m), TwipsY(m));
        // Click needs a left press on the control and a release inside it: a press dragged off and
        // let go outside raises only MouseUp.
        if (guard && clickOnRelease_ && wasPressed && eventWidget_->rect().contains(m->position().toPoint()))
            Click();
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (!inner) return false;
        DblClick();
        break;
    default:
        break;
    }
    // Mouse events arrive here after their handlers have run, so a control kind can still swallow
    // them; keys and focus changes have returned above.
    return FilterEvent(e);
}

// A press goes to the form's shortcuts, then KeyDown, KeyPress and the default buttons, with the
// form ahead of the control when KeyPreview is on. The code and character are passed by reference,
// and a zero ends the chain. A handler may destroy the control, so the guard is tested before the
// control is used again.
bool Control::HandleKey(QEvent* e) {
    // The replacement sent further down comes back through the hook; it must pass untouched, or
    // the handlers would see the key twice.
    if (replaying_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab and Shift+Tab move the focus; no control or form sees them.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier))
        return false;
    QPointer<QWidget> guard = eventWidget_;
    Form& f = *form_;
    int16_t code = KeyCodeOf(*k);
    const int16_t shift = ShiftOf(k->modifiers());
    if (e->type() == QEvent::KeyRelease) {
        if (f.KeyPreview()) {
            f.KeyUp(code, shift);
            if (code == 0 || !guard) return true;
        }
        KeyUp(code, shift);
        return code == 0;
    }
    if (f.HandleShortcut(code, shift)) return true;
    if (f.KeyPreview()) {
        f.KeyDown(code, shift);
        if (code == 0 || !guard) return true;
    }
    KeyDown(code, shift);
    if (code == 0 || !guard) return true;

    const QString text = k->text();
    // Keys without text, such as the arrows, raise no KeyPress; neither do Delete (0x7F) and
    // characters beyond one byte, such as the euro sign (0x20AC). They go on to the widget as they
    // are.
    if (text.isEmpty() || text.at(0).unicode() > 0xFF || (text.at(0).unicode() == 0x7F)) return false;
    const int16_t original = static_cast<int16_t>(text.at(0).unicode());
    int16_t ascii = original;
    if (f.KeyPreview()) {
        f.KeyPress(ascii);
        if (ascii == 0 || !guard) return true;
    }
    KeyPress(ascii);
    if (ascii == 0 || !guard) return true;
    // If a handler turns "a" (97) into "A" (65), the widget gets a new press with "A" and true
    // stops the old one, so just one character lands. A changed character does not reach the
    // default buttons.
    if (ascii != original) {
        // The handler changed the character: the widget gets the new one.
        QKeyEvent replaced(QEvent::KeyPress, k->key(), k->modifiers(),
                           QString(QChar(static_cast<char16_t>(ascii & 0xFF))));
        replaying_ = true;
        QCoreApplication::sendEvent(eventWidget_, &replaced);
        // The widget's response to the key may have destroyed the control, and the flag with it.
        if (guard) replaying_ = false;
        return true;
    }
    // Default and cancel buttons of the form.
    if (!f.HandleDefaultKey(this, ascii)) return false;
    return true;
}

}  // namespace cadrix::forms
