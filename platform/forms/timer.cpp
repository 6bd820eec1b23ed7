#include "platform/forms/timer.h"

#include <QPointer>
#include <QTimer>

namespace platform::forms {

Timer::Timer(QObject *owner) : QObject(owner), timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { Fire(); });
}

Timer::~Timer() = default;

void Timer::SetInterval(std::int32_t milliseconds) {
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    Apply();
}

void Timer::SetEnabled(bool enabled) {
    // Enabling a timer that is already counting keeps its count: a stream of enables (one per
    // queued message) must not put the next tick off.
    if (enabled == enabled_ && (!enabled || timer_->isActive()))
        return;
    enabled_ = enabled;
    Apply();
}

bool Timer::Running() const {
    return timer_->isActive();
}

void Timer::Apply() {
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

void Timer::Fire() {
    if (inTick_ || !OnTimer)
        return;
    inTick_ = true;
    QPointer<Timer> guard(this);
    auto handler = OnTimer; // the handler may replace itself
    handler();
    if (guard)
        inTick_ = false;
}

} // namespace platform::forms
