// CaptionLabel: what Label and MenuKeyLabel share: a caption the user cannot
// edit, kept as set; Alignment 0 left, 1 right, 2 centre; AutoSize fits the
// control to the text; Click on a mouse release inside, Change when the
// caption changes. It takes no focus and is no tab stop.
#pragma once
#include "platform/forms/Control.h"

class QLabel;

namespace cadrix::forms {

class CaptionLabel : public Control {
public:
    QString Caption() const { return caption_; }
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool UseMnemonic() const { return useMnemonic_; }

    Event<> Change;

protected:
    CaptionLabel(Container& parent, Qt::TextFormat format);
    // The caption's text to draw, in the label's text format.
    virtual QString DrawnText() const = 0;
    // Draws the caption again (and fits the size with AutoSize).
    void Redraw();
    // "&x" gives x, "&&" gives "&".
    static QString StripMnemonic(const QString& s);

    QLabel* label_;
    QString caption_;
    bool useMnemonic_ = true;

private:
    int16_t alignment_ = 0;
    bool autoSize_ = false;
};

}  // namespace cadrix::forms
