// 气泡提示: one tip window per window and rectangle, replaced when added again, kept apart for
// rectangles whose numbers run together, the whole client area for 0, 0, 0, 0, and all ended by
// RemoveAllBalloonTips.
#include "services/balloon_tips.h"

#include "platform/comdlg/tooltip.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace services::气泡提示;
namespace tip = platform::comdlg;
namespace user = platform::user;

namespace {

// The registry and the list of tip windows are shared by the whole process, so the fixture clears
// them before and after each test. That is what lets the tests count tip windows exactly.
class BalloonTips : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoveAllBalloonTips();
        widget = std::make_unique<QWidget>();
        // The size matters: it is the 200 by 100 client area that the zero rectangle has to cover.
        widget->resize(200, 100);
        window = user::WindowHandle(widget.get());
    }
    // TearDown runs before the fixture's members are destroyed, so the tips are ended while their
    // widget still exists.
    void TearDown() override { RemoveAllBalloonTips(); }

    // No title, no icon, and -1 for both colours and both times, which leaves the tip window's
    // defaults in place.
    void Add(int l, int t, int r, int b, std::u16string_view text = u"关闭") {
        AddBalloonTip(window, text, u"", 0, 0, false, -1, -1, -1, -1, l, t, r, b);
    }
    // The tip window of the registry's last record.
    HWND LastTip() const {
        // A record reads "[left;top;right;bottom,window,tip]", so the tip's number stands between
        // the last comma and the last bracket. There must be at least one record when this is
        // called.
        const std::u16string &r = TipRegistry();
        const std::size_t end = r.rfind(u']');
        const std::size_t comma = r.rfind(u',', end);
        std::string digits(r.begin() + static_cast<std::ptrdiff_t>(comma) + 1,
                           r.begin() + static_cast<std::ptrdiff_t>(end));
        return HWND(std::stoi(digits));
    }

    std::unique_ptr<QWidget> widget;
    HWND window;
};

} // namespace

TEST_F(BalloonTips, AddingForTheSamePlaceReplacesTheOldTip) {
    Add(10, 0, 30, 20, u"关闭");
    // The handle has to be taken now, because the second Add removes this record from the
    // registry.
    const HWND first = LastTip();
    ASSERT_TRUE(tip::GetTooltipState(first));
    Add(10, 0, 30, 20, u"最大化");
    const HWND second = LastTip();
    EXPECT_FALSE(tip::GetTooltipState(first)) << "the first tip window is ended";
    ASSERT_TRUE(tip::GetTooltipState(second));
    EXPECT_EQ(tip::TooltipWindows().size(), 1u);
    EXPECT_EQ(tip::GetTooltipState(second)->tools.at(0).text, u"最大化");
    const std::string id = std::to_string(window.id);
    const std::u16string expected = u"[10;0;30;20," + std::u16string(id.begin(), id.end()) + u",";
    // rfind with position 0 can match only at the very start, so this asks whether the registry
    // begins with the expected record.
    EXPECT_EQ(TipRegistry().rfind(expected, 0), 0u) << "one record left";
}

TEST_F(BalloonTips, RectanglesWhoseNumbersRunTogetherStayApart) {
    // Written without separators, this rectangle and the next would both read 12345 and the second
    // tip would replace the first.
    Add(1, 23, 4, 5);
    Add(12, 3, 4, 5);
    Add(40, 0, 60, 20);
    EXPECT_EQ(tip::TooltipWindows().size(), 3u);
}

TEST_F(BalloonTips, ZeroRectangleCoversTheClientArea) {
    Add(0, 0, 0, 0);
    auto state = tip::GetTooltipState(LastTip());
    ASSERT_TRUE(state);
    ASSERT_EQ(state->tools.size(), 1u);
    EXPECT_EQ(state->tools[0].rect, (platform::gdi::RECT{0, 0, 200, 100}));
    // Values that add up to 0 without being zeros count as the whole area too.
    Add(-5, 5, 0, 0);
    EXPECT_EQ(tip::GetTooltipState(LastTip())->tools.at(0).rect, (platform::gdi::RECT{0, 0, 200, 100}));
}

TEST_F(BalloonTips, SettingsReachTheTipWindow) {
    // In order after the title: icon, style, centring, background colour, text colour, visible
    // time, initial delay and the four edges.
    AddBalloonTip(window, u"皮肤", u"标题", 1, 0x40, true, 0x00FFEE, 0x112233, 3000, 100, 5, 6, 25, 26);
    auto s = tip::GetTooltipState(LastTip());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, u"标题");
    EXPECT_EQ(s->icon, 1);
    EXPECT_EQ(s->backColour, 0x00FFEEu);
    EXPECT_EQ(s->textColour, 0x112233u);
    EXPECT_EQ(s->visibleTime, 3000);
    EXPECT_EQ(s->initialDelay, 100);
    EXPECT_TRUE(s->style & tip::TTS_BALLOON);
    ASSERT_EQ(s->tools.size(), 1u);
    EXPECT_TRUE(s->tools[0].flags & tip::TTF_CENTERTIP);
    EXPECT_TRUE(s->tools[0].flags & tip::TTF_SUBCLASS);
    EXPECT_EQ(s->tools[0].rect, (platform::gdi::RECT{5, 6, 25, 26}));
    // Defaults stay for negative colours and -1 times.
    Add(50, 50, 60, 60);
    auto d = tip::GetTooltipState(LastTip());
    EXPECT_EQ(d->initialDelay, 500);
    EXPECT_TRUE(d->title.empty());
}

TEST_F(BalloonTips, WithoutAWindowTheTipStaysRegisteredWithNoTool) {
    // The tip window is still made and recorded, so RemoveAllBalloonTips can end it, but there is
    // no window to attach a tool to.
    AddBalloonTip(HWND(), u"x", u"", 0, 0, false, -1, -1, -1, -1, 1, 2, 3, 4);
    auto s = tip::GetTooltipState(LastTip());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->tools.empty());
}

TEST_F(BalloonTips, RemoveAllEndsEveryTipAndEmptiesTheRegistry) {
    QWidget other;
    Add(0, 0, 10, 10);
    Add(10, 0, 20, 10);
    // A tip on a second window shows that removal is not limited to one owner.
    AddBalloonTip(user::WindowHandle(&other), u"x", u"", 0, 0, false, -1, -1, -1, -1, 0, 0, 5, 5);
    ASSERT_EQ(tip::TooltipWindows().size(), 3u);
    RemoveAllBalloonTips();
    EXPECT_TRUE(tip::TooltipWindows().empty());
    EXPECT_TRUE(TipRegistry().empty());
    RemoveAllBalloonTips(); // nothing to do
    EXPECT_TRUE(TipRegistry().empty());
}

TEST_F(BalloonTips, ATipEndsWithItsOwnerAndItsRecordStaysHarmless) {
    auto owner = std::make_unique<QWidget>();
    AddBalloonTip(user::WindowHandle(owner.get()), u"x", u"", 0, 0, false, -1, -1, -1, -1, 0, 0, 5, 5);
    const HWND t = LastTip();
    // Destroying the widget ends its tip window but does not touch the registry, which keeps a
    // record with a dead handle. RemoveAllBalloonTips has to pass over such a handle and still
    // empty the registry.
    owner.reset();
    EXPECT_FALSE(tip::GetTooltipState(t));
    EXPECT_FALSE(TipRegistry().empty());
    RemoveAllBalloonTips();
    EXPECT_TRUE(TipRegistry().empty());
}
