/*
 * Runs a window's life from Load through Show and Hide to Unload on top of Qt widgets. A form has
 * an outer widget that holds the client area, and an MDI child may also sit in a sub-window;
 * position, visibility and activation go through HostWidget, which picks the outermost. Qt events
 * enter through the small widget classes and are turned into the form's own events. Focus, tab
 * order, default buttons and docking all work over one ordered list of registered controls. The
 * loaded list and the modal stack are shared by the forms and have no lock, so they belong to the
 * GUI thread.
 */
#include "platform/forms/Form.h"
#include "platform/forms/Toolbar.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/internal/Detail.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace cadrix::forms {

namespace {

// Holds the loaded forms in load order without owning them. Load appends; Unload and the
// destructor remove, so no entry outlives its form.
std::vector<Form*>& LoadedList() {
    static std::vector<Form*> v;
    return v;
}

ModalHook& TheModalHook() {
    static ModalHook h;
    return h;
}

ModalHook& TheFallbackModalHook() {
    static ModalHook h;
    return h;
}

bool g_sessionEnding = false;

// The modal windows in their loops, the innermost last.
std::vector<Form*>& ModalForms() {
    static std::vector<Form*> v;
    return v;
}

// The headless platform of the tests has no window stacking.
bool Offscreen() { return QGuiApplication::platformName() == QStringLiteral("offscreen"); }
int16_t g_screenPointer = vbDefault;

// The form constructor calls this each time, but the connection is made once; done is set only
// after qApp is known to exist.
void WatchSession() {
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) {
        g_sessionEnding = true;
        // Forms() gives a copy, which the loop needs because Unload erases from the list while it
        // runs. The newest form goes first: loaded A, B, C, they are asked in the order C, B, A.
        auto all = Forms();
        for (auto it = all.rbegin(); it != all.rend(); ++it) forms::Unload(**it, vbAppWindows);
    });
}

}  // namespace

// ---- widgets -------------------------------------------------------------

namespace detail {

FormWidget::FormWidget(Form* f) : form_(f) {}

void FormWidget::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps Qt from closing the widget by itself. Whether the window goes is
    // decided by Unload, which hides it only when no handler cancels.
    e->ignore();
    if (form_) form_->CloseRequested(e->spontaneous());
}

void FormWidget::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void FormWidget::paintEvent(QPaintEvent* e) { QWidget::paintEvent(e); }

void FormWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The Loaded test keeps activation changes that come before Load or after Unload away from the
    // handlers. Unload depends on it: it clears loaded_ before it hides the window.
    if (form_ && e->type() == QEvent::ActivationChange && form_->Loaded()) {
        if (isActiveWindow())
            form_->Activate();
        else
            form_->Deactivate();
    }
}

bool FormWidget::event(QEvent* e) {
    if (form_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        QWidget* f = QApplication::focusWidget();
        // A key that a control of the form let pass comes up here: not again.
        QWidget* mine = focusWidget();
        const bool fromControl = mine && mine != this && Control::FromWidget(mine);
        if ((!f || f == this) && !fromControl) {
            if (form_->HandleFormKey(e)) return true;
        }
    }
    return QWidget::event(e);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    // A disabled child window takes no click: its sub-window stays where it is
    // in the stacking order and the active window stays the active one.
    if (form_ && watched == parentWidget() && !isEnabled()) {
        // Returning true ends the event here, before the sub-window sees it; other kinds of event
        // go on to the tests below.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: return true;
        default: break;
        }
    }
    // A child window none of whose controls takes the focus leaves it on its
    // sub-window: the keys that reach the sub-window itself are the form's.
    if (form_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched == parentWidget()) {
        auto* sub = static_cast<QWidget*>(watched);
        // For a disabled child the key is swallowed: true ends it without running any of the
        // form's key events.
        if (sub->window()->focusWidget() == sub) return isEnabled() ? form_->HandleFormKey(e) : true;
    }
    return QWidget::eventFilter(watched, e);
}

ClientWidget::ClientWidget(Form* f, QWidget* parent) : QWidget(parent), form_(f) {
    setMouseTracking(true);
}

void ClientWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!form_) return;
    // The aligned controls are placed before Resize is raised, so its handler already reads their
    // new sizes.
    form_->LayoutClient();
    form_->RaiseResize();
}

void ClientWidget::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    if (!form_) return;
    const QPixmap pic = form_->Picture();
    // The picture goes on first, unscaled at the top left, and Paint comes after, so what its
    // handler draws lies over the picture. The painter lives only in this block because Qt allows
    // one active painter on a widget at a time.
    if (!pic.isNull() && form_->Kind() != FormKind::Mdi) {
        QPainter p(this);
        p.drawPixmap(0, 0, pic);
    }
    form_->Paint();
}

namespace {
float Tw(double v) { return static_cast<float>(v * kTwipsPerPixel); }
}

void ClientWidget::mousePressEvent(QMouseEvent* e) {
    if (!form_) return;
    pressed_ = e->button() == Qt::LeftButton;
    int16_t b = e->button() == Qt::RightButton ? vbRightButton
                : e->button() == Qt::MiddleButton ? vbMiddleButton : vbLeftButton;
    form_->MouseDown(b, ShiftOf(e->modifiers()), Tw(e->position().x()), Tw(e->position().y()));
}

void ClientWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!form_) return;
    int16_t b = 0;
    if (e->buttons() & Qt::LeftButton) b |= vbLeftButton;
    if (e->buttons() & Qt::RightButton) b |= vbRightButton;
    form_->MouseMove(b, ShiftOf(e->modifiers()), Tw(e->position().x()), Tw(e->position().y()));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!form_) return;
    int16_t b = e->button() == Qt::RightButton ? vbRightButton
                : e->button() == Qt::MiddleButton ? vbMiddleButton : vbLeftButton;
    // A click is a left release whose latest press was also the left button. In a double click Qt
    // sends the second press as a double-click event, which leaves pressed_ false, so the order is
    // MouseDown, MouseUp, Click, DblClick, MouseUp, with no second Click.
    const bool click = pressed_ && e->button() == Qt::LeftButton;
    pressed_ = false;
    form_->MouseUp(b, ShiftOf(e->modifiers()), Tw(e->position().x()), Tw(e->position().y()));
    if (click) form_->Click();
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent*) {
    if (form_) form_->DblClick();
}

FocusSink::FocusSink(Form* f, QWidget* parent) : QWidget(parent), form_(f) {
    // Neither Tab nor the mouse can bring the focus here; it arrives only by an explicit setFocus,
    // as in ParkFocus.
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

bool FocusSink::event(QEvent* e) {
    if (form_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        // The result is dropped and true returned in either case: a key left unaccepted would
        // climb to the parent widgets and could reach the form a second time.
        form_->HandleFormKey(e);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace detail

// ---- Form ----------------------------------------------------------------

Form::Form(const QString& name, FormKind kind) : name_(name), kind_(kind), caption_(name) {
    widget_ = new detail::FormWidget(this);
    widget_->setWindowTitle(caption_);
    outer_ = new QVBoxLayout(widget_);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    client_ = new detail::ClientWidget(this, widget_);
    outer_->addWidget(client_);
    focusSink_ = new detail::FocusSink(this, client_);
    // This works on client_, so it has to come after the client widget is made.
    SetBackColor(back_);
    WatchSession();
}

Form::~Form() {
    const detail::MuteFocus mute;
    if (loaded_) {
        auto& v = LoadedList();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        loaded_ = false;
    }
    ExitModal();
    if (auto* mdi = MDIForm::Instance(); mdi && mdi != this) mdi->RemoveChild(*this);
    // The widgets let go of the form before they are deleted, so events that Qt sends while it
    // tears them down do not reach a form that is half destroyed. The sub-window goes first and
    // may take the form's widget with it, hence the test before the last delete.
    if (widget_) widget_->detach();
    if (client_) static_cast<detail::ClientWidget*>(client_.data())->detach();
    if (focusSink_) static_cast<detail::FocusSink*>(focusSink_.data())->detach();
    if (sub_) delete sub_.data();
    if (widget_) delete widget_.data();
}

QWidget* Form::ClientWidget() const { return client_; }
QWidget* Form::Widget() const { return widget_; }
QWidget* Form::HostWidget() const { return sub_ ? static_cast<QWidget*>(sub_.data()) : widget_.data(); }
QVBoxLayout* Form::OuterLayout() const { return outer_; }

QString Form::Caption() const { return caption_; }
void Form::SetCaption(const QString& c) {
    caption_ = c;
    widget_->setWindowTitle(c);
}

void Form::SetBackColor(int32_t c) {
    back_ = c;
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, ToQColor(c));
    client_->setPalette(p);
    client_->setAutoFillBackground(true);
}

void Form::SetIcon(const QPixmap& p) {
    icon_ = p;
    widget_->setWindowIcon(QIcon(p));
}

void Form::SetPicture(const QPixmap& p) {
    picture_ = p;
    client_->update();
}

int16_t Form::WindowState() const {
    // The live window is asked first. A hidden window that is neither minimised nor maximised
    // answers with the stored state, which Show will apply: after SetWindowState(vbMaximized) on a
    // hidden form the result is already vbMaximized.
    const auto s = HostWidget()->windowState();
    if (s & Qt::WindowMinimized) return vbMinimized;
    if (s & Qt::WindowMaximized) return vbMaximized;
    if (HostWidget()->isHidden()) return windowState_;
    return vbNormal;
}

void Form::SetWindowState(int16_t s) {
    windowState_ = s;
    QWidget* h = HostWidget();
    if (h->isHidden()) return;
    if (s == vbMaximized)
        h->showMaximized();
    else if (s == vbMinimized)
        h->showMinimized();
    else
        h->showNormal();
}

void Form::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        // Qt drops the focus of a disabled window for good: keep who had it.
        QWidget* fw = widget_->focusWidget();
        Control* c = Control::FromWidget(fw);
        {
            const detail::MuteFocus mute;
            // Windows it owns (dialogs over it) stay usable, as they did in
            // the original runtime; Qt would disable them with their parent,
            // and their focused control would lose its focus for good.
            std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> propri;
            for (QWidget* w : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isWindow() && !w->testAttribute(Qt::WA_ForceDisabled)) propri.emplace_back(w, w->focusWidget());
            widget_->setEnabled(false);
            // A click on a disabled child's sub-window neither raises it nor
            // takes the focus from the window over it (see the event filter).
            if (sub_) sub_->setFocusPolicy(Qt::NoFocus);
            // The guarded pointers read null for a window or control deleted in the meantime. The
            // focus is set again only in a window that has lost it, so a focus that survived is
            // not disturbed.
            for (const auto& [w, focus] : propri) {
                if (!w) continue;
                w->setEnabled(true);
                if (focus && focus != w && !w->focusWidget() && focus->isEnabled() && focus->isVisible())
                    focus->setFocus(Qt::OtherFocusReason);
            }
        }
        // A control stays the focused one of its own form (a child window's
        // control when this is the MDI form); anything else, such as the
        // sub-window of a child without focusable controls, is kept here.
        if (c) {
            c->Parent().parked_ = c;
            if (&c->Parent() != this) focusBack_ = fw;
        } else if (fw && fw != focusSink_) {
            focusBack_ = fw;
        }
        return;
    }
    {
        const detail::MuteFocus mute;
        if (sub_) sub_->setFocusPolicy(Qt::StrongFocus);
        widget_->setEnabled(true);
    }
    // focusBack_ is emptied before any focus moves, so an old value cannot be used twice. Example:
    // the MDI form is disabled while a child's control has the focus; the child's parked_ and this
    // form's focusBack_ are set. On enabling, parked_ is null here, so the second branch passes
    // the control to the child's RestoreFocus.
    const QPointer<QWidget> back = focusBack_;
    focusBack_ = nullptr;
    if (parked_) {
        RestoreFocus(parked_);
    } else if (back) {
        if (Control* c = Control::FromWidget(back); c && &c->Parent() != this) {
            c->Parent().RestoreFocus(c);  // waits there while its form is disabled
        } else if (!widget_->window()->focusWidget() && back->isEnabled() && back->isVisible()) {
            const detail::MuteFocus mute;
            back->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool Form::Visible() const { return loaded_ && !HostWidget()->isHidden(); }

void Form::SetVisible(bool on) {
    if (on)
        Show();
    else
        Hide();
}

void Form::SetMousePointer(int16_t p) {
    pointer_ = p;
    detail::ShowPointer(widget_, p);
}

int32_t Form::Left() const { return ToTwips(HostWidget()->pos().x()); }
int32_t Form::Top() const { return ToTwips(HostWidget()->pos().y()); }
int32_t Form::Width() const {
    // A top-level window counts its frame, which Qt keeps outside width(). A sub-window draws its
    // own border inside its size, so width() is already the full figure.
    QWidget* h = HostWidget();
    return ToTwips(h->isWindow() ? h->frameGeometry().width() : h->width());
}
int32_t Form::Height() const {
    QWidget* h = HostWidget();
    return ToTwips(h->isWindow() ? h->frameGeometry().height() : h->height());
}

void Form::SetLeft(int32_t v) { HostWidget()->move(ToPixels(v), HostWidget()->pos().y()); }
void Form::SetTop(int32_t v) { HostWidget()->move(HostWidget()->pos().x(), ToPixels(v)); }

void Form::SetWidth(int32_t v) {
    QWidget* h = HostWidget();
    // Qt's resize takes the size without the frame, so the frame is taken off first. With a frame
    // geometry 616 pixels wide around a widget of 600, the frame is 16, and a request worth 800
    // pixels resizes the widget to 784. A request narrower than the frame gives 0.
    const int frame = h->isWindow() ? h->frameGeometry().width() - h->width() : 0;
    h->resize(std::max(0, ToPixels(v) - frame), h->height());
}

void Form::SetHeight(int32_t v) {
    QWidget* h = HostWidget();
    const int frame = h->isWindow() ? h->frameGeometry().height() - h->height() : 0;
    h->resize(h->width(), std::max(0, ToPixels(v) - frame));
}

void Form::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    SetLeft(left);
    SetTop(top);
    // A negative width or height leaves that measure as it is.
    if (width >= 0) SetWidth(width);
    if (height >= 0) SetHeight(height);
}

namespace {

// Height of the form's menu bar when it shows one.
int MenuBarHeight(QVBoxLayout* outer, QWidget* w) {
    // isVisibleTo is true for a bar that will show once its window does, so the height also counts
    // before the first Show. The size hint serves because the layout may not have placed the bar
    // yet.
    QWidget* bar = outer ? outer->menuBar() : nullptr;
    return bar && bar->isVisibleTo(w) ? bar->sizeHint().height() : 0;
}

}  // namespace

int32_t Form::ScaleWidth() const { return ToTwips(widget_->width()); }
int32_t Form::ScaleHeight() const { return ToTwips(widget_->height() - MenuBarHeight(outer_, widget_)); }

void Form::SetClientSize(int32_t width, int32_t height) {
    const QSize want(ToPixels(width), ToPixels(height) + MenuBarHeight(outer_, widget_));
    // The sub-window's border is the difference of the two sizes. For a sub-window of 316 by 238
    // around a widget of 300 by 200 it is 16 by 38, so a wanted 400 by 300 makes the sub-window
    // 416 by 338.
    if (sub_)
        sub_->resize(want + (sub_->size() - widget_->size()));
    else
        widget_->resize(want);
}

Qt::WindowFlags Form::TitleButtons() const {
    Qt::WindowFlags fl;
    if (!controlBox_) return fl;
    // With both button flags set, vbFixedSingle still gets the minimise button but no maximise
    // button, and vbFixedDialog gets neither.
    const bool fixed = borderStyle_ == vbFixedSingle || borderStyle_ == vbFixedDialog ||
                       borderStyle_ == vbFixedToolWindow;
    fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minButton_ && borderStyle_ != vbFixedDialog) fl |= Qt::WindowMinimizeButtonHint;
    if (maxButton_ && !fixed) fl |= Qt::WindowMaximizeButtonHint;
    return fl;
}

void Form::ApplyLook() {
    // A child window's title bar and border belong to its sub-window, so window flags do not apply
    // here.
    if (kind_ == FormKind::MdiChild) return;
    Qt::WindowFlags fl = Qt::Window;
    const bool fixed = borderStyle_ == vbFixedSingle || borderStyle_ == vbFixedDialog ||
                       borderStyle_ == vbFixedToolWindow;
    if (borderStyle_ == vbBSNone) {
        fl |= Qt::FramelessWindowHint;
    } else {
        // These assign instead of adding: Qt::Dialog and Qt::Tool already contain the Qt::Window
        // bit, and the title flags are added after them.
        if (borderStyle_ == vbFixedDialog) fl = Qt::Dialog;
        if (borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow) fl = Qt::Tool;
        fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | TitleButtons();
    }
    // setParent with new flags hides the widget and may move it, so the geometry is saved here and
    // put back afterwards. Show therefore calls this only while the window is hidden.
    const QRect geo = widget_->geometry();
    auto* mdi = MDIForm::Instance();
    const bool owned = mdi && mdi != this && (!showInTaskbar_ || borderStyle_ == vbFixedDialog);
    if (owned) {
        widget_->setParent(mdi->Widget(), fl);
        // Not disabled with an owner that is disabled at this moment.
        if (enabled_) widget_->setEnabled(true);
    } else
        widget_->setParent(nullptr, fl);
    widget_->setGeometry(geo);
    if (fixed) {
        // The size is locked only after the geometry is back, or the wrong size would be fixed.
        // The other branch lifts a lock left by an earlier border style.
        widget_->setFixedSize(widget_->size());
    } else {
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Centring on the owner falls back to the screen when there is no MDI form. For a centre of
    // (960, 540) and a widget of 400 by 300 the top left becomes (760, 390).
    if (startUp_ == vbStartUpScreen || (startUp_ == vbStartUpOwner && !mdi)) {
        QScreen* s = QGuiApplication::primaryScreen();
        if (s) {
            const QRect a = s->availableGeometry();
            widget_->move(a.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
        }
    } else if (startUp_ == vbStartUpOwner && mdi && mdi != this) {
        const QRect o = mdi->Widget()->frameGeometry();
        widget_->move(o.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
    }
}

void Form::Show(int16_t modal) {
    if (!loaded_) forms::Load(*this);
    // The Load handler may have unloaded the form again; then there is nothing to show.
    if (!loaded_) return;
    auto* mdi = MDIForm::Instance();
    if (kind_ == FormKind::MdiChild && mdi) {
        mdi->AddChild(*this);
    } else if (HostWidget()->isHidden()) {
        // Flags and modality are set while the window is hidden because Qt gives a changed
        // modality no effect on a window already on screen.
        ApplyLook();
        widget_->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    QWidget* h = HostWidget();
    // A child that cannot be maximised keeps its size over a maximised one,
    // which stays maximised behind it.
    QMdiArea* area = kind_ == FormKind::MdiChild && mdi ? mdi->Area() : nullptr;
    const bool normale = area && !maxButton_ && windowState_ == vbNormal;
    const bool opzione = area && area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // The option has to hold through both the show and the activation below; after them it gets
    // back the value it had before.
    if (normale) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    if (windowState_ == vbMaximized)
        h->showMaximized();
    else if (windowState_ == vbMinimized)
        h->showMinimized();
    else
        h->show();
    if (kind_ == FormKind::MdiChild) {
        widget_->show();
        if (sub_ && area) area->setActiveSubWindow(sub_);
    }
    // A modal window (a question) shows the focus ring from the start, as
    // after a key: the button Return presses is seen.
    if (modal) widget_->setAttribute(Qt::WA_KeyboardFocusChange);
    if (normale) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, opzione);
    // Only the first show after a load picks a starting control; later ones keep the focus where
    // it was. Unload clears the flag, so a form loaded again starts afresh.
    if (!shownOnce_) {
        shownOnce_ = true;
        FocusNext(false);
    }
    if (h->isWindow() && !Offscreen()) {
        h->raise();
        h->activateWindow();
    }
    if (!modal) return;
    auto& aperte = ModalForms();
    // A modal window shown over another one gives the activation back to it
    // when it goes, not to the main window it blocks (where no key would
    // reach anything).
    auto riattivo = [&aperte] {
        if (aperte.empty()) return;
        // After the window system has taken the leaving window's activation.
        QTimer::singleShot(0, aperte.back()->HostWidget(), [f = QPointer<QWidget>(aperte.back()->HostWidget())] {
            // The stack is read again because another modal window may have opened or closed
            // before the timer fired. Only the window that is still innermost is activated.
            auto& ora = ModalForms();
            if (!f || ora.empty() || ora.back()->HostWidget() != f) return;
            if (ora.back()->Visible() && f->isWindow() && QApplication::activeWindow() != f) f->activateWindow();
        });
    };
    aperte.push_back(this);
    auto finito = [this, &aperte, riattivo] {
        aperte.erase(std::remove(aperte.begin(), aperte.end(), this), aperte.end());
        riattivo();
    };
    // The first hook that is set gets the form, the main one before the fallback. If it hides or
    // unloads the form, Show returns below without starting a loop, which would have nothing left
    // to end it.
    if (ModalHook hook = TheModalHook() ? TheModalHook() : TheFallbackModalHook()) hook(*this);
    if (!loaded_ || HostWidget()->isHidden()) {
        finito();
        return;
    }
    // The caller of a modal Show waits here while events are still served. Hide and Unload end the
    // wait through ExitModal.
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    finito();
}

void Form::Hide() {
    {
        const detail::MuteFocus mute;
        HostWidget()->hide();
        if (sub_) widget_->hide();
    }
    if (!HostWidget()->isWindow()) widget_->setWindowModality(Qt::NonModal);
    ExitModal();
}

void Form::ExitModal() {
    if (modalLoop_) {
        // The loop is a local of Show, so the pointer is dropped as soon as the loop is told to
        // quit; a second call then does nothing.
        modalLoop_->quit();
        modalLoop_ = nullptr;
    }
}

void Form::SetFocus() {
    QWidget* h = HostWidget();
    if (sub_ && MDIForm::Instance()) MDIForm::Instance()->Area()->setActiveSubWindow(sub_);
    if (Offscreen()) return;
    h->raise();
    if (h->isWindow()) h->activateWindow();
}

void Form::Refresh() {
    widget_->update();
    client_->update();
}

void Form::ZOrder(int position) {
    if (position == 0)
        HostWidget()->raise();
    else
        HostWidget()->lower();
}

void Form::PopupMenu(Menu& menu, float x, float y) { ShowPopupMenu(*this, menu, x, y); }

Control* Form::ActiveControl() const {
    // A parked control still counts as the active one, although Qt's focus is on the sink or gone
    // with a disabled window.
    if (parked_) return parked_;
    QWidget* f = widget_->focusWidget();
    if (!f || f == focusSink_) return nullptr;
    return Control::FromWidget(f);
}

void Form::FocusNext(bool backwards) {
    if (controls_.empty()) return;
    const Control* cur = ActiveControl();
    const auto n = static_cast<int>(controls_.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[static_cast<size_t>(i)] == cur) start = i;
    // Tries each control once, wrapping round, with the current one last. Of four controls,
    // forwards from index 3 starts at (3 + 1) % 4 = 0, and backwards from 0 starts at (0 - 1 + 4)
    // % 4 = 3. With no current control it starts at the first, or at the last when going
    // backwards. If none can take the focus, nothing changes.
    for (int k = 1; k <= n; ++k) {
        int i = start < 0 ? (backwards ? n - k : k - 1)
                          : (backwards ? (start - k + n) % n : (start + k) % n);
        Control* c = controls_[static_cast<size_t>(i)];
        QWidget* w = c->EventWidget();
        if (!c->Enabled() || !c->Visible() || !c->TabStop()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (!w->isVisibleTo(widget_) && widget_->isVisible()) continue;
        if (!w->isEnabledTo(widget_)) continue;
        bool containersShown = true;
        // The test with isVisibleTo above is passed over while the form is hidden, as when a
        // container is filled before the first show. This walk up to the client area catches a
        // control inside a hidden container in that case too.
        for (QWidget* p = w->parentWidget(); p && p != client_; p = p->parentWidget())
            if (p->isHidden()) containersShown = false;
        if (!containersShown) continue;
        c->SetFocus();
        return;
    }
}

void Form::RegisterControl(Control* c) { controls_.push_back(c); }

void Form::UnregisterControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    // A control that goes away must not stay behind as the parked one, since ActiveControl would
    // hand out its pointer.
    if (parked_ == c) parked_ = nullptr;
}

void Form::RegisterTimer(Timer* t) { timers_.push_back(t); }
void Form::UnregisterTimer(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }
void Form::RegisterMenu(Menu* m) { menus_.push_back(m); }
void Form::UnregisterMenu(Menu* m) { menus_.erase(std::remove(menus_.begin(), menus_.end(), m), menus_.end()); }

int16_t Form::TabIndexOf(const Control* c) const {
    const auto it = std::find(controls_.begin(), controls_.end(), c);
    return it == controls_.end() ? int16_t(-1) : static_cast<int16_t>(it - controls_.begin());
}

void Form::SetTabIndexOf(Control* c, int16_t i) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    // The tab index is the position in controls_, so moving one control shifts others. From A, B,
    // C, moving C to 0 gives C, A, B; moving A to 9 is clamped to 2, the size after the erase, and
    // gives B, C, A. A negative index counts as 0. Qt's own tab chain is then linked again pair by
    // pair. LayoutAligned reads the same list, so docking order changes as well.
    controls_.erase(it);
    const auto pos = std::clamp<size_t>(static_cast<size_t>(std::max<int16_t>(i, 0)), 0, controls_.size());
    controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(pos), c);
    QWidget* prev = nullptr;
    for (Control* k : controls_) {
        QWidget* w = k->EventWidget();
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

void Form::ParkFocus(Control* c) {
    parked_ = c;
    // The sink takes the keyboard focus so that keys still reach the form while the control waits.
    if (focusSink_ && focusSink_->isEnabled()) focusSink_->setFocus(Qt::OtherFocusReason);
}

void Form::RestoreFocus(Control* c) {
    // When a test here or below fails, parked_ stays set and a later call can try again. A focus
    // that has meanwhile gone to some other widget of the form is left there.
    if (parked_ != c || !c->Enabled() || !c->Visible() || !enabled_) return;
    QWidget* f = widget_->focusWidget();
    if (f && f != focusSink_) return;
    QWidget* w = c->EventWidget();
    if (!w->isEnabled()) return;
    const detail::MuteFocus mute;
    w->setFocus(Qt::OtherFocusReason);
    parked_ = nullptr;
}

void Form::ControlFocused(Control* c) {
    if (parked_ && parked_ != c) {
        // The parked control's LostFocus is raised only now that another control takes over; if
        // the parked one gets the focus back itself, no event is raised. parked_ is cleared before
        // the handler runs, so a focus change made in it does not come through here for the same
        // control.
        Control* p = parked_;
        parked_ = nullptr;
        p->focused_ = false;
        p->LostFocus();
    } else if (parked_ == c) {
        parked_ = nullptr;
    }
}

bool Form::HandleFormKey(QEvent* e) {
    auto* k = static_cast<QKeyEvent*>(e);
    int16_t code = KeyCodeOf(*k);
    const int16_t shift = ShiftOf(k->modifiers());
    if (e->type() == QEvent::KeyRelease) {
        KeyUp(code, shift);
        return true;
    }
    // A menu shortcut takes the key whole: neither KeyDown nor KeyPress follows.
    if (HandleShortcut(code, shift)) return true;
    KeyDown(code, shift);
    // A code of 0 after KeyDown ends the key, so no KeyPress comes; an ascii of 0 after KeyPress
    // likewise keeps the default and cancel buttons from running.
    if (code == 0) return true;
    const QString text = k->text();
    // KeyPress carries one character up to 0xFF: "é" arrives as 233, while "€" (U+20AC) raises
    // KeyDown only.
    if (text.isEmpty() || text.at(0).unicode() > 0xFF) return true;
    int16_t ascii = static_cast<int16_t>(text.at(0).unicode());
    KeyPress(ascii);
    if (ascii != 0) HandleDefaultKey(nullptr, ascii);
    return true;
}

bool Form::HandleShortcut(int16_t code, int16_t shift) {
    if (code == 0 || !enabled_) return false;
    // A copy is walked because choosing a menu runs its handler, which may register or unregister
    // menus and so upset a loop over menus_ itself.
    const std::vector<Menu*> menus = menus_;
    for (Menu* m : menus)
        if (m->ChooseByShortcut(code, shift)) return true;
    return false;
}

bool Form::HandleDefaultKey(Control* from, int16_t ascii) {
    if (ascii != 13 && ascii != 27) return false;
    // Return on a command button presses that button, even when another is the default. Escape
    // skips this step and looks for the cancel button. Below, the first enabled and visible match
    // in tab order wins, and the return right after Click keeps the loop from going on over a list
    // the handler may have changed.
    if (ascii == 13) {
        if (auto* b = dynamic_cast<CommandButton*>(from)) {
            b->Click();
            return true;
        }
    }
    for (Control* c : controls_) {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (!b || !b->Enabled() || !b->Visible()) continue;
        if ((ascii == 13 && b->Default()) || (ascii == 27 && b->Cancel())) {
            b->Click();
            return true;
        }
    }
    return false;
}

bool Form::CloseRequested(bool spontaneous) {
    // A spontaneous close comes from the window system: the end of the session if that has begun,
    // otherwise the close box. The rest are closes made by code.
    const int16_t mode = spontaneous ? (g_sessionEnding ? vbAppWindows : vbFormControlMenu) : vbFormCode;
    return forms::Unload(*this, mode);
}

// Docks toolbars and aligned picture boxes in list order, each taking its strip from what the
// earlier ones left, and returns the remainder. In a client of 400 by 300, a toolbar 30 high
// leaves y from 30 to 299; a box with Align 2 and height 20 then goes to y = 299 + 1 - 20 = 280,
// leaving 400 by 250. The + 1 is there because QRect::bottom() is the last row inside the
// rectangle. Hidden controls take no room.
QRect Form::LayoutAligned() {
    QRect r = client_->rect();
    for (Control* c : controls_) {
        if (auto* t = dynamic_cast<Toolbar*>(c); t && &t->ParentContainer() == this && t->Visible()) {
            QWidget* w = t->Widget();
            w->setGeometry(r.left(), r.top(), r.width(), w->height());
            r.setTop(r.top() + w->height());
            continue;
        }
        auto* p = dynamic_cast<PictureBox*>(c);
        if (!p || p->Align() == 0 || &p->ParentContainer() != this || !p->Visible()) continue;
        QWidget* w = p->Widget();
        const int h = w->height();
        const int wd = w->width();
        switch (p->Align()) {
        case 1:
            w->setGeometry(r.left(), r.top(), r.width(), h);
            r.setTop(r.top() + h);
            break;
        case 2:
            w->setGeometry(r.left(), r.bottom() + 1 - h, r.width(), h);
            r.setBottom(r.bottom() - h);
            break;
        case 3:
            w->setGeometry(r.left(), r.top(), wd, r.height());
            r.setLeft(r.left() + wd);
            break;
        case 4:
            w->setGeometry(r.right() + 1 - wd, r.top(), wd, r.height());
            r.setRight(r.right() - wd);
            break;
        default:
            break;
        }
    }
    return r;
}

void Form::LayoutClient() { LayoutAligned(); }

void Form::RaiseResize() {
    if (loaded_) Resize();
}

// ---- Load, Unload, registry ---------------------------------------------

void Load(Form& f) {
    if (f.loaded_) return;
    // Set before the Load event, so a handler that shows or loads its own form does not start a
    // second load.
    f.loaded_ = true;
    LoadedList().push_back(&f);
    for (Timer* t : f.timers_) t->FormLoaded(true);
    f.Load();
}

void CloseBoxAsButton(const Form& f, const Control& esci, const std::function<void()>& action, int16_t& cancel,
                      int16_t mode) {
    // Closes made by code pass untouched. With the button or the form disabled, other closes are
    // refused without running the action. For the close box, cancel is set before the action runs,
    // so the action takes the place of the close. Another mode, such as vbAppWindows, goes ahead
    // when both are enabled.
    if (mode == vbFormCode) return;
    if (!esci.Enabled() || !f.Enabled()) {
        cancel = -1;
        return;
    }
    if (mode == vbFormControlMenu) {
        cancel = -1;
        action();
    }
}

namespace {

// The form's own Unload event and what follows it, QueryUnload already passed.
bool UnloadAsked(Form& f) {
    int16_t cancel = 0;
    f.Unload(cancel);
    return cancel == 0;
}

}  // namespace

bool Unload(Form& f, int16_t mode) {
    // Also ends a nested call made from the form's own QueryUnload or Unload handler; true then
    // means only that this call does not object, and the outer one still decides.
    if (!f.loaded_ || f.unloading_) return true;
    f.unloading_ = true;
    auto annullato = [&f] {
        f.unloading_ = false;
        return false;
    };
    // The main window is asked first, then each child: a close any of them
    // refuses leaves every window as it was. Then the children go, the main
    // window last.
    auto scaricato = [](Form& f) {
        // loaded_ falls before Hide so that the handlers tied to a loaded form stay quiet while
        // the window goes. Hide also lets a waiting modal Show return. The object itself lives on
        // and can be loaded again, which is why the focus and first-show state is reset.
        f.loaded_ = false;
        auto& v = LoadedList();
        v.erase(std::remove(v.begin(), v.end(), &f), v.end());
        for (Timer* t : f.timers_) t->FormLoaded(false);
        f.Hide();
        if (auto* mdi = MDIForm::Instance(); mdi && mdi != &f) mdi->RemoveChild(f);
        f.shownOnce_ = false;
        f.parked_ = nullptr;
        f.focusBack_ = nullptr;
        f.unloading_ = false;
    };
    int16_t cancel = 0;
    f.QueryUnload(cancel, mode);
    if (cancel != 0) return annullato();
    if (auto* mdi = dynamic_cast<MDIForm*>(&f)) {
        for (Form* child : mdi->Children()) {
            if (!child->loaded_ || child->unloading_) continue;
            int16_t no = 0;
            child->QueryUnload(no, vbFormMDIForm);
            if (no != 0) return annullato();
        }
        for (Form* child : mdi->Children()) {
            if (!child->loaded_ || child->unloading_) continue;
            // Marks the child as busy during its Unload event, so a handler that unloads the same
            // child again returns at once.
            child->unloading_ = true;
            const bool via = UnloadAsked(*child);
            child->unloading_ = false;
            if (!via) return annullato();
            scaricato(*child);
        }
    }
    if (!UnloadAsked(f)) return annullato();
    scaricato(f);
    return true;
}

std::vector<Form*> Forms() { return LoadedList(); }

// Finds loaded forms only, without regard to case. If several share a name, the one loaded first
// is returned; null if there is none.
Form* FindForm(const QString& name) {
    for (Form* f : LoadedList())
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

void Release(std::unique_ptr<Form> form) {
    if (!form) return;
    // A raw pointer: a release still pending when the application ends is
    // dropped with its event, never deleted inside Qt's own clean-up.
    Form* raw = form.release();
    // The delete waits until control is back in the event loop, so a form can be released from one
    // of its own handlers.
    QTimer::singleShot(0, qApp, [raw] {
        delete raw;
        // The style's pixmaps drawn for the form's controls (one a size and
        // state) would stay cached up to the cache's limit after it is gone.
        QPixmapCache::clear();
    });
}

void SetModalHook(ModalHook hook) { TheModalHook() = std::move(hook); }

void SetFallbackModalHook(ModalHook hook) { TheFallbackModalHook() = std::move(hook); }

int16_t ScreenMousePointer() { return g_screenPointer; }

void SetScreenMousePointer(int16_t p) {
    // Qt stacks override cursors, so one is pushed or popped only when the busy state changes:
    // hourglass, hourglass, default makes one push and one pop. Other values are just stored.
    const bool busy = p == vbHourglass;
    const bool wasBusy = g_screenPointer == vbHourglass;
    g_screenPointer = p;
    if (busy && !wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && wasBusy) QApplication::restoreOverrideCursor();
}

// Handlers of input, timers and closes can run inside this call, so a caller must expect that
// forms were changed or unloaded when it returns.
void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace cadrix::forms
