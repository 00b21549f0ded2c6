// Toolbar: a strip of buttons across the top of its form (it takes its strip
// as a top-aligned picture box does), which also holds controls of its own
// (text boxes beside the buttons). Buttons are found by key (any case); each
// has a picture, a tooltip, Visible, Enabled and Value (1 drawn pressed).
// Style 1 makes a two-state button: a click turns its Value over. Hidden
// buttons take no room; Left and Width are twips in the toolbar. A click on
// an enabled button raises ButtonClick with the button.
#pragma once
#include "platform/forms/Control.h"

#include <QPixmap>
#include <memory>
#include <vector>

class QToolButton;

namespace cadrix::forms {

class Toolbar;

class ToolbarButton {
public:
    ToolbarButton(Toolbar& bar, const QString& key, int16_t style);
    ~ToolbarButton();
    ToolbarButton(const ToolbarButton&) = delete;
    ToolbarButton& operator=(const ToolbarButton&) = delete;

    QString Key() const { return key_; }
    int16_t Style() const { return style_; }
    QString ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& t);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int16_t Value() const { return value_; }  // 0 up, 1 pressed
    void SetValue(int16_t v);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);
    int32_t Left() const;
    int32_t Width() const;

    QToolButton* Widget() const { return button_; }  // for the layer

private:
    friend class Toolbar;
    void Pressed();
    Toolbar& bar_;
    QString key_;
    int16_t style_;
    QString toolTip_;
    bool visible_ = true;
    bool enabled_ = true;
    int16_t value_ = 0;
    QPixmap picture_;
    QToolButton* button_;
};

class Toolbar : public Control, public Container {
public:
    explicit Toolbar(Container& parent);
    ~Toolbar() override;

    ToolbarButton& AddButton(const QString& key, int16_t style = 0);
    ToolbarButton* Button(const QString& key) const;
    const std::vector<std::unique_ptr<ToolbarButton>>& Buttons() const { return buttons_; }

    // As a click on the button by the user: nothing when it is hidden or disabled.
    void ClickButton(const QString& key);

    // Size of every button, twips.
    int32_t ButtonWidth() const { return buttonWidth_; }
    int32_t ButtonHeight() const { return buttonHeight_; }

    Event<ToolbarButton&> ButtonClick;

    QWidget* ClientWidget() const override { return Widget(); }
    Form& ParentForm() override { return Parent(); }

    void Relayout();  // for the layer

private:
    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
    int32_t buttonWidth_ = 540;
    int32_t buttonHeight_ = 480;
};

}  // namespace cadrix::forms
