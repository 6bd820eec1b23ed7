// 窗口消息拦截: queues, timers, events and the size limits, on a watched window.
#include "services/message_interceptor.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <vector>

namespace u = platform::user;
using services::窗口消息拦截;

namespace {

using test_support::PumpFor;
using test_support::WaitFor;

// Sends window messages to a real form watched by an interceptor and records the events it raises.
// A message only places a record in a queue, and a timer raises the event later: Timer1 for the
// wheel, Timer3 for user messages. Tests therefore either pump the event loop until the events
// arrive, or switch the timer off and call Fire() to control each tick. The size limits are the
// exception: they are answered inside the message, so those tests look at the result at once.
struct Wheel {
    std::int16_t shift;
    bool up;
    std::int32_t x, y;
};
struct Data {
    std::int32_t window, sender, extra;
    std::u16string data;
};
struct UserMsg {
    std::int32_t window, message, w, l;
};

class InterceptorTest : public ::testing::Test {
  protected:
    // The handlers are set before interception starts, so no event can be missed. The handle must
    // be set before 开始拦截消息, which does nothing while no window is set.
    void SetUp() override {
        host.resize(500, 400);
        interceptor = new 窗口消息拦截(&host);
        interceptor->滚轮动作 = [this](std::int16_t s, bool up, std::int32_t x, std::int32_t y) {
            wheels.push_back({s, up, x, y});
        };
        interceptor->数据接收 = [this](std::int32_t w, std::int32_t s, std::int32_t e,
                                       const std::u16string &d) {
            data.push_back({w, s, e, d});
        };
        interceptor->自定消息 = [this](std::int32_t w, std::int32_t m, std::int32_t a, std::int32_t b) {
            users.push_back({w, m, a, b});
        };
        h = u::WindowHandle(&host);
        interceptor->Set被拦截ID(h);
        interceptor->开始拦截消息();
    }
    // Unhooks the window while the form still exists. Some tests have stopped the interceptor
    // already, so this relies on a second stop being harmless.
    void TearDown() override { interceptor->停止拦截消息(); }
    // sendEvent returns only after the form has handled the event, so the record is queued when
    // this returns. The local position (5, 5) differs from the global one on purpose: the events
    // must report the global one.
    void wheel(int delta, Qt::KeyboardModifiers mods = {}, QPointF global = QPointF(300, 200)) {
        QWheelEvent e(QPointF(5, 5), global, QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &e);
    }
    platform::forms::Form host;
    窗口消息拦截 *interceptor = nullptr; // owned by the host
    u::HWND h;
    std::vector<Wheel> wheels;
    std::vector<Data> data;
    std::vector<UserMsg> users;
};

TEST_F(InterceptorTest, WheelTurnsAreRaisedLaterFromTheTimer) {
    wheel(120, Qt::ShiftModifier, QPointF(300, 200));
    wheel(-120, {}, QPointF(-10, 5));
    EXPECT_TRUE(wheels.empty()) << "nothing is raised inside the message";
    // The message itself switches the timer on; nothing else in the test does.
    EXPECT_TRUE(interceptor->Timer1.Enabled());
    ASSERT_TRUE(WaitFor([&] { return wheels.size() == 2; }));
    EXPECT_EQ(wheels[0].shift, u::MK_SHIFT);
    EXPECT_TRUE(wheels[0].up);
    EXPECT_EQ(wheels[0].x, 300);
    EXPECT_EQ(wheels[0].y, 200);
    EXPECT_FALSE(wheels[1].up);
    EXPECT_EQ(wheels[1].x, -10) << "screen positions are signed";
    EXPECT_TRUE(WaitFor([&] { return !interceptor->Timer1.Enabled(); }))
        << "one idle tick, then the timer stops";
    EXPECT_EQ(wheels.size(), 2u);
}

TEST_F(InterceptorTest, TwoNotchesInOneIntervalAreDeliveredInOneTick) {
    // Each wheel message switches the timer on again, so this alone is not enough and it is
    // switched off once more before Fire().
    interceptor->Timer1.SetEnabled(false);
    wheel(120);
    wheel(120);
    interceptor->Timer1.SetEnabled(false); // no tick yet: deliver by hand
    interceptor->Timer1.Fire();
    EXPECT_EQ(wheels.size(), 2u);
    // A second tick finds both records already delivered and must not raise them again.
    interceptor->Timer1.Fire();
    EXPECT_EQ(wheels.size(), 2u);
}

TEST_F(InterceptorTest, QueuesReuseFreeSlotsAndNeverShrink) {
    // SendMessageA returns after the message is handled and no event loop runs here, so all five
    // records are queued before the first tick.
    for (int i = 0; i < 5; ++i)
        u::SendMessageA(h, u::WM_USER + 1 + i, i, -i);
    EXPECT_EQ(interceptor->UserMessageQueue().size(), 5u) << "a burst of N grows the queue to N";
    interceptor->Timer3.SetEnabled(false);
    interceptor->Timer3.Fire();
    ASSERT_EQ(users.size(), 5u);
    // The last record comes from i = 4: message WM_USER + 1 + 4, w = 4 and l = -4, which also
    // shows that the sign survives.
    EXPECT_EQ(users[4].message, static_cast<std::int32_t>(u::WM_USER + 5));
    EXPECT_EQ(users[4].w, 4);
    EXPECT_EQ(users[4].l, -4);
    EXPECT_EQ(users[0].window, h.id);
    for (int i = 0; i < 3; ++i)
        u::SendMessageA(h, u::WM_USER + 10, 0, 0);
    EXPECT_EQ(interceptor->UserMessageQueue().size(), 5u) << "later bursts reuse the slots";
    // The three new records took slots 0 to 2, which are waiting again. Slots 3 and 4 still hold
    // delivered records of the first burst, so they stay marked Done.
    EXPECT_FALSE(interceptor->UserMessageQueue()[2].Done);
    EXPECT_TRUE(interceptor->UserMessageQueue()[3].Done);
}

TEST_F(InterceptorTest, RecordsPlacedDuringATickWaitForTheNext) {
    interceptor->自定消息 = [this](std::int32_t w, std::int32_t m, std::int32_t a, std::int32_t b) {
        users.push_back({w, m, a, b});
        // Only the first event sends another message, or every tick would produce a new record.
        // The send happens while the delivery loop is still running, so the loop must withstand
        // the queue growing under it and leave the new record for the next Fire().
        if (users.size() == 1)
            u::SendMessageA(h, u::WM_USER + 99, 0, 0); // grows the queue
    };
    u::SendMessageA(h, u::WM_USER + 1, 0, 0);
    interceptor->Timer3.SetEnabled(false);
    interceptor->Timer3.Fire();
    EXPECT_EQ(users.size(), 1u);
    interceptor->Timer3.Fire();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].message, static_cast<std::int32_t>(u::WM_USER + 99));
}

TEST_F(InterceptorTest, WmUserItselfRaisesNothing) {
    // Only numbers above WM_USER count as user messages. This one is handled before the posted
    // one, so if it raised an event, that event would be the first in the list and the checks
    // below would fail.
    u::SendMessageA(h, u::WM_USER, 1, 2);
    u::PostMessageA(h, u::WM_USER + 1, 3, 4);
    ASSERT_TRUE(WaitFor([&] { return users.size() == 1; }));
    PumpFor(40); // and no second record comes
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].message, static_cast<std::int32_t>(u::WM_USER + 1));
    EXPECT_EQ(users[0].w, 3);
}

TEST_F(InterceptorTest, CopyDataIsCopiedDuringTheMessage) {
    std::string bytes = runtime::ToAnsi(u"数据abc");
    // cbData counts bytes, not characters: the two Chinese characters take two bytes each in code
    // page 936, so with "abc" the size is 7.
    u::COPYDATASTRUCT cds{77, static_cast<u::DWORD>(bytes.size()), bytes.data()};
    u::SendMessageA(h, u::WM_COPYDATA, 1234, reinterpret_cast<u::LPARAM>(&cds));
    bytes.assign(bytes.size(), 'x'); // the sender's data goes away after the call
    // A zero length comes with a null pointer, which must give an empty string and still raise the
    // event.
    u::COPYDATASTRUCT empty{5, 0, nullptr};
    u::SendMessageA(h, u::WM_COPYDATA, 1, reinterpret_cast<u::LPARAM>(&empty));
    ASSERT_TRUE(WaitFor([&] { return data.size() == 2; }));
    EXPECT_EQ(data[0].window, h.id);
    EXPECT_EQ(data[0].sender, 1234);
    EXPECT_EQ(data[0].extra, 77);
    EXPECT_EQ(data[0].data, u"数据abc");
    EXPECT_EQ(data[1].data, u"");
}

TEST_F(InterceptorTest, MinMaxInfoAnswersFromTheLimits) {
    u::MINMAXINFO info{};
    info.ptMaxSize = {1000, 700};
    info.ptMaxTrackSize = {2000, 2000};
    info.ptMinTrackSize = {10, 10};
    // Limits (0, 0, 0, 0): untouched.
    bool handled = true;
    // handled goes in as true, so the check shows that the call itself clears it when there are no
    // limits. ProcessMessage is called directly because the test needs to see this flag.
    interceptor->ProcessMessage(h, u::WM_GETMINMAXINFO, 0, reinterpret_cast<u::LPARAM>(&info), handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(info.ptMinTrackSize.x, 10);

    interceptor->限制窗口大小(800, 0, 300, 150); // only one maximum: the maxima are ignored
    interceptor->ProcessMessage(h, u::WM_GETMINMAXINFO, 0, reinterpret_cast<u::LPARAM>(&info), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 150);
    // With the maxima ignored, the largest tracking size is taken from ptMaxSize, so 2000 x 2000
    // becomes 1000 x 700 while ptMaxSize stays as it was.
    EXPECT_EQ(info.ptMaxTrackSize.x, 1000) << "the maximised size";
    EXPECT_EQ(info.ptMaxTrackSize.y, 700);
    EXPECT_EQ(info.ptMaxSize.x, 1000);

    interceptor->限制窗口大小(640, 480, 300, 150);
    interceptor->ProcessMessage(h, u::WM_GETMINMAXINFO, 0, reinterpret_cast<u::LPARAM>(&info), handled);
    // When both maxima are set they replace the maximised size and the largest tracking size
    // alike. The maximised window is then placed an eighth of the screen in from the left and the
    // top, for example at x = 240 on a screen 1920 wide.
    EXPECT_EQ(info.ptMaxSize.x, 640);
    EXPECT_EQ(info.ptMaxTrackSize.y, 480);
    EXPECT_EQ(info.ptMaxPosition.x, platform::forms::Screen::WidthPixels() / 8);
    EXPECT_EQ(info.ptMaxPosition.y, platform::forms::Screen::HeightPixels() / 8);
}

TEST_F(InterceptorTest, TheMainWindowsLimitsBecomeTheWindowsSizeLimits) {
    interceptor->限制窗口大小(0, 0, 300, 150);
    EXPECT_EQ(host.minimumSize(), QSize(300, 150));
    const QSize available(platform::forms::Screen::AvailableWidthPixels(),
                          platform::forms::Screen::AvailableHeightPixels());
    EXPECT_EQ(host.maximumSize(), available) << "no larger than maximised";
    // 100 x 50 is below the minimum in both directions, so the form comes out at exactly 300 x
    // 150.
    host.resize(100, 50);
    EXPECT_EQ(host.size(), QSize(300, 150));
    host.show();
    host.resize(5000, 5000);
    EXPECT_EQ(host.size(), available);

    interceptor->停止拦截消息();
    EXPECT_FALSE(interceptor->Intercepting());
    // Has the limits worked out again now that the interceptor no longer answers, which drops the
    // 300 x 150 minimum.
    u::RefreshSizeLimits(h);
    EXPECT_EQ(host.minimumSize(), QSize(0, 0)) << "unhooked: the window's own limits";
}

TEST_F(InterceptorTest, StartAndStopFollowTheWatchedHandle) {
    // The fixture's interceptor must let go of the window first, so that the procedure seen below
    // is the one installed and removed by the second interceptor.
    interceptor->停止拦截消息();
    interceptor->停止拦截消息(); // stopping twice is harmless
    // A local object with the form as parent is fine here: it is destroyed at the end of the test,
    // before the fixture's form, and so is not deleted twice.
    窗口消息拦截 other(&host);
    other.开始拦截消息(); // no window set: nothing
    EXPECT_FALSE(other.Intercepting());
    other.Set被拦截ID(h);
    other.开始拦截消息();
    EXPECT_TRUE(other.Intercepting());
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_WNDPROC),
              reinterpret_cast<u::LONG_PTR>(&services::窗口操作::InterceptWindowProc));
    other.停止拦截消息();
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_WNDPROC), reinterpret_cast<u::LONG_PTR>(&u::DefWindowProcA));
}

TEST_F(InterceptorTest, KeepsItselfThirtyTwoPixelsSquare) {
    // The position is taken over, but the requested 100 x 80 is not.
    interceptor->Move(10, 10, 100, 80);
    EXPECT_EQ(interceptor->size(), QSize(32, 32));
    EXPECT_EQ(interceptor->pos(), QPoint(10, 10));
}

} // namespace
