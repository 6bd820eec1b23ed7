// 进度条: the threshold, the permille bar and its percentage text, the endless sweep, the dots
// and their timer, the message pumping, the minimum size and the persisted title, read back as
// pixels of the control's surface.
#include "password/progress_bar.h"

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "services/graphics.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace {

namespace gdi = platform::gdi;
namespace forms = platform::forms;
namespace kernel = platform::kernel;
using password::进度条;

constexpr gdi::COLORREF kFace = gdi::RGB(199, 227, 255);

bool IsBar(gdi::COLORREF c) {
    return gdi::GetGValue(c) > gdi::GetRValue(c) + 60 && gdi::GetGValue(c) > gdi::GetBValue(c) + 60;
}
bool IsTrough(gdi::COLORREF c) {
    return gdi::GetRValue(c) > 200 && gdi::GetGValue(c) > 200 && gdi::GetBValue(c) > 200 && c != kFace;
}

class ProgressBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousTicks_ = kernel::SetTickSource([this] { return tick_; });
        host_ = std::make_unique<forms::Form>();
        host_->resize(320, 120);
        bar_ = new 进度条(host_.get());
        bar_->move(10, 10);
        bar_->InitProperties();
        bar_->Timer1().SetEnabled(false); // its ticks are fired by hand
        host_->Show();
    }
    void TearDown() override {
        host_.reset();
        kernel::SetTickSource(std::move(previousTicks_));
    }

    gdi::COLORREF Pixel(int x, int y) const { return gdi::GetPixel(bar_->hDC(), x, y); }
    int W() const { return static_cast<int>(bar_->ScaleWidth()); }
    // Whether the bar covers a column: some of its pixels in the bar's rows are green (the
    // percentage text covers a few of them).
    bool BarColumn(int x) const {
        for (int y = 21; y < 36; ++y)
            if (IsBar(Pixel(x, y)))
                return true;
        return false;
    }
    // The bar's width: its columns from x = 4 on.
    int BarWidth() const { return Run(4); }
    int Run(int from) const {
        int n = 0;
        while (from + n < W() && BarColumn(from + n))
            ++n;
        return n;
    }
    // The first column of the bar, -1 for none.
    int BarStart() const {
        for (int x = 0; x < W(); ++x)
            if (BarColumn(x))
                return x;
        return -1;
    }
    // The black pixels of a box of the surface.
    std::set<std::pair<int, int>> Black(gdi::HDC dc, int x0, int y0, int w, int h) const {
        std::set<std::pair<int, int>> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (gdi::GetPixel(dc, x, y) == 0)
                    out.insert({x, y});
        return out;
    }
    // The black pixels that the percentage text (or nothing, for an empty text) gives.
    std::set<std::pair<int, int>> ExpectedText(std::u16string_view text) const {
        图形操作::MemoryDC m;
        图形操作::CreateMemoryDC(m, gdi::HDC(), W(), 43);
        图形操作::DrawRect(m.hDC, 0, 0, W() + 1, 44, 0xFFFFFF, gdi::PS_NULL, 0);
        if (!text.empty())
            图形操作::DrawTextAt(m.hDC, W() / 2 - 15, 22, text, 0, -1, 9, u"宋体", false, false, false, false,
                                 0);
        auto out = Black(m.hDC, 0, 20, W(), 17);
        图形操作::FreeMemoryDC(m);
        return out;
    }
    std::set<std::pair<int, int>> TextShown() const { return Black(bar_->hDC(), 0, 20, W(), 17); }
    QImage Area(int x, int y, int w, int h) const { return gdi::DcImage(bar_->hDC())->copy(x, y, w, h); }

    kernel::DWORD tick_ = 1000;
    kernel::TickSource previousTicks_;
    std::unique_ptr<forms::Form> host_;
    进度条 *bar_ = nullptr; // owned by the host
};

TEST_F(ProgressBarTest, ANewInstanceShowsAFullBar) {
    EXPECT_EQ(bar_->标题(), u"进度条1");
    EXPECT_EQ(bar_->最小值(), 0);
    EXPECT_EQ(bar_->最大值(), 100);
    EXPECT_EQ(bar_->值(), 100);
    EXPECT_EQ(W(), 200);
    EXPECT_EQ(BarWidth(), 192);
    EXPECT_EQ(TextShown(), ExpectedText(u"100.0%"));
    // the face and its one-pixel edge
    EXPECT_EQ(Pixel(1, 1), kFace);
    EXPECT_EQ(Pixel(0, 0), gdi::RGB(51, 153, 254));
    EXPECT_EQ(Pixel(W() - 1, 42), gdi::RGB(51, 153, 254));
    // the trough: its edge columns at 3 and W - 4, its inside's top line above the bar
    auto grey = [](gdi::COLORREF c) {
        return std::abs(gdi::GetRValue(c) - gdi::GetBValue(c)) < 16 && gdi::GetRValue(c) < 235;
    };
    EXPECT_TRUE(grey(Pixel(3, 28)));
    EXPECT_TRUE(grey(Pixel(W() - 4, 28)));
    EXPECT_TRUE(grey(Pixel(W() - 5, 20)));
    EXPECT_EQ(Pixel(2, 28), kFace);
    EXPECT_EQ(Pixel(W() - 3, 28), kFace);
    bar_->值(0);
    EXPECT_TRUE(IsTrough(Pixel(W() - 5, 28)));
}

TEST_F(ProgressBarTest, DrawsOnlyWhenTheValueMovedAFiftiethOfTheRange) {
    bar_->值(10);
    EXPECT_EQ(BarWidth(), 19); // nearest(100 / 1000 x 192)
    bar_->值(11);
    EXPECT_EQ(bar_->LastDrawnValue(), 10);
    EXPECT_EQ(BarWidth(), 19) << "a move of 1 in 0..100 is not drawn";
    bar_->值(12);
    EXPECT_EQ(bar_->LastDrawnValue(), 12);
    EXPECT_EQ(BarWidth(), 23);
    EXPECT_EQ(TextShown(), ExpectedText(u"12.0%"));
}

TEST_F(ProgressBarTest, PermilleBarAndText) {
    struct Case {
        std::int32_t min, max, value;
        int width;
        const char16_t *text; // empty: none
    };
    const Case cases[] = {
        {0, 1000, 1, 1, u".1%"},       // at least one pixel
        {0, 1000, 5, 1, u".5%"},       // nearest(0.96) = 1
        {0, 100, 50, 96, u"50.0%"},    //
        {1, 1800, 900, 96, u"50.0%"},  // nearest(899 / 1799 x 1000) = 500
        {0, 100, 150, 192, u"100.0%"}, // above the maximum: full
        {0, 100, -20, 0, u""},         // below the minimum: empty trough, no text
        {100, 200, 100, 0, u""},       // permille 0
        {-50, 50, 0, 96, u"50.0%"},    //
        {0, 3, 1, 64, u"33.3%"},       // nearest(333.33) = 333
    };
    for (const Case &c : cases) {
        bar_->最小值(c.min);
        bar_->最大值(c.max);
        bar_->值(c.value);
        EXPECT_EQ(BarWidth(), c.width) << c.min << ".." << c.max << " at " << c.value;
        EXPECT_EQ(TextShown(), ExpectedText(c.text)) << c.min << ".." << c.max << " at " << c.value;
        bar_->值(c.max + 10 * (c.max - c.min) + 100); // far away, so the next case draws
    }
}

TEST(PercentText, PatternWithOneDecimal) {
    EXPECT_EQ(password::PercentText(500), u"50.0%");
    EXPECT_EQ(password::PercentText(1000), u"100.0%");
    EXPECT_EQ(password::PercentText(5), u".5%");
    EXPECT_EQ(password::PercentText(10), u"1.0%");
    EXPECT_EQ(password::PercentText(999), u"99.9%");
}

TEST_F(ProgressBarTest, EqualMaximumAndMinimumDrawsNoBarAndNoDots) {
    bar_->Timer1_Timer();
    bar_->Timer1_Timer(); // LitDot 3: the left dot lit
    bar_->最小值(5);
    bar_->最大值(5);
    bar_->值(5);
    EXPECT_EQ(BarWidth(), 0);
    EXPECT_EQ(TextShown(), ExpectedText(u""));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Pixel(W() - 13 * i - 3 + 5, 10), kFace) << "dot " << i;
}

TEST_F(ProgressBarTest, NonNumbersLeaveTheValue) {
    bar_->值(40);
    bar_->值(u"abc");
    EXPECT_EQ(bar_->值(), 40);
    bar_->值(std::numeric_limits<double>::quiet_NaN());
    bar_->值(1e12);
    EXPECT_EQ(bar_->值(), 40);
    bar_->值(u" 62.5 "); // halves to even
    EXPECT_EQ(bar_->值(), 62);
    bar_->值(63.5);
    EXPECT_EQ(bar_->值(), 64);
    EXPECT_THROW(bar_->最大值(1e12), std::out_of_range);
    EXPECT_THROW(bar_->最小值(std::numeric_limits<double>::infinity()), std::out_of_range);
    EXPECT_EQ(bar_->最大值(), 100);
}

TEST_F(ProgressBarTest, EndlessSweepGrowsFromTheLeftAndShrinksToTheRight) {
    bar_->无限等待模式(true);
    EXPECT_TRUE(bar_->无限等待模式());
    EXPECT_EQ(bar_->SweepPosition(), 1);
    struct Step {
        int position, start, width;
    };
    // L = 192: positions 1..20 from x = 4, width nearest(192 p / 20); 21..40 width
    // nearest((41 - p) / 20 x 192) ending at W - 5
    const Step steps[] = {{2, 4, 19},    {10, 4, 96},   {20, 4, 192}, {21, 4, 192},
                          {30, 90, 106}, {40, 186, 10}, {1, 4, 10}};
    for (const Step &s : steps) {
        while (bar_->SweepPosition() != s.position)
            bar_->Timer1_Timer();
        EXPECT_EQ(BarStart(), s.start) << "position " << s.position;
        EXPECT_EQ(Run(s.start), s.width) << "position " << s.position;
        EXPECT_EQ(TextShown(), ExpectedText(u"")) << "no percentage while sweeping";
    }
    bar_->无限等待模式(false);
    EXPECT_EQ(bar_->SweepPosition(), 0);
    EXPECT_FALSE(bar_->无限等待模式());
}

TEST_F(ProgressBarTest, SweepDrawnBy显示AtItsPosition) {
    bar_->无限等待模式(true);
    bar_->值(0); // moves by the threshold: drawn
    EXPECT_EQ(BarStart(), 4);
    EXPECT_EQ(BarWidth(), 10); // position 1: nearest(9.6)
}

TEST_F(ProgressBarTest, DotsWalkFromLeftToRightThreePixelsLeftOf显示) {
    auto lit = [this](int x) {
        return gdi::GetGValue(Pixel(x + 5, 10)) - gdi::GetRValue(Pixel(x + 5, 10)) > 100;
    };
    auto idle = [this](int x) {
        const gdi::COLORREF c = Pixel(x + 5, 10);
        return gdi::GetRValue(c) > 150 && gdi::GetGValue(c) > 200 && c != kFace;
    };
    // 显示 at creation: LitDot 0, all three idle at W - 13 i - 3
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(idle(W() - 13 * i - 3)) << i;
    // the ticks: 4 (none), 3 (left), 2 (middle), 1 (right), 4 ...
    const int expected[] = {4, 3, 2, 1, 4, 3};
    for (int lit_dot : expected) {
        bar_->Timer1_Timer();
        EXPECT_EQ(bar_->LitDot(), lit_dot);
        for (int i = 1; i <= 3; ++i) {
            const int x = W() - 13 * i - 6;
            EXPECT_EQ(lit(x), i == lit_dot) << "tick to " << lit_dot << ", dot " << i;
            EXPECT_TRUE(lit(x) || idle(x));
        }
    }
    // the tick's dots lie over 显示's: the right three columns of 显示's right dot still show
    bar_->值(50);
    const QImage before = Area(W() - 16, 5, 11, 11);
    bar_->Timer1_Timer();
    EXPECT_NE(Area(W() - 16, 5, 11, 11), before);
    EXPECT_EQ(Area(W() - 16 + 8, 5, 3, 11), before.copy(8, 0, 3, 11));
}

TEST_F(ProgressBarTest, TheTimerStartsWithTheMaximum) {
    forms::Form host;
    进度条 loaded(&host, u"进度条2");
    forms::PropertyBag bag;
    loaded.ReadProperties(bag);
    EXPECT_FALSE(loaded.Timer1().Enabled());
    EXPECT_EQ(loaded.最大值(), 0);
    EXPECT_EQ(loaded.值(), 0);
    loaded.最小值(1);
    EXPECT_FALSE(loaded.Timer1().Enabled());
    loaded.最大值(1800);
    EXPECT_TRUE(loaded.Timer1().Enabled());
    EXPECT_EQ(loaded.Timer1().Interval(), 200);
}

TEST_F(ProgressBarTest, PumpsMessagesAtMostEvery200Milliseconds) {
    QObject receiver;
    bool delivered = false;
    auto queue = [&] {
        delivered = false;
        QMetaObject::invokeMethod(
            &receiver, [&] { delivered = true; }, Qt::QueuedConnection);
    };
    bar_->值(50);
    const kernel::DWORD start = bar_->LastPumpTick();
    queue();
    tick_ = start + 200;
    bar_->值(50); // not drawn, and 200 ms is not more than 200
    EXPECT_FALSE(delivered);
    tick_ = start + 201;
    bar_->值(50);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(bar_->LastPumpTick(), start + 201);
    // a real drawing pumps once more, whatever the time
    queue();
    tick_ = start + 202;
    bar_->值(60);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(bar_->LastPumpTick(), start + 201);
    // the tick count wraps: the difference is taken unsigned
    tick_ = 0xFFFFFFF0u;
    bar_->值(60);
    queue();
    tick_ = 0xFFFFFFF0u + 150; // wrapped, 150 ms later
    bar_->值(60);
    EXPECT_FALSE(delivered);
}

TEST_F(ProgressBarTest, TitleShowsWithTheNextDrawing) {
    bar_->值(10);
    const QImage before = Area(15, 5, 120, 14);
    bar_->标题(u"将会在进度到尽头后，才解除锁定");
    EXPECT_TRUE(bar_->ChangedProperties().IsMarked(u"标题"));
    EXPECT_EQ(Area(15, 5, 120, 14), before) << "the value has not moved: nothing drawn";
    bar_->值(12);
    EXPECT_NE(Area(15, 5, 120, 14), before);
}

TEST_F(ProgressBarTest, GrowsToItsMinimumSize) {
    bar_->resize(100, 20);
    EXPECT_EQ(bar_->width(), 200);
    EXPECT_EQ(bar_->height(), 43);
    bar_->resize(260, 30);
    EXPECT_EQ(bar_->width(), 260);
    EXPECT_EQ(bar_->height(), 43);
    bar_->值(0);
    bar_->值(100);
    EXPECT_EQ(BarWidth(), 252);
}

TEST_F(ProgressBarTest, TitleIsPersistedWhenItDiffersFromTheName) {
    forms::PropertyBag bag;
    bar_->WriteProperties(bag);
    EXPECT_FALSE(bag.Contains(u"标题"));
    bar_->标题(u"等待");
    bar_->WriteProperties(bag);
    EXPECT_EQ(bag.ReadProperty(u"标题", u""), u"等待");
    forms::Form host;
    进度条 loaded(&host, u"进度条1");
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.标题(), u"等待");
    forms::PropertyBag empty;
    loaded.ReadProperties(empty);
    EXPECT_EQ(loaded.标题(), u"进度条1");
}

} // namespace
