// Label: a caption the user cannot edit. Alignment 0 left, 1 right, 2 centre;
// BackStyle 0 transparent, 1 opaque; BorderStyle 1 a single sunken border.
// With UseMnemonic on (the default) "&" marks the hot letter and "&&" shows
// one "&"; with it off "&" is shown as it is. Caption returns the text as set.
// Click on a mouse release inside; Change when the caption changes.
#pragma once
#include "platform/forms/Control.h"

class QLabel;

namespace cadrix::forms {

class Label : public Control {
public:
    explicit Label(Container& parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t s);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);
    bool UseMnemonic() const { return useMnemonic_; }
    void SetUseMnemonic(bool on);
    // The text as drawn (mnemonics resolved).
    QString ShownText() const;
    // The height (twips) the label needs to show its whole caption at this
    // width (twips), border included; wrapped when WordWrap is on.
    int32_t HeightForWidth(int32_t width) const;

    Event<> Change;

protected:
    bool Opaque() const override { return backStyle_ != 0; }

private:
    void Redraw();
    QLabel* label_;
    QString caption_;
    int16_t alignment_ = 0;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 0;
    bool useMnemonic_ = true;
};

}  // namespace cadrix::forms
