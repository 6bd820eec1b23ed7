#include "support/when.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace test_support {

void When(std::function<bool()> ready, std::function<void()> action, int limitMs) {
    // The timer belongs to the application, so it ends with it at the latest; it deletes itself
    // once it has acted or given up.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    const QDeadlineTimer deadline(limitMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, deadline, ready = std::move(ready), action = std::move(action)] {
                         if (ready()) {
                             timer->stop();
                             timer->deleteLater();
                             action();
                         } else if (deadline.hasExpired()) {
                             timer->stop();
                             timer->deleteLater();
                         }
                     });
    timer->start();
}

} // namespace test_support
