// 窗口操作 on a real X server: the caption drag, driven by real pointer input (xdotool), blocks
// until the button is released and moves the window with the pointer; translucency and the
// topmost switch as the X server sees them.
#include "services/window_ops.h"

#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWindow>

namespace wo = services::窗口操作;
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

QString Property(QWidget &w, const char *name) {
    QApplication::sync();
    QProcess p;
    p.start("xprop", {"-id", QString::number(w.windowHandle()->winId()), name});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(DragWindowX11Test, BlocksUntilReleaseAndFollowsThePointer) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(200, 150, 300, 200);
    bool dragReturned = false;
    QPoint posAtReturn;
    bool buttonsUpAtReturn = false;
    int pressesInDrag = 0;
    form.MouseDown = [&](std::int16_t &, std::int16_t &, float &, float &) {
        ++pressesInDrag;
        wo::DragWindow(form.hWnd());
        dragReturned = true;
        posAtReturn = form.pos();
        buttonsUpAtReturn = QGuiApplication::mouseButtons() == Qt::NoButton;
    };
    form.Show();
    Pump(200);
    ASSERT_TRUE(form.isVisible());

    // Press inside the window at (250, 170), move by (+60, +40) in steps, release.
    QProcess xdo;
    xdo.start("xdotool",
              {"mousemove", "250",       "170", "sleep", "0.3",   "mousedown", "1",       "sleep", "0.3",
               "mousemove", "270",       "180", "sleep", "0.1",   "mousemove", "290",     "200",   "sleep",
               "0.1",       "mousemove", "310", "210",   "sleep", "0.4",       "mouseup", "1"});
    ASSERT_TRUE(xdo.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    while (xdo.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        Pump(20);
    }
    Pump(300);
    ASSERT_EQ(pressesInDrag, 1);
    ASSERT_TRUE(dragReturned) << "the drag ends with the release";
    EXPECT_TRUE(buttonsUpAtReturn) << "DragWindow returned only after the button was released";
    EXPECT_EQ(posAtReturn, QPoint(260, 190)) << "moved with the pointer by (+60, +40)";
    EXPECT_EQ(form.pos(), QPoint(260, 190));
}

TEST(DragWindowX11Test, ReturnsAtOnceWithoutAPressedButton) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(50, 50, 100, 80);
    form.Show();
    Pump(100);
    QElapsedTimer clock;
    clock.start();
    wo::DragWindow(form.hWnd());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(form.pos(), QPoint(50, 50));
}

TEST(WindowOpsX11Test, TranslucencyAndTopmostOnTheServer) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(10, 10, 120, 90);
    form.Show();
    Pump(150);
    const u::HWND h = form.hWnd();
    wo::SetWindowTransparency(h, 20, -1, false);
    Pump(50);
    EXPECT_TRUE(Property(form, "_NET_WM_WINDOW_OPACITY")
                    .endsWith(QString::number(qRound64(204 / 255.0 * 0xffffffffLL))))
        << Property(form, "_NET_WM_WINDOW_OPACITY").toStdString();
    wo::SetWindowTopmost(h, true);
    Pump(150);
    // With no window manager on this server the above state has no one to record it; the
    // window asks for it in place (the platform's tests check it under a window manager).
    EXPECT_TRUE(u::IsTopmost(h));
    EXPECT_TRUE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Property(form, "_NET_WM_WINDOW_OPACITY")
                    .endsWith(QString::number(qRound64(204 / 255.0 * 0xffffffffLL))))
        << "the translucency survives the topmost switch";
    wo::ClearWindowTransparency(h, false);
    Pump(50);
    EXPECT_FALSE(Property(form, "_NET_WM_WINDOW_OPACITY")
                     .endsWith(QString::number(qRound64(204 / 255.0 * 0xffffffffLL))));
}

} // namespace
