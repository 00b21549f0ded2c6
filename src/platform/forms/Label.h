// Label: a caption the user cannot edit (CaptionLabel). BackStyle 0
// transparent, 1 opaque; BorderStyle 1 a single sunken border.
// With UseMnemonic on (the default) "&" marks the hot letter and "&&" shows
// one "&"; with it off "&" is shown as it is. Caption returns the text as set.
#pragma once
#include "platform/forms/CaptionLabel.h"

namespace cadrix::forms {

class Label : public CaptionLabel {
public:
    explicit Label(Container& parent);

    void SetCaption(const QString& c);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t s);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);
    void SetUseMnemonic(bool on);
    // The text as drawn (mnemonics resolved).
    QString ShownText() const;
    // The height (twips) the label needs to show its whole caption at this
    // width (twips), border included; wrapped when WordWrap is on.
    int32_t HeightForWidth(int32_t width) const;
    // The width (twips) the widest line of `text` takes in the label's font,
    // mnemonics resolved as the caption's are.
    int32_t TextWidth(const QString& text) const;

protected:
    bool Opaque() const override { return backStyle_ != 0; }
    QString DrawnText() const override { return ShownText(); }

private:
    bool wordWrap_ = false;
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 0;
};

}  // namespace cadrix::forms
