/*
 * Drives OnTimer from a QTimer that counts only while enabled, interval above 0 and form loaded
 * hold together; a change to one of them goes through Restart, which begins the count afresh or
 * stops it.
 */
#include "platform/forms/Timer.h"

#include "platform/forms/Form.h"

#include <QTimer>

namespace cadrix::forms {
namespace {

bool& realTicksOn() {
    static bool on = true;
    return on;
}

}  // namespace

void SetRealTicks(bool on) { realTicksOn() = on; }

Timer::Timer(Container& parent, int32_t interval, bool enabled)
    : form_(&parent.ParentForm()), timer_(new QTimer), interval_(interval), enabled_(enabled) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Tick(); });
    // On a form that is already loaded the count starts at once; otherwise it waits for
    // FormLoaded(true).
    formLoaded_ = form_->Loaded();
    form_->RegisterTimer(this);
    Restart();
}

Timer::~Timer() {
    form_->UnregisterTimer(this);
    delete timer_;
}

void Timer::SetInterval(int32_t ms) {
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Restart();
}

bool Timer::Running() const { return timer_->isActive(); }

void Timer::FormLoaded(bool loaded) {
    formLoaded_ = loaded;
    Restart();
}

void Timer::Restart() {
    if (enabled_ && interval_ > 0 && formLoaded_)
        timer_->start(interval_);
    else
        timer_->stop();
}

void Timer::Tick() {
    // A tick that arrives during the handler is dropped, not queued. Fire bypasses both tests.
    if (inTick_ || !realTicksOn()) return;
    inTick_ = true;
    OnTimer();
    inTick_ = false;
}

void Timer::Fire() { OnTimer(); }

}  // namespace cadrix::forms
