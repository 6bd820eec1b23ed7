// The form framework's Timer control: raises Timer every Interval milliseconds while Enabled.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QTimer;

namespace platform::forms {

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject *owner = nullptr);
    ~Timer() override;

    // Interval in milliseconds; 0 stops the timer (it keeps Enabled and starts again when a
    // non-zero interval is set). Setting the interval restarts the count, and so does enabling a
    // disabled timer; enabling one that is already enabled changes nothing.
    std::int32_t Interval() const { return interval_; }
    void SetInterval(std::int32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether ticks are being delivered (Enabled and a non-zero interval).
    bool Running() const;

    // The Timer event. A tick that comes while the handler still runs (it pumped messages) is
    // dropped.
    std::function<void()> OnTimer;
    // Raises the event now, as a tick would (tests).
    void Fire();

  private:
    void Apply();
    QTimer *timer_;
    std::int32_t interval_ = 0;
    bool enabled_ = true;
    bool inTick_ = false;
};

} // namespace platform::forms
