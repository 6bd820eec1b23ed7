// 窗口操作: translucency, topmost and the subclassing hook.
#include "services/window_ops.h"

#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

namespace wo = services::窗口操作;
namespace u = platform::user;

namespace {

TEST(TransparencyTest, AlphaOfPercentages) {
    // The removed share is what gets rounded. 50 % removes 127.5, taken as 128, and leaves 127; 99
    // % removes 252.45, taken as 252, and leaves 3. Percentages outside 0 to 100 give 0.
    const std::pair<int, int> cases[] = {{0, 255}, {20, 204}, {50, 127}, {80, 51},
                                         {99, 3},  {100, 0},  {-1, 0},   {150, 0}};
    for (auto [percentage, alpha] : cases)
        EXPECT_EQ(wo::AlphaOfPercentage(percentage), alpha) << percentage;
}

// Gives each test a shown window of its own and reads back the extended style and the layered
// attributes, so the tests check the window's state and not just that the calls return.
class TransparencyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.show();
        h = u::WindowHandle(&window);
    }
    // The forced version holds for the whole process. Resetting it here also covers a test that
    // stops early at a failed assertion.
    void TearDown() override { platform::kernel::SetVersionForTesting(0); }
    std::uint32_t exStyle() { return static_cast<std::uint32_t>(u::GetWindowLongA(h, u::GWL_EXSTYLE)); }
    struct Layered {
        std::uint32_t key;
        int alpha;
        u::DWORD flags;
    };
    // Empty when the attributes can't be read, which keeps that case apart from attributes that
    // are all zero.
    std::optional<Layered> layered() {
        platform::gdi::COLORREF key = 0;
        std::uint8_t alpha = 0;
        u::DWORD flags = 0;
        if (!u::GetLayeredWindowAttributes(h, &key, &alpha, &flags))
            return std::nullopt;
        return Layered{key, alpha, flags};
    }
    QWidget window;
    u::HWND h;
};

TEST_F(TransparencyWindowTest, TheTableOfLayeredCalls) {
    struct Case {
        int percentage;
        int key;
        int alpha;
        u::DWORD flags;
        std::uint32_t wantKey;
    };
    // A key of -1 means no colour key and leaves LWA_COLORKEY out; a percentage of -1 leaves
    // LWA_ALPHA out. With 20 and 0xFF00FF both flags are set and alpha is 204.
    const Case cases[] = {
        {0, -1, 255, u::LWA_ALPHA, 0}, // 0 % is still layered, fully opaque
        {50, -1, 127, u::LWA_ALPHA, 0},
        {100, -1, 0, u::LWA_ALPHA, 0},
        {20, 0xFF00FF, 204, u::LWA_ALPHA | u::LWA_COLORKEY, 0xFF00FF},
        {20, 0, 204, u::LWA_ALPHA | u::LWA_COLORKEY, 0}, // black is a key with a percentage
        {-1, 0x00FF00, 0, u::LWA_COLORKEY, 0x00FF00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percentage);
        // Starts each case from a window that isn't layered, so no key or alpha of the previous
        // case can satisfy this one.
        wo::ClearWindowTransparency(h, false);
        wo::SetWindowTransparency(h, c.percentage, c.key, false);
        EXPECT_TRUE(exStyle() & u::WS_EX_LAYERED);
        auto l = layered();
        ASSERT_TRUE(l);
        EXPECT_EQ(l->alpha, c.alpha);
        EXPECT_EQ(l->flags, c.flags);
        EXPECT_EQ(l->key, c.wantKey);
    }
    // The last case sets only a colour key, so an alpha is set again before the opacity is read.
    // 127 / 255 is about 0.498, and the tolerance of 0.01 allows roughly two and a half alpha
    // steps.
    wo::SetWindowTransparency(h, 50, -1, false);
    EXPECT_NEAR(window.windowOpacity(), 127 / 255.0, 0.01);
}

TEST_F(TransparencyWindowTest, NegativePercentageWithoutKeyMakesNoCall) {
    // Key 0 counts as a key only together with a percentage. With -1 it counts as none, unlike
    // 0x00FF00 in the table above, so neither flag is set.
    wo::SetWindowTransparency(h, -1, 0, false);
    EXPECT_TRUE(exStyle() & u::WS_EX_LAYERED);
    auto l = layered();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->flags, 0u) << "the window keeps the layered style only";
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

TEST_F(TransparencyWindowTest, ClickThroughAndClearing) {
    wo::SetWindowTransparency(h, 50, -1, true);
    EXPECT_TRUE(exStyle() & u::WS_EX_TRANSPARENT);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    wo::ClearWindowTransparency(h, false);
    EXPECT_FALSE(exStyle() & u::WS_EX_LAYERED);
    EXPECT_TRUE(exStyle() & u::WS_EX_TRANSPARENT) << "kept unless asked";
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    // The window must be layered again first, because clearing leaves a window without that bit
    // alone and the click-through bit would stay.
    wo::SetWindowTransparency(h, 50, -1, false);
    wo::ClearWindowTransparency(h, true);
    EXPECT_EQ(exStyle() & (u::WS_EX_LAYERED | u::WS_EX_TRANSPARENT), 0u);
    const auto before = exStyle();
    wo::ClearWindowTransparency(h, true);
    EXPECT_EQ(exStyle(), before) << "a window without the layered bit is left unchanged";
}

TEST_F(TransparencyWindowTest, OldSystemsGetNoLayeredWindowsButClearingStillWorks) {
    // Made translucent before the version is lowered, so that clearing on the old system has
    // something to remove.
    wo::SetWindowTransparency(h, 50, -1, false);
    platform::kernel::SetVersionForTesting(0x0004); // 4.0
    EXPECT_LT(wo::GetWindowsVersion(), 5);
    wo::ClearWindowTransparency(h, false);
    EXPECT_FALSE(exStyle() & u::WS_EX_LAYERED);
    wo::SetWindowTransparency(h, 50, -1, false);
    EXPECT_FALSE(exStyle() & u::WS_EX_LAYERED);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

TEST(WindowsVersionTest, VersionNumberFromTheVersionValue) {
    // The low byte is the major version and the next byte counts hundredths: 0x0A280105 gives 5 +
    // 1 / 100 = 5.01. The upper half doesn't count except for its top bit, which takes 256 off: 4
    // - 256 = -252.
    const std::pair<u::DWORD, double> cases[] = {{0x0A280105u, 5.01},
                                                 {0x23F00206u, 6.02},
                                                 {0x00000005u, 5.0},
                                                 {0x80000004u, -252.0}}; // top bit set: negative, below 5
    for (auto [value, want] : cases) {
        platform::kernel::SetVersionForTesting(value);
        EXPECT_DOUBLE_EQ(wo::GetWindowsVersion(), want) << std::hex << value;
    }
    // Zero ends the forced version, so the next call reads the platform's own value.
    platform::kernel::SetVersionForTesting(0);
    EXPECT_GE(wo::GetWindowsVersion(), 5);
}

TEST(TopmostTest, SwitchesTheTopmostBand) {
    QWidget window;
    window.show();
    const u::HWND h = u::WindowHandle(&window);
    wo::SetWindowTopmost(h, true);
    EXPECT_TRUE(u::IsTopmost(h));
    // Changing the flags of a QWidget can hide it, so the switch must leave the window shown.
    EXPECT_TRUE(window.isVisible());
    wo::SetWindowTopmost(h, false);
    EXPECT_FALSE(u::IsTopmost(h));
}

TEST(DragWindowTest, ReturnsAtOnceWithoutAPressedButton) {
    QWidget window;
    window.move(100, 100);
    window.show();
    // No button is down here, so no release would ever come to end a drag that had started.
    wo::DragWindow(u::WindowHandle(&window));
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

// A stand-in interceptor that records what it is offered.
class FakeInterceptor : public wo::InterceptorHookTarget {
  public:
    // The control's handle is taken once and kept, because the tests look up the hook's window
    // properties under it.
    FakeInterceptor() { own = u::WindowHandle(&control); }
    u::HWND ControlHwnd() override { return own; }
    void ProcessMessage(u::HWND window, u::UINT message, u::WPARAM, u::LPARAM, bool &handled) override {
        offered.push_back(message);
        EXPECT_EQ(window, watchedWindow);
        // Written for every message: true tells the hook that the message is answered, false lets
        // it go on to the old procedure. Only the min-max query is ever answered.
        handled = message == u::WM_GETMINMAXINFO && answerMinMax;
    }
    QWidget control;
    u::HWND own;
    // Must be set before the hook delivers anything, since ProcessMessage compares each message's
    // window with it.
    u::HWND watchedWindow;
    bool answerMinMax = true;
    std::vector<u::UINT> offered;
};

// A window procedure is a plain function pointer without captures, so what it saw and where it
// forwards to are kept in globals.
std::vector<u::UINT> g_oldSeen;
u::WNDPROC g_chained = nullptr;
u::LRESULT OldProcedure(u::HWND w, u::UINT m, u::WPARAM wp, u::LPARAM lp) {
    g_oldSeen.push_back(m);
    // 42 marks a result made here, so a test can tell that it came back through the hook
    // unchanged.
    if (m == u::WM_USER + 1)
        return 42;
    return u::CallWindowProcA(g_chained, w, m, wp, lp);
}

class HookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_oldSeen.clear();
        h = u::WindowHandle(&watched);
        interceptor.watchedWindow = h;
        // SetWindowLongA returns the procedure it replaces, and OldProcedure forwards to that one.
        // With the hook on top, messages pass from InterceptWindowProc to OldProcedure and then to
        // g_chained.
        g_chained = reinterpret_cast<u::WNDPROC>(
            u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&OldProcedure)));
    }
    QWidget watched;
    u::HWND h;
    FakeInterceptor interceptor;
};

TEST_F(HookTest, InstallsOnceAndRestoresTheOldProcedure) {
    wo::HookWindowMessages(interceptor, h);
    const auto hooked = u::GetWindowLongA(h, u::GWL_WNDPROC);
    EXPECT_EQ(hooked, reinterpret_cast<u::LONG_PTR>(&wo::InterceptWindowProc));
    EXPECT_EQ(u::GetPropA(interceptor.own, "OldWheelProc"), reinterpret_cast<u::HANDLE>(&OldProcedure));
    // The property holds an untyped address, so the pointer is converted to the base class first,
    // the type the hook works with.
    EXPECT_EQ(u::GetPropA(interceptor.own, "WheelPtr"),
              reinterpret_cast<u::HANDLE>(static_cast<wo::InterceptorHookTarget *>(&interceptor)));
    EXPECT_EQ(u::GetPropA(h, "WheelWnd"), interceptor.own.id);

    // If the second call saved the current procedure, the hook would be stored as its own
    // predecessor and would call itself without end.
    wo::HookWindowMessages(interceptor, h); // a second start is ignored
    EXPECT_EQ(u::GetPropA(interceptor.own, "OldWheelProc"), reinterpret_cast<u::HANDLE>(&OldProcedure))
        << "the old procedure is not replaced by the hook itself";

    wo::UnhookWindowMessages(interceptor, h);
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_WNDPROC), reinterpret_cast<u::LONG_PTR>(&OldProcedure));
    EXPECT_EQ(u::GetPropA(h, "WheelWnd"), 0);
    EXPECT_EQ(u::GetPropA(interceptor.own, "WheelPtr"), 0);
    EXPECT_EQ(u::GetPropA(interceptor.own, "OldWheelProc"), 0);

    wo::UnhookWindowMessages(interceptor, h); // without a hook: nothing
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_WNDPROC), reinterpret_cast<u::LONG_PTR>(&OldProcedure));
}

TEST_F(HookTest, OffersOnlyTheWatchedMessages) {
    wo::HookWindowMessages(interceptor, h);
    EXPECT_EQ(u::SendMessageA(h, u::WM_USER, 0, 0), 0);
    EXPECT_EQ(u::SendMessageA(h, u::WM_USER + 1, 0, 0), 42) << "offered, then the old procedure's result";
    u::SendMessageA(h, u::WM_CLOSE - 1, 0, 0);
    u::COPYDATASTRUCT cds;
    u::SendMessageA(h, u::WM_COPYDATA, 0, reinterpret_cast<u::LPARAM>(&cds));
    // Of the four messages sent, two are offered. The fake answers neither, so all four reach
    // OldProcedure, in the order sent.
    EXPECT_EQ(interceptor.offered, (std::vector<u::UINT>{u::WM_USER + 1, u::WM_COPYDATA}));
    EXPECT_EQ(g_oldSeen, (std::vector<u::UINT>{u::WM_USER, u::WM_USER + 1, u::WM_CLOSE - 1, u::WM_COPYDATA}))
        << "0x0400 goes straight to the old procedure; copy data reaches it too";
}

TEST_F(HookTest, AnsweredMinMaxInfoSkipsTheOldProcedure) {
    wo::HookWindowMessages(interceptor, h);
    u::MINMAXINFO info{};
    EXPECT_EQ(u::SendMessageA(h, u::WM_GETMINMAXINFO, 0, reinterpret_cast<u::LPARAM>(&info)), 0);
    EXPECT_TRUE(g_oldSeen.empty());
    // The same message now goes unanswered and reaches the old procedure, so the fake's answer
    // alone decides whether it is passed on.
    interceptor.answerMinMax = false;
    u::SendMessageA(h, u::WM_GETMINMAXINFO, 0, reinterpret_cast<u::LPARAM>(&info));
    EXPECT_EQ(g_oldSeen, std::vector<u::UINT>{u::WM_GETMINMAXINFO});
}

TEST_F(HookTest, AWheelTurnIsSeenByTheInterceptorAndStillHandledByTheWindow) {
    struct Wheelable : QWidget {
        int turns = 0;
        void wheelEvent(QWheelEvent *e) override {
            ++turns;
            e->accept();
        }
    } window;
    const u::HWND wh = u::WindowHandle(&window);
    // The fake expects messages of one window only, so it is pointed at the new window before the
    // hook goes in.
    interceptor.watchedWindow = wh;
    wo::HookWindowMessages(interceptor, wh);
    // 120 is one notch of a common wheel in Qt's units. The event is sent directly to the widget,
    // so no pointer or display is needed.
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &e);
    EXPECT_EQ(interceptor.offered, std::vector<u::UINT>{u::WM_MOUSEWHEEL});
    EXPECT_EQ(window.turns, 1);
    wo::UnhookWindowMessages(interceptor, wh);
}

} // namespace
