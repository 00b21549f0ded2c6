// Timer: raises OnTimer every Interval milliseconds while Enabled, on the UI
// thread. Interval 0 stops it (Enabled keeps its value); setting Enabled true
// or changing Interval restarts the count. A tick does not run again while
// its own handler is still running (a handler that lets events run). Timers
// stop when their form unloads and start again when it loads. Fire() runs the
// handler at once, for tests and for code that wants the tick now.
#pragma once
#include "platform/forms/Event.h"

#include <QString>
#include <cstdint>

class QTimer;

namespace cadrix::forms {

class Container;
class Form;

class Timer {
public:
    explicit Timer(Container& parent, int32_t interval = 0, bool enabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // True while the timer is counting towards its next tick.
    bool Running() const;
    QString Tag() const { return tag_; }
    void SetTag(const QString& t) { tag_ = t; }
    int16_t Index() const { return index_; }
    void SetIndex(int16_t i) { index_ = i; }

    void Fire();

    Event<> OnTimer;

    // For the layer: the form loaded or unloaded.
    void FormLoaded(bool loaded);

private:
    void Restart();
    void Tick();
    Form* form_;
    QTimer* timer_;
    int32_t interval_;
    bool enabled_;
    bool formLoaded_ = false;
    bool inTick_ = false;
    int16_t index_ = -1;
    QString tag_;
};

// Test seam: with real ticks off, timers count as usual (Running) but their
// handlers run only through Fire(), so that a slow run cannot add ticks.
void SetRealTicks(bool on);

}  // namespace cadrix::forms
