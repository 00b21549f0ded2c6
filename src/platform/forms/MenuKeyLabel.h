// MenuKeyLabel: the caption on a main-menu picture key. It behaves as a
// transparent Label (CaptionLabel) and shows the letter after an "&"
// underlined, without making it a shortcut: the menu handles its hot letters
// itself through key preview. "&&" shows one "&". UseMnemonic is kept as a
// property for the pages that read it; it does not change what is drawn.
#pragma once
#include "platform/forms/CaptionLabel.h"

namespace cadrix::forms {

class MenuKeyLabel : public CaptionLabel {
public:
    explicit MenuKeyLabel(Container& parent);

    void SetCaption(const QString& c);
    void SetUseMnemonic(bool on) { useMnemonic_ = on; }
    // The text as drawn, without the marks.
    QString ShownText() const { return StripMnemonic(caption_); }

protected:
    bool Opaque() const override { return false; }
    QString DrawnText() const override;
};

}  // namespace cadrix::forms
