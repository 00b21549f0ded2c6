// TextBox: one line of text, or many when built with multiLine (a design-time
// choice, as in the original). Change runs whenever the text changes, by the
// user or by code. Locked makes it read-only but it still takes the focus and
// raises its events (Locked is not disabled). MaxLength 0 means no limit.
#pragma once
#include "platform/forms/Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace cadrix::forms {

class TextBox : public Control {
public:
    explicit TextBox(Container& parent, bool multiLine = false);

    QString Text() const;
    void SetText(const QString& t);
    bool Locked() const { return locked_; }
    void SetLocked(bool on);
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t n);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t a);  // 0 left, 1 right, 2 centre
    void SetPasswordChar(const QString& c);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);
    bool MultiLine() const { return multi_ != nullptr; }

    int32_t SelStart() const;
    void SetSelStart(int32_t s);
    int32_t SelLength() const;
    void SetSelLength(int32_t n);
    QString SelText() const;
    void SetSelText(const QString& t);

    Event<> Change;

protected:
    void ApplyColours() override;

private:
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    bool locked_ = false;
    int32_t maxLength_ = 0;
    int16_t alignment_ = 0;
    int16_t borderStyle_ = 1;

public:
    // The focus leaving for another control of the window, before LostFocus:
    // setting Cancel (the argument) to true keeps the focus here, with no
    // LostFocus.
    Event<bool& /*Cancel*/> Validate;

protected:
    bool KeepsFocusOnLeave() override;
};

}  // namespace cadrix::forms
