/*
 * Paints the bar by stretching pieces of a small strip bitmap, kept selected in a memory DC, onto
 * the control. The setters store numbers, and 显示 decides whether a change is large enough to draw,
 * pumping messages on the way. In sweep mode the timer repaints the panel and the moving bar
 * itself; in either mode it advances the dots. Each full drawing begins with the panel, which
 * covers what was there before.
 */
#include "password/progress_bar.h"

#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "runtime/vb_runtime.h"
#include "services/graphics.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>

namespace password {

namespace gdi = platform::gdi;
namespace forms = platform::forms;

namespace {

constexpr std::int32_t kFaceColour = static_cast<std::int32_t>(gdi::RGB(199, 227, 255));
constexpr std::int32_t kEdgeColour = static_cast<std::int32_t>(gdi::RGB(51, 153, 254));
constexpr std::uint32_t kPumpInterval = 200;

// nearest(x): to the nearest whole number, halves to even, in double precision.
int Nearest(double x) {
    return static_cast<int>(runtime::RoundHalfEven(x));
}

// A value as the 32-bit whole number it converts to; none when it does not convert.
std::optional<std::int32_t> WholeNumber(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.6 becomes 2147483648 and does not convert.
    const double r = runtime::RoundHalfEven(value);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::int32_t WholeNumberOrThrow(double value) {
    if (auto v = WholeNumber(value))
        return *v;
    throw std::out_of_range("the value does not convert to a 32-bit whole number");
}

void Text(gdi::HDC dc, int x, int y, std::u16string_view text) {
    图形操作::DrawTextAt(dc, x, y, text, 0, -1, 9, u"宋体", false, false, false, false, 0);
}

} // namespace

gdi::HBITMAP LoadProgressStrip() {
    gdi::Picture picture;
    gdi::LoadPictureFile(":/password/progress_strip.bmp", picture);
    return picture.handle;
}

std::u16string PercentText(int permille) {
    // The sign is split off first, so that -5 gives "-.5%" although its whole part is 0 and is
    // left out.
    const int whole = std::abs(permille) / 10, tenth = std::abs(permille) % 10;
    std::u16string out = permille < 0 ? u"-" : u"";
    if (whole > 0)
        out += runtime::FromAscii(std::to_string(whole));
    out += u'.';
    out += static_cast<char16_t>(u'0' + tenth);
    return out + u"%";
}

进度条::进度条(QWidget *parent, std::u16string_view name)
    : forms::UserControl(parent), name_(name), 标题_(name) {
    SetName(name);
    timer1_.SetEnabled(false);
    timer1_.SetInterval(200);
    timer1_.OnTimer = [this] { Timer1_Timer(); };
    resize(200, 43);
    // The strip must be in its DC before the handlers below are set and 显示 first runs, as drawing
    // copies from it. The DC's former bitmap is kept for the destructor.
    StripDC_ = gdi::CreateCompatibleDC(hDC());
    strip_ = LoadProgressStrip();
    stripOld_ = gdi::SelectObject(StripDC_, strip_);
    ShowEvent = [this] { 显示(); };
    Resize = [this] {
        Grow();
        显示();
    };
    显示();
}

进度条::~进度条() {
    timer1_.SetEnabled(false);
    if (StripDC_) {
        // GDI does not delete a bitmap that is still selected in a DC, so the old one goes back in
        // before the strip is deleted.
        gdi::SelectObject(StripDC_, stripOld_);
        gdi::DeleteDC(StripDC_);
    }
    if (strip_)
        gdi::DeleteObject(strip_);
}

void 进度条::InitProperties() {
    标题_ = name_;
    最小值(0);
    最大值(100);
    值(100);
}

void 进度条::ReadProperties(const forms::PropertyBag &bag) {
    标题_ = bag.ReadProperty(u"标题", std::u16string_view(name_));
}

void 进度条::WriteProperties(forms::PropertyBag &bag) const {
    if (标题_ != name_)
        bag.WriteProperty(u"标题", 标题_);
}

int 进度条::W() const {
    return static_cast<int>(ScaleWidth());
}
int 进度条::H() const {
    return static_cast<int>(ScaleHeight());
}

void 进度条::标题(std::u16string_view text) {
    标题_ = std::u16string(text);
    PropertyChanged(u"标题");
    显示();
}

void 进度条::最小值(double value) {
    // A value that does not convert throws before the assignment, so the old minimum stays.
    最小值_ = WholeNumberOrThrow(value);
}

void 进度条::最大值(double value) {
    timer1_.SetEnabled(true);
    最大值_ = WholeNumberOrThrow(value);
}

void 进度条::值(double value) {
    if (auto v = WholeNumber(value))
        值_ = *v;
    显示();
}

void 进度条::值(std::u16string_view text) {
    if (auto v = runtime::ToDouble(text))
        值(*v);
    else
        显示();
}

void 进度条::无限等待模式(bool on) {
    SweepPosition_ = on ? 1 : 0;
}

void 进度条::DrawFaceTitleTrough() {
    const gdi::HDC dc = hDC();
    const int w = W(), h = H();
    图形操作::DrawRect(dc, 0, 0, w, h, kFaceColour, gdi::PS_SOLID, kEdgeColour);
    Text(dc, 15, 5, 标题_);
    // Strip column 0 is stretched over the trough, then column 1 over all but one pixel at each
    // end, which leaves column 0 as the side edges. At a width of 200 these are 194 and 192
    // pixels.
    gdi::StretchBlt(dc, 3, 20, w - 6, 17, StripDC_, 0, 0, 1, 17, gdi::SRCCOPY);
    gdi::StretchBlt(dc, 4, 20, w - 8, 17, StripDC_, 1, 0, 1, 17, gdi::SRCCOPY);
}

// Positions 1 to 20 grow the bar from the left; 21 to 40 shrink it towards the right end. With a
// width of 200 the track is 192 pixels: position 10 draws 96 from the left, and position 30 draws
// 106 starting at x = 90, ending at 196.
void 进度条::DrawSweep() {
    const int w = W();
    const double l = w - 8;
    const int p = SweepPosition_;
    if (p >= 1 && p <= 20) {
        gdi::StretchBlt(hDC(), 4, 21, Nearest(l * p / 20), 15, StripDC_, 3, 0, 11, 15, gdi::SRCCOPY);
    } else if (p >= 21 && p <= 40) {
        const int width = Nearest((41.0 - p) / 20 * l);
        gdi::StretchBlt(hDC(), w - width - 4, 21, width, 15, StripDC_, 3, 0, 11, 15, gdi::SRCCOPY);
    }
}

// Dots are counted from the right: at width 200 and offset 3 they start at 184, 171 and 158. A
// LitDot_ of 0 or 4 matches none, so all three are drawn unlit.
void 进度条::DrawDots(int offset) {
    for (int i = 1; i <= 3; ++i)
        gdi::StretchBlt(hDC(), W() - 13 * i - offset, 5, 11, 11, StripDC_, i == LitDot_ ? 16 : 27, 0, 11, 11,
                        gdi::SRCCOPY);
}

void 进度条::显示() {
    // 1. pumping, at most every 200 ms
    const std::uint32_t now = platform::kernel::GetTickCount();
    // 0 stands for no pump yet; the first call only starts the interval.
    if (LastPumpTick_ == 0)
        LastPumpTick_ = now;
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (now - LastPumpTick_ > kPumpInterval) {
        // Stored before pumping, so a nested 显示 does not pump again straight away.
        LastPumpTick_ = now;
        forms::DoEvents();
    }
    // 2. the threshold: a fiftieth of the range
    const double step = (static_cast<double>(最大值_) - 最小值_) / 50;
    // With a range of 0 to 100 the step is 2: after a drawing at 50, 51 is skipped and 52 is
    // drawn. An empty range has step 0 and passes every time. The widening to double keeps the
    // subtraction from overflowing.
    if (step > std::fabs(static_cast<double>(值_) - LastDrawnValue_))
        return;
    // Recorded before DoEvents, so a nested call with the same value stops at the threshold unless
    // the range is empty.
    LastDrawnValue_ = 值_;
    forms::DoEvents();
    // 3. face, title, trough
    DrawFaceTitleTrough();
    const int w = W();
    if (SweepPosition_ < 1) {
        // 4. value mode
        if (最大值_ == 最小值_)
            return;
        const double range = static_cast<double>(最大值_) - 最小值_;
        // With a range of 0 to 200, a value of 50 gives 250 permille, a bar of 48 pixels at width
        // 200 and the text "25.0%". Values above the maximum are held at 1000; those at or below
        // the minimum draw neither bar nor text.
        const int permille = std::min(1000, Nearest((static_cast<double>(值_) - 最小值_) / range * 1000));
        if (permille > 0) {
            // A very small share still shows one pixel.
            const int bar = std::max(1, Nearest(permille / 1000.0 * (w - 8)));
            gdi::StretchBlt(hDC(), 4, 21, bar, 15, StripDC_, 3, 0, 11, 15, gdi::SRCCOPY);
            Text(hDC(), Nearest(w / 2.0 - 15), 22, PercentText(permille));
        }
    } else {
        // 5. endless mode
        DrawSweep();
    }
    // 6. dots, 7. refresh
    DrawDots(3);
    Refresh();
}

void 进度条::Timer1_Timer() {
    if (SweepPosition_ > 0) {
        // Position 40 is followed by 1, never by 0, which would mean value mode.
        SweepPosition_ = SweepPosition_ + 1 > 40 ? 1 : SweepPosition_ + 1;
        DrawFaceTitleTrough();
        DrawSweep();
    }
    // Runs 4, 3, 2, 1 and round again. As dot 3 is the leftmost, the light moves to the right,
    // with one unlit tick at 4.
    LitDot_ = LitDot_ - 1 < 1 ? 4 : LitDot_ - 1;
    DrawDots(6);
    Refresh();
}

void 进度条::Grow() {
    // The resize below can raise Resize, which calls Grow again; the flag stops that recursion.
    if (growing_)
        return;
    const int minW = Nearest(3000.0 / forms::Screen::TwipsPerPixelX());
    const int minH = Nearest(645.0 / forms::Screen::TwipsPerPixelY());
    if (width() >= minW && height() >= minH)
        return;
    growing_ = true;
    // Each side is raised only if it is too small, so a larger width or height is kept.
    resize(std::max(width(), minW), std::max(height(), minH));
    growing_ = false;
}

} // namespace password
