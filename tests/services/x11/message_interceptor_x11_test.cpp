// 窗口消息拦截 on a real X server: real wheel turns (xdotool) over the watched window and over a
// child of it arrive as 滚轮动作 with the pointer's screen position.
#include "services/message_interceptor.h"

#include "platform/forms/forms.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

namespace {

using test_support::WaitFor;

TEST(InterceptorX11Test, RealWheelTurnsAreRaised) {
    platform::forms::Form form;
    form.SetHasCaption(false);
    form.setGeometry(100, 100, 400, 300);
    platform::forms::PictureBox pad(&form);
    pad.Move(4, 48, 300, 200);
    services::窗口消息拦截 interceptor(&form);
    struct Turn {
        bool up;
        int x, y;
    };
    std::vector<Turn> turns;
    interceptor.滚轮动作 = [&](std::int16_t, bool up, std::int32_t x, std::int32_t y) {
        turns.push_back({up, x, y});
    };
    interceptor.Set被拦截ID(form.hWnd());
    interceptor.开始拦截消息();
    interceptor.限制窗口大小(0, 0, 300, 150);
    form.Show();
    ASSERT_TRUE(WaitFor([&] { return test_support::Exposed(form); }));

    ASSERT_TRUE(
        test_support::Xdotool({"mousemove", "200", "200", "click", "4", "click", "5"})); // over the pad
    ASSERT_TRUE(WaitFor([&] { return turns.size() == 2; }));
    ASSERT_TRUE(test_support::Xdotool({"mousemove", "450", "350", "click", "5"})); // over the form
    ASSERT_TRUE(WaitFor([&] { return turns.size() >= 3; }));
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_TRUE(turns[0].up);
    EXPECT_FALSE(turns[1].up);
    EXPECT_EQ(turns[0].x, 200);
    EXPECT_EQ(turns[0].y, 200);
    EXPECT_EQ(turns[2].x, 450);
    EXPECT_EQ(turns[2].y, 350);
    EXPECT_EQ(form.minimumSize(), QSize(300, 150));
    interceptor.停止拦截消息();
}

} // namespace
