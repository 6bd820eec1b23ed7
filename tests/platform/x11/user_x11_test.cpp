// The window layer on a real X server: opacity, the topmost state and the pointer, read back
// from the X server itself.
#include "platform/user/user.h"

#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>

namespace u = platform::user;

namespace {

using test_support::Exposed;
using test_support::WaitFor;
using test_support::XProperty;

bool Above(QWidget &w) {
    return XProperty(w, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE");
}

class X11WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 200, 120);
        window.show();
        ASSERT_TRUE(WaitFor([this] { return Exposed(window); }));
        h = u::WindowHandle(&window);
    }
    QWidget window;
    u::HWND h;
};

TEST_F(X11WindowTest, LayeredAlphaSetsTheOpacityProperty) {
    const QString expected = QString::number(qRound64(127 / 255.0 * 0xffffffffLL));
    u::SetWindowLongA(h, u::GWL_EXSTYLE, u::WS_EX_LAYERED);
    ASSERT_TRUE(u::SetLayeredWindowAttributes(h, 0, 127, u::LWA_ALPHA));
    EXPECT_TRUE(WaitFor([&] { return XProperty(window, "_NET_WM_WINDOW_OPACITY").endsWith(expected); }))
        << XProperty(window, "_NET_WM_WINDOW_OPACITY").toStdString();

    u::SetWindowLongA(h, u::GWL_EXSTYLE, 0);
    EXPECT_TRUE(WaitFor([&] { return !XProperty(window, "_NET_WM_WINDOW_OPACITY").endsWith(expected); }))
        << XProperty(window, "_NET_WM_WINDOW_OPACITY").toStdString();
}

// Counts the times the window leaves the screen.
struct HideCounter : QObject {
    int hides = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

// The topmost switch of a window on the screen, seen from the window manager's side: the
// window stays mapped where it was, and the manager records the above state.
void SwitchTopmostAndCheck(QWidget &window, u::HWND h, bool managerRuns) {
    HideCounter counter;
    window.installEventFilter(&counter);
    const QRect where = window.geometry();
    u::SetWindowPos(h, u::HWND_TOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE);
    EXPECT_TRUE(u::IsTopmost(h));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    if (managerRuns) {
        EXPECT_TRUE(WaitFor([&] { return Above(window); }))
            << XProperty(window, "_NET_WM_STATE").toStdString();
    }
    u::SetWindowPos(h, u::HWND_NOTOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE);
    EXPECT_FALSE(u::IsTopmost(h));
    if (managerRuns) {
        EXPECT_TRUE(WaitFor([&] { return !Above(window); }))
            << XProperty(window, "_NET_WM_STATE").toStdString();
    }
    // Hidden and shown again the window would be, if at all, while the requests go out: once the
    // X server has answered them, it has stayed.
    QApplication::sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.hides, 0) << "the window stays mapped";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), where);
    window.removeEventFilter(&counter);
}

TEST_F(X11WindowTest, TopmostChangesInPlaceAndAHiddenWindowCarriesIt) {
    SwitchTopmostAndCheck(window, h, false);
    // A hidden window carries the state for when it is shown.
    window.hide();
    ASSERT_TRUE(WaitFor([this] { return !Exposed(window); }));
    u::SetWindowPos(h, u::HWND_TOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE | u::SWP_NOACTIVATE);
    window.show();
    EXPECT_TRUE(WaitFor([this] { return Exposed(window) && Above(window); }))
        << XProperty(window, "_NET_WM_STATE").toStdString();
}

TEST(X11WindowManagerTest, TopmostReachesTheWindowManager) {
    QProcess manager;
    manager.start("openbox", {"--sm-disable"});
    if (!manager.waitForStarted(5000))
        GTEST_SKIP() << "no window manager (openbox) to ask";
    // The manager has started once it keeps its list of clients (it announces itself a little
    // earlier, before it takes new windows).
    auto managing = [] {
        QProcess p;
        p.start("xprop", {"-root", "_NET_CLIENT_LIST"});
        p.waitForFinished(5000);
        return !p.readAllStandardOutput().contains("not found");
    };
    ASSERT_TRUE(WaitFor(managing));
    {
        QWidget window;
        window.setGeometry(100, 100, 200, 120);
        window.show();
        // managed: the window manager has given it its state
        ASSERT_TRUE(WaitFor([&] {
            return Exposed(window) && XProperty(window, "WM_STATE").contains("Normal");
        })) << XProperty(window, "WM_STATE").toStdString();
        SwitchTopmostAndCheck(window, u::WindowHandle(&window), true);
    }
    manager.kill();
    manager.waitForFinished(3000);
}

TEST_F(X11WindowTest, PointerPositionCanBeSetAndRead) {
    ASSERT_TRUE(u::SetCursorPos(150, 130));
    u::POINT p;
    EXPECT_TRUE(WaitFor([&] { return u::GetCursorPos(p) && p.x == 150 && p.y == 130; }));
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 130);
    EXPECT_EQ(u::WindowFromPoint(p), h);
    EXPECT_FALSE(u::WindowFromPoint(u::POINT{5, 5})) << "no window of the program there";
}

TEST_F(X11WindowTest, RegionShapesTheWindow) {
    const int result = u::SetWindowRgn(h, platform::gdi::CreateRoundRectRgn(0, 0, 201, 121, 4, 4), u::TRUE);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(100, 60)));
}

} // namespace

// A window shown again after another one took the focus gets it back from WakeWindow, with no
// window manager to grant it.
TEST(X11WakeTest, AWindowShownAgainIsActivated) {
    QWidget first, second;
    first.setGeometry(100, 100, 200, 120);
    second.setGeometry(400, 100, 200, 120);
    first.show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(first); }));
    first.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return first.isActiveWindow(); }));
    second.show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(second); }));
    second.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return second.isActiveWindow(); }));
    first.hide();
    ASSERT_TRUE(WaitFor([&] { return !Exposed(first); }));
    first.show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(first); }));
    ASSERT_FALSE(first.isActiveWindow()) << "shown again, the window has not taken the focus by itself";
    u::WakeWindow(u::WindowHandle(&first));
    EXPECT_TRUE(WaitFor([&] { return first.isActiveWindow(); }));
}
