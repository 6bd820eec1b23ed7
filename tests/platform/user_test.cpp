// The window layer: handles, window longs, properties, the procedure chain, messages, layered
// windows, regions, message boxes and system colours.
#include "platform/user/message_box.h"
#include "platform/user/sys_colors.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace u = platform::user;

namespace {

// Exercises the window layer on real Qt widgets: a call goes in through a handle, and the effect
// is read from the widget or from the messages that a test procedure saw. The fixture makes a new
// hidden widget with its handle and clears the shared globals before each test. A test that hooks
// the window stores the replaced procedure in g_previous, because the test procedures pass
// messages on to it. Posted messages and mouse events arrive only when the event loop runs, so
// those tests call processEvents before they look.
struct Seen {
    u::HWND window;
    u::UINT message;
    u::WPARAM wParam;
    u::LPARAM lParam;
};
// These are globals because a window procedure is a plain function pointer and cannot carry a test
// object with it.
std::vector<Seen> g_seen;
u::WNDPROC g_previous = nullptr;
bool g_answer = false; // the test procedure answers instead of passing on

// Records before it decides, so a message it answers itself is kept as well. With g_answer set the
// chain ends here and the sender receives 77.
u::LRESULT RecordingProc(u::HWND w, u::UINT m, u::WPARAM wp, u::LPARAM lp) {
    g_seen.push_back({w, m, wp, lp});
    if (g_answer)
        return 77;
    return u::CallWindowProcA(g_previous, w, m, wp, lp);
}

// Answers the size query by writing through the pointer that lParam carries, and returns 0 without
// passing the message on. Other messages continue down the chain.
u::LRESULT MinMaxProc(u::HWND w, u::UINT m, u::WPARAM wp, u::LPARAM lp) {
    if (m == u::WM_GETMINMAXINFO) {
        auto *info = reinterpret_cast<u::MINMAXINFO *>(lp);
        info->ptMinTrackSize = {300, 150};
        info->ptMaxTrackSize = {640, 480};
        return 0;
    }
    return u::CallWindowProcA(g_previous, w, m, wp, lp);
}

class UserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen.clear();
        g_previous = nullptr;
        g_answer = false;
        widget = std::make_unique<QWidget>();
        h = u::WindowHandle(widget.get());
    }
    std::unique_ptr<QWidget> widget;
    u::HWND h;
};

TEST_F(UserTest, HandlesAreStableAndFailSoftlyWhenTheWindowIsGone) {
    ASSERT_TRUE(h);
    EXPECT_EQ(u::WindowHandle(widget.get()), h);
    EXPECT_EQ(u::WidgetOf(h), widget.get());
    EXPECT_TRUE(u::IsWindow(h));
    EXPECT_FALSE(u::IsWindow(u::HWND()));
    EXPECT_FALSE(u::WindowHandle(nullptr));

    // From here on h names a window that is gone. Each call has to notice that and return its zero
    // value without touching the deleted widget.
    widget.reset();
    EXPECT_FALSE(u::IsWindow(h));
    EXPECT_EQ(u::WidgetOf(h), nullptr);
    EXPECT_EQ(u::SetPropA(h, "x", 1), u::FALSE);
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_STYLE), 0);
    EXPECT_EQ(u::SendMessageA(h, u::WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(u::PostMessageA(h, u::WM_USER + 1, 0, 0), u::FALSE);

    QWidget other;
    // The new widget may land at the address of the deleted one, so a handle must not depend on
    // the address alone.
    EXPECT_NE(u::WindowHandle(&other), h) << "handles are never reused";
}

TEST_F(UserTest, PropertiesIgnoreCaseAndRemoveGivesTheValue) {
    EXPECT_EQ(u::GetPropA(h, "WheelWnd"), 0);
    EXPECT_TRUE(u::SetPropA(h, "WheelWnd", 1234));
    EXPECT_EQ(u::GetPropA(h, "wheelwnd"), 1234);
    // The value needs 47 bits, so it would come back changed if a property were held in 32.
    const auto big = static_cast<u::HANDLE>(0x7fff12345678LL);
    EXPECT_TRUE(u::SetPropA(h, "WheelPtr", big));
    EXPECT_EQ(u::GetPropA(h, "WheelPtr"), big) << "an address fits";
    EXPECT_EQ(u::RemovePropA(h, "WHEELWND"), 1234);
    EXPECT_EQ(u::GetPropA(h, "WheelWnd"), 0);
    // Removing a property that is no longer there gives 0, the same as reading one that was never
    // set.
    EXPECT_EQ(u::RemovePropA(h, "WheelWnd"), 0);
}

TEST_F(UserTest, SubclassingChainsAndUnhookRestores) {
    const auto def = reinterpret_cast<u::LONG_PTR>(&u::DefWindowProcA);
    EXPECT_EQ(u::GetWindowLongA(h, u::GWL_WNDPROC), def);
    // The procedure travels as an integer as wide as a pointer. The returned one has to be kept,
    // since RecordingProc forwards to it and the unhooking below puts it back.
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&RecordingProc)));
    EXPECT_EQ(g_previous, &u::DefWindowProcA) << "the setter returns the previous procedure";

    EXPECT_EQ(u::SendMessageA(h, u::WM_USER + 5, 7, 9), 0) << "passed on to the default procedure";
    g_answer = true;
    EXPECT_EQ(u::SendMessageA(h, u::WM_USER + 5, 7, 9), 77);
    // Both sends were recorded, the one passed on and the one answered with 77.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].window, h);
    EXPECT_EQ(g_seen[0].message, u::WM_USER + 5);
    EXPECT_EQ(g_seen[0].wParam, 7u);
    EXPECT_EQ(g_seen[0].lParam, 9);

    EXPECT_EQ(u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(g_previous)),
              reinterpret_cast<u::LONG_PTR>(&RecordingProc));
    u::SendMessageA(h, u::WM_USER + 5, 0, 0);
    EXPECT_EQ(g_seen.size(), 2u) << "unhooked: the procedure no longer sees messages";
}

TEST_F(UserTest, PostedMessagesArriveThroughTheEventLoopAndDieWithTheWindow) {
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&RecordingProc)));
    EXPECT_TRUE(u::PostMessageA(h, 1125, 0, u::WM_LBUTTONUP));
    EXPECT_TRUE(g_seen.empty()) << "posting returns at once";
    QCoreApplication::processEvents();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, 1125u);
    EXPECT_EQ(g_seen[0].lParam, u::WM_LBUTTONUP);

    // The window is destroyed while this message is still queued. It must vanish with the window,
    // so the count stays at 1.
    EXPECT_TRUE(u::PostMessageA(h, 1125, 0, 0));
    widget.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(UserTest, MessagesPostedFromAnotherThreadArriveInTheUserInterfaceThread) {
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&RecordingProc)));
    std::thread worker([this] { u::PostMessageA(h, u::WM_USER + 7, 1, 2); });
    // Joining first makes sure that the message is queued before the event loop runs once.
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, u::WM_USER + 7);
}

TEST_F(UserTest, WheelEventsBecomeWheelMessages) {
    widget->resize(100, 100);
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&RecordingProc)));
    // The local point (10, 20) and the global point (110, 220) differ on purpose, so the checks
    // show which of them goes into the message. An angle of 120 is one notch of the wheel.
    QWheelEvent up(QPointF(10, 20), QPointF(110, 220), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &up);
    QWheelEvent down(QPointF(10, 20), QPointF(-5, 300), QPoint(), QPoint(0, -240), Qt::LeftButton,
                     Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &down);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, u::WM_MOUSEWHEEL);
    // The low word of wParam holds the keys and buttons, the high word the wheel distance.
    EXPECT_EQ(u::LOWORD(g_seen[0].wParam), u::MK_CONTROL);
    EXPECT_EQ(static_cast<std::int16_t>(u::HIWORD(g_seen[0].wParam)), 120);
    // lParam carries the screen position, x in the low word and y in the high word.
    EXPECT_EQ(u::LOWORD(static_cast<std::uintptr_t>(g_seen[0].lParam)), 110);
    EXPECT_EQ(u::HIWORD(static_cast<std::uintptr_t>(g_seen[0].lParam)), 220);
    EXPECT_EQ(u::LOWORD(g_seen[1].wParam), u::MK_SHIFT | u::MK_LBUTTON);
    // The words are unsigned: -240 is stored as 0xFF10 and becomes negative again only through the
    // cast to 16 signed bits.
    EXPECT_EQ(static_cast<std::int16_t>(u::HIWORD(g_seen[1].wParam)), -240);
    // A point left of the main screen has a negative x; -5 travels as 0xFFFB and needs the same
    // cast.
    EXPECT_EQ(static_cast<std::int16_t>(u::LOWORD(static_cast<std::uintptr_t>(g_seen[1].lParam))), -5);
}

TEST_F(UserTest, SizeLimitsFollowTheAnswerToMinMaxInfo) {
    widget->resize(400, 300);
    // Kept for the end of the test, where the widget must get back exactly this limit.
    const QSize originalMax = widget->maximumSize();
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&MinMaxProc)));
    // Asks the window procedure for its limits and applies the answer to the widget.
    u::RefreshSizeLimits(h);
    EXPECT_EQ(widget->minimumSize(), QSize(300, 150));
    EXPECT_EQ(widget->maximumSize(), QSize(640, 480));
    widget->resize(100, 100);
    // 100 by 100 is below the minimum in both directions, so each side is raised, to 300 and to
    // 150.
    EXPECT_EQ(widget->size(), QSize(300, 150)) << "Qt keeps the window within the limits";
    u::MINMAXINFO applied{};
    ASSERT_TRUE(u::GetAppliedSizeLimits(h, applied));
    EXPECT_EQ(applied.ptMinTrackSize.x, 300);

    // Back to the default procedure: the window's own limits return.
    u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(g_previous));
    u::RefreshSizeLimits(h);
    EXPECT_EQ(widget->minimumSize(), QSize(0, 0));
    EXPECT_EQ(widget->maximumSize(), originalMax);
    // With no answer in force there are no applied limits to report, and the call says so by
    // returning false.
    EXPECT_FALSE(u::GetAppliedSizeLimits(h, applied));
}

TEST_F(UserTest, UnansweredMinMaxInfoLeavesTheLimitsAlone) {
    // This minimum comes from the widget itself and not from a message, so an unanswered query
    // must not reset it.
    widget->setMinimumSize(50, 40);
    g_previous = reinterpret_cast<u::WNDPROC>(
        u::SetWindowLongA(h, u::GWL_WNDPROC, reinterpret_cast<u::LONG_PTR>(&RecordingProc)));
    u::RefreshSizeLimits(h);
    ASSERT_FALSE(g_seen.empty());
    // The query did reach the procedure, which only passed it on; the limits stay because nobody
    // filled in the structure.
    EXPECT_EQ(g_seen.back().message, u::WM_GETMINMAXINFO);
    EXPECT_EQ(widget->minimumSize(), QSize(50, 40));
}

TEST_F(UserTest, StylesReflectTheWindow) {
    auto style = static_cast<std::uint32_t>(u::GetWindowLongA(h, u::GWL_STYLE));
    EXPECT_TRUE(style & u::WS_CAPTION);
    EXPECT_FALSE(style & u::WS_VISIBLE);
    // Taking the caption bit away has to turn into Qt's frameless hint, and the call returns the
    // style as it was before.
    const auto previous =
        u::SetWindowLongA(h, u::GWL_STYLE, static_cast<u::LONG_PTR>(style & ~u::WS_CAPTION));
    EXPECT_EQ(static_cast<std::uint32_t>(previous), style);
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(widget->isVisible()) << "a hidden window stays hidden";

    QWidget child(widget.get());
    EXPECT_TRUE(static_cast<std::uint32_t>(u::GetWindowLongA(u::WindowHandle(&child), u::GWL_STYLE)) &
                u::WS_CHILD);
}

TEST_F(UserTest, TopmostIsTheStaysOnTopHint) {
    EXPECT_FALSE(u::IsTopmost(h));
    // The two flags make the call ignore the zeros given as position and size, so only the
    // stacking changes.
    ASSERT_TRUE(u::SetWindowPos(h, u::HWND_TOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(static_cast<std::uint32_t>(u::GetWindowLongA(h, u::GWL_EXSTYLE)) & u::WS_EX_TOPMOST);
    widget->show();
    u::SetWindowPos(h, u::HWND_NOTOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE);
    EXPECT_FALSE(u::IsTopmost(h));
    // Qt hides a widget when its window flags change, so the layer has to show it again if it was
    // visible.
    EXPECT_TRUE(widget->isVisible()) << "a visible window stays visible";
}

TEST_F(UserTest, AnOwnedWindowBelongsToItsOwnerAndIsTopmostAsItIs) {
    struct Case {
        const char *name;
        bool ownerTopmost;
        bool topmost;
    };
    // The owned window is never made topmost itself; it has to take that state from its owner.
    for (const Case &c : {Case{"topmost owner", true, true}, Case{"plain owner", false, false}}) {
        SCOPED_TRACE(c.name);
        QWidget owner, owned;
        if (c.ownerTopmost)
            u::SetWindowPos(u::WindowHandle(&owner), u::HWND_TOPMOST, 0, 0, 0, 0,
                            u::SWP_NOMOVE | u::SWP_NOSIZE);
        ASSERT_TRUE(u::SetWindowOwner(u::WindowHandle(&owned), u::WindowHandle(&owner)));
        EXPECT_EQ(static_cast<bool>(u::IsTopmost(u::WindowHandle(&owned))), c.topmost);
        EXPECT_EQ(owned.windowType(), Qt::Dialog) << "the kind the window system keeps over its owner";
        // A widget that was never shown has no native window by default. One has to exist here,
        // because the link to the owner is kept between the native windows.
        ASSERT_TRUE(owned.windowHandle());
        EXPECT_EQ(owned.windowHandle()->transientParent(), owner.windowHandle());
        // The tie exists only for the window system. The owner does not delete the window, so its
        // lifetime remains the caller's concern.
        EXPECT_EQ(owned.parent(), nullptr) << "the owner does not take it as its child";
    }
    // A window that is no top-level window, or no window at all, is refused.
    QWidget child(widget.get());
    // The handle is valid, but a child widget is not a window of its own and cannot have an owner.
    EXPECT_FALSE(u::SetWindowOwner(u::WindowHandle(&child), h));
    EXPECT_FALSE(u::SetWindowOwner(u::HWND(), h));
}

TEST_F(UserTest, LayeredAlphaIsKeptAndClearedWithTheStyle) {
    widget->show();
    EXPECT_FALSE(u::SetLayeredWindowAttributes(h, 0, 128, u::LWA_ALPHA)) << "not layered yet";
    // The layered style comes first; without it the attributes are refused, as the line above
    // shows.
    u::SetWindowLongA(h, u::GWL_EXSTYLE, u::WS_EX_LAYERED);
    ASSERT_TRUE(u::SetLayeredWindowAttributes(h, 0x123456, 51, u::LWA_ALPHA | u::LWA_COLORKEY));
    {
        platform::gdi::COLORREF key = 0;
        std::uint8_t alpha = 0;
        u::DWORD flags = 0;
        ASSERT_TRUE(u::GetLayeredWindowAttributes(h, &key, &alpha, &flags));
        EXPECT_EQ(key, 0x123456u);
        EXPECT_EQ(alpha, 51);
        EXPECT_EQ(flags, u::LWA_ALPHA | u::LWA_COLORKEY);
    }
    // 51 of 255 is an opacity of 0.2; the tolerance leaves room for rounding.
    EXPECT_NEAR(widget->windowOpacity(), 51 / 255.0, 0.01);
    // Dropping the style also discards the stored attributes, so the window is opaque again and
    // the query below fails.
    u::SetWindowLongA(h, u::GWL_EXSTYLE, 0);
    EXPECT_DOUBLE_EQ(widget->windowOpacity(), 1.0);
    EXPECT_FALSE(u::GetLayeredWindowAttributes(h, nullptr, nullptr, nullptr));
}

TEST_F(UserTest, WindowRegionBecomesTheMask) {
    widget->resize(50, 40);
    // The right and bottom edges of a region lie outside it, hence 51 and 41 for a window of 50 by
    // 40.
    auto rgn = platform::gdi::CreateRoundRectRgn(0, 0, 51, 41, 4, 4);
    EXPECT_EQ(u::SetWindowRgn(h, rgn, u::TRUE), 1);
    // An object type of 0 means that the handle is dead. After a successful SetWindowRgn the
    // caller must neither use nor delete the region.
    EXPECT_EQ(platform::gdi::GetObjectType(rgn), 0) << "the window owns and deletes the region";
    EXPECT_FALSE(u::WindowRegion(h).isEmpty());
    EXPECT_EQ(widget->mask(), u::WindowRegion(h));
    EXPECT_FALSE(widget->mask().contains(QPoint(0, 0))) << "rounded corner";
    EXPECT_TRUE(widget->mask().contains(QPoint(25, 20)));
    // An empty region handle takes the shape away, and the window is a full rectangle again.
    EXPECT_EQ(u::SetWindowRgn(h, platform::gdi::HRGN(), u::TRUE), 1);
    EXPECT_TRUE(widget->mask().isEmpty());
}

TEST_F(UserTest, FindAndWakeOurOwnWindows) {
    widget->setWindowTitle(QString::fromUtf8("计算器"));
    QWidget marker(widget.get());
    marker.setWindowTitle("gfgwertsdfgerr");
    // An empty class name matches any class; a name that is given must be that of the Qt class, so
    // the unknown one below finds nothing.
    EXPECT_EQ(u::FindWindowW(u"", u"计算器"), h);
    EXPECT_EQ(u::FindWindowW(u"QWidget", u"计算器"), h);
    EXPECT_FALSE(u::FindWindowW(u"NoSuchClass", u"计算器"));
    // The marker is a child widget, found by its title among the children of h.
    EXPECT_EQ(u::FindChildWindowW(h, u"gfgwertsdfgerr"), u::WindowHandle(&marker));
    // The fixture never shows its widget, so waking it has to make it visible.
    EXPECT_TRUE(u::WakeWindow(h));
    EXPECT_TRUE(widget->isVisible());
    u::DWORD pid = 0;
    u::GetWindowThreadProcessId(h, &pid);
    EXPECT_EQ(pid, static_cast<u::DWORD>(getpid()));
    // An empty handle must overwrite the process number with 0, so the value from the call before
    // does not linger.
    u::GetWindowThreadProcessId(u::HWND(), &pid);
    EXPECT_EQ(pid, 0u);
}

// Sends mouse events at screen points and records what the widget receives, in its own
// coordinates. With an empty handle the target is looked up under the point, otherwise the given
// window receives the event.
TEST(OwnMouseEventTest, ClicksReachTheWindowUnderThePoint) {
    struct Clickable : QWidget {
        std::vector<std::pair<QEvent::Type, QPoint>> seen;
        void mousePressEvent(QMouseEvent *e) override {
            seen.push_back({e->type(), e->position().toPoint()});
        }
        void mouseReleaseEvent(QMouseEvent *e) override {
            seen.push_back({e->type(), e->position().toPoint()});
        }
    } window;
    window.setGeometry(40, 30, 200, 100);
    window.show();
    QCoreApplication::processEvents();
    // Read only after the window is shown, since the window system may place it elsewhere than
    // asked. The point 25 right and 5 below this origin must arrive as (25, 5).
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const u::POINT at{origin.x() + 25, origin.y() + 5};
    EXPECT_TRUE(u::SendOwnMouseEvent(u::HWND(), u::WM_LBUTTONDOWN, at));
    EXPECT_TRUE(u::SendOwnMouseEvent(u::WindowHandle(&window), u::WM_LBUTTONUP, at));
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0].first, QEvent::MouseButtonPress);
    EXPECT_EQ(window.seen[0].second, QPoint(25, 5));
    EXPECT_EQ(window.seen[1].first, QEvent::MouseButtonRelease);
    EXPECT_FALSE(u::SendOwnMouseEvent(u::HWND(), u::WM_LBUTTONDOWN, u::POINT{-500, -500}))
        << "no window there";
    // The window and the point are both valid, so it is the message that is refused: a plain move
    // is not sent.
    EXPECT_FALSE(u::SendOwnMouseEvent(u::WindowHandle(&window), u::WM_MOUSEMOVE, at));

    window.seen.clear();
    // The posting calls return before the widget sees anything; press and release then arrive in
    // the order in which they were posted.
    EXPECT_TRUE(u::PostOwnMouseEvent(u::HWND(), u::WM_RBUTTONDOWN, at));
    EXPECT_TRUE(u::PostOwnMouseEvent(u::HWND(), u::WM_RBUTTONUP, at));
    EXPECT_TRUE(window.seen.empty()) << "queued";
    QCoreApplication::processEvents();
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0].first, QEvent::MouseButtonPress);
    EXPECT_EQ(window.seen[1].first, QEvent::MouseButtonRelease);
}

TEST(MapVirtualKeyTest, ScanCodesOfKeyCodes) {
    // Each pair is a key code and its scan code. The codes follow the keyboard's layout and cannot
    // be computed from the key code: '1' is 0x02, but '0' stands at the end of the row with 0x0B.
    // F1 (112) is 0x3B, F12 (123) is 0x58, and 300 is no key and gives 0.
    const std::pair<u::UINT, u::UINT> cases[] = {{'A', 0x1E}, {'Z', 0x2C}, {'1', 0x02}, {'0', 0x0B},
                                                 {13, 0x1C},  {27, 0x01},  {32, 0x39},  {112, 0x3B},
                                                 {123, 0x58}, {37, 0x4B},  {300, 0}};
    for (auto [code, scan] : cases)
        EXPECT_EQ(u::MapVirtualKeyA(code, 0), scan) << code;
    // The second argument selects the kind of mapping; for kind 1 this call gives 0.
    EXPECT_EQ(u::MapVirtualKeyA('A', 1), 0u);
}

TEST(MessageBoxTest, TheSeamAnswersAndSeesTheCall) {
    std::vector<u::MessageBoxCall> calls;
    // The handler replaces the dialog, so nothing waits for a user, and its return value becomes
    // the answer of MessageBoxW. It refers to the local list of calls, so it must be taken out
    // again before the test ends.
    auto previous = u::SetMessageBoxHandler([&](const u::MessageBoxCall &c) {
        calls.push_back(c);
        return u::IDNO;
    });
    EXPECT_EQ(u::MessageBoxW(u::HWND(), u"问题\n第二行", u"标题", u::MB_YESNO | u::MB_SYSTEMMODAL), u::IDNO);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, u"问题\n第二行");
    EXPECT_EQ(calls[0].caption, u"标题");
    EXPECT_EQ(calls[0].flags, u::MB_YESNO | u::MB_SYSTEMMODAL);
    u::SetMessageBoxHandler(std::move(previous));
}

TEST(SysColorTest, FixedTableAndSystemColourReferences) {
    EXPECT_EQ(u::GetSysColor(u::COLOR_BTNFACE), platform::gdi::RGB(240, 240, 240));
    EXPECT_EQ(u::GetSysColor(u::COLOR_WINDOW), platform::gdi::RGB(255, 255, 255));
    // An index outside the table gives 0, which is black, and not an error.
    EXPECT_EQ(u::GetSysColor(99), 0u);
    // The top bit marks a reference to a system colour, with the index in the low byte: 0x8000000F
    // is index 15, the button face, and 0x80000005 is index 5, the window. A value without that
    // bit is a colour already and passes unchanged.
    EXPECT_EQ(u::TranslateColor(0x8000000F), u::GetSysColor(u::COLOR_BTNFACE));
    EXPECT_EQ(u::TranslateColor(0x80000005), u::GetSysColor(u::COLOR_WINDOW));
    EXPECT_EQ(u::TranslateColor(0x00FF8040), 0x00FF8040u);
}

} // namespace
