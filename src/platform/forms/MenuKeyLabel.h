// MenuKeyLabel: the caption on a main-menu picture key. It behaves as a
// transparent Label (Caption, Alignment, AutoSize, Click on a mouse release,
// Change) and shows the letter after an "&" underlined, without making it a
// shortcut: the menu handles its hot letters itself through key preview.
// "&&" shows one "&". UseMnemonic is kept as a property for the pages that
// read it; it does not change what is drawn.
#pragma once
#include "platform/forms/Control.h"

class QLabel;

namespace cadrix::forms {

class MenuKeyLabel : public Control {
public:
    explicit MenuKeyLabel(Container& parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t a);  // 0 left, 1 right, 2 centre
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool UseMnemonic() const { return useMnemonic_; }
    void SetUseMnemonic(bool on) { useMnemonic_ = on; }
    // The text as drawn, without the marks.
    QString ShownText() const;

    Event<> Change;

protected:
    bool Opaque() const override { return false; }

private:
    void Redraw();
    QLabel* label_;
    QString caption_;
    int16_t alignment_ = 0;
    bool autoSize_ = false;
    bool useMnemonic_ = true;
};

}  // namespace cadrix::forms
