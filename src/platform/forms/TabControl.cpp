/*
 * Shows one page widget at a time under a row of tabs. The constructor makes a tab, a page, a
 * container, a caption and an enabled flag for each index, and these stay in step. User clicks
 * come through the bar's currentChanged and code calls come directly, but both end in SetTab,
 * which switches the page and runs Click. An index out of range is ignored by the setters and
 * reads as empty or disabled; Scheda needs a valid one.
 */
#include "platform/forms/TabControl.h"

#include "platform/forms/Form.h"

#include <QResizeEvent>
#include <QTabBar>
#include <QWidget>

namespace cadrix::forms {

namespace {

// The control's widget: lays out the tab row and the pages on resize.
class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget* parent) : QWidget(parent) {}
    // Null until the constructor has made the bar and the pages, and again from the destructor on,
    // so that a resize in between does not call Layout.
    TabControl* owner = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (owner) owner->Layout();
    }
};

}  // namespace

Form& SchedaTab::ParentForm() { return tabs_.Parent(); }

TabControl::TabControl(Container& parent, int16_t schede) : Control(parent, new TabWidget(parent.ClientWidget())) {
    auto* w = static_cast<TabWidget*>(Widget());
    w->setAutoFillBackground(true);
    bar_ = new QTabBar(w);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setExpanding(false);
    for (int16_t i = 0; i < schede; ++i) {
        bar_->addTab(QString());
        auto* p = new QWidget(w);
        p->setAutoFillBackground(true);
        p->setVisible(i == 0);
        pagine_.push_back(p);
        schede_.push_back(std::make_unique<SchedaTab>(*this, p));
        captions_.emplace_back();
        enabled_.push_back(true);
    }
    // Connected after the tabs are added, because the first tab added becomes current and would
    // already emit the signal.
    QObject::connect(bar_, &QTabBar::currentChanged, w, [this](int i) {
        if (fromCode_ || i < 0) return;
        SetTab(int16_t(i));
    });
    SetTabStop(false);
    w->owner = this;
    Layout();
}

TabControl::~TabControl() {
    if (auto* w = static_cast<TabWidget*>(Widget())) w->owner = nullptr;
}

QString TabControl::TabCaption(int16_t i) const {
    return i >= 0 && i < Tabs() ? captions_[size_t(i)] : QString();
}

void TabControl::SetTabCaption(int16_t i, const QString& c) {
    if (i < 0 || i >= Tabs()) return;
    captions_[size_t(i)] = c;
    bar_->setTabText(i, c);
}

bool TabControl::TabEnabled(int16_t i) const { return i >= 0 && i < Tabs() && enabled_[size_t(i)]; }

void TabControl::SetTabEnabled(int16_t i, bool on) {
    if (i < 0 || i >= Tabs()) return;
    enabled_[size_t(i)] = on;
    bar_->setTabEnabled(i, on);
}

void TabControl::SetTab(int16_t i) {
    if (i < 0 || i >= Tabs()) return;
    // Compared before tab_ is overwritten. After a user click the bar is already at i while tab_
    // still holds the old index, so the change is seen here and Click runs once.
    const bool cambio = i != tab_;
    tab_ = i;
    // Moving the bar emits currentChanged; the flag keeps that signal from calling SetTab again.
    fromCode_ = true;
    bar_->setCurrentIndex(i);
    fromCode_ = false;
    for (size_t k = 0; k < pagine_.size(); ++k) pagine_[k]->setVisible(int16_t(k) == i);
    bar_->raise();
    if (cambio) Click();
}

void TabControl::SetTabHeight(int32_t twips) {
    tabHeight_ = twips;
    Layout();
}

void TabControl::SetEnabled(bool on) {
    Control::SetEnabled(on);
    bar_->setEnabled(on);
}

void TabControl::Layout() {
    QWidget* w = Widget();
    if (!w) return;
    const int h = ToPixels(tabHeight_);
    // The pages cover the whole control (their controls' Top counts from the
    // control's top, the tab row included); the row stays in front.
    for (QWidget* p : pagine_) p->setGeometry(0, 0, w->width(), w->height());
    bar_->setGeometry(0, 0, w->width(), h);
    bar_->raise();
}

void TabControl::ApplyColours() {
    Control::ApplyColours();
    // The pages fill their own background, so they are handed the control's palette.
    for (QWidget* p : pagine_) p->setPalette(Widget()->palette());
}

}  // namespace cadrix::forms
