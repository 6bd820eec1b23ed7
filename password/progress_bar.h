// The drawn progress bar `进度条`: a light-blue panel with a title line, a trough that fills with
// a green bar and its percentage, and three activity dots that a 200 ms timer walks from left to
// right. Instead of a value it can run an endless back-and-forth sweep (无限等待模式).
//
// It keeps the window alive while a caller loops: each drawing pumps the pending messages at
// most every 200 ms, and a value that moved by less than a fiftieth of the range since the last
// drawing is not drawn at all, so a caller may set 值 in a tight loop. Because 显示 pumps
// messages, timer ticks and the host's own handlers can run inside a 值 assignment.
//
// A host makes it as a child, names it, then either calls InitProperties (a new instance: the
// title is the name, range 0..100 at 100) or ReadProperties (a loaded one: only the title is
// kept; the range and the value start at 0 and the dot timer stays off until 最大值 is set).
// The control is at least 3000 twips wide and 645 high (200 x 43 pixels at 15 twips per pixel).
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/timer.h"
#include "platform/gdi/gdi.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace password {

class 进度条 : public platform::forms::UserControl {
  public:
    // A child of parent with the instance name (the default of 标题).
    explicit 进度条(QWidget *parent, std::u16string_view name = u"进度条1");
    ~进度条() override;
    进度条(const 进度条 &) = delete;
    进度条 &operator=(const 进度条 &) = delete;

    void InitProperties() override;
    void ReadProperties(const platform::forms::PropertyBag &bag) override;
    // Writes "标题" only when it differs from the instance name.
    void WriteProperties(platform::forms::PropertyBag &bag) const override;

    // ---- the public members ----
    // Draws the bar (when the value moved by the threshold since the last drawing).
    void 显示();
    std::u16string 标题() const { return 标题_; }
    // Stores the title, marks it changed and calls 显示.
    void 标题(std::u16string_view text);
    std::int32_t 最小值() const { return 最小值_; }
    // Rounded to a whole number (halves to even); a value outside the 32-bit range or not a number
    // throws std::out_of_range, as the conversion failed for the caller.
    void 最小值(double value);
    std::int32_t 最大值() const { return 最大值_; }
    // Enables the dot timer, then stores as 最小值 does.
    void 最大值(double value);
    std::int32_t 值() const { return 值_; }
    // Rounded to a whole number (halves to even) and stored, then 显示; a value that does not
    // convert (not a number, outside the 32-bit range, a text that is no number) is skipped and
    // the old value stays, but 显示 still runs.
    void 值(double value);
    void 值(std::u16string_view text);
    bool 无限等待模式() const { return SweepPosition_ > 0; }
    // True starts the sweep at position 1, False returns to value mode; neither draws.
    void 无限等待模式(bool on);

    // ---- the dot timer (200 ms) ----
    platform::forms::Timer &Timer1() { return timer1_; }
    void Timer1_Timer();

    // ---- working state, for tests ----
    std::int32_t LastDrawnValue() const { return LastDrawnValue_; }
    std::uint32_t LastPumpTick() const { return LastPumpTick_; }
    std::int32_t SweepPosition() const { return SweepPosition_; }
    std::int32_t LitDot() const { return LitDot_; }

  private:
    int W() const;
    int H() const;
    void DrawFaceTitleTrough();
    void DrawSweep();
    void DrawDots(int offset);
    void Grow();

    std::u16string name_;
    std::u16string 标题_;
    std::int32_t 最小值_ = 0, 最大值_ = 0, 值_ = 0;
    std::int32_t LastDrawnValue_ = 0;
    std::uint32_t LastPumpTick_ = 0;
    std::int32_t SweepPosition_ = 0;
    std::int32_t LitDot_ = 0;
    platform::gdi::HDC StripDC_;
    platform::gdi::HBITMAP strip_;
    platform::gdi::HBITMAP stripOld_;
    platform::forms::Timer timer1_;
    bool growing_ = false;
};

// The strip picture of the bar (38 x 17), a new bitmap that the caller owns.
platform::gdi::HBITMAP LoadProgressStrip();

// The percentage text of a permille: permille / 10 in the pattern "#.0" and "%": 500 gives
// "50.0%", 1000 "100.0%", 5 ".5%".
std::u16string PercentText(int permille);

} // namespace password
