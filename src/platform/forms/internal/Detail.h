// Internals of the forms layer; pages do not include this.
#pragma once
#include <QObject>
#include <QPainter>
#include <QWidget>

namespace cadrix::forms {
class Control;
class Form;
}

namespace cadrix::forms::detail {

// Forwards the events of a control's widget to the control.
class Hook : public QObject {
public:
    Hook(Control* c, QWidget* w);
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Control* control_;
};

// The cursor of MousePointer `p` (a control's or a form's) on `w`: the
// hourglass, else the one `w` has of its own.
void ShowPointer(QWidget* w, int16_t p);

// While alive, focus changes made by the layer raise no focus events.
extern int g_focusMute;
struct MuteFocus {
    MuteFocus() { ++g_focusMute; }
    ~MuteFocus() { --g_focusMute; }
    MuteFocus(const MuteFocus&) = delete;
    MuteFocus& operator=(const MuteFocus&) = delete;
};

// The widget of a lightweight control (Image, Line, Shape): the control
// paints it; with `mouse` false the mouse goes through to what lies below.
template <class C>
class PaintedWidget : public QWidget {
public:
    PaintedWidget(QWidget* parent, bool mouse) : QWidget(parent) {
        if (!mouse) setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    C* owner = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner) return;
        QPainter p(this);
        owner->PaintOn(p);
    }
};

// The widget of a form: frame events go to the form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(Form* f);
    Form* form() const { return form_; }
    void detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    // Watches the MDI sub-window that holds the form.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Form* form_;
};

// The client area of a form, where its controls live.
class ClientWidget : public QWidget {
public:
    ClientWidget(Form* f, QWidget* parent);
    void detach() { form_ = nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    Form* form_;
    bool pressed_ = false;
};

// Takes the keyboard focus of a form while its focused control cannot.
class FocusSink : public QWidget {
public:
    FocusSink(Form* f, QWidget* parent);
    void detach() { form_ = nullptr; }

protected:
    bool event(QEvent* e) override;

private:
    Form* form_;
};

}  // namespace cadrix::forms::detail
