// 延时 and 多线程: waits that keep events running, nest without cutting each other short and
// leave when no wait can be made; a worker thread that starts held, is released and held at
// its check points, keeps its priority within range and reports a failed creation.
#include "services/wait_thread.h"

#include "platform/forms/app.h"
#include "platform/user/message_box.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace services;
using Clock = std::chrono::steady_clock;

namespace {
// The cast drops the fraction, so 59.9 ms counts as 59. A check for at least 60 passes only after
// 60 full milliseconds.
std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}
} // namespace

TEST(WaitClass, ValuesBelowOneBecomeOneInTheCallersVariable) {
    延时 wait;
    for (std::int32_t asked : {0, -5}) {
        // Wait writes the corrected value back through its argument, so each round passes a
        // variable of its own and reads the result from it: 0 and -5 both come back as 1, while 5
        // below stays as it was.
        std::int32_t ms = asked;
        wait.Wait(ms);
        EXPECT_EQ(ms, 1);
    }
    std::int32_t ms = 5;
    wait.Wait(ms);
    EXPECT_EQ(ms, 5);
}

TEST(WaitClass, EventsRunDuringTheWait) {
    延时 wait;
    bool fired = false;
    // Nothing else in this test runs the event loop, so the handler can fire only if Wait handles
    // events itself. Its 5 ms lie well inside the 60 ms wait.
    QTimer::singleShot(5, qApp, [&] { fired = true; });
    std::int32_t ms = 60;
    const auto start = Clock::now();
    wait.Wait(ms);
    EXPECT_TRUE(fired);
    EXPECT_GE(MsSince(start), 60);
}

TEST(WaitClass, ANestedWaitDoesNotCutTheOuterOneShort) {
    // Two waits of one object and of two objects, the inner one started from an event handler
    // inside the outer one; the outer one lasts its full time, the inner one its own.
    for (bool sameObject : {true, false}) {
        延时 outer, other;
        延时 &inner = sameObject ? outer : other;
        // Stays -1 if the handler never runs, so the check for at least 30 fails then too.
        std::int64_t innerTook = -1;
        // The inner wait runs from about 10 to 40 ms of the outer one. If its end also ended the
        // outer wait, that would return after about 40 ms instead of 150.
        QTimer::singleShot(10, qApp, [&] {
            std::int32_t ms = 30;
            const auto start = Clock::now();
            inner.Wait(ms);
            innerTook = MsSince(start);
        });
        std::int32_t ms = 150;
        const auto start = Clock::now();
        outer.Wait(ms);
        EXPECT_GE(MsSince(start), 150) << (sameObject ? "same object" : "two objects");
        EXPECT_GE(innerTook, 30);
    }
}

TEST(WaitClass, AWaitThatCannotBeMadeReturnsInsteadOfLoopingForEver) {
    // The switch is static and so holds for every object of the class. It must be set back before
    // the test ends, or later waits would fail too.
    延时::SetTimerFailsForTesting(true);
    延时 wait;
    std::int32_t ms = -1;
    wait.Wait(ms); // returns: the test would hang otherwise
    EXPECT_EQ(ms, 1);
    延时::SetTimerFailsForTesting(false);
}

TEST(WaitClass, TheObjectMayEndInsideItsOwnWait) {
    // Created on the heap because the handler deletes it while Wait is still on the call stack.
    // That is the only delete.
    auto *wait = new 延时;
    bool deleted = false;
    QTimer::singleShot(5, qApp, [&] {
        delete wait;
        deleted = true;
    });
    // Far longer than the 5 ms timer, so an early return can only come from the deletion. The
    // variable belongs to the test and can still be read when the object is gone.
    std::int32_t ms = 10000;
    const auto start = Clock::now();
    wait->Wait(ms); // touches nothing of the object once it is gone
    EXPECT_TRUE(deleted);
    EXPECT_LT(MsSince(start), 10000) << "the wait ends with its object, before its time";
    EXPECT_EQ(ms, 10000);
}

namespace {
// The worker thread writes these and the test thread reads them, hence the atomics. They sit at
// file level because Counter is a plain function and can capture nothing.
std::atomic<int> steps{0};
std::atomic<bool> endedByCheckPoint{false};

void Counter(void *parameter) {
    EXPECT_EQ(parameter, nullptr);
    while (多线程::CheckPoint()) {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached only when CheckPoint returned false, so the flag shows that the routine left its
    // loop by itself.
    endedByCheckPoint = true;
}

// Polls every millisecond and gives up after about five seconds. It runs no events, which is
// enough here because the worker advances on its own thread.
template <class F> bool WaitFor(F condition) {
    const auto start = Clock::now();
    while (!condition()) {
        if (MsSince(start) > 5000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

TEST(ThreadClass, StartsHeldRunsWhenEnabledAndIsHeldAgain) {
    steps = 0;
    endedByCheckPoint = false;
    {
        多线程 t;
        t.Initialize(Counter);
        EXPECT_FALSE(t.Enabled());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(steps.load(), 0) << "created held";
        t.SetEnabled(true);
        t.SetEnabled(true); // a second write changes nothing
        EXPECT_TRUE(t.Enabled());
        ASSERT_TRUE(WaitFor([] { return steps.load() > 3; }));
        t.SetEnabled(false);
        EXPECT_FALSE(t.Enabled());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int held = steps.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // One more step is allowed, as the worker may have passed a check point just before the
        // write. With 7 steps counted, 8 is still fine and 9 is not.
        EXPECT_LE(steps.load(), held + 1) << "held at its next check point";
        t.SetEnabled(true);
        ASSERT_TRUE(WaitFor([&] { return steps.load() > held + 3; }));
    }
    EXPECT_TRUE(WaitFor([] { return endedByCheckPoint.load(); })) << "the end reaches the routine";
}

TEST(ThreadClass, PriorityKeepsItsRange) {
    多线程 none;
    EXPECT_EQ(none.Priority(), 0);
    none.SetPriority(1);
    EXPECT_EQ(none.Priority(), 0) << "no thread";
    多线程 t;
    t.Initialize(Counter);
    t.SetPriority(-1);
    EXPECT_EQ(t.Priority(), -1);
    // A value out of range is dropped, not moved to the nearest bound: after -1, writing 5 or -3
    // leaves -1.
    t.SetPriority(5);
    EXPECT_EQ(t.Priority(), -1);
    t.SetPriority(-3);
    EXPECT_EQ(t.Priority(), -1);
    t.SetPriority(2);
    EXPECT_EQ(t.Priority(), 2);
}

TEST(ThreadClass, AFailedCreationShowsItsMessage) {
    std::vector<std::u16string> shown;
    // The handler refers to the local vector, so the previous one has to be put back before the
    // test returns.
    auto previous = platform::user::SetMessageBoxHandler([&](const platform::user::MessageBoxCall &call) {
        shown.push_back(call.text);
        EXPECT_EQ(call.caption, u"计算器") << "a message box carries the program's title";
        EXPECT_EQ(call.flags & platform::user::MB_TYPEMASK, platform::user::MB_OK);
        return platform::user::IDOK;
    });
    platform::forms::App::SetTitle(u"计算器");
    多线程::SetCreationFailsForTesting(true);
    {
        多线程 t;
        t.Initialize(Counter);
        t.SetEnabled(true);
        EXPECT_TRUE(t.Enabled()) << "the flag follows the write even without a thread";
        EXPECT_EQ(t.Priority(), 0);
    }
    多线程::SetCreationFailsForTesting(false);
    platform::user::SetMessageBoxHandler(previous);
    // Comparing the whole list also proves that creating and then enabling shows the message just
    // once.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Create thread failed!"}));
}
