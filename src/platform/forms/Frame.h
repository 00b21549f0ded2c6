// Frame: a container with a caption on its border (BorderStyle 0: no border,
// no caption shown). Controls inside are placed relative to its top-left
// corner. Option buttons inside a frame form their own group.
#pragma once
#include "platform/forms/Control.h"

class QGroupBox;

namespace cadrix::forms {

class Frame : public Control, public Container {
public:
    explicit Frame(Container& parent);
    // A frame inside another one (not a copy).
    explicit Frame(Frame& parent) : Frame(static_cast<Container&>(parent)) {}

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);
    // Where the inside of the border starts (twips from the frame's own
    // top-left corner), below the caption: controls placed from there on
    // are not drawn over by the caption or the border.
    int32_t InsideLeft() const;
    int32_t InsideTop() const;

    QWidget* ClientWidget() const override { return Widget(); }
    Form& ParentForm() override { return Parent(); }

private:
    QGroupBox* box_;
    QString caption_;
    int16_t borderStyle_ = 1;
};

}  // namespace cadrix::forms
