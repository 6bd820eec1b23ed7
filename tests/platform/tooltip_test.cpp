// Tip windows: a tool's tip shows after the mouse rests over its rectangle, with the title line
// and the title's icon drawn in front of it.
#include "platform/comdlg/tooltip.h"

#include "platform/user/user.h"
#include "support/wait.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace c = platform::comdlg;
namespace user = platform::user;

namespace {

// A window with one tool over its top left corner; the tip is shown by a mouse move there.
struct ShownTip {
    QWidget owner;
    user::HWND tip;
    explicit ShownTip(int icon) {
        owner.setGeometry(100, 100, 200, 100);
        owner.show();
        tip = c::CreateTooltipWindow(user::WindowHandle(&owner), c::TTS_ALWAYSTIP | c::TTS_NOPREFIX);
        c::TTTOOLINFOA info;
        info.uFlags = c::TTF_SUBCLASS | c::TTF_TRANSPARENT;
        info.hwnd = user::WindowHandle(&owner);
        info.rect = {0, 0, 50, 50};
        info.lpszText = "abc";
        c::TooltipMessage(tip, c::TTM_ADDTOOLA, 0, reinterpret_cast<user::LPARAM>(&info));
        c::TooltipMessage(tip, c::TTM_SETTITLEA, static_cast<user::WPARAM>(icon),
                          reinterpret_cast<user::LPARAM>("Title"));
        c::TooltipMessage(tip, c::TTM_SETTIPBKCOLOR, 0xFFFFFF, 0);
        c::TooltipMessage(tip, c::TTM_SETTIPTEXTCOLOR, 0, 0);
        c::TooltipMessage(tip, c::TTM_SETDELAYTIME, c::TTDT_INITIAL, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), owner.mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&owner, &move);
        test_support::WaitFor([this] { return c::GetTooltipState(tip)->showing; });
    }
    ~ShownTip() { c::DestroyTooltipWindow(tip); }
    // Pixels of strong colour in the square where the title's icon stands.
    int colouredPixelsInIconSquare() {
        const QImage image = user::WidgetOf(tip)->grab().toImage();
        int n = 0;
        for (int y = 4; y < 24 && y < image.height(); ++y)
            for (int x = 5; x < 21 && x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).hsvSaturation() > 100)
                    ++n;
        return n;
    }
};

} // namespace

TEST(TooltipTitle, TheTitlesIconIsDrawnInFrontOfIt) {
    for (int icon : {1, 2, 3}) {
        SCOPED_TRACE(icon);
        ShownTip shown(icon);
        ASSERT_TRUE(c::GetTooltipState(shown.tip)->showing);
        EXPECT_EQ(c::GetTooltipState(shown.tip)->icon, icon);
        EXPECT_GT(shown.colouredPixelsInIconSquare(), 20);
    }
    ShownTip plain(0);
    ASSERT_TRUE(c::GetTooltipState(plain.tip)->showing);
    EXPECT_EQ(plain.colouredPixelsInIconSquare(), 0) << "no icon: black title text on white only";
}
