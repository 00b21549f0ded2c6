#include "platform/forms/MDIForm.h"

#include "platform/forms/internal/Detail.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace cadrix::forms {

namespace {
MDIForm* g_instance = nullptr;
}

MDIForm::MDIForm(const QString& name) : Form(name, FormKind::Mdi) {
    area_ = new QMdiArea(ClientWidget());
    area_->setViewMode(QMdiArea::SubWindowView);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->lower();
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [this](QMdiSubWindow* s) {
        if (!s) return;
        for (auto it = children_.begin(); it != children_.end(); ++it) {
            if ((*it)->HostWidget() == s) {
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
    if (g_instance == this) g_instance = nullptr;
}

MDIForm* MDIForm::Instance() { return g_instance; }

Form* MDIForm::ActiveForm() const {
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
        const QRect geo = child.widget_->geometry();
        Qt::WindowFlags fl = Qt::SubWindow;
        // The title bar with the buttons the child asks for, none without its control box.
        if (child.BorderStyle() == vbBSNone)
            fl |= Qt::FramelessWindowHint;
        else
            fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | child.TitleButtons();
        QMdiSubWindow* s = area_->addSubWindow(child.widget_, fl);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->installEventFilter(child.widget_);
        s->setGeometry(geo);
        if (!child.enabled_) s->setFocusPolicy(Qt::NoFocus);  // as Form::SetEnabled leaves it
        child.sub_ = s;
    }
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    children_.push_back(&child);
}

void MDIForm::RemoveChild(Form& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    if (child.sub_) {
        const detail::MuteFocus mute;
        QMdiSubWindow* s = child.sub_;
        const QRect geo = s->geometry();
        area_->removeSubWindow(child.widget_);
        child.sub_ = nullptr;
        child.widget_->hide();
        child.widget_->setGeometry(geo);
        delete s;
    }
}

void MDIForm::LayoutClient() {
    const QRect r = LayoutAligned();
    if (!area_) return;
    // A new size of the area keeps the child window that was current.
    QMdiSubWindow* current = area_->currentSubWindow();
    area_->setGeometry(r);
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
    if (!picture_.isNull())
        area_->setBackground(QBrush(picture_));
    else
        area_->setBackground(QBrush(ToQColor(back_)));
}

}  // namespace cadrix::forms
