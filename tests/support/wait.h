// Waiting in tests: for a condition, with a time limit, pumping the event loop meanwhile.
// A fixed pause is a flaky test on a loaded machine; wait for what the test needs instead.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace test_support {

// Pumps events until done() holds or limitMs have passed; true when done() held. done() is
// asked once more at the end, so a condition met by the last events counts.
inline bool WaitFor(const std::function<bool()> &done, int limitMs = 5000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done())
            QThread::msleep(1);
    }
    return true;
}

// Pumps events for ms milliseconds. Only for showing that something does NOT happen within a
// time (a timer that must not fire, a window that must stay hidden); never to let work finish.
inline void PumpFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace test_support
