// The window layer on a real X server: opacity, the topmost state and the pointer, read back
// from the X server itself.
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace u = platform::user;

namespace {

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// xprop's answer for one property of a window.
QString Property(QWidget &w, const char *name) {
    QApplication::sync();
    QProcess p;
    p.start("xprop", {"-id", QString::number(w.windowHandle()->winId()), name});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class X11WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 200, 120);
        window.show();
        Pump(100);
        h = u::WindowHandle(&window);
    }
    QWidget window;
    u::HWND h;
};

TEST_F(X11WindowTest, LayeredAlphaSetsTheOpacityProperty) {
    u::SetWindowLongA(h, u::GWL_EXSTYLE, u::WS_EX_LAYERED);
    ASSERT_TRUE(u::SetLayeredWindowAttributes(h, 0, 127, u::LWA_ALPHA));
    Pump(50);
    const QString value = Property(window, "_NET_WM_WINDOW_OPACITY");
    const qint64 expected = qRound64(127 / 255.0 * 0xffffffffLL);
    EXPECT_TRUE(value.endsWith(QString::number(expected))) << value.toStdString();

    u::SetWindowLongA(h, u::GWL_EXSTYLE, 0);
    Pump(50);
    const QString cleared = Property(window, "_NET_WM_WINDOW_OPACITY");
    EXPECT_FALSE(cleared.endsWith(QString::number(expected))) << cleared.toStdString();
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
    Pump(300);
    EXPECT_TRUE(u::IsTopmost(h));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    if (managerRuns) {
        EXPECT_TRUE(Property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"))
            << Property(window, "_NET_WM_STATE").toStdString();
    }
    u::SetWindowPos(h, u::HWND_NOTOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE);
    Pump(300);
    EXPECT_FALSE(u::IsTopmost(h));
    if (managerRuns) {
        EXPECT_FALSE(Property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    }
    EXPECT_EQ(counter.hides, 0) << "the window stays mapped";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), where);
    window.removeEventFilter(&counter);
}

TEST_F(X11WindowTest, TopmostChangesInPlaceAndAHiddenWindowCarriesIt) {
    SwitchTopmostAndCheck(window, h, false);
    // A hidden window carries the state for when it is shown.
    window.hide();
    Pump(50);
    u::SetWindowPos(h, u::HWND_TOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE | u::SWP_NOACTIVATE);
    window.show();
    Pump(100);
    EXPECT_TRUE(Property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"))
        << Property(window, "_NET_WM_STATE").toStdString();
}

TEST(X11WindowManagerTest, TopmostReachesTheWindowManager) {
    QProcess manager;
    manager.start("openbox", {"--sm-disable"});
    if (!manager.waitForStarted(5000))
        GTEST_SKIP() << "no window manager (openbox) to ask";
    QElapsedTimer clock;
    clock.start();
    auto managing = [] {
        QProcess p;
        p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        p.waitForFinished(5000);
        return p.readAllStandardOutput().contains("window id");
    };
    while (!managing() && clock.elapsed() < 5000)
        Pump(50);
    ASSERT_TRUE(managing());
    {
        QWidget window;
        window.setGeometry(100, 100, 200, 120);
        window.show();
        Pump(500);
        SwitchTopmostAndCheck(window, u::WindowHandle(&window), true);
    }
    manager.kill();
    manager.waitForFinished(3000);
}

TEST_F(X11WindowTest, PointerPositionCanBeSetAndRead) {
    ASSERT_TRUE(u::SetCursorPos(150, 130));
    Pump(50);
    u::POINT p;
    ASSERT_TRUE(u::GetCursorPos(p));
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 130);
    EXPECT_EQ(u::WindowFromPoint(p), h);
    EXPECT_FALSE(u::WindowFromPoint(u::POINT{5, 5})) << "no window of the program there";
}

TEST_F(X11WindowTest, RegionShapesTheWindow) {
    const int result = u::SetWindowRgn(h, platform::gdi::CreateRoundRectRgn(0, 0, 201, 121, 4, 4), u::TRUE);
    EXPECT_EQ(result, 1);
    Pump(50);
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
    Pump(200);
    first.activateWindow();
    Pump(200);
    second.show();
    Pump(200);
    second.activateWindow();
    Pump(200);
    first.hide();
    Pump(200);
    first.show();
    QElapsedTimer clock;
    clock.start();
    while (!first.windowHandle()->isExposed() && clock.elapsed() < 3000)
        Pump(20);
    ASSERT_TRUE(first.windowHandle()->isExposed());
    u::WakeWindow(u::WindowHandle(&first));
    clock.restart();
    while (!first.isActiveWindow() && clock.elapsed() < 3000)
        Pump(20);
    EXPECT_TRUE(first.isActiveWindow());
}
