// The base of every visible control: the properties and events the controls
// share, as the original forms runtime had them.
//
// - A control is a member of its form class and is built with its container
//   (the form, a Frame or a PictureBox): `forms::Label Stato{*this};`.
// - Geometry is in twips (15 per pixel), relative to the container's client
//   area. Colours are longs with red in the low byte (Units.h).
// - Enabled and Visible read the control's own setting, not the effective one.
//   Disabling or hiding the focused control does not move the focus to another
//   control and raises no focus events; the focus comes back when the control
//   is enabled again. SetFocus on a disabled or hidden control does nothing.
// - Key events go first to the form when its KeyPreview is on: KeyDown, then
//   KeyPress for a character key, then KeyUp; a handler that sets the key
//   code or the character to 0 swallows the key; a changed character replaces
//   the typed one.
// - Mouse events belong to the control under the pointer: they do not go on
//   to its container or form.
// - Events raised by code setting a value (Click, Change) are raised also
//   while the control is disabled.
#pragma once
#include "platform/forms/Event.h"
#include "platform/forms/Units.h"

#include <QPalette>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace cadrix::forms {

class Form;
class Control;

struct Font {
    QString Name = QStringLiteral("MS Sans Serif");
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
};

// Anything that holds controls: a form, a Frame, a PictureBox.
class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* ClientWidget() const = 0;  // parent widget of the controls in it
    virtual Form& ParentForm() = 0;
};

namespace detail {
class Hook;
}

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Geometry, in twips.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void SetLeft(int32_t v);
    void SetTop(int32_t v);
    void SetWidth(int32_t v);
    void SetHeight(int32_t v);
    void Move(int32_t left, int32_t top, int32_t width = -1, int32_t height = -1);

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);

    int32_t BackColor() const { return back_; }
    void SetBackColor(int32_t c);
    int32_t ForeColor() const { return fore_; }
    void SetForeColor(int32_t c);

    const forms::Font& Font() const { return font_; }
    void SetFont(const forms::Font& f);
    void SetFontName(const QString& name);
    void SetFontSize(double size);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);

    QString ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& t);
    QString Tag() const { return tag_; }
    void SetTag(const QString& t) { tag_ = t; }
    QString Name() const { return name_; }
    void SetName(const QString& n);
    int16_t Index() const { return index_; }  // element of a control array, else -1
    void SetIndex(int16_t i) { index_ = i; }

    int16_t TabIndex() const;
    void SetTabIndex(int16_t i);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);
    int16_t MousePointer() const { return pointer_; }
    void SetMousePointer(int16_t p);

    // Gives the control the focus; false when it cannot take it (disabled,
    // hidden, or a kind that never takes the focus).
    bool SetFocus();
    bool HasFocus() const;  // the focused control of its window
    void ZOrder(int position = 0);  // 0: in front, 1: behind
    void Refresh();

    Form& Parent() const { return *form_; }
    Container& ParentContainer() const { return *container_; }

    Event<> Click;
    Event<> DblClick;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<int16_t& /*KeyCode*/, int16_t /*Shift*/> KeyDown;
    Event<int16_t& /*KeyCode*/, int16_t /*Shift*/> KeyUp;
    Event<int16_t& /*KeyAscii*/> KeyPress;
    // Button, Shift, X, Y (twips, in the control's own client area).
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t, int16_t, float, float> MouseUp;

    // For the layer: the outer widget, and the one that takes input.
    QWidget* Widget() const;
    QWidget* EventWidget() const;
    static Control* FromWidget(const QWidget* w);  // the control a widget belongs to

protected:
    // `widget` is the control's outer widget, already a child of the
    // container's client widget; `eventWidget` takes input (default: widget).
    Control(Container& parent, QWidget* widget, QWidget* eventWidget = nullptr);

    // Colours and font are applied through these; controls with other
    // palette roles override ApplyColours.
    virtual void ApplyColours();
    // The back and fore colours into the palette roles `back` and `fore` of
    // `w`: each where it was set, or both as they are with `always`.
    void ApplyColoursTo(QWidget* w, QPalette::ColorRole back, QPalette::ColorRole fore, bool always = false);
    void ApplyFont();
    // The back colour is painted (labels, shapes and images may be transparent).
    virtual bool Opaque() const { return true; }
    // Raise Click on a mouse release inside the control (labels, images, ...).
    bool clickOnRelease_ = false;
    bool backSet_ = false;
    bool foreSet_ = false;

    // Extra event handling of a control kind; true swallows the event.
    virtual bool FilterEvent(QEvent* e);
    // Another widget of the control that takes input (an edit inside a
    // combo, the viewport of a list).
    void AlsoWatch(QWidget* w);

private:
    friend class detail::Hook;
    friend class Form;
    bool HandleEvent(QObject* watched, QEvent* e);
    bool HandleKey(QEvent* e);
    void ApplyToolTip();
    // Enables or shows the widget (`set`): a control that held the focus and
    // goes off parks it; one that comes on may take it back.
    void SwitchWidget(bool on, void (QWidget::*set)(bool));

    Form* form_;
    Container* container_;
    QPointer<QWidget> widget_;
    QPointer<QWidget> eventWidget_;
    bool enabled_ = true;
    bool visible_ = true;
    bool tabStop_ = true;
    int32_t back_ = vbButtonFace;
    int32_t fore_ = vbButtonText;
    forms::Font font_;
    QString toolTip_;
    QString tag_;
    QString name_;
    int16_t index_ = -1;
    int16_t pointer_ = 0;
    bool pressed_ = false;
    bool replaying_ = false;
    bool focused_ = false;
    std::vector<QPointer<QWidget>> extra_;

protected:
    // The focus is leaving the control for another one of its window, before
    // LostFocus: true keeps it here (no LostFocus then).
    virtual bool KeepsFocusOnLeave() { return false; }
};

}  // namespace cadrix::forms
