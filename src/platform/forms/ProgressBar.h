// ProgressBar: a bar filled from Min to Value out of Max (default 0..100).
// Value is kept within Min and Max: a set outside them takes the nearer end,
// and a new Min or Max moves Value into the new range. No events.
#pragma once
#include "platform/forms/Control.h"

class QProgressBar;

namespace cadrix::forms {

class ProgressBar : public Control {
public:
    explicit ProgressBar(Container& parent);

    int32_t Min() const { return min_; }
    void SetMin(int32_t v);
    int32_t Max() const { return max_; }
    void SetMax(int32_t v);
    int32_t Value() const { return value_; }
    void SetValue(int32_t v);

private:
    void Apply();
    QProgressBar* bar_;
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t value_ = 0;
};

}  // namespace cadrix::forms
