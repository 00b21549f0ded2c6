// Forms: a window class holding its controls as members.
//
//   class Pagina : public forms::Form {
//   public:
//       Pagina() : Form("Pagina") { Load = [this] { ... }; Esci.Click = [this] { ... }; }
//       forms::CommandButton Esci{*this};
//   };
//
// - `Load(form)` registers the form among the loaded windows (`Forms()`,
//   `FindForm`) and raises its Load event; `Show` loads it first when needed.
//   `Unload(form)` raises QueryUnload (UnloadMode vbFormCode) and Unload, either
//   of which may cancel, then hides the form, stops its timers and removes it
//   from the registry. The C++ object lives on: build a new one to load a
//   window afresh, and release it with `Release` from inside its own handlers.
// - `Show(vbModal)` returns only when the form is hidden or unloaded; timers,
//   serial events and other windows' events keep running meanwhile. The
//   modal hook lets tests answer a modal window without a display.
// - A close asked from the window frame raises QueryUnload with
//   vbFormControlMenu; setting Cancel refuses it.
// - Disabling a form disables all its controls; the focused control is kept
//   and gets the focus back, without focus events, when the form is enabled.
// - KeyPreview: the form's KeyDown/KeyPress/KeyUp run before the focused
//   control's (Control.h). A form with no control holding the focus takes
//   the keys itself, also as an MDI child (while it is enabled).
// - An MDI child (built with `FormKind::MdiChild`) is shown inside the one
//   MDIForm of the program.
#pragma once
#include "platform/forms/Control.h"
#include "platform/forms/Event.h"

#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QMdiSubWindow;
class QVBoxLayout;
class QWidget;

namespace cadrix::forms {

class Timer;
class Menu;
class MDIForm;

namespace detail {
class FormWidget;
}

inline constexpr int16_t vbModeless = 0;
inline constexpr int16_t vbModal = 1;

// UnloadMode of QueryUnload.
inline constexpr int16_t vbFormControlMenu = 0;
inline constexpr int16_t vbFormCode = 1;
inline constexpr int16_t vbAppWindows = 2;
inline constexpr int16_t vbAppTaskManager = 3;
inline constexpr int16_t vbFormMDIForm = 4;

// WindowState.
inline constexpr int16_t vbNormal = 0;
inline constexpr int16_t vbMinimized = 1;
inline constexpr int16_t vbMaximized = 2;

// BorderStyle of a form.
inline constexpr int16_t vbBSNone = 0;
inline constexpr int16_t vbFixedSingle = 1;
inline constexpr int16_t vbSizable = 2;
inline constexpr int16_t vbFixedDialog = 3;
inline constexpr int16_t vbFixedToolWindow = 4;
inline constexpr int16_t vbSizableToolWindow = 5;

// StartUpPosition.
inline constexpr int16_t vbStartUpManual = 0;
inline constexpr int16_t vbStartUpOwner = 1;
inline constexpr int16_t vbStartUpScreen = 2;

enum class FormKind { TopLevel, MdiChild, Mdi };

class Form : public Container {
public:
    explicit Form(const QString& name, FormKind kind = FormKind::TopLevel);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& Name() const { return name_; }
    bool Loaded() const { return loaded_; }
    FormKind Kind() const { return kind_; }

    QString Caption() const;
    void SetCaption(const QString& c);
    int32_t BackColor() const { return back_; }
    virtual void SetBackColor(int32_t c);
    QPixmap Icon() const { return icon_; }
    void SetIcon(const QPixmap& p);
    QPixmap Picture() const { return picture_; }
    virtual void SetPicture(const QPixmap& p);

    // Design-time look; applied when the form is shown.
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s) { borderStyle_ = s; }
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool on) { controlBox_ = on; }
    void SetMinButton(bool on) { minButton_ = on; }
    void SetMaxButton(bool on) { maxButton_ = on; }
    void SetShowInTaskbar(bool on) { showInTaskbar_ = on; }
    void SetMoveable(bool on) { moveable_ = on; }
    // A child window sized to the MDI area's height that lays itself out from
    // its height: when the area grows or shrinks (a bar docked at the main
    // window's foot changing its height), the child's height follows it.
    bool FollowsArea() const { return followsArea_; }
    void SetFollowsArea(bool on) { followsArea_ = on; }
    int16_t StartUpPosition() const { return startUp_; }
    void SetStartUpPosition(int16_t p) { startUp_ = p; }

    int16_t WindowState() const;
    void SetWindowState(int16_t s);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const;
    void SetVisible(bool on);
    int16_t MousePointer() const { return pointer_; }
    void SetMousePointer(int16_t p);
    QString Tag() const { return tag_; }
    void SetTag(const QString& t) { tag_ = t; }

    // Outer geometry in twips (screen for a window, the MDI client area for a
    // child); the client area is ScaleWidth x ScaleHeight.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void SetLeft(int32_t v);
    void SetTop(int32_t v);
    void SetWidth(int32_t v);
    void SetHeight(int32_t v);
    void Move(int32_t left, int32_t top, int32_t width = -1, int32_t height = -1);
    virtual int32_t ScaleWidth() const;
    virtual int32_t ScaleHeight() const;
    void SetClientSize(int32_t width, int32_t height);

    void Show(int16_t modal = vbModeless);
    void Hide();
    void SetFocus();
    void Refresh();
    void ZOrder(int position = 0);
    void PopupMenu(Menu& menu, float x = -1, float y = -1);

    // The focused control of this window (also while the window is not active).
    Control* ActiveControl() const;
    // Moves the focus to the next (or previous) control in tab order.
    void FocusNext(bool backwards = false);

    Event<> Load;
    Event<int16_t& /*Cancel*/> Unload;
    Event<int16_t& /*Cancel*/, int16_t /*UnloadMode*/> QueryUnload;
    Event<> Resize;
    Event<> Activate;
    Event<> Deactivate;
    Event<> Click;
    Event<> DblClick;
    Event<> Paint;
    Event<int16_t&, int16_t> KeyDown;
    Event<int16_t&, int16_t> KeyUp;
    Event<int16_t&> KeyPress;
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t, int16_t, float, float> MouseUp;

    // Container.
    QWidget* ClientWidget() const override;
    Form& ParentForm() override { return *this; }

    // For the layer.
    QWidget* Widget() const;       // the form's own widget
    QWidget* HostWidget() const;   // what carries the frame: the widget or its MDI sub-window
    void RegisterControl(Control* c);
    void UnregisterControl(Control* c);
    void RegisterTimer(Timer* t);
    void UnregisterTimer(Timer* t);
    void RegisterMenu(Menu* m);
    void UnregisterMenu(Menu* m);
    QVBoxLayout* OuterLayout() const;
    int16_t TabIndexOf(const Control* c) const;
    void SetTabIndexOf(Control* c, int16_t i);
    void ParkFocus(Control* c);        // keeps c as the focused control while it cannot take focus
    void RestoreFocus(Control* c);     // gives the focus back to a parked control
    void ControlFocused(Control* c);   // a control got the focus
    bool HandleFormKey(QEvent* e);     // keys that reach the form itself
    bool HandleShortcut(int16_t code, int16_t shift);  // a menu item's shortcut chosen
    bool HandleDefaultKey(Control* from, int16_t ascii);  // Enter and Esc: Default and Cancel buttons
    bool CloseRequested(bool spontaneous);
    virtual void LayoutClient();       // places aligned boxes (and the MDI area)
    QRect LayoutAligned();             // places aligned boxes; returns the rest of the client area
    void RaiseResize();

protected:
    friend class MDIForm;
    friend bool Unload(Form& f, int16_t mode);
    friend void Load(Form& f);
    virtual void ApplyLook();
    Qt::WindowFlags TitleButtons() const;  // the title bar's buttons the form asks for
    void ExitModal();

    QString name_;
    FormKind kind_;
    bool loaded_ = false;
    bool shownOnce_ = false;
    bool enabled_ = true;
    bool keyPreview_ = false;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool moveable_ = true;
    bool followsArea_ = false;
    int16_t borderStyle_ = vbSizable;
    int16_t startUp_ = vbStartUpManual;
    int16_t windowState_ = vbNormal;
    int16_t pointer_ = 0;
    int32_t back_ = vbButtonFace;
    QString caption_;
    QString tag_;
    QPixmap icon_;
    QPixmap picture_;
    QPointer<detail::FormWidget> widget_;
    QPointer<QWidget> client_;
    QPointer<QWidget> focusSink_;
    QPointer<QMdiSubWindow> sub_;
    QVBoxLayout* outer_ = nullptr;
    std::vector<Control*> controls_;  // in tab order
    std::vector<Timer*> timers_;
    std::vector<Menu*> menus_;
    Control* parked_ = nullptr;
    QPointer<QWidget> focusBack_;  // had the focus when the form was disabled
    QEventLoop* modalLoop_ = nullptr;
    bool unloading_ = false;
};

// Loads the form (registry, Load event) when it is not loaded yet.
void Load(Form& f);
// Unloads the form; false when QueryUnload or Unload cancelled it.
bool Unload(Form& f, int16_t mode = vbFormCode);

// A QueryUnload for a page whose way out is a button `esci`: closing from
// code goes on; the close box is refused while `esci` or the form is
// disabled, else it runs `esci`'s action (which unloads the page) instead.
void CloseBoxAsButton(const Form& f, const Control& esci, const std::function<void()>& action, int16_t& cancel,
                      int16_t mode);

// The loaded windows, in load order.
std::vector<Form*> Forms();
// A loaded window by name, without regard to case; nullptr when none.
Form* FindForm(const QString& name);
// The same, when it is loaded and of type T.
template <class T>
T* FindLoadedForm(const QString& name) {
    auto* f = dynamic_cast<T*>(FindForm(name));
    return f && f->Loaded() ? f : nullptr;
}

// Deletes a form object once the current event has finished, so that a form
// can release itself from its own handlers.
void Release(std::unique_ptr<Form> form);
template <class T>
void Release(std::unique_ptr<T>& form) {
    if (form) Release(std::unique_ptr<Form>(form.release()));
}
// A kept form unloaded where it is still loaded, then released.
template <class T>
void UnloadAndRelease(std::unique_ptr<T>& form) {
    if (!form) return;
    if (form->Loaded()) Unload(*form);
    Release(form);
}

// Called when a form is shown modally, after it is on screen and before the
// modal loop runs; a test answers the window here (click a button, unload
// it). A form no longer shown when the hook returns does not wait.
using ModalHook = std::function<void(Form&)>;
void SetModalHook(ModalHook hook);
// Called in place of the modal hook while none is set.
void SetFallbackModalHook(ModalHook hook);

// The screen's mouse pointer (vbDefault, vbHourglass ...).
inline constexpr int16_t vbDefault = 0;
inline constexpr int16_t vbArrow = 1;
inline constexpr int16_t vbHourglass = 11;
int16_t ScreenMousePointer();
void SetScreenMousePointer(int16_t p);

// Processes pending window, timer and serial events once.
void DoEvents();

}  // namespace cadrix::forms
