// Simulated clicks and tips on a real X server: the pointer really moves and comes back, the
// click reaches our window, and a tip shows while the pointer rests over its rectangle.
#include "services/balloon_tips.h"
#include "services/simulated_input.h"

#include "platform/comdlg/tooltip.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace services;
namespace user = platform::user;
using test_support::Exposed;
using test_support::WaitFor;

namespace {
// Counts presses and releases separately, so a doubled or half-finished click shows up.
class Target : public QWidget {
  public:
    int presses = 0, releases = 0;

  protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};
} // namespace

TEST(SimulatedInputX11, ClickReachesOurWindowAndThePointerReturns) {
    Target w;
    w.setGeometry(200, 200, 100, 80);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(w); }));
    // This point lies outside the window, so the click has to move the pointer there and back.
    // Waiting until it has arrived gives the last two checks a known start.
    QCursor::setPos(10, 10);
    ASSERT_TRUE(WaitFor([] { return QCursor::pos() == QPoint(10, 10); }));
    模拟鼠标::ClickAtPoint(w.geometry().center().x(), w.geometry().center().y(), 1, 3);
    // The release comes last, so once it has arrived the press count is final too.
    EXPECT_TRUE(WaitFor([&] { return w.releases > 0; }));
    EXPECT_EQ(w.presses, 1);
    EXPECT_EQ(w.releases, 1);
    std::int32_t x = 0, y = 0;
    模拟鼠标::GetCursorPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
}

TEST(BalloonTipsX11, TheTipShowsWhileThePointerRestsOverItsRectangle) {
    QWidget w;
    w.setGeometry(300, 300, 120, 60);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(w); }));
    const user::HWND h = user::WindowHandle(&w);
    // The last four numbers give the rectangle: 40 by 30 from the window's corner. (10, 10) is
    // inside it, while (100, 50) is outside but still within the 120 by 60 window.
    气泡提示::AddBalloonTip(h, u"关闭", u"", 0, 0, false, -1, -1, 2000, 50, 0, 0, 40, 30);
    const std::vector<user::HWND> tips = platform::comdlg::TooltipWindows();
    ASSERT_EQ(tips.size(), 1u);
    auto showing = [&] { return platform::comdlg::GetTooltipState(tips[0])->showing; };
    QCursor::setPos(w.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(WaitFor(showing));
    QCursor::setPos(w.mapToGlobal(QPoint(100, 50))); // outside the rectangle
    EXPECT_TRUE(WaitFor([&] { return !showing(); }));
    // The list of tips outlives this test's window variable, and the check for exactly one tip
    // relies on none being left over.
    气泡提示::RemoveAllBalloonTips();
}
