/*
 * Hosts the child forms in a QMdiArea and keeps children_ in order of last use: AddChild and an
 * activation both move a form to the back. AddChild wraps a child's widget in a subwindow once,
 * and RemoveChild unwraps it again; both carry the geometry across. LayoutClient gives the area
 * the room the aligned boxes leave and passes a change of height on to the children that follow
 * it.
 */
#include "platform/forms/MDIForm.h"

#include "platform/forms/internal/Detail.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace cadrix::forms {

namespace {
MDIForm* g_instance = nullptr;

// The area cycles its child windows itself on Ctrl+Tab and Ctrl+F6 (with
// Shift, backwards): in the order they were made, passing by the hidden
// ones and the disabled ones, which Qt's own cycling would activate.
class AreaFigli : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    // Takes press and release of the cycling keys alike, so that QMdiArea's own handling sees
    // neither half of the combination.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool ciclo = (k->modifiers() & Qt::ControlModifier) &&
                               (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_F6);
            if (ciclo && Mia(static_cast<QWidget*>(watched))) {
                // While the main window is disabled the key is swallowed without cycling.
                // Shift+Tab can arrive as Key_Backtab, so that key means backwards by itself.
                if (e->type() == QEvent::KeyPress && window()->isEnabled())
                    Ciclo(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QMdiArea::eventFilter(watched, e);
    }

private:
    // A widget of this area, or the main window itself (no focus in a child).
    bool Mia(QWidget* w) const { return w == window() || isAncestorOf(w); }

    void Ciclo(bool indietro) {
        QList<QMdiSubWindow*> v;
        for (QMdiSubWindow* s : subWindowList(QMdiArea::CreationOrder))
            if (!s->isHidden() && s->isEnabled() && (!s->widget() || s->widget()->isEnabled())) v.push_back(s);
        if (v.isEmpty()) return;
        const auto n = static_cast<int>(v.size());
        const int i = static_cast<int>(v.indexOf(activeSubWindow()));
        // Backwards adds n - 1 rather than subtracting 1, so the operand never goes negative: with
        // n = 3 and i = 0 it gives 2, and forwards from 2 gives 0. When the active window is not
        // in v, i is -1 and the cycle starts at the first window, or at the last going backwards.
        const int j = i < 0 ? (indietro ? n - 1 : 0) : (i + (indietro ? n - 1 : 1)) % n;
        if (j != i) setActiveSubWindow(v[j]);
    }
};
}  // namespace

MDIForm::MDIForm(const QString& name) : Form(name, FormKind::Mdi) {
    area_ = new AreaFigli(ClientWidget());
    area_->setViewMode(QMdiArea::SubWindowView);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Puts the area beneath its sibling widgets, so it does not cover them.
    area_->lower();
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [this](QMdiSubWindow* s) {
        // Qt sends null when no child window is active any more; the order is then kept, and
        // ActiveForm can still fall back on it.
        if (!s) return;
        for (auto it = children_.begin(); it != children_.end(); ++it) {
            if ((*it)->HostWidget() == s) {
                // The form is copied out before erase invalidates the iterator, and the loop must
                // end there for the same reason.
                Form* f = *it;
                children_.erase(it);
                children_.push_back(f);
                break;
            }
        }
    });
    g_instance = this;
    ApplyAreaBackground();
}

MDIForm::~MDIForm() {
    // A later MDIForm may have taken the slot, so only the form that still holds it clears it.
    if (g_instance == this) g_instance = nullptr;
}

MDIForm* MDIForm::Instance() { return g_instance; }

Form* MDIForm::ActiveForm() const {
    // currentSubWindow keeps its answer while the application is in the background, when
    // activeSubWindow gives null. If it names no loaded child, the loaded and visible form nearest
    // the back of children_ is taken.
    if (QMdiSubWindow* s = area_->currentSubWindow()) {
        for (Form* f : children_)
            if (f->HostWidget() == s && f->Loaded()) return f;
    }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->Loaded() && (*it)->Visible()) return *it;
    return nullptr;
}

std::vector<Form*> MDIForm::Children() const { return children_; }

void MDIForm::AddChild(Form& child) {
    if (!child.sub_) {
        // Read before addSubWindow, which reparents the widget and so changes what its geometry
        // means.
        const QRect geo = child.widget_->geometry();
        Qt::WindowFlags fl = Qt::SubWindow;
        // The title bar with the buttons the child asks for, none without its control box.
        if (child.BorderStyle() == vbBSNone)
            fl |= Qt::FramelessWindowHint;
        else
            fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | child.TitleButtons();
        QMdiSubWindow* s = area_->addSubWindow(child.widget_, fl);
        // QMdiArea makes its subwindows delete themselves on close; that would take the child's
        // widget along and leave sub_ dangling.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->installEventFilter(child.widget_);
        s->setGeometry(geo);
        if (!child.enabled_) s->setFocusPolicy(Qt::NoFocus);  // as Form::SetEnabled leaves it
        child.sub_ = s;
    }
    // Erasing first keeps each form in the list once, and a child added again moves to the back.
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    children_.push_back(&child);
}

void MDIForm::RemoveChild(Form& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    if (child.sub_) {
        const detail::MuteFocus mute;
        QMdiSubWindow* s = child.sub_;
        const QRect geo = s->geometry();
        // The widget must leave the subwindow before the delete below, or it would be destroyed as
        // its child. Passing the inner widget only detaches it; the subwindow itself stays and is
        // ours to delete.
        area_->removeSubWindow(child.widget_);
        child.sub_ = nullptr;
        child.widget_->hide();
        // The widget takes over the frame's place, which a later AddChild reads back as the new
        // subwindow's geometry.
        child.widget_->setGeometry(geo);
        delete s;
    }
}

void MDIForm::LayoutClient() {
    const QRect r = LayoutAligned();
    if (!area_) return;
    // A new size of the area keeps the child window that was current.
    QMdiSubWindow* current = area_->currentSubWindow();
    const int prima = area_->height();
    area_->setGeometry(r);
    // Only the change in height is passed on: when the area goes from 600 to 560, a child 300 high
    // becomes 260, and never less than 0. Maximised and minimised children are passed over, as
    // their size follows from their state.
    if (const int d = area_->height() - prima; d != 0) {
        for (Form* f : children_) {
            QMdiSubWindow* s = f->sub_;
            if (!f->followsArea_ || !s || !f->Loaded() || (s->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                continue;
            s->resize(s->width(), std::max(0, s->height() + d));
        }
    }
    if (current && area_->currentSubWindow() != current) area_->setActiveSubWindow(current);
}

int32_t MDIForm::ScaleWidth() const { return ToTwips(area_->width()); }
int32_t MDIForm::ScaleHeight() const { return ToTwips(area_->height()); }

void MDIForm::SetPicture(const QPixmap& p) {
    picture_ = p;
    ApplyAreaBackground();
}

void MDIForm::SetBackColor(int32_t c) {
    Form::SetBackColor(c);
    ApplyAreaBackground();
}

void MDIForm::ApplyAreaBackground() {
    if (!area_) return;
    // A picture takes the place of the back colour; as a brush texture it repeats over the area.
    if (!picture_.isNull())
        area_->setBackground(QBrush(picture_));
    else
        area_->setBackground(QBrush(ToQColor(back_)));
}

}  // namespace cadrix::forms
