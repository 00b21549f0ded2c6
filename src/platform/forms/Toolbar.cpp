/*
 * Lays out a row of QToolButtons and turns their clicks into ButtonClick. Each ToolbarButton holds
 * its own state and copies it to its widget, while the Toolbar owns the buttons and places them. A
 * user's click and ClickButton both end in Pressed, which settles Value before the event is
 * raised.
 */
#include "platform/forms/Toolbar.h"

#include <QIcon>
#include <QToolButton>
#include <QWidget>

namespace cadrix::forms {

namespace {

class ToolbarWidget : public QWidget {
public:
    explicit ToolbarWidget(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }
};

}  // namespace

ToolbarButton::ToolbarButton(Toolbar& bar, const QString& key, int16_t style)
    : bar_(bar), key_(key), style_(style), button_(new QToolButton(bar.Widget())) {
    button_->setCheckable(true);
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QObject::connect(button_, &QToolButton::clicked, button_, [this] { Pressed(); });
    // A child widget created after its parent is already on screen stays hidden until it is shown.
    button_->show();
}

ToolbarButton::~ToolbarButton() { delete button_; }

void ToolbarButton::SetToolTipText(const QString& t) {
    toolTip_ = t;
    button_->setToolTip(t);
}

void ToolbarButton::SetVisible(bool on) {
    visible_ = on;
    button_->setVisible(on);
    bar_.Relayout();
}

void ToolbarButton::SetEnabled(bool on) {
    enabled_ = on;
    button_->setEnabled(on);
}

void ToolbarButton::SetValue(int16_t v) {
    // Any value other than 0 counts as pressed: -1 is stored as 1.
    value_ = v != 0 ? 1 : 0;
    button_->setChecked(value_ == 1);
}

void ToolbarButton::SetPicture(const QPixmap& p) {
    picture_ = p;
    button_->setIcon(QIcon(p));
    button_->setIconSize(p.size());
}

int32_t ToolbarButton::Left() const { return ToTwips(button_->x()); }
int32_t ToolbarButton::Width() const { return ToTwips(button_->width()); }

void ToolbarButton::Pressed() {
    if (style_ == 1)
        value_ = value_ == 1 ? 0 : 1;
    // The widget is checkable and has already flipped itself on a user's click, so it is set back
    // to value_. With style 0 and value_ 0 it springs up again.
    button_->setChecked(value_ == 1);
    if (!enabled_ || !visible_) return;
    bar_.ButtonClick(*this);
}

Toolbar::Toolbar(Container& parent) : Control(parent, new ToolbarWidget(parent.ClientWidget())) {
    SetTabStop(false);
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetHeight(buttonHeight_ + 60);
}

// The buttons delete widgets that are children of the toolbar's widget, so they must go while that
// widget still exists.
Toolbar::~Toolbar() { buttons_.clear(); }

ToolbarButton& Toolbar::AddButton(const QString& key, int16_t style) {
    buttons_.push_back(std::make_unique<ToolbarButton>(*this, key, style));
    Relayout();
    // The vector holds pointers, so this reference stays good when later buttons make it grow.
    return *buttons_.back();
}

ToolbarButton* Toolbar::Button(const QString& key) const {
    for (const auto& b : buttons_)
        if (b->Key().compare(key, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

void Toolbar::ClickButton(const QString& key) {
    ToolbarButton* b = Button(key);
    if (b && b->Enabled() && b->Visible()) b->Pressed();
}

void Toolbar::Relayout() {
    int x = 2;
    const int w = ToPixels(buttonWidth_);
    const int h = ToPixels(buttonHeight_);
    // With buttons 36 pixels wide, three visible ones start at 2, 38 and 74; hide the second and
    // the third moves to 38.
    for (const auto& b : buttons_) {
        if (!b->Visible()) continue;
        b->Widget()->setGeometry(x, 2, w, h);
        x += w;
    }
}

}  // namespace cadrix::forms
