// TabControl: a row of tabs over one page per tab. Each tab's page is a
// container for controls (Scheda(i)) and is shown only while its tab is the
// current one. Captions may hold "&" for the access key. Tab is the current
// tab (0-based): setting it by code or clicking an enabled tab changes it and
// runs Click, once per change. A disabled tab cannot be clicked; code can
// still select it. TabHeight is the height of the tab row (twips); a page's
// controls are placed from the control's top-left corner, the row included.
#pragma once
#include "platform/forms/Control.h"

#include <memory>
#include <vector>

class QTabBar;

namespace cadrix::forms {

class TabControl;

// The page of one tab.
class SchedaTab : public Container {
public:
    SchedaTab(TabControl& tabs, QWidget* widget) : tabs_(tabs), widget_(widget) {}
    QWidget* ClientWidget() const override { return widget_; }
    Form& ParentForm() override;

private:
    TabControl& tabs_;
    QWidget* widget_;
};

class TabControl : public Control {
public:
    TabControl(Container& parent, int16_t schede);
    ~TabControl() override;

    int16_t Tabs() const { return int16_t(schede_.size()); }
    Container& Scheda(int16_t i) { return *schede_[size_t(i)]; }

    QString TabCaption(int16_t i) const;
    void SetTabCaption(int16_t i, const QString& c);
    bool TabEnabled(int16_t i) const;
    void SetTabEnabled(int16_t i, bool on);
    int16_t Tab() const { return tab_; }
    void SetTab(int16_t i);
    int32_t TabHeight() const { return tabHeight_; }
    void SetTabHeight(int32_t twips);
    // The height below the tab row, twips.
    int32_t ClientHeight() const { return Height() - tabHeight_; }

    void SetEnabled(bool on) override;
    void Layout();  // for the layer

protected:
    void ApplyColours() override;

private:
    QTabBar* bar_;
    std::vector<std::unique_ptr<SchedaTab>> schede_;
    std::vector<QWidget*> pagine_;
    std::vector<QString> captions_;
    std::vector<bool> enabled_;
    int16_t tab_ = 0;
    int32_t tabHeight_ = 360;
    bool fromCode_ = false;
};

}  // namespace cadrix::forms
