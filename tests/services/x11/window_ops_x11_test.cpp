// 窗口操作 on a real X server: the caption drag, driven by real pointer input (xdotool), blocks
// until the button is released and moves the window with the pointer; translucency and the
// topmost switch as the X server sees them.
#include "services/window_ops.h"

#include "platform/forms/forms.h"
#include "support/steps.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace wo = services::窗口操作;
namespace u = platform::user;

namespace {

using test_support::Exposed;
using test_support::WaitFor;
using test_support::XProperty;

bool ButtonDown() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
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
    ASSERT_TRUE(WaitFor([&] { return Exposed(form); }));

    // Press inside the window at (250, 170), move by (+60, +40) in steps, release. Each step
    // waits for the window to follow; the drag runs its own loop meanwhile.
    bool returnedBeforeRelease = false;
    test_support::Steps steps;
    steps.Xdotool({"mousemove", "250", "170"})
        .Xdotool({"mousedown", "1"})
        .WaitUntil(ButtonDown, "the press taken")
        .Xdotool({"mousemove", "270", "180"})
        .WaitUntil([&] { return form.pos() == QPoint(220, 160); }, "the window at 220,160")
        .Xdotool({"mousemove", "290", "200"})
        .WaitUntil([&] { return form.pos() == QPoint(240, 180); }, "the window at 240,180")
        .Xdotool({"mousemove", "310", "210"})
        .WaitUntil([&] { return form.pos() == QPoint(260, 190); }, "the window at 260,190")
        .Then([&] { returnedBeforeRelease = dragReturned; })
        .Xdotool({"mouseup", "1"});
    ASSERT_TRUE(test_support::RunSteps(steps));
    ASSERT_TRUE(WaitFor([&] { return dragReturned; })) << "the drag ends with the release";
    EXPECT_FALSE(returnedBeforeRelease) << "the drag lasts while the button is down";
    ASSERT_EQ(pressesInDrag, 1);
    EXPECT_TRUE(buttonsUpAtReturn) << "DragWindow returned only after the button was released";
    EXPECT_EQ(posAtReturn, QPoint(260, 190)) << "moved with the pointer by (+60, +40)";
    EXPECT_EQ(form.pos(), QPoint(260, 190));
}

// The pointer may move on between the press and the start of the drag (the press is handled
// late on a busy program): the drag still starts from the press, so the window keeps the offset.
TEST(DragWindowX11Test, StartsFromThePressWhenThePointerMovedOnBeforeTheDragBegan) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(200, 150, 300, 200);
    bool dragReturned = false;
    form.MouseDown = [&](std::int16_t &, std::int16_t &, float &, float &) {
        // the pointer is already 40 pixels further right when the drag begins
        u::SetCursorPos(290, 170);
        WaitFor(
            [] {
                u::POINT p{};
                u::GetCursorPos(p);
                return p.x == 290 && p.y == 170;
            },
            2000);
        wo::DragWindow(form.hWnd());
        dragReturned = true;
    };
    form.Show();
    (void)form.hWnd(); // a window of the program exists before the press, as the frame's host has
    ASSERT_TRUE(WaitFor([&] { return Exposed(form); }));

    test_support::Steps steps;
    steps.Xdotool({"mousemove", "250", "170"})
        .Xdotool({"mousedown", "1"})
        .WaitUntil(ButtonDown, "the press taken")
        .WaitUntil([&] { return form.pos() == QPoint(240, 150); }, "the window 40 pixels further right")
        .Xdotool({"mousemove", "300", "180"})
        .WaitUntil([&] { return form.pos() == QPoint(250, 160); }, "the window at 250,160")
        .Xdotool({"mouseup", "1"});
    ASSERT_TRUE(test_support::RunSteps(steps));
    ASSERT_TRUE(WaitFor([&] { return dragReturned; }));
    EXPECT_EQ(form.pos(), QPoint(250, 160)) << "the window keeps the offset of the press";
}

TEST(DragWindowX11Test, ReturnsAtOnceWithoutAPressedButton) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(50, 50, 100, 80);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(form); }));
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
    ASSERT_TRUE(WaitFor([&] { return Exposed(form); }));
    const u::HWND h = form.hWnd();
    const QString translucent = QString::number(qRound64(204 / 255.0 * 0xffffffffLL));
    auto opacity = [&] { return XProperty(form, "_NET_WM_WINDOW_OPACITY"); };
    wo::SetWindowTransparency(h, 20, -1, false);
    EXPECT_TRUE(WaitFor([&] { return opacity().endsWith(translucent); })) << opacity().toStdString();
    wo::SetWindowTopmost(h, true);
    // With no window manager on this server the above state has no one to record it; the
    // window asks for it in place (the platform's tests check it under a window manager).
    EXPECT_TRUE(u::IsTopmost(h));
    EXPECT_TRUE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(opacity().endsWith(translucent)) << "the translucency survives the topmost switch";
    wo::ClearWindowTransparency(h, false);
    EXPECT_TRUE(WaitFor([&] { return !opacity().endsWith(translucent); })) << opacity().toStdString();
}

} // namespace
